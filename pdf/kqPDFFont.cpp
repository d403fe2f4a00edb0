/*
 * Turns a system font into the data a PDF font needs. Create copies the font and calls
 * BuildMetrics, which measures it at 1000 points to fill widths, descriptor flags, ascent, descent
 * and line sizes. It also picks a kind: 0 when the face has outline data and supports the wanted
 * character set, 1 for a fixed, vector, device face, and 2 otherwise, written under a standard
 * font name. For kind 0 the font file and its character map are read; when that read fails the
 * font falls back to kind 2. TextToGlyphCodes then records the glyphs that are shown and, when
 * subsetting, the characters that are used, which the three writers turn into the font file, the
 * ToUnicode CMap and the identity CMap.
 */
#include "pdf/kqPDFFont.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "pdf/kqConsts.h"
#include "pdf/kqPDFFontFile.h"
#include "pdf/kqUtils.h"
#include "platform/fonts/FontService.h"
#include "platform/rtl/CodePages.h"

// Four names per family in the order regular, bold, italic, bold italic, so the index is 4 ×
// family + 2 × italic + bold; BuildBaseFont computes indexes this way.
const char* const kqStandardFontNames[14] = {
    "Times-Roman", "Times-Bold",     "Times-Italic",      "Times-BoldItalic",
    "Helvetica",   "Helvetica-Bold", "Helvetica-Oblique", "Helvetica-BoldOblique",
    "Courier",     "Courier-Bold",   "Courier-Oblique",   "Courier-BoldOblique",
    "Symbol",      "ZapfDingbats"};

namespace {

// Pairs of character set and code page, searched in both directions; the first match wins.
constexpr int kCharsetCodePages[][2] = {{0, 1252},   {128, 932},  {129, 949},  {130, 1361}, {134, 936},
                                        {136, 950},  {161, 1253}, {162, 1254}, {163, 1258}, {177, 1255},
                                        {178, 1256}, {186, 1257}, {222, 874},  {238, 1250}, {204, 1251}};

constexpr int kMetricsSize = 1000;  // points: widths come out in 1000 units per em

// Non-finite values give 0, and the clamp to the int range keeps the cast defined; nearbyint
// follows the current rounding mode, so 2.5 gives 2 under the default mode.
int Round(double value) {
  if (!std::isfinite(value)) return 0;
  return static_cast<int>(std::nearbyint(std::clamp(value, -2147483648.0, 2147483647.0)));
}

// The default set stands for the system's own.
int EffectiveCharset(int charset) {
  // When the system code page is not in the table this gives 0.
  return charset == qf::DEFAULT_CHARSET ? kqCodePageToCharset(qf::GetACP()) : charset;
}

}  // namespace

int kqCharsetToCodePage(int charset) {
  for (const auto& pair : kCharsetCodePages)
    if (pair[0] == charset) return pair[1];
  // A character set that is not in the table falls back to the system code page; 204, for example,
  // gives 1251.
  return static_cast<int>(qf::GetACP());
}

int kqCodePageToCharset(int codePage) {
  for (const auto& pair : kCharsetCodePages)
    if (pair[1] == codePage) return pair[0];
  // A code page that is not in the table gives 0, the character set that the table pairs with
  // 1252.
  return 0;
}

TkqPDFFont::~TkqPDFFont() = default;

void TkqPDFFont::Create(const qf::TFont& Font, int Owner, bool Subset, bool Embed) {
  font_ = std::make_unique<qf::TFont>();
  font_->Assign(&Font);
  info_ = TkqPDFFontInfo{};
  info_.Owner = Owner;
  // Provisional values; BuildMetrics overwrites all three for kind 0.
  info_.StrikeoutSize = Font.Size() / 20;
  info_.StrikeoutPosition = std::abs(Font.Height()) / 5;
  info_.UnderscoreSize = Font.Size() / 10;
  subset_ = Subset;
  embed_ = Embed;
  codes_.clear();
  glyphs_.clear();
  usedChars_.clear();
  shownGlyphs_.clear();
  fontData_.clear();
  // Must run after the reset of info_, because it sets Kind, charset_ and baseFont_, which the
  // rest of Create reads.
  BuildMetrics();
  if (info_.Kind != 0) return;
  const bool ansi = charset_ == qf::ANSI_CHARSET || (charset_ == qf::DEFAULT_CHARSET && qf::GetACP() == 1252);
  // The font file is read only for kind 0 fonts that are not plain ANSI or that must be embedded;
  // the ANSI test counts the default set only when the system code page is 1252.
  if ((!ansi || Embed) && !ReadFontFile()) {
    // A font file the toolkit cannot read is written as a standard font
    // rather than embedded broken.
    info_.Kind = 2;
    fontData_.clear();
    codes_.clear();
    glyphs_.clear();
    const qf::LOGFONTW request = font_->LogFont();
    // The base font is rebuilt from the font's own size; BuildMetrics used the metrics of the
    // 1000-point instance.
    BuildBaseFont(qf::CreateFontInstance(request)->TextMetrics());
  }
}

