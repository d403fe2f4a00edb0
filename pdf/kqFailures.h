#pragma once
// What a page could not use, counted while the page goes on: one failure
// skips one piece of content (a drawing call, an image, a font program, a
// widget, a metafile record or picture), never the page; only a page
// metafile that cannot be read at all leaves its page empty. The renderer counts into its document,
// the export engine into itself; each failure is also told through the
// owner's warning or message event with the object number or record index.
#include <string>

struct TkqFailureCount {
  int Records = 0;    // metafile records the engine skipped
  int Operators = 0;  // content operators whose drawing call the platform refused
  int Images = 0;     // images and forms that did not decode or could not be drawn
  int Fonts = 0;      // font programs and character maps that did not decode
  int Widgets = 0;    // form-field widgets whose appearance could not be drawn
  int Pictures = 0;   // pictures the document writer's encoders refused
  int Pages = 0;      // page metafiles the engine could not read (the page stays empty)

  int Total() const { return Records + Operators + Images + Fonts + Widgets + Pictures + Pages; }

  TkqFailureCount& operator+=(const TkqFailureCount& other) {
    Records += other.Records;
    Operators += other.Operators;
    Images += other.Images;
    Fonts += other.Fonts;
    Widgets += other.Widgets;
    Pictures += other.Pictures;
    Pages += other.Pages;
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
    add(Widgets, "widget", "widgets");
    add(Pictures, "picture", "pictures");
    add(Pages, "page", "pages");
    return text;
  }
};
