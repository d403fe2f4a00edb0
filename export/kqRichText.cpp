// The rich-text reader: one pass over the RTF with a stack of group states.
#include "export/kqRichText.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <map>

#include "platform/rtl/CodePages.h"

namespace {

// Control words longer than this are not RTF; their letters are dropped.
constexpr std::size_t kMaxWordLength = 32;
// Distinct character formats kept; text in further formats takes the
// format before it.
constexpr std::size_t kMaxFormats = 4096;
// Digits past the tenth are still consumed but ignored, so the parameter cannot overflow.
// "\li99999999999" is read as 9999999999, clamped to INT_MAX, and then \li clamps it to 31680.
constexpr int kMaxParamDigits = 10;

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// What a group carries from its parent and gives up at its end.
struct GroupState {
  // Copied into the stack on '{' and restored on '}', so formatting set inside a group ends with
  // it.
  TkqRichCharFormat Char;
  // 0: the body's text; otherwise the destination being read or skipped.
  enum Destination { Body, FontTable, ColorTable, Skip } Dest = Body;
  int FallbackChars = 1;  // \ucN
  // The font entry this group of the font table defines.
  int FontNumber = -1;
};

// Used once per text: Run fills result_ and moves it out.
class Reader {
 public:
  explicit Reader(std::string_view data) : data_(data) {}

  TkqRichText Run() {
    // Formats[0] is the default format and matches formatIndex_'s starting 0. The first paragraph
    // exists up front so that Append and EndParagraph can always use back().
    result_.Formats.push_back(TkqRichCharFormat{});
    result_.Paragraphs.emplace_back();
    // Only data that begins exactly with "{\rtf" is read as RTF; anything else is decoded from the
    // ANSI code page as plain text.
    if (data_.substr(0, 5) == "{\\rtf") {
      ReadRtf();
    } else {
      ReadPlain();
    }
    // Each paragraph counts one extra character for its end. Paragraphs of 3 and 5 characters get
    // Start 0 and 4.
    int start = 0;
    for (TkqRichParagraph& p : result_.Paragraphs) {
      p.Start = start;
      start += p.Length() + 1;
    }
    return std::move(result_);
  }

 private:
  void ReadPlain() {
    const std::u16string text = qf::AnsiToWide(data_);
    for (std::size_t i = 0; i < text.size(); ++i) {
      const char16_t c = text[i];
      if (c == u'\r' || c == u'\n') {
        // A CR LF pair ends one paragraph; a lone CR or a lone LF each ends one.
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        EndParagraph();
      } else {
        Append(c, TkqRichCharFormat{});
      }
    }
  }

  void ReadRtf() {
    std::vector<GroupState> stack;
    GroupState state;
    std::size_t i = 0;
    int skipFallback = 0;
    while (i < data_.size()) {
      const char c = data_[i];
      if (c == '{') {
        // Depth is checked before pushing, so the 257th nested '{' throws.
        if (static_cast<int>(stack.size()) >= kqMaxRichTextDepth)
          throw ERichTextError("The rich text is nested too deeply");
        stack.push_back(state);
        state.FontNumber = -1;
        skipFallback = 0;
        ++i;
        // Marks the next token as the first in its group, the only place where "\*" makes a group
        // skipped.
        starting_ = true;
        continue;
      }
      const bool groupStart = starting_;
      starting_ = false;
      if (c == '}') {
        CloseGroup(state);
        // When no saved state is left to restore, a '}' stops the reading and later bytes are
        // ignored.
        if (stack.empty()) break;  // the end of the document
        // This is computed before the state is replaced. It is true only when the font table's own
        // group closes, not a font entry's group inside it.
        const bool fontTableEnds = state.Dest == GroupState::FontTable && stack.back().Dest != GroupState::FontTable;
        state = stack.back();
        stack.pop_back();
        // Text before any \f is in the document's default font.
        if (fontTableEnds && state.Char.FontName == TkqRichCharFormat{}.FontName) {
          const TkqRichCharFormat plain = DefaultFormat();
          state.Char.FontName = plain.FontName;
          state.Char.Charset = plain.Charset;
        }
        skipFallback = 0;
        ++i;
      } else if (c == '\\') {
        i = ControlWord(i + 1, state, groupStart, skipFallback);
      } else if (c == '\r' || c == '\n') {
        ++i;
      } else {
        if (skipFallback > 0) {
          --skipFallback;
        } else {
          Text(static_cast<unsigned char>(c), state);
        }
        ++i;
      }
    }
  }

