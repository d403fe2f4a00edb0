// Stamping a short formatted text: runs of text between inline tags for
// bold, italic, underline, strike-out and fonts, each stamped as a watermark
// after the run before it.
#include <algorithm>
#include <vector>

#include "pdf/kqExPDFDoc.h"
#include "pdf/kqUtils.h"
#include "pdf/kqWatermark.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/NumberText.h"
#include "platform/vcl/Colors.h"

namespace {

struct NamedValue {
  const char16_t* Name;
  unsigned Value;
};

constexpr NamedValue kColors[] = {
    {u"aqua", qf::clAqua},     {u"black", qf::clBlack}, {u"blue", qf::clBlue},     {u"fuchsia", qf::clFuchsia},
    {u"green", qf::clGreen},   {u"gray", qf::clGray},   {u"lime", qf::clLime},     {u"maroon", qf::clMaroon},
    {u"navy", qf::clNavy},     {u"olive", qf::clOlive}, {u"purple", qf::clPurple}, {u"red", qf::clRed},
    {u"silver", qf::clSilver}, {u"teal", qf::clTeal},   {u"white", qf::clWhite},   {u"yellow", qf::clYellow},
};

constexpr NamedValue kCharsets[] = {
    {u"ANSI_CHARSET", 0},          {u"DEFAULT_CHARSET", 1},      {u"SYMBOL_CHARSET", 2},
    {u"SHIFTJIS_CHARSET", 128},    {u"HANGEUL_CHARSET", 129},    {u"GB2312_CHARSET", 134},
    {u"CHINESEBIG5_CHARSET", 136}, {u"OEM_CHARSET", 255},        {u"JOHAB_CHARSET", 130},
    {u"HEBREW_CHARSET", 177},      {u"ARABIC_CHARSET", 178},     {u"GREEK_CHARSET", 161},
    {u"TURKISH_CHARSET", 162},     {u"VIETNAMESE_CHARSET", 163}, {u"THAI_CHARSET", 222},
    {u"EASTEUROPE_CHARSET", 238},  {u"RUSSIAN_CHARSET", 204},    {u"MAC_CHARSET", 77},
    {u"BALTIC_CHARSET", 186},
};

// Tags in the order they are compared.
constexpr const char16_t* kTags[] = {u"</B", u"</I", u"</U", u"</StrikeOut", u"</FONT",
                                     u"<B",  u"<I",  u"<U",  u"<StrikeOut",  u"<FONT"};

bool SameText(std::u16string_view a, std::u16string_view b) {
  const auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; };
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [&](char16_t x, char16_t y) { return lower(x) == lower(y); });
}

const NamedValue* Find(std::span<const NamedValue> table, std::u16string_view name) {
  for (const NamedValue& entry : table)
    if (SameText(entry.Name, name)) return &entry;
  return nullptr;
}

// "#RRGGBB" as a colour; false when it is not one.
bool ParseHexColor(std::u16string_view value, qf::TColor& color) {
  if (value.size() != 7) return false;
  unsigned rgb[3];
  for (int i = 0; i < 3; ++i) {
    const int high = value[1 + i * 2] < 128 ? kqHexDigitValue(static_cast<char>(value[1 + i * 2])) : -1;
    const int low = value[2 + i * 2] < 128 ? kqHexDigitValue(static_cast<char>(value[2 + i * 2])) : -1;
    if (high < 0 || low < 0) return false;
    rgb[i] = static_cast<unsigned>(high * 16 + low);
  }
  color = static_cast<qf::TColor>(rgb[0] | rgb[1] << 8 | rgb[2] << 16);
  return true;
}

std::unique_ptr<qf::TFont> StartingFont(qf::TFontStyles style) {
  auto font = std::make_unique<qf::TFont>();
  font->SetName("Arial");
  font->SetCharset(qf::ANSI_CHARSET);
  font->SetSize(12);
  font->SetStyle(style);
  return font;
}

// Font sizes a tag may ask for; larger ones are no text a page can show.
constexpr int kMaxTagFontSize = 1000;

// Reads the attributes of a FONT tag from `at` up to its ">" into `font`.
// Unknown names, colours and character sets are passed over.
void ReadFontAttributes(std::u16string_view text, std::size_t& at, qf::TFont& font) {
  const auto isBlank = [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; };
  const auto skipBlanks = [&] {
    while (at < text.size() && isBlank(text[at])) ++at;
  };
  while (true) {
    skipBlanks();
    if (at >= text.size() || text[at] == u'>') return;
    const std::size_t nameStart = at;
    while (at < text.size() && !isBlank(text[at]) && text[at] != u'=' && text[at] != u'>') ++at;
    const std::u16string_view name = text.substr(nameStart, at - nameStart);
    if (at == nameStart) ++at;  // a stray "=": always move on
    skipBlanks();
    if (at >= text.size() || text[at] != u'=') continue;
    ++at;
    while (at < text.size() && (isBlank(text[at]) || text[at] == u'"')) ++at;
    const std::size_t valueStart = at;
    if (SameText(name, u"SIZE")) {
      while (at < text.size() && !isBlank(text[at]) && text[at] != u'"' && text[at] != u'>') ++at;
      const int size = qf::StrToInt(qf::WideToAnsi(text.substr(valueStart, at - valueStart)));
      font.SetSize(std::clamp(size, 1, kMaxTagFontSize));
    } else {
      while (at < text.size() && text[at] != u'"' && text[at] != u'>') ++at;
      const std::u16string_view value = text.substr(valueStart, at - valueStart);
      if (SameText(name, u"FACE")) {
        font.SetName(qf::WideToAnsi(value));
      } else if (SameText(name, u"COLOR")) {
        qf::TColor color;
        if (const NamedValue* named = Find(kColors, value))
          font.SetColor(static_cast<qf::TColor>(named->Value));
        else if (ParseHexColor(value, color))
          font.SetColor(color);
      } else if (SameText(name, u"CHARSET")) {
        if (const NamedValue* named = Find(kCharsets, value)) font.SetCharset(static_cast<qf::BYTE>(named->Value));
      }
    }
    if (at < text.size() && text[at] == u'"') ++at;
  }
}