void TkqPDFFont::BuildMetrics() {
  qf::LOGFONTW request = font_->LogFont();
  // A negative height asks for the em size in pixels; at 96 dpi this gives −1333, so widths
  // converted back to points come out per 1000 units of the em.
  request.lfHeight = -Round(kMetricsSize * static_cast<double>(kqScreenResolution) / 72.0);
  request.lfWidth = 0;
  request.lfEscapement = request.lfOrientation = 0;
  const bool symbolFace = font_->Name() == "Symbol";
  if (symbolFace) {
    request.lfCharSet = qf::SYMBOL_CHARSET;
    request.lfWeight = 400;
    request.lfOutPrecision = qf::OUT_TT_ONLY_PRECIS;
  }
  charset_ = request.lfCharSet;
  const qf::FontInstancePtr instance = qf::CreateFontInstance(request);
  const qf::TEXTMETRICW& tm = instance->TextMetrics();
  const qf::BYTE pitchAndFamily = tm.tmPitchAndFamily;
  const qf::BYTE family = pitchAndFamily & 0xF0;

  info_.Kind = 2;
  if (pitchAndFamily & qf::TMPF_TRUETYPE) {
    const qf::DWORD size = instance->GetFontData(0, 0, nullptr, 0);
    qf::TList<std::uint8_t> sets;
    kqGetFontCharsets(font_->Name(), sets);
    int wanted = EffectiveCharset(charset_);
    // A face with exactly one character set is always given that set, whatever was requested.
    if (sets.Count() == 1) wanted = sets[0];
    if (size != qf::GDI_ERROR && size > 0 && sets.IndexOf(static_cast<std::uint8_t>(wanted)) >= 0) {
      info_.Kind = 0;
      charset_ = wanted;
    }
  }
  constexpr qf::BYTE kVectorDevice = qf::TMPF_FIXED_PITCH | qf::TMPF_VECTOR | qf::TMPF_DEVICE;
  if (info_.Kind != 0 && (pitchAndFamily & kVectorDevice) == kVectorDevice) info_.Kind = 1;
  // The bit named fixed pitch is set for variable-pitch fonts.
  info_.FixedPitch = !(pitchAndFamily & qf::TMPF_FIXED_PITCH);

  // For a fixed-pitch kind 0 font only the width of the space is kept, as MaxWidth; every other
  // case measures each single-byte code in the table.
  if (info_.FixedPitch && info_.Kind == 0) {
    info_.MaxWidth = Round(kqPixelsToPoints(instance->CharWidth(U' ')));
  } else {
    for (int code = TkqPDFFontInfo::kFirstCode; code < TkqPDFFontInfo::kFirstCode + TkqPDFFontInfo::kCodeCount;
         ++code) {
      const std::string one(1, static_cast<char>(code));
      info_.Widths[code - TkqPDFFontInfo::kFirstCode] = Round(kqPixelsToPoints(instance->TextExtentA(one).cx));
    }
  }

  // The bits of the PDF font descriptor flags: 1 fixed pitch, 2 serif, 4 symbolic or 32
  // nonsymbolic, 8 script, 64 italic.
  info_.Flags = 0;
  if (info_.FixedPitch) info_.Flags += 1;
  if (family == qf::FF_ROMAN) info_.Flags += 2;
  info_.Flags += tm.tmCharSet == qf::SYMBOL_CHARSET ? 4 : 32;
  if (family == qf::FF_SCRIPT) info_.Flags += 8;
  if (tm.tmItalic) info_.Flags += 64;

  const double resolution = kqScreenResolution;
  // Pixels to points at the 1000-point size. The descent is forced to be negative whatever sign
  // the metric has.
  info_.Ascent = tm.tmAscent / resolution * 72.0;
  info_.Descent = -std::abs(tm.tmDescent) / resolution * 72.0;
  info_.CapHeight = info_.Ascent;
  // Multiplied before the division: dividing first would round every average
  // down to a multiple of 72 units.
  info_.AvgWidth = static_cast<int>(static_cast<long long>(tm.tmAveCharWidth) * 72 / kqScreenResolution);
  if (!info_.FixedPitch)
    info_.MaxWidth = static_cast<int>(static_cast<long long>(tm.tmMaxCharWidth) * 72 / kqScreenResolution);
  info_.FontBBox.Top = Round(info_.Ascent);
  info_.FontBBox.Right = info_.MaxWidth;
  info_.FontBBox.Bottom = Round(info_.Descent);

  if (info_.Kind == 0) {
    const qf::OUTLINETEXTMETRICW& otm = instance->OutlineTextMetrics();
    // Scales outline metrics from the 1000-point instance to the font's real size. For example, 67
    // pixels at 96 dpi is 50.25 units, which is 0.603 points at size 12.
    const double toPoints = font_->Size() / resolution * 72.0 / 1000.0;
    // The outline italic angle is given in tenths of a degree.
    info_.ItalicAngle = otm.otmItalicAngle / 10;
    info_.StemV = 78;
    info_.StrikeoutSize = otm.otmsStrikeoutSize * toPoints;
    info_.StrikeoutPosition = otm.otmsStrikeoutPosition * toPoints;
    info_.UnderscoreSize = otm.otmsUnderscoreSize * toPoints;
    info_.UnderscorePosition = otm.otmsUnderscorePosition * toPoints;
  }
  BuildBaseFont(tm);
}