  // Reads the control word or symbol after a backslash at `i`; returns
  // where reading goes on.
  std::size_t ControlWord(std::size_t i, GroupState& state, bool groupStart, int& skipFallback) {
    if (i >= data_.size()) return i;
    const char c = data_[i];
    if (!IsLetter(c)) {
      ++i;
      // "\*" anywhere other than the start of a group is ignored.
      if (c == '*' && groupStart) {
        state.Dest = GroupState::Skip;
      } else if (c == '\'') {
        int value = 0;
        int digits = 0;
        // Reads up to two hex digits; (h | 0x20) lower-cases a letter. "\'E9" gives 14 * 16 + 9 =
        // 233.
        while (digits < 2 && i < data_.size() && std::isxdigit(static_cast<unsigned char>(data_[i]))) {
          const char h = data_[i++];
          value = value * 16 + (IsDigit(h) ? h - '0' : (h | 0x20) - 'a' + 10);
          ++digits;
        }
        if (skipFallback > 0) {
          --skipFallback;
        } else if (digits > 0) {
          Text(static_cast<unsigned char>(value), state);
        }
      } else if (c == '\\' || c == '{' || c == '}') {
        // Escaped delimiters go through Text, so inside the font table they become part of the
        // font's name.
        Text(static_cast<unsigned char>(c), state);
      } else if (c == '~') {
        Append(u'\u00A0', state);
      } else if (c == '_') {
        Append(u'-', state);
      } else if (c == '\r' || c == '\n') {
        // A backslash before a raw line break acts as \par.
        if (state.Dest == GroupState::Body) EndParagraph();
      } else if (c == '\t') {
        Append(u'\t', state);
      }
      return i;
    }
    std::string word;
    while (i < data_.size() && IsLetter(data_[i])) {
      if (word.size() < kMaxWordLength) word += data_[i];
      ++i;
    }
    bool hasParam = false;
    long long param = 0;
    bool negative = false;
    // '-' is read as a sign only when a digit follows.
    if (i < data_.size() && data_[i] == '-' && i + 1 < data_.size() && IsDigit(data_[i + 1])) {
      negative = true;
      ++i;
    }
    int digits = 0;
    while (i < data_.size() && IsDigit(data_[i])) {
      if (digits++ < kMaxParamDigits) param = param * 10 + (data_[i] - '0');
      hasParam = true;
      ++i;
    }
    param = std::clamp(negative ? -param : param, static_cast<long long>(INT_MIN), static_cast<long long>(INT_MAX));
    // One space after the word is its delimiter and is consumed with it.
    if (i < data_.size() && data_[i] == ' ') ++i;
    if (word == "bin") {
      // Raw bytes follow; they are data, not text.
      const std::size_t count = hasParam && param > 0 ? static_cast<std::size_t>(param) : 0;
      return std::min(data_.size(), i + count);
    }
    if (word == "u" && hasParam) {
      if (state.Dest == GroupState::Body) {
        Append(static_cast<char16_t>(param < 0 ? param + 65536 : param), state);
      }
      skipFallback = state.FallbackChars;
      return i;
    }
    Word(word, hasParam, static_cast<int>(param), state);
    return i;
  }

  void Word(const std::string& word, bool hasParam, int param, GroupState& state) {
    // Words that switch the group to a destination.
    static const std::map<std::string, GroupState::Destination> kDestinations = {
        {"fonttbl", GroupState::FontTable}, {"colortbl", GroupState::ColorTable}, {"info", GroupState::Skip},
        {"stylesheet", GroupState::Skip},   {"pict", GroupState::Skip},           {"object", GroupState::Skip},
        {"header", GroupState::Skip},       {"footer", GroupState::Skip},         {"headerl", GroupState::Skip},
        {"headerr", GroupState::Skip},      {"headerf", GroupState::Skip},        {"footerl", GroupState::Skip},
        {"footerr", GroupState::Skip},      {"footerf", GroupState::Skip},        {"footnote", GroupState::Skip},
        {"fldinst", GroupState::Skip},      {"listtable", GroupState::Skip},      {"themedata", GroupState::Skip},
        {"xmlnstbl", GroupState::Skip},     {"shpinst", GroupState::Skip}};
    if (const auto it = kDestinations.find(word); it != kDestinations.end()) {
      // Once a group is Skip it stays Skip, so a destination word nested inside it does not bring
      // reading back.
      if (state.Dest != GroupState::Skip) state.Dest = it->second;
      return;
    }
    // A flag word without a number means 1: "\b" turns bold on, "\b0" turns it off.
    const int value = hasParam ? param : 1;
    TkqRichCharFormat& ch = state.Char;
    if (word == "f") {
      // Inside the font table, \f starts a new entry and clears the name being collected.
      // Elsewhere, an unknown font number leaves the current font unchanged.
      if (state.Dest == GroupState::FontTable) {
        state.FontNumber = value;
        fontName_.clear();
      } else {
        const auto font = fonts_.find(value);
        if (font != fonts_.end()) {
          ch.FontName = font->second.first;
          ch.Charset = font->second.second;
        }
      }
    } else if (word == "deff") {
      defaultFont_ = value;
    } else if (word == "fcharset") {
      // Reset to 1 after each font entry's ';'.
      charset_ = static_cast<std::uint8_t>(std::clamp(value, 0, 255));
    } else if (word == "red" || word == "green" || word == "blue") {
      const int shift = word == "red" ? 0 : word == "green" ? 8 : 16;
      // The components are ORed into color_, with red in the low byte: \red255\green128\blue0
      // gives 0x0080FF. color_ is cleared by the ';' that stores it.
      color_ |= static_cast<qf::TColor>(std::clamp(value, 0, 255)) << shift;
    } else if (word == "fs") {
      ch.HalfPoints = std::clamp(value, 2, 3276);
    } else if (word == "cf") {
      // \cf0 (entry 0 is conventionally the automatic colour) and any index past the table give
      // black.
      ch.Color = value > 0 && static_cast<std::size_t>(value) < colors_.size()
                     ? colors_[static_cast<std::size_t>(value)]
                     : qf::clBlack;
    } else if (word == "b") {
      ch.Bold = value != 0;
    } else if (word == "i") {
      ch.Italic = value != 0;
    } else if (word == "ul") {
      ch.Underline = value != 0;
    } else if (word == "ulnone") {
      ch.Underline = false;
    } else if (word == "plain") {
      const TkqRichCharFormat plain = DefaultFormat();
      ch = plain;
    } else if (word == "uc") {
      state.FallbackChars = std::clamp(value, 0, 8);
    } else if (state.Dest == GroupState::Body) {
      BodyWord(word, hasParam, param, state);
    }
  }

