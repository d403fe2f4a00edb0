#pragma once
// What a page could not use, counted while the page goes on: one failure
// skips one piece of content (a drawing call, an image, a font program, a
// metafile record), never the page. The renderer counts into its document,
// the export engine into itself; each failure is also told through the
// owner's warning or message event with the object number or record index.
#include <string>

struct TkqFailureCount {
  int Records = 0;    // metafile records the engine skipped
  int Operators = 0;  // content operators whose drawing call the platform refused
  int Images = 0;     // images and forms that did not decode
  int Fonts = 0;      // font programs and character maps that did not decode

  int Total() const { return Records + Operators + Images + Fonts; }

  TkqFailureCount& operator+=(const TkqFailureCount& other) {
    Records += other.Records;
    Operators += other.Operators;
    Images += other.Images;
    Fonts += other.Fonts;
    return *this;
  }

  // "2 operators, 1 image" in this order, only the kinds that failed; empty
  // when nothing did.
  std::string Text() const {
    std::string text;
    const auto add = [&text](int count, const char* one, const char* many) {
      if (count == 0) return;
      if (!text.empty()) text += ", ";
      text += std::to_string(count);
      text += ' ';
      text += count == 1 ? one : many;
    };
    add(Records, "record", "records");
    add(Operators, "operator", "operators");
    add(Images, "image", "images");
    add(Fonts, "font", "fonts");
    return text;
  }
};
