// The RTF engine's text: character formats, escaping, hyperlink fields and
// the positioned text frames of etPositionalAccuracy.
#include <algorithm>
#include <cmath>

#include "export/kqRTFEng.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/NumberText.h"

namespace {

std::string Num(long long value) { return qf::IntToStr(value); }

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }

char16_t LowerAscii(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; }

bool ContainsNoCase(std::u16string_view text, std::u16string_view part) {
  auto it = std::search(text.begin(), text.end(), part.begin(), part.end(),
                        [](char16_t a, char16_t b) { return LowerAscii(a) == LowerAscii(b); });
  return it != text.end();
}

bool StartsWithNoCase(std::u16string_view text, std::u16string_view prefix) {
  return text.size() >= prefix.size() && ContainsNoCase(text.substr(0, prefix.size()), prefix);
}

// The fallback of a \u escape: the character's byte in the ANSI code page.
std::string FallbackByte(char16_t unit) {
  if (unit >= 0xD800 && unit <= 0xDFFF) return "?";
  bool usedDefault = false;
  const std::string bytes = qf::WideCharToMultiByte(qf::CP_ACP, std::u16string_view(&unit, 1), '?', &usedDefault);
  if (usedDefault || bytes.size() != 1) return "?";
  static constexpr char kHex[] = "0123456789abcdef";
  const auto byte = static_cast<unsigned char>(bytes[0]);
  return std::string("\\'") + kHex[byte >> 4] + kHex[byte & 15];
}

// Only ASCII can come out of the escaping, so the page variables can be
// replaced on the escaped text through the engine's wide-string hook.
std::u16string WidenAscii(std::string_view s) { return std::u16string(s.begin(), s.end()); }

std::string NarrowAscii(std::u16string_view s) {
  std::string result;
  result.reserve(s.size());
  for (char16_t c : s) result += c < 0x80 ? static_cast<char>(c) : '?';
  return result;
}

}  // namespace

// --- Escaping

std::string TkqRTFEngine::Escape(std::string_view S) {
  std::string result;
  result.reserve(S.size());
  for (char c : S) {
    if (c == '\\' || c == '{' || c == '}') result += '\\';
    result += c;
  }
  return result;
}

std::string TkqRTFEngine::EscapeUnicode(std::u16string_view W) {
  std::string result;
  result.reserve(W.size());
  for (char16_t unit : W) {
    if (unit > 127) {
      // RTF reads the number as a signed 16-bit value.
      const int signedValue = unit > 32767 ? static_cast<int>(unit) - 65536 : static_cast<int>(unit);
      result += "\\u" + Num(signedValue) + FallbackByte(unit);
    } else if (unit == u'\t') {
      result += "\\tab ";
    } else {
      const char c = static_cast<char>(unit);
      if (c == '\\' || c == '{' || c == '}') result += '\\';
      result += c;
    }
  }
  return result;
}

// --- Character formats

std::string TkqRTFEngine::Format(const qf::TFont& Font) {
  std::string result = "\\f" + Num(FontIndex(Font)) + "\\cf" + Num(ColorIndex(Font.Color())) + "\\fs" +
                       Num(std::max(2, Font.Size() * 2));
  const qf::TFontStyles style = Font.Style();
  if (style.Contains(qf::fsBold)) result += " \\b";
  if (style.Contains(qf::fsItalic)) result += " \\i";
  if (style.Contains(qf::fsStrikeOut)) result += " \\strike";
  if (style.Contains(qf::fsUnderline)) result += " \\ul";
  return result;
}

std::string TkqRTFEngine::Shading(const qf::TBrush& Brush) {
  if ((qf::ColorToRGB(Brush.Color()) & 0xFFFFFF) == 0xFFFFFF) return "";
  const char* word = nullptr;
  switch (Brush.Style()) {
    case qf::bsSolid: word = "\\chshdng10000"; break;
    case qf::bsHorizontal: word = "\\chbgdkhoriz"; break;
    case qf::bsVertical: word = "\\chbgdkvert"; break;
    case qf::bsFDiagonal: word = "\\chbgdkfdiag"; break;
    case qf::bsBDiagonal: word = "\\chbgdkbdiag"; break;
    case qf::bsCross: word = "\\chbgdkcross"; break;
    case qf::bsDiagCross: word = "\\chbgdkdcross"; break;
    default: return "";
  }
  return word + std::string("\\chcfpat") + Num(ColorIndex(Brush.Color()));
}

// --- Hyperlinks