  void BodyWord(const std::string& word, bool hasParam, int param, GroupState& state) {
    TkqRichParaFormat& para = para_;
    // Sections, pages and table rows also end a paragraph; a table's cells become tabs within it.
    if (word == "par" || word == "sect" || word == "page" || word == "row") {
      EndParagraph();
    } else if (word == "line") {
      Append(u'\v', state);
    } else if (word == "tab" || word == "cell") {
      Append(u'\t', state);
    } else if (word == "pard") {
      // Clears the paragraph format and any pending \tqr or \tqc.
      para = TkqRichParaFormat{};
      nextTab_ = TkqRichTabKind::Left;
    } else if (word == "ql") {
      para.Alignment = 0;
    } else if (word == "qr") {
      para.Alignment = 1;
    } else if (word == "qc") {
      para.Alignment = 2;
    } else if (word == "qj") {
      para.Alignment = 3;
    } else if (word == "li" && hasParam) {
      // Indents are clamped to ±31680 twips, which is 22 inches.
      para.LeftIndent = std::clamp(param, -31680, 31680);
    } else if (word == "ri" && hasParam) {
      para.RightIndent = std::clamp(param, -31680, 31680);
    } else if (word == "fi" && hasParam) {
      para.FirstIndent = std::clamp(param, -31680, 31680);
    } else if (word == "tqr") {
      nextTab_ = TkqRichTabKind::Right;
    } else if (word == "tqc") {
      nextTab_ = TkqRichTabKind::Center;
    } else if (word == "tx" && hasParam) {
      // A \tqr or \tqc applies only to the next \tx. Negative stops and stops past
      // kqMaxRichTextTabs are dropped. The stable sort keeps Tabs ascending, with an earlier
      // duplicate first.
      if (para.Tabs.size() < kqMaxRichTextTabs && param >= 0) {
        para.Tabs.push_back({std::min(param, 31680), nextTab_});
        std::stable_sort(para.Tabs.begin(), para.Tabs.end(),
                         [](const TkqRichTabStop& a, const TkqRichTabStop& b) { return a.Twips < b.Twips; });
      }
      nextTab_ = TkqRichTabKind::Left;
    }
  }

  // The struct's default format with the font and charset of the \deff entry, when the font table
  // defined it.
  TkqRichCharFormat DefaultFormat() const {
    TkqRichCharFormat plain;
    if (const auto font = fonts_.find(defaultFont_); font != fonts_.end()) {
      plain.FontName = font->second.first;
      plain.Charset = font->second.second;
    }
    return plain;
  }