void TkqPDFFont::BuildBaseFont(const qf::TEXTMETRICW& metrics) {
  const std::string face = font_->Name();
  // Kind 0 and 1 drop the spaces from the face name and add a style suffix; "Times New Roman" in
  // bold italic becomes "TimesNewRoman,BoldItalic". Symbol gets no suffix.
  if (info_.Kind != 2) {
    baseFont_.clear();
    std::copy_if(face.begin(), face.end(), std::back_inserter(baseFont_), [](char c) { return c != ' '; });
    if (face == "Symbol") return;
    const bool bold = font_->Style().Contains(qf::fsBold), italic = font_->Style().Contains(qf::fsItalic);
    if (bold || italic) baseFont_ += ",";
    if (bold) baseFont_ += "Bold";
    if (italic) baseFont_ += "Italic";
    return;
  }
  baseFont_ = face;
  for (const char* standard : kqStandardFontNames)
    if (face == standard) return;
  if (metrics.tmCharSet == qf::SYMBOL_CHARSET || font_->Charset() == qf::SYMBOL_CHARSET) {
    baseFont_ = "ZapfDingbats";
    return;
  }
  if (font_->Charset() != qf::ANSI_CHARSET && font_->Charset() != qf::DEFAULT_CHARSET && qf::GetACP() != 1252) {
    baseFont_ = "Symbol";
    return;
  }
  const qf::BYTE family = metrics.tmPitchAndFamily & 0xF0;
  int index = -1;
  if (info_.FixedPitch || family == qf::FF_MODERN) index = 11;
  if (family & qf::FF_ROMAN) index = 3;
  if (family & qf::FF_SWISS) index = 7;  // the modern family carries both bits and ends here
  // From the bold italic entry of the family, not italic takes 2 and a weight under 700 takes 1; a
  // regular roman face gives 3 − 2 − 1 = 0, Times-Roman. When no branch sets an index, it stays
  // negative and the face name is kept.
  if (!metrics.tmItalic) index -= 2;
  if (metrics.tmWeight < 700) index -= 1;
  if (index >= 0) baseFont_ = kqStandardFontNames[index];
}

