#pragma once
// The RTF engine as the writer's tests drive it: no dialogs, pixels as the
// unit, the document written into a memory stream, the protected writer
// routines reachable, and the pictures it hands on recorded.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "export/kqRTFEng.h"
#include "tests/export/RtfReader.h"

namespace rtftest {

class TestRTFEngine : public TkqRTFEngine {
 public:
  explicit TestRTFEngine(TkqRTFEncodingType mode = etPositionalAccuracy) : TkqRTFEngine(nullptr) {
    Preferences().SetShowSetupDialog(false);
    Preferences().SetOpenAfterCreate(false);
    SetMeasurementUnit(TkqUnitType::muPixels);
    DocumentEncodingType = mode;
  }

  // Pictures that reached the picture hook: size and place.
  struct Picture {
    int width, height;
    double x, y;
    TkqBandKind band;
  };
  std::vector<Picture> Pictures;
  // Pictures are also written into the document, as the writer does.
  bool WritePictures = false;

  using TkqRTFEngine::capabilities_;
  using TkqRTFEngine::ColorIndex;
  using TkqRTFEngine::FontIndex;
  using TkqRTFEngine::Format;
  using TkqRTFEngine::GridHeight;
  using TkqRTFEngine::Links;
  using TkqRTFEngine::Shading;
  using TkqRTFEngine::SortTextItems;
  using TkqRTFEngine::TwipsPerUnit;

 protected:
  void RenderGraphic(qf::TGraphic& graphic, double x, double y) override {
    Pictures.push_back({graphic.Width(), graphic.Height(), x, y, CurrentBand()});
    if (WritePictures) TkqRTFEngine::RenderGraphic(graphic, x, y);
  }
};

// A document written into memory.
class MemoryDocument {
 public:
  explicit MemoryDocument(TkqRTFEncodingType mode = etPositionalAccuracy) : engine(mode) {
    engine.Preferences().SetOutputToUserStream(true);
    engine.UserStream = &stream;
  }
  // Ends the document and returns the RTF.
  std::string End() {
    engine.EndDoc();
    return Text();
  }
  std::string Text() {
    return std::string(reinterpret_cast<const char*>(stream.Memory()), static_cast<std::size_t>(stream.Size()));
  }

  TestRTFEngine engine;
  qf::TMemoryStream stream;
};

// The groups balance and every control word is one the writer writes.
inline void ExpectWellFormed(const std::string& rtf) {
  const rtfreader::Parsed parsed = rtfreader::Tokenize(rtf);
  EXPECT_TRUE(parsed.balanced) << parsed.error;
  EXPECT_TRUE(rtfreader::UnknownWords(parsed).empty())
      << "unknown control word " << *rtfreader::UnknownWords(parsed).begin();
  EXPECT_EQ(rtf.rfind("{\\rtf1", 0), 0u);
}

// The text between the first occurrence of `from` and the next `to` after it.
inline std::string Between(const std::string& text, const std::string& from, const std::string& to) {
  const std::size_t start = text.find(from);
  if (start == std::string::npos) return "";
  const std::size_t end = text.find(to, start + from.size());
  return text.substr(start + from.size(), end == std::string::npos ? std::string::npos : end - start - from.size());
}

inline int Count(const std::string& text, const std::string& part) {
  int n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

}  // namespace rtftest