std::string TkqRTFEngine::Links(std::u16string_view Text) {
  if (!Preferences().ActiveHyperLinks) return EscapeUnicode(Text);
  // Links are looked for in the text itself, not in its escaped form, so
  // that escapes are never taken for parts of a path.
  std::string result;
  std::size_t done = 0, pos = 0;
  std::u16string link;
  while (pos < Text.size() && FindNextLink(Text, pos, link)) {
    result += EscapeUnicode(Text.substr(done, pos - done));
    std::u16string target = link;
    std::u16string prefix;
    if (StartsWithNoCase(link, u"http:") || StartsWithNoCase(link, u"ftp:")) {
      // The scheme is there already.
    } else if (link.find(u'@') != std::u16string::npos) {
      prefix = u"mailto:";
    } else if (link.find(u":\\") != std::u16string::npos) {
      // Inside the field instruction a backslash stands for itself only
      // when doubled.
      target.clear();
      for (char16_t c : link) {
        target += c;
        if (c == u'\\') target += c;
      }
    } else {
      prefix = u"http://";
    }
    result += "{\\field{\\*\\fldinst {HYPERLINK \"" + EscapeUnicode(prefix + target) + "\"}}{\\fldrslt {\\ul\\cf" +
              Num(ColorIndex(0xFF0000)) + " " + EscapeUnicode(link) + "}}}";
    // FindNextLink never gives an empty link, so the scan moves on.
    pos += link.size();
    done = pos;
  }
  result += EscapeUnicode(Text.substr(std::min(done, Text.size())));
  return result;
}

std::string TkqRTFEngine::EncodeItemText(const TkqTextItem& Item, std::u16string Text) {
  // The text of a PDF page is the document's own: what looks like an engine
  // variable in it stays as it is.
  return EncodeText(std::move(Text), Item.Flags[kqTextFromMetafile] != 1);
}

std::string TkqRTFEngine::EncodeText(std::u16string Text, bool MayHoldVariables) {
  // Every variable starts with "<%"; a text without one is left alone at
  // no cost.
  const bool mayHoldVariables = MayHoldVariables && Text.find(u"<%") != std::u16string::npos;
  if (mayHoldVariables) Text = ReplaceVariables(Text, false);
  std::string result = Links(Text);
  // Page numbers are put in after the escaping: in headers and footers they
  // are RTF fields, which must not be escaped as text.
  if (mayHoldVariables && Preferences().CalculateVariables() && result.find("<%") != std::string::npos) {
    result = NarrowAscii(ReplacePageVariables(WidenAscii(result)));
  }
  return result;
}

// --- Positioned text

std::size_t TkqRTFEngine::PositionHash::operator()(const Position& p) const noexcept {
  std::size_t h = std::hash<std::u16string>()(p.text);
  h ^= std::hash<double>()(p.x) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
  h ^= std::hash<double>()(p.y) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
  return h;
}

bool TkqRTFEngine::AlreadyWritten(const std::u16string& Text, double X, double Y) {
  return !writtenItems_.insert(Position{Text, X, Y}).second;
}

void TkqRTFEngine::RenderTextItem(TkqTextItem& Item) {
  if (Item.Lines.Count() == 0) return;
  const std::u16string text = Item.Text();
  const Position here{text, Item.X, Item.Y};
  if (RemoveDuplicates && AlreadyWritten(text, Item.X, Item.Y)) return;
  // The same string drawn again at the same place makes text look bold.
  if (hasLast_ && last_ == here) return;
  last_ = here;
  hasLast_ = true;

  if (Item.Angle != 0) {
    if (std::unique_ptr<qf::TBitmap> picture = MakeRotatedTextBitmap(Item)) RenderGraphic(*picture, Item.X, Item.Y);
    return;
  }

  std::string frame = "{\\pard\\pvpg\\phpg\\posy" + Num(ToTwips(Item.Y)) + "\\posx" + Num(ToTwips(Item.X)) +
                      "\\overlay" + Format(Item.Font) + Shading(Item.Brush) + " ";
  std::u16string shown = text;
  if (Item.Clipped) {
    const TkqFloatRect& clip = Item.ClipRect;
    const double width = std::fabs(clip.Right - clip.Left);
    frame += "\\absh-" + Num(ToTwips(std::fabs(clip.Bottom - clip.Top))) + "\\absw" + Num(ToTwips(width)) + " ";
    // Characters are taken while what is taken so far is narrower than the
    // clip, measured in the text's own font; a surrogate pair stays whole.
    const std::vector<int> widths = kqMeasureCharWidths(Item.Font, text);
    std::size_t taken = 0;
    double used = 0;
    while (taken < text.size() && used < width) {
      const std::size_t length = IsHighSurrogate(text[taken]) && taken + 1 < text.size() ? 2 : 1;
      for (std::size_t k = 0; k < length; ++k) used += widths[taken + k];
      taken += length;
    }
    shown = text.substr(0, taken);
  }
  frame += EncodeItemText(Item, shown) + "\\par}";
  WriteText(frame);
}