// Puts the document's unit back on every way out.
class UnitGuard {
 public:
  explicit UnitGuard(TkqCustomPDFDocument& doc) : doc_(doc), saved_(doc.MeasurementUnit) {}
  ~UnitGuard() { doc_.MeasurementUnit = saved_; }
  UnitGuard(const UnitGuard&) = delete;
  UnitGuard& operator=(const UnitGuard&) = delete;

 private:
  TkqCustomPDFDocument& doc_;
  TkqMeasurementUnit saved_;
};

}  // namespace

void TkqExPDFDocument::InsertFormattedTextAll(const std::u16string& Text, double X, double Y) {
  InsertFormattedText(Text, "1-" + std::to_string(PageCount()), X, Y);
}

void TkqExPDFDocument::InsertFormattedText(const std::u16string& Text, const std::string& PageRange, double X,
                                           double Y) {
  if (MeasurementUnit != muPixels) {
    X = kqPointsToPixels(UnitToPoints(MeasurementUnit, X));
    Y = kqPointsToPixels(UnitToPoints(MeasurementUnit, Y));
  }
  UnitGuard unit(*this);
  MeasurementUnit = muPixels;

  std::vector<std::unique_ptr<qf::TFont>> fonts;
  fonts.push_back(StartingFont({}));
  TkqTextWatermarkTemplate stamp;
  stamp.HorizontalPosition = 3;
  stamp.VerticalPosition = 3;
  // Text stamped with colours and fonts is meant to be seen: over the page,
  // not beneath a scan that covers it.
  stamp.Overlay = true;
  stamp.X = X;
  stamp.Y = Y;

  std::u16string pending, lastText;
  qf::TFont lastFont;
  bool stamped = false;
  // Each run starts where the one before ended. Runs of every size are set
  // on one baseline, which is where a stamp is placed, so they share their
  // lower edge as they are.
  const auto stampPending = [&] {
    if (pending.empty()) return;
    if (stamped) {
      qf::SIZE extent;
      kqGetTextExtent(lastText, lastFont, extent);
      stamp.X += extent.cx;
    }
    stamp.SetFont(*fonts.back());
    stamp.Text = pending;
    ApplyWatermark(stamp, PageRange);
    lastText = pending;
    lastFont.Assign(fonts.back().get());
    stamped = true;
    pending.clear();
  };

  std::size_t at = 0;
  while (at < Text.size()) {
    if (Text[at] != u'<') {
      pending += Text[at++];
      continue;
    }
    std::size_t nameEnd = at + 1;
    while (nameEnd < Text.size() && Text[nameEnd] != u'>' && Text[nameEnd] != u' ') ++nameEnd;
    const std::u16string_view name = std::u16string_view(Text).substr(at, nameEnd - at);
    int tag = -1;
    for (int i = 0; i < static_cast<int>(std::size(kTags)) && tag < 0; ++i)
      if (SameText(name, kTags[i])) tag = i;
    if (tag < 0) {
      // Not a tag: text up to the next "<".
      const std::size_t next = Text.find(u'<', at + 1);
      pending.append(Text, at, next == std::u16string::npos ? std::u16string::npos : next - at);
      at = next == std::u16string::npos ? Text.size() : next;
      continue;
    }
    stampPending();
    at = nameEnd;
    qf::TFont& top = *fonts.back();
    qf::TFontStyles style = top.Style();
    static constexpr qf::TFontStyle kStyles[] = {qf::fsBold, qf::fsItalic, qf::fsUnderline, qf::fsStrikeOut};
    if (tag < 4) {
      style.Exclude(kStyles[tag]);
      top.SetStyle(style);
    } else if (tag == 4) {
      if (fonts.size() > 1) fonts.pop_back();
    } else if (tag < 9) {
      style.Include(kStyles[tag - 5]);
      top.SetStyle(style);
    } else {
      auto font = StartingFont(style);
      ReadFontAttributes(Text, at, *font);
      fonts.push_back(std::move(font));
    }
    const std::size_t close = Text.find(u'>', at);
    at = close == std::u16string::npos ? Text.size() : close + 1;
  }
  stampPending();
}
