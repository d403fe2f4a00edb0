#include "platform/fonts/FontInstance.h"

#include <algorithm>
#include <limits>
#include <map>

#include "platform/fonts/FontLimits.h"
#include "platform/fonts/FontService.h"
#include "platform/rtl/CodePages.h"

namespace qf {
namespace {

// A request with lfHeight 0 gets a 16-pixel cell, as on the platform.
constexpr long long kDefaultCellHeight = 16;

// num / den rounded half away from zero; den > 0.
long long RoundDiv(long long num, long long den) {
  // For example, 7/2 gives (14+2)/4 = 4, and -7/2 gives -4, so halves move away from zero.
  return num >= 0 ? (2 * num + den) / (2 * den) : -((-2 * num + den) / (2 * den));
}

// Clamps before narrowing, so oversized sums and products stop at the int limits instead of
// wrapping.
int ClampToInt(long long v) {
  return static_cast<int>(std::clamp<long long>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

bool IsDoubleByteCodePage(unsigned codePage) {
  // In these code pages a character can span two bytes, so widths cannot be looked up byte by
  // byte.
  return codePage == 932 || codePage == 936 || codePage == 949 || codePage == 950 || codePage == 1361;
}

// Byte -> character of a single-byte code page, made once per code page. A
// byte the code page does not define stays U+FFFD; a code page the platform
// cannot convert reads bytes as Latin-1.
const std::array<char16_t, 256>& SingleByteMap(unsigned codePage) {
  // Shared by every instance and keyed by code page, so each table is built once.
  static std::map<unsigned, std::unique_ptr<std::array<char16_t, 256>>> maps;
  std::unique_ptr<std::array<char16_t, 256>>& map = maps[codePage];
  if (!map) {
    map = std::make_unique<std::array<char16_t, 256>>();
    for (unsigned b = 0; b < 256; ++b) {
      const char byte = static_cast<char>(b);
      // When the conversion does not yield exactly one UTF-16 unit, the byte value itself is used
      // as the character.
      const std::u16string text = MultiByteToWideChar(codePage, std::string_view(&byte, 1));
      (*map)[b] = text.size() == 1 ? text[0] : static_cast<char16_t>(b);
    }
  }
  return *map;
}

// The charset a font is realised with: the requested one when the font has
// it, else the system's, else the font's first.
BYTE ResolveCharset(BYTE requested, const std::vector<BYTE>& charsets) {
  const auto has = [&](BYTE charset) { return std::find(charsets.begin(), charsets.end(), charset) != charsets.end(); };
  if (requested != DEFAULT_CHARSET && has(requested)) return requested;
  const BYTE system = CodePageToCharset(GetACP());
  if (has(system)) return system;
  // Requires a non-empty list.
  return charsets.front();
}

}  // namespace

// A symbol family realises with SYMBOL_CHARSET alone, whatever charsets the face lists.
FontInstance::FontInstance(const LOGFONTW& request, std::shared_ptr<const FontFace> face, bool symbolFamily,
                           bool standIn)
    : request_(request),
      face_(std::move(face)),
      charsets_(symbolFamily ? std::vector<BYTE>{SYMBOL_CHARSET} : face_->Charsets()),
      standIn_(standIn) {
  const FaceDesignMetrics& d = face_->Design();
  long long height = request_.lfHeight;
  long long ppem = 0;
  // A negative lfHeight is the em height in pixels. A positive one is the whole cell. For example,
  // 16 with unitsPerEm 2048 and a cell of 1854+434 gives RoundDiv(32768, 2288) = 14.
  if (height < 0) {
    ppem = -height;
  } else {
    if (height == 0) height = kDefaultCellHeight;
    ppem = RoundDiv(height * d.unitsPerEm, static_cast<long long>(d.cellAscent) + d.cellDescent);
  }
  // At least 1, so Scale never flattens every metric to zero.
  ppem_ = static_cast<int>(std::clamp<long long>(ppem, 1, kMaxPixelsPerEm));
  // Zero or negative weights mean normal, and weights above 1000 are capped.
  const long weight = request_.lfWeight <= 0 ? long{FW_NORMAL} : std::min<long>(request_.lfWeight, 1000);
  simulatedBold_ = weight >= FW_SEMIBOLD && d.weight < FW_SEMIBOLD;
  simulatedItalic_ = request_.lfItalic != 0 && !d.italic;
  // Must run first: ComputeOutlineMetrics copies metrics_ as it stands.
  ComputeTextMetrics();
  ComputeOutlineMetrics();
}

std::u16string FontInstance::FaceName() const {
  std::u16string name;
  // Bounded by LF_FACESIZE because the request's name need not be terminated.
  for (int i = 0; i < LF_FACESIZE && request_.lfFaceName[i] != 0; ++i) name.push_back(request_.lfFaceName[i]);
  return name;
}

int FontInstance::Scale(long long fontUnits) const {
  // For example, 1854 units at ppem 14 and unitsPerEm 2048 gives 25956/2048, which rounds to 13.
  return ClampToInt(RoundDiv(fontUnits * ppem_, face_->Design().unitsPerEm));
}

void FontInstance::ComputeTextMetrics() {
  const FaceDesignMetrics& d = face_->Design();
  TEXTMETRICW& tm = metrics_;
  tm.tmAscent = Scale(d.cellAscent);
  tm.tmDescent = Scale(d.cellDescent);
  // Ascent and descent are rounded separately and then added. In the example, 13 + 3 gives 16, so
  // the internal leading is 16 - 14 = 2.
  tm.tmHeight = tm.tmAscent + tm.tmDescent;
  tm.tmInternalLeading = std::max(0, tm.tmHeight - ppem_);
  tm.tmExternalLeading = Scale(d.externalLeading);
  tm.tmAveCharWidth = Scale(d.avgCharWidth);
  tm.tmMaxCharWidth = Scale(d.maxAdvance);
  tm.tmWeight = simulatedBold_ ? FW_BOLD : d.weight;
  tm.tmOverhang = 0;
  tm.tmDigitizedAspectX = 96;
  tm.tmDigitizedAspectY = 96;
  // The WCHAR fields hold 16 bits, so codes above U+FFFF are clipped to 0xFFFF.
  tm.tmFirstChar = static_cast<WCHAR>(std::min(d.firstChar, 0xFFFFu));
  tm.tmLastChar = static_cast<WCHAR>(std::min(d.lastChar, 0xFFFFu));
  tm.tmDefaultChar = static_cast<WCHAR>(std::min(d.defaultChar, 0xFFFFu));
  tm.tmBreakChar = static_cast<WCHAR>(std::min(d.breakChar, 0xFFFFu));
  tm.tmItalic = d.italic || simulatedItalic_ ? 255 : 0;
  tm.tmUnderlined = request_.lfUnderline != 0 ? 255 : 0;
  tm.tmStruckOut = request_.lfStrikeOut != 0 ? 255 : 0;
  tm.tmPitchAndFamily = face_->PitchAndFamily();
  tm.tmCharSet = ResolveCharset(request_.lfCharSet, charsets_);
}

void FontInstance::ComputeOutlineMetrics() {
  const FaceDesignMetrics& d = face_->Design();
  OUTLINETEXTMETRICW& o = outline_;
  o.otmTextMetrics = metrics_;
  o.otmPanoseNumber = d.panose;
  // fsSelection: the face's negative and outlined bits, then italic (0),
  // underscore (1), strike-out (4) and bold (5) as realised.
  unsigned selection = d.fsSelection & 0x0Cu;
  if (metrics_.tmItalic != 0) selection |= 0x01u;
  if (metrics_.tmUnderlined != 0) selection |= 0x02u;
  if (metrics_.tmStruckOut != 0) selection |= 0x10u;
  // Follows the realised weight, so simulated bold also sets the bold bit.
  if (metrics_.tmWeight >= FW_SEMIBOLD) selection |= 0x20u;
  o.otmfsSelection = selection;
  o.otmfsType = d.fsType;
  o.otmsCharSlopeRise = d.caretSlopeRise;
  o.otmsCharSlopeRun = d.caretSlopeRun;
  o.otmItalicAngle = d.italicAngleTenths;
  o.otmEMSquare = static_cast<UINT>(d.unitsPerEm);
  o.otmAscent = Scale(d.typoAscender);
  o.otmDescent = Scale(d.typoDescender);
  o.otmLineGap = static_cast<UINT>(Scale(d.typoLineGap));
  o.otmsCapEmHeight = static_cast<UINT>(Scale(d.capHeight));
  o.otmsXHeight = static_cast<UINT>(Scale(d.xHeight));
  // Top takes yMax and bottom yMin, because font units grow upwards.
  o.otmrcFontBox = RECT{Scale(d.xMin), Scale(d.yMax), Scale(d.xMax), Scale(d.yMin)};
  o.otmMacAscent = Scale(d.hheaAscender);
  o.otmMacDescent = Scale(d.hheaDescender);
  o.otmMacLineGap = static_cast<UINT>(Scale(d.hheaLineGap));
  o.otmusMinimumPPEM = static_cast<UINT>(d.lowestRecPPEM);
  // A line the face asks for is at least one pixel thick.
  const auto thickness = [this](int units) { return units > 0 ? std::max(1, Scale(units)) : 0; };
  o.otmsStrikeoutSize = static_cast<UINT>(thickness(d.strikeoutSize));
  o.otmsStrikeoutPosition = Scale(d.strikeoutPosition);
  o.otmsUnderscoreSize = thickness(d.underlineThickness);
  o.otmsUnderscorePosition = Scale(d.underlinePosition);
}

unsigned FontInstance::GlyphIndex(char32_t ch) const {
  unsigned glyph = face_->GlyphIndex(ch);
  // A symbol font's characters at U+F020..U+F0FF fall back to the byte glyph of the low byte.
  if (glyph == 0 && Symbol() && ch >= 0xF020 && ch <= 0xF0FF) {
    glyph = face_->SymbolByteGlyph(static_cast<std::uint8_t>(ch - 0xF000));
  }
  return glyph;
}

const FontInstance& FontInstance::ForCharacter(char32_t ch) const {
  // Control characters are never drawn; no face is asked for them.
  if (standIn_ || Symbol() || ch < 0x20 || (ch >= 0x7F && ch < 0xA0) || GlyphIndex(ch) != 0) return *this;
  auto it = standIns_.find(ch);
  if (it == standIns_.end()) {
    // When the cache is full, it is emptied whole rather than trimmed.
    if (standIns_.size() >= kMaxCachedStandIns) standIns_.clear();
    it = standIns_.emplace(ch, FindStandInFont(*this, ch)).first;
  }
  return it->second ? *it->second : *this;
}

double FontInstance::Advance(char32_t ch, double emSize) const {
  const FontInstance& font = ForCharacter(ch);
  const FontFace& face = font.Face();
  // A zero unitsPerEm is read as 1000 so the division stays finite.
  const int unitsPerEm = face.Design().unitsPerEm > 0 ? face.Design().unitsPerEm : 1000;
  // The result is in the caller's em units, not pixels: AdvanceUnits scaled by emSize per em.
  return face.AdvanceUnits(font.GlyphIndex(ch)) * (emSize / unitsPerEm);
}

int FontInstance::CharWidth(char32_t ch) const {
  // Only the BMP is cached. widthPages_ is indexed by the high byte of the character.
  if (ch > 0xFFFF) {
    const FontInstance& font = ForCharacter(ch);
    return font.GlyphWidth(font.GlyphIndex(ch));
  }
  std::unique_ptr<WidthPage>& page = widthPages_[ch >> 8];
  if (!page) {
    page = std::make_unique<WidthPage>();
    page->fill(kUnknownWidth);
  }
  int& width = (*page)[ch & 0xFF];
  if (width == kUnknownWidth) {
    const FontInstance& font = ForCharacter(ch);
    width = font.GlyphWidth(font.GlyphIndex(ch));
  }
  return width;
}

SIZE FontInstance::TextExtent(std::u16string_view text) const {
  long long width = 0;
  const std::size_t n = text.size();
  for (std::size_t i = 0; i < n; ++i) {
    char32_t ch = text[i];
    // Joins a surrogate pair: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. A lone
    // surrogate is measured as itself.
    if (ch >= 0xD800 && ch < 0xDC00 && i + 1 < n && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
      ch = 0x10000 + ((ch - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    }
    width += CharWidth(ch);
  }
  // The height is always tmHeight, even for empty text.
  return SIZE{ClampToInt(width), metrics_.tmHeight};
}

const std::array<int, 256>& FontInstance::ByteWidths() const {
  if (!byteWidths_) {
    auto widths = std::make_unique<std::array<int, 256>>();
    // Symbol bytes go straight through the symbol cmap, bypassing any code page.
    if (CharSet() == SYMBOL_CHARSET) {
      for (unsigned b = 0; b < 256; ++b)
        (*widths)[b] = GlyphWidth(face_->SymbolByteGlyph(static_cast<std::uint8_t>(b)));
    } else {
      const std::array<char16_t, 256>& map = SingleByteMap(CharsetToCodePage(CharSet()));
      for (unsigned b = 0; b < 256; ++b) (*widths)[b] = CharWidth(map[b]);
    }
    byteWidths_ = std::move(widths);
  }
  return *byteWidths_;
}

SIZE FontInstance::TextExtentA(std::string_view bytes) const {
  if (CharSet() != SYMBOL_CHARSET) {
    const unsigned codePage = CharsetToCodePage(CharSet());
    // Double-byte text is converted whole and measured as UTF-16.
    if (IsDoubleByteCodePage(codePage)) return TextExtent(MultiByteToWideChar(codePage, bytes));
  }
  const std::array<int, 256>& widths = ByteWidths();
  long long width = 0;
  for (const char c : bytes) width += widths[static_cast<unsigned char>(c)];
  return SIZE{ClampToInt(width), metrics_.tmHeight};
}

}  // namespace qf