bool TkqPDFFont::ReadFontFile() {
  const qf::FontInstancePtr instance = qf::CreateFontInstance(font_->LogFont());
  // Table 0 asks for the whole font file; the first call with no buffer only reports its size.
  const qf::DWORD size = instance->GetFontData(0, 0, nullptr, 0);
  if (size == qf::GDI_ERROR || size == 0) return false;
  fontData_.assign(size, '\0');
  // A short read counts as failure, and Create then falls back to kind 2.
  if (instance->GetFontData(0, 0, fontData_.data(), size) != size) return false;
  TkqSfntFile file;
  return file.Load(fontData_) && file.ReadCharacterMap(codes_, glyphs_);
}

int TkqPDFFont::GlyphOf(char16_t ch) const {
  // The binary search relies on ReadCharacterMap giving codes_ in ascending order, with glyphs_
  // running in parallel; a character without an entry gives −1.
  const auto at = std::lower_bound(codes_.begin(), codes_.end(), static_cast<std::uint16_t>(ch));
  if (at == codes_.end() || *at != ch) return -1;
  return glyphs_[static_cast<std::size_t>(at - codes_.begin())];
}

std::string TkqPDFFont::TextToGlyphCodes(const std::u16string& Text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string codes;
  for (const char16_t ch : Text) {
    const int glyph = GlyphOf(ch);
    if (glyph < 0) continue;
    // Four uppercase hex digits per glyph, so glyph 42 is written as "002A"; characters without a
    // glyph are dropped.
    for (int shift = 12; shift >= 0; shift -= 4) codes += kHex[(glyph >> shift) & 0xF];
    shownGlyphs_.emplace(static_cast<std::uint16_t>(glyph), ch);
    // Only subsetting tracks used characters, and the space is never added; the linear search
    // keeps the list free of duplicates.
    if (subset_ && ch != u' ' && std::find(usedChars_.begin(), usedChars_.end(), ch) == usedChars_.end())
      usedChars_.push_back(ch);
  }
  return codes;
}

bool TkqPDFFont::RemoveUsedChar(char16_t ch) {
  const auto at = std::find(usedChars_.begin(), usedChars_.end(), ch);
  if (at == usedChars_.end()) return false;
  usedChars_.erase(at);
  return true;
}

int TkqPDFFont::GlyphWidth(unsigned glyph) const {
  TkqSfntFile file;
  // Parses the whole font data on every call; data that does not load, such as the empty data of a
  // font that was never read, gives 0.
  return file.Load(fontData_) ? file.GlyphWidth(glyph) : 0;
}

std::vector<std::uint16_t> TkqPDFFont::UsedGlyphs() const {
  std::vector<std::uint16_t> used;
  for (const char16_t ch : usedChars_)
    if (const int glyph = GlyphOf(ch); glyph >= 0) used.push_back(static_cast<std::uint16_t>(glyph));
  std::sort(used.begin(), used.end());
  // Two characters can map to the same glyph, so the sorted list is deduplicated.
  used.erase(std::unique(used.begin(), used.end()), used.end());
  return used;
}

void TkqPDFFont::WriteFontFile(qf::TStream& Dest) const {
  if (subset_) {
    const std::string reduced = kqSubsetFontFile(fontData_, UsedGlyphs());
    // The subset is written only when it is not empty and is strictly smaller; otherwise the full
    // file is written.
    if (!reduced.empty() && reduced.size() < fontData_.size()) {
      Dest.WriteBuffer(reduced.data(), static_cast<std::int64_t>(reduced.size()));
      return;
    }
  }
  Dest.WriteBuffer(fontData_.data(), static_cast<std::int64_t>(fontData_.size()));
}

void TkqPDFFont::WriteToUnicodeCMap(qf::TStream& Dest) const {
  const std::string text = kqToUnicodeCMapText({shownGlyphs_.begin(), shownGlyphs_.end()});
  Dest.WriteBuffer(text.data(), static_cast<std::int64_t>(text.size()));
}

void TkqPDFFont::WriteCMap(qf::TStream& Dest) const {
  // Covers only the glyphs that UsedGlyphs lists, so it depends on the characters recorded while
  // subsetting.
  const std::string text = kqIdentityCMapText(UsedGlyphs());
  Dest.WriteBuffer(text.data(), static_cast<std::int64_t>(text.size()));
}
