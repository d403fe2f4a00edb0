#pragma once
// Rich text as the engine's rich-text drawing calls need it: a small RTF
// reader that keeps the characters with their fonts, sizes, colours and
// styles, and the paragraphs with their alignment, indents and tab stops.
// What it does not know (pictures, objects, fields' instructions, headers,
// tables' geometry) is passed over; a text that is not RTF is read as plain
// text.
//
// Characters are counted as a rich-edit control counts them: one for each
// UTF-16 unit, one for the end of every paragraph but the last, one for a
// line break (\line) or a tab.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/vcl/Graphics.h"

// The rich text is larger or deeper than the reader takes.
class ERichTextError : public qf::Exception {
 public:
  using qf::Exception::Exception;
};

// Limits of what the reader takes from one text.
inline constexpr std::size_t kqMaxRichTextBytes = 16u << 20;
inline constexpr std::size_t kqMaxRichTextParagraphs = 1'000'000;
inline constexpr int kqMaxRichTextDepth = 256;
inline constexpr std::size_t kqMaxRichTextTabs = 64;
inline constexpr std::size_t kqMaxRichTextTableEntries = 4096;

struct TkqRichCharFormat {
  std::string FontName = "Times New Roman";
  std::uint8_t Charset = 1;
  int HalfPoints = 24;
  qf::TColor Color = qf::clBlack;
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  bool operator==(const TkqRichCharFormat&) const = default;
};

enum class TkqRichTabKind : std::uint8_t { Left, Right, Center };

struct TkqRichTabStop {
  int Twips = 0;  // from the left edge of the text
  TkqRichTabKind Kind = TkqRichTabKind::Left;
};

struct TkqRichParaFormat {
  std::uint8_t Alignment = 0;                            // 0 left, 1 right, 2 centre, 3 justified
  int LeftIndent = 0, RightIndent = 0, FirstIndent = 0;  // twips
  std::vector<TkqRichTabStop> Tabs;                      // ascending
};

// A stretch of characters in one format.
struct TkqRichRun {
  std::u16string Text;  // tabs as U+0009, line breaks as U+000B
  int Format = 0;       // index into TkqRichText::Formats
};

struct TkqRichParagraph {
  TkqRichParaFormat Format;
  std::vector<TkqRichRun> Runs;
  // Index of its first character in the whole text.
  int Start = 0;
  // Characters of its runs (the paragraph end not counted).
  int Length() const;
};

class TkqRichText {
 public:
  // Reads RTF (or plain text). Raises ERichTextError for a text larger
  // than kqMaxRichTextBytes, with more than kqMaxRichTextParagraphs
  // paragraphs or with groups nested deeper than kqMaxRichTextDepth.
  static TkqRichText Read(std::string_view Data);

  std::vector<TkqRichCharFormat> Formats;
  std::vector<TkqRichParagraph> Paragraphs;
  // Every character, paragraph ends included.
  int Length() const;
  // The characters as a rich-edit control gives them: paragraph ends as CR.
  std::u16string Text() const;
};