  // Plain characters: in the font table they make a font's name (up to its
  // ";"), in the colour table the ";" ends a colour, in the body they are
  // text in the ANSI code page.
  void Text(unsigned char byte, const GroupState& state) {
    switch (state.Dest) {
      case GroupState::FontTable:
        if (byte == ';') {
          // An entry without an \f number is dropped; a later entry with the same number replaces
          // an earlier one.
          if (fonts_.size() < kqMaxRichTextTableEntries && state.FontNumber >= 0) {
            fonts_[state.FontNumber] = {fontName_, charset_};
          }
          fontName_.clear();
          charset_ = 1;
        } else if (fontName_.size() < 64 && (byte != ' ' || !fontName_.empty())) {
          fontName_ += static_cast<char>(byte);
        }
        break;
      case GroupState::ColorTable:
        // Each ';' stores color_, so the usual bare leading ';' makes entry 0 the value 0.
        if (byte == ';' && colors_.size() < kqMaxRichTextTableEntries) {
          colors_.push_back(color_);
          color_ = 0;
        }
        break;
      case GroupState::Body: {
        // Body bytes are decoded as code page 1252 whatever the \fcharset. Control characters
        // other than tab are dropped.
        const std::u16string wide = qf::MultiByteToWideChar(1252, std::string(1, static_cast<char>(byte)));
        for (char16_t w : wide) {
          if (w >= 0x20 || w == u'\t') Append(w, state);
        }
        break;
      }
      case GroupState::Skip: break;
    }
  }

  void CloseGroup(const GroupState& state) {
    // A font entry whose name ends without ";".
    if (state.Dest == GroupState::FontTable && state.FontNumber >= 0 && !fontName_.empty() &&
        fonts_.size() < kqMaxRichTextTableEntries) {
      fonts_[state.FontNumber] = {fontName_, charset_};
      fontName_.clear();
    }
  }

  void Append(char16_t c, const GroupState& state) {
    // Characters outside the body are discarded.
    if (state.Dest != GroupState::Body) return;
    Append(c, state.Char);
  }

  void Append(char16_t c, const TkqRichCharFormat& format) {
    // A format already in Formats is found again by linear search. Once the cap is reached, an
    // unseen format keeps the previous index.
    if (result_.Formats[static_cast<std::size_t>(formatIndex_)] != format) {
      const auto it = std::find(result_.Formats.begin(), result_.Formats.end(), format);
      if (it != result_.Formats.end()) {
        formatIndex_ = static_cast<int>(it - result_.Formats.begin());
      } else if (result_.Formats.size() < kMaxFormats) {
        formatIndex_ = static_cast<int>(result_.Formats.size());
        result_.Formats.push_back(format);
      }
    }
    TkqRichParagraph& p = result_.Paragraphs.back();
    // A paragraph takes the paragraph format in force at its first character; changes made later
    // in that paragraph reach only the next one.
    if (p.Runs.empty()) p.Format = para_;
    // A new run starts whenever the format index changes.
    if (p.Runs.empty() || p.Runs.back().Format != formatIndex_) p.Runs.push_back({u"", formatIndex_});
    p.Runs.back().Text += c;
  }

  void EndParagraph() {
    // Checked before a paragraph is added, so the text never holds more than
    // kqMaxRichTextParagraphs.
    if (result_.Paragraphs.size() >= kqMaxRichTextParagraphs)
      throw ERichTextError("The rich text has too many paragraphs");
    TkqRichParagraph& p = result_.Paragraphs.back();
    // An empty paragraph takes the format in force when it ends.
    if (p.Runs.empty()) p.Format = para_;
    result_.Paragraphs.emplace_back();
  }

  // A view of the caller's data; Read keeps that data alive through Run.
  std::string_view data_;
  TkqRichText result_;
  int formatIndex_ = 0;
  TkqRichParaFormat para_;
  TkqRichTabKind nextTab_ = TkqRichTabKind::Left;
  bool starting_ = false;
  // Font number mapped to its name and charset.
  std::map<int, std::pair<std::string, std::uint8_t>> fonts_;
  int defaultFont_ = 0;
  std::string fontName_;
  std::uint8_t charset_ = 1;
  std::vector<qf::TColor> colors_;
  // The colour-table entry being assembled from \red, \green and \blue.
  qf::TColor color_ = 0;
};

}  // namespace

int TkqRichParagraph::Length() const {
  int n = 0;
  // Counts UTF-16 units, so a surrogate pair counts as two.
  for (const TkqRichRun& run : Runs) n += static_cast<int>(run.Text.size());
  return n;
}

TkqRichText TkqRichText::Read(std::string_view Data) {
  // The size is checked before any reading.
  if (Data.size() > kqMaxRichTextBytes) throw ERichTextError("The rich text is too large");
  return Reader(Data).Run();
}

int TkqRichText::Length() const {
  if (Paragraphs.empty()) return 0;
  // With Starts 0 and 4 and a last paragraph of 5 characters, the length is 9; the last paragraph
  // has no end counted.
  return Paragraphs.back().Start + Paragraphs.back().Length();
}

std::u16string TkqRichText::Text() const {
  std::u16string text;
  for (std::size_t i = 0; i < Paragraphs.size(); ++i) {
    // A CR goes between paragraphs only, matching the count in Length.
    if (i > 0) text += u'\r';
    for (const TkqRichRun& run : Paragraphs[i].Runs) text += run.Text;
  }
  return text;
}
