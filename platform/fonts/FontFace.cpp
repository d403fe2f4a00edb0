/*
 * Wraps a FreeType face, loaded from a file or from a shared byte buffer, and derives from its
 * SFNT tables the Windows-style facts the platform reports: family name, design metrics, charsets
 * and pitch-and-family bits. The factories open the face and run Initialize. Initialize rejects
 * unscalable faces, classifies the outline format, picks the Unicode, symbol and other character
 * maps, and then reads name, metrics, charsets and pitch. That order matters, because each step
 * uses what the earlier ones set. Glyph lookups are cached in lazily allocated 256-entry pages,
 * and advances in a per-glyph vector. Each face holds shared pointers to its library and, for
 * memory faces, to its bytes, so both outlive the FT_Face released in the destructor.
 */
#include "platform/fonts/FontFace.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_SFNT_NAMES_H
#include FT_TRUETYPE_IDS_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H
#include FT_TYPE1_TABLES_H

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/fonts/FontLimits.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Exceptions.h"

namespace qf {
namespace {

// Faces with more glyphs than this (none in practice) are measured without
// caching their advances.
constexpr long kMaxCachedGlyphs = 1 << 20;

// OS/2 ulCodePageRange1 bits and the charsets they stand for.
struct CodePageBit {
  int bit;
  BYTE charset;
};
constexpr CodePageBit kCodePageBits[] = {
    {0, ANSI_CHARSET},       {1, EASTEUROPE_CHARSET},   {2, RUSSIAN_CHARSET},   {3, GREEK_CHARSET},
    {4, TURKISH_CHARSET},    {5, HEBREW_CHARSET},       {6, ARABIC_CHARSET},    {7, BALTIC_CHARSET},
    {8, VIETNAMESE_CHARSET}, {16, THAI_CHARSET},        {17, SHIFTJIS_CHARSET}, {18, GB2312_CHARSET},
    {19, HANGEUL_CHARSET},   {20, CHINESEBIG5_CHARSET}, {21, JOHAB_CHARSET},    {29, MAC_CHARSET},
    {30, OEM_CHARSET},       {31, SYMBOL_CHARSET},
};

// OS/2 usWidthClass 1..9 as a percentage of the normal width.
constexpr int kWidthPercent[] = {100, 50, 62, 75, 87, 100, 112, 125, 150, 200};

// Saturates instead of wrapping: values beyond the int range become INT_MIN or INT_MAX.
int ClampToInt(long long v) {
  return static_cast<int>(std::clamp<long long>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// A UTF-16BE name record, up to its first zero and at most LF_FACESIZE - 1 units.
std::u16string DecodeUtf16BE(const FT_Byte* bytes, FT_UInt length) {
  std::u16string out;
  // Reads big-endian unit pairs, and an odd trailing byte is ignored. Example: the bytes 00 41 00
  // 42 give "AB".
  for (FT_UInt i = 0; i + 1 < length && out.size() < LF_FACESIZE - 1; i += 2) {
    const char16_t unit = static_cast<char16_t>((bytes[i] << 8) | bytes[i + 1]);
    if (unit == 0) break;
    out.push_back(unit);
  }
  return out;
}

std::u16string DecodeSingleBytes(const unsigned char* bytes, std::size_t length) {
  std::u16string out;
  // Each byte becomes the code unit of the same value, stopping at a zero byte or at LF_FACESIZE -
  // 1 units.
  for (std::size_t i = 0; i < length && out.size() < LF_FACESIZE - 1 && bytes[i] != 0; ++i) {
    out.push_back(static_cast<char16_t>(bytes[i]));
  }
  return out;
}

}  // namespace

FontLibrary::FontLibrary() {
  // A failed start throws, so a constructed FontLibrary always holds a live FT_Library for
  // FT_Done_FreeType.
  if (FT_Init_FreeType(&library_) != 0) throw Exception("The font engine could not be started");
}

FontLibrary::~FontLibrary() { FT_Done_FreeType(library_); }

FontFace::FontFace(std::shared_ptr<FontLibrary> library, std::shared_ptr<const std::vector<std::uint8_t>> data)
    : library_(std::move(library)), data_(std::move(data)) {}

FontFace::~FontFace() {
  // FT_Done_Face runs in the body, before the members release the library and the buffer the face
  // reads from.
  if (face_ != nullptr) FT_Done_Face(face_);
}

std::shared_ptr<FontFace> FontFace::LoadFile(std::shared_ptr<FontLibrary> library, const std::string& path,
                                             long index) {
  // The face starts without data. A failed open sets face_ to null so the destructor skips it, and
  // a face that Initialize rejects is dropped along with its shared pointer.
  std::shared_ptr<FontFace> face(new FontFace(std::move(library), nullptr));
  if (FT_New_Face(face->library_->Handle(), path.c_str(), index, &face->face_) != 0) {
    face->face_ = nullptr;
    return nullptr;
  }
  face->path_ = path;
  face->index_ = index;
  return face->Initialize() ? face : nullptr;
}

std::shared_ptr<FontFace> FontFace::LoadMemory(std::shared_ptr<FontLibrary> library,
                                               std::shared_ptr<const std::vector<std::uint8_t>> data, long index) {
  // Null, empty and over-limit buffers are refused before FreeType sees them. The buffer stays in
  // data_ because a FreeType memory face reads from it for its whole life.
  if (!data || data->empty() || data->size() > kMaxFontFileBytes) return nullptr;
  std::shared_ptr<FontFace> face(new FontFace(std::move(library), std::move(data)));
  if (FT_New_Memory_Face(face->library_->Handle(), face->data_->data(), static_cast<FT_Long>(face->data_->size()),
                         index, &face->face_) != 0) {
    face->face_ = nullptr;
    return nullptr;
  }
  face->index_ = index;
  return face->Initialize() ? face : nullptr;
}

// Counts the faces in a collection, which index selects among in a later load; face_ must be
// loaded.
long FontFace::FaceCount() const { return face_->num_faces; }

bool FontFace::Initialize() {
  // Only outline faces with a positive em size and at least one glyph are accepted. The glyph-page
  // table gets 0x110000 >> 8 = 4352 empty slots, one per 256 code points, each allocated on first
  // use.
  if (!FT_IS_SCALABLE(face_) || face_->units_per_EM == 0 || face_->num_glyphs <= 0) return false;
  glyphPages_.resize(0x110000 >> 8);

  std::uint64_t length = 0;
  // A glyf table marks TrueType outlines and a CFF or CFF2 table marks OpenType CFF; any other
  // face keeps the default format.
  if (FT_IS_SFNT(face_) && SfntLength(TTAG_glyf, length)) {
    format_ = FaceFormat::TrueType;
  } else if (FT_IS_SFNT(face_) && (SfntLength(TTAG_CFF, length) || SfntLength(TTAG_CFF2, length))) {
    format_ = FaceFormat::OpenTypeCff;
  }
  // The first map of each kind is kept: Unicode, Microsoft symbol, and any other encoding.
  for (FT_Int i = 0; i < face_->num_charmaps; ++i) {
    FT_CharMap map = face_->charmaps[i];
    if (map->encoding == FT_ENCODING_UNICODE) {
      if (unicodeMap_ == nullptr) unicodeMap_ = map;
    } else if (map->encoding == FT_ENCODING_MS_SYMBOL) {
      if (symbolMap_ == nullptr) symbolMap_ = map;
    } else if (otherMap_ == nullptr) {
      otherMap_ = map;
    }
  }
  // FreeType picks the best Unicode map itself; keep its choice.
  if (face_->charmap != nullptr && face_->charmap->encoding == FT_ENCODING_UNICODE) unicodeMap_ = face_->charmap;
  // A face that has maps but none active gets the symbol map, or else its first map, so
  // FT_Get_Char_Index has a map to use.
  if (face_->charmap == nullptr && face_->num_charmaps > 0) {
    FT_Set_Charmap(face_, symbolMap_ != nullptr ? symbolMap_ : face_->charmaps[0]);
  }

  // ReadDesignMetrics may look up 'x' through the maps chosen above, and ReadCharsets reads
  // format_ and the maps. ComputePitchAndFamily reads fixedPitch_ and the PANOSE that
  // ReadDesignMetrics stores.
  ReadFamilyName();
  ReadDesignMetrics();
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face_, FT_SFNT_OS2));
  // PANOSE proportion value 9 means monospaced, so such a face counts as fixed pitch even without
  // FreeType's flag.
  fixedPitch_ = FT_IS_FIXED_WIDTH(face_) || (os2 != nullptr && os2->panose[3] == 9);
  ReadCharsets();
  ComputePitchAndFamily();
  return true;
}

void FontFace::ReadFamilyName() {
  // Lower rank wins: Microsoft Unicode or symbol in US English is 0, in other languages 1, Apple
  // Unicode 2 and Mac Roman 3. On a tie the first record stays, and records that decode empty are
  // ignored.
  int bestRank = 4;
  const FT_UInt count = FT_Get_Sfnt_Name_Count(face_);
  for (FT_UInt i = 0; i < count; ++i) {
    FT_SfntName name;
    if (FT_Get_Sfnt_Name(face_, i, &name) != 0 || name.name_id != TT_NAME_ID_FONT_FAMILY) continue;
    int rank = 4;
    std::u16string text;
    if (name.platform_id == TT_PLATFORM_MICROSOFT &&
        (name.encoding_id == TT_MS_ID_UNICODE_CS || name.encoding_id == TT_MS_ID_SYMBOL_CS)) {
      rank = name.language_id == TT_MS_LANGID_ENGLISH_UNITED_STATES ? 0 : 1;
      text = DecodeUtf16BE(name.string, name.string_len);
    } else if (name.platform_id == TT_PLATFORM_APPLE_UNICODE) {
      rank = 2;
      text = DecodeUtf16BE(name.string, name.string_len);
    } else if (name.platform_id == TT_PLATFORM_MACINTOSH && name.encoding_id == TT_MAC_ID_ROMAN) {
      rank = 3;
      text = DecodeSingleBytes(name.string, name.string_len);
    }
    if (rank < bestRank && !text.empty()) {
      bestRank = rank;
      family_ = std::move(text);
    }
  }
  // Without a usable name record, FreeType's own family name is widened byte by byte.
  if (family_.empty() && face_->family_name != nullptr) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(face_->family_name);
    family_ = DecodeSingleBytes(bytes, std::char_traits<char>::length(face_->family_name));
  }
}

void FontFace::ReadDesignMetrics() {
  FaceDesignMetrics& d = design_;
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face_, FT_SFNT_OS2));
  const auto* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(face_, FT_SFNT_HHEA));
  const auto* post = static_cast<const TT_Postscript*>(FT_Get_Sfnt_Table(face_, FT_SFNT_POST));
  const auto* head = static_cast<const TT_Header*>(FT_Get_Sfnt_Table(face_, FT_SFNT_HEAD));

  d.unitsPerEm = face_->units_per_EM;
  d.xMin = ClampToInt(face_->bbox.xMin);
  d.yMin = ClampToInt(face_->bbox.yMin);
  d.xMax = ClampToInt(face_->bbox.xMax);
  d.yMax = ClampToInt(face_->bbox.yMax);
  d.hheaAscender = hhea != nullptr ? hhea->Ascender : face_->ascender;
  // Descenders are kept at or below 0 and the line gap at or above 0. Without an hhea table, the
  // gap is the face height less the span from descender to ascender.
  d.hheaDescender = std::min(0, hhea != nullptr ? static_cast<int>(hhea->Descender) : face_->descender);
  d.hheaLineGap = std::max(
      0, hhea != nullptr ? static_cast<int>(hhea->Line_Gap) : face_->height - (face_->ascender - face_->descender));
  // The cell the platform lays text out in: Windows metrics where the face
  // has them, then the horizontal header, then the bounding box.
  long long ascent = 0, descent = 0;
  if (os2 != nullptr && os2->usWinAscent + os2->usWinDescent > 0) {
    ascent = os2->usWinAscent;
    descent = os2->usWinDescent;
  } else if (d.hheaAscender - d.hheaDescender > 0) {
    ascent = std::max(0, d.hheaAscender);
    descent = -d.hheaDescender;
  } else if (d.yMax > d.yMin) {
    ascent = std::max(0, d.yMax);
    descent = std::max(0, -d.yMin);
  }
  // With no usable source, the em is split four to one: 1000 units give ascent 800 and descent
  // 200, and 2048 give 1638 and 410.
  if (ascent + descent <= 0) {
    ascent = d.unitsPerEm * 4 / 5;
    descent = d.unitsPerEm - ascent;
  }
  d.cellAscent = ClampToInt(ascent);
  d.cellDescent = ClampToInt(descent);
  const long long lineHeight = static_cast<long long>(d.hheaAscender) - d.hheaDescender + d.hheaLineGap;
  // External leading is what the hhea line height exceeds the cell by. Ascender 900, descender
  // -300 and gap 100 give 1300, so a cell of 900 + 200 leaves 200 and a line spacing of 1300.
  d.externalLeading = ClampToInt(std::max(0LL, lineHeight - ascent - descent));
  d.lineSpacing = ClampToInt(ascent + descent + d.externalLeading);

  if (os2 != nullptr) {
    d.typoAscender = os2->sTypoAscender;
    d.typoDescender = std::min<int>(0, os2->sTypoDescender);
    d.typoLineGap = std::max<int>(0, os2->sTypoLineGap);
  } else {
    d.typoAscender = d.hheaAscender;
    d.typoDescender = d.hheaDescender;
    d.typoLineGap = d.hheaLineGap;
  }
  d.maxAdvance = std::max(
      0, hhea != nullptr ? static_cast<int>(hhea->advance_Width_Max) : static_cast<int>(face_->max_advance_width));
  if (os2 != nullptr && os2->xAvgCharWidth > 0) {
    d.avgCharWidth = os2->xAvgCharWidth;
  } else {
    // Without xAvgCharWidth, the advance of 'x' stands in, or half an em when the face has no 'x'.
    const unsigned x = GlyphIndex(U'x');
    d.avgCharWidth = x != 0 ? AdvanceUnits(x) : d.unitsPerEm / 2;
  }
  // Cap height and x height exist from OS/2 version 2 on. Version 0xFFFF is excluded as FreeType's
  // mark for an OS/2 table it could not use.
  if (os2 != nullptr && os2->version >= 2 && os2->version != 0xFFFF) {
    d.capHeight = std::max<int>(0, os2->sCapHeight);
    d.xHeight = std::max<int>(0, os2->sxHeight);
  }
  if (post != nullptr) {
    d.underlineThickness = post->underlineThickness;
    d.underlinePosition = post->underlinePosition;
    // post.italicAngle is 16.16 fixed point: -12 degrees is -786432, which gives -120 tenths.
    d.italicAngleTenths = ClampToInt(std::llround(static_cast<double>(post->italicAngle) * 10.0 / 65536.0));
  } else {
    d.underlineThickness = face_->underline_thickness;
    d.underlinePosition = face_->underline_position;
    PS_FontInfoRec info;
    if (FT_Get_PS_Font_Info(face_, &info) == 0) {
      // Type 1 font info holds the angle in whole degrees, hence the factor 10.
      d.italicAngleTenths = ClampToInt(static_cast<long long>(info.italic_angle) * 10);
    }
  }
  if (os2 != nullptr) {
    d.strikeoutSize = os2->yStrikeoutSize;
    d.strikeoutPosition = os2->yStrikeoutPosition;
  } else {
    d.strikeoutSize = d.underlineThickness;
    // Without OS/2, the strikeout borrows the underline thickness and sits at a third of the cell
    // ascent: 800 gives 266.
    d.strikeoutPosition = d.cellAscent / 3;
  }
  if (hhea != nullptr && (hhea->caret_Slope_Rise != 0 || hhea->caret_Slope_Run != 0)) {
    d.caretSlopeRise = hhea->caret_Slope_Rise;
    d.caretSlopeRun = hhea->caret_Slope_Run;
  }
  if (head != nullptr) d.lowestRecPPEM = head->Lowest_Rec_PPEM;

  if (os2 != nullptr && os2->usWeightClass != 0) {
    int weight = os2->usWeightClass;
    if (weight < 10) weight *= 100;  // a few old faces use the 1..9 scale
    // Example: class 7 becomes 700, and the result is kept within 1..1000.
    d.weight = std::clamp(weight, 1, 1000);
  } else {
    d.weight = (face_->style_flags & FT_STYLE_FLAG_BOLD) != 0 ? FW_BOLD : FW_NORMAL;
  }
  if (os2 != nullptr && os2->usWidthClass >= 1 && os2->usWidthClass <= 9) {
    // The table is indexed by the class itself, so entry 0 is never read: class 5 gives 100 and
    // class 9 gives 200.
    d.widthPercent = kWidthPercent[os2->usWidthClass];
  }
  d.italic = (face_->style_flags & FT_STYLE_FLAG_ITALIC) != 0 ||
             (os2 != nullptr && (os2->fsSelection & 0x0201u) != 0);  // italic or oblique
  if (os2 != nullptr) {
    d.fsSelection = os2->fsSelection;
    d.fsType = os2->fsType;
    const FT_Byte* p = os2->panose;
    d.panose = PANOSE{p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], p[8], p[9]};
    d.firstChar = os2->usFirstCharIndex;
    d.lastChar = os2->usLastCharIndex;
    if (os2->version >= 2 && os2->version != 0xFFFF) {
      d.defaultChar = os2->usDefaultChar;
      if (os2->usBreakChar != 0) d.breakChar = os2->usBreakChar;
    }
    // A symbol face keeps its characters at U+F0xx; the platform reports
    // them as the bytes that reach them.
    if (symbolMap_ != nullptr && unicodeMap_ == nullptr) {
      // Example: a first character of U+F020 is reported as 0x20.
      if (d.firstChar >= 0xF000) d.firstChar -= 0xF000;
      if (d.lastChar >= 0xF000) d.lastChar -= 0xF000;
    }
  } else {
    // Without OS/2, the character range is taken as 0x20..0xFF.
    d.firstChar = 0x20;
    d.lastChar = 0xFF;
  }
}

void FontFace::ReadCharsets() {
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face_, FT_SFNT_OS2));
  // ulCodePageRange1 exists from OS/2 version 1 on. Set bits add charsets in table order, so ANSI
  // comes first when present.
  if (os2 != nullptr && os2->version >= 1 && os2->version != 0xFFFF) {
    const FT_ULong bits = os2->ulCodePageRange1;
    for (const CodePageBit& entry : kCodePageBits) {
      if ((bits >> entry.bit) & 1u) charsets_.push_back(entry.charset);
    }
  }
  if (charsets_.empty()) {
    // No code-page bits: a face that encodes its glyphs by symbol code (a
    // symbol cmap, or a Type 1 font with its own encoding) is a symbol font.
    const bool symbolEncoded = unicodeMap_ == nullptr ? (symbolMap_ != nullptr || otherMap_ != nullptr)
                                                      : (format_ == FaceFormat::Other && otherMap_ != nullptr &&
                                                         otherMap_->encoding == FT_ENCODING_ADOBE_CUSTOM);
    // With no Unicode map, any symbol or other map makes a symbol face. With a Unicode map, only a
    // face of neither outline format whose other map uses Adobe's custom encoding counts as one.
    charsets_.push_back(symbolEncoded ? SYMBOL_CHARSET : ANSI_CHARSET);
  }
}

bool FontFace::SupportsCharset(BYTE charset) const {
  // A linear search over the few charsets collected at load.
  return std::find(charsets_.begin(), charsets_.end(), charset) != charsets_.end();
}

void FontFace::ComputePitchAndFamily() {
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face_, FT_SFNT_OS2));
  BYTE family = FF_DONTCARE;
  const PANOSE& panose = design_.panose;
  // PANOSE family kind 3 is script, and 4 or 5 is decorative or pictorial. Serif styles 2..10 are
  // serif faces and 11..15 sans serif. These tests need OS/2, because design_.panose is filled
  // only from that table.
  if (os2 != nullptr && panose.bFamilyType == 3) {
    family = FF_SCRIPT;
  } else if (os2 != nullptr && (panose.bFamilyType == 4 || panose.bFamilyType == 5)) {
    family = FF_DECORATIVE;
  } else if (fixedPitch_) {
    family = FF_MODERN;
  } else if (os2 != nullptr && panose.bSerifStyle >= 2 && panose.bSerifStyle <= 10) {
    family = FF_ROMAN;
  } else if (os2 != nullptr && panose.bSerifStyle >= 11 && panose.bSerifStyle <= 15) {
    family = FF_SWISS;
  } else if (os2 != nullptr) {
    // Otherwise the IBM class in the high byte of sFamilyClass decides: 1..5 and 7 are serif, 8
    // sans serif, 10 script, 9 and 12 decorative. Any other class stays FF_DONTCARE.
    switch (static_cast<unsigned>(os2->sFamilyClass) >> 8) {
      case 1:
      case 2:
      case 3:
      case 4:
      case 5:
      case 7: family = FF_ROMAN; break;
      case 8: family = FF_SWISS; break;
      case 10: family = FF_SCRIPT; break;
      case 9:
      case 12: family = FF_DECORATIVE; break;
      default: break;
    }
  }
  BYTE bits = TMPF_VECTOR;
  // Faces other than TrueType outlines are flagged TMPF_DEVICE.
  bits |= format_ == FaceFormat::TrueType ? TMPF_TRUETYPE : TMPF_DEVICE;
  // In the platform's text-metric convention, a set TMPF_FIXED_PITCH means variable pitch, hence
  // the negation.
  if (!fixedPitch_) bits |= TMPF_FIXED_PITCH;
  pitchAndFamily_ = static_cast<BYTE>(family | bits);
}

unsigned FontFace::LookUp(FT_CharMap map, unsigned long code) const {
  if (map == nullptr) return 0;
  FT_CharMap previous = face_->charmap;
  // A null map or a failed switch gives glyph 0, the missing glyph.
  if (map != previous && FT_Set_Charmap(face_, map) != 0) return 0;
  const unsigned glyph = FT_Get_Char_Index(face_, code);
  // Others (cairo) look characters up through the face's own map: put it back.
  if (map != previous && previous != nullptr) FT_Set_Charmap(face_, previous);
  return glyph;
}

unsigned FontFace::GlyphIndex(char32_t ch) const {
  // Code points beyond U+10FFFF give glyph 0 before the page table is indexed.
  if (ch > 0x10FFFF) return 0;
  std::unique_ptr<GlyphPage>& page = glyphPages_[ch >> 8];
  if (!page) {
    page = std::make_unique<GlyphPage>();
    // kUnknown marks a slot not yet looked up. Misses are stored as 0 too, so each code point
    // reaches FreeType at most once.
    page->fill(kUnknown);
  }
  std::uint32_t& slot = (*page)[ch & 0xFF];
  if (slot != kUnknown) return slot;
  unsigned glyph = LookUp(unicodeMap_, ch);
  // Fallback order: the Unicode map, then for a symbol face U+F000 plus a code below 0x100 and
  // then the code itself. For example, 0x41 tries 0xF041 and then 0x41. Only with neither map is
  // the other map tried, for codes below 0x100.
  if (glyph == 0 && symbolMap_ != nullptr) {
    if (ch < 0x100) glyph = LookUp(symbolMap_, 0xF000 + ch);
    if (glyph == 0) glyph = LookUp(symbolMap_, ch);
  }
  if (glyph == 0 && unicodeMap_ == nullptr && symbolMap_ == nullptr && ch < 0x100) glyph = LookUp(otherMap_, ch);
  slot = glyph;
  return glyph;
}

unsigned FontFace::SymbolByteGlyph(std::uint8_t byte) const {
  // A separate 256-slot cache for byte codes tries the symbol map at 0xF000 + byte, then the byte,
  // then GlyphIndex. With no symbol map, LookUp yields 0 and GlyphIndex decides alone.
  if (!symbolByteGlyphs_) {
    symbolByteGlyphs_ = std::make_unique<GlyphPage>();
    symbolByteGlyphs_->fill(kUnknown);
  }
  std::uint32_t& slot = (*symbolByteGlyphs_)[byte];
  if (slot != kUnknown) return slot;
  unsigned glyph = LookUp(symbolMap_, 0xF000u + byte);
  if (glyph == 0) glyph = LookUp(symbolMap_, byte);
  if (glyph == 0) glyph = GlyphIndex(byte);
  slot = glyph;
  return glyph;
}

int FontFace::AdvanceUnits(unsigned glyph) const {
  // Glyph indices outside the face give 0.
  if (glyph >= static_cast<unsigned long>(face_->num_glyphs)) return 0;
  // Up to kMaxCachedGlyphs, the vector has one entry per glyph, holding -1 until measured. Larger
  // faces query FreeType on every call.
  const bool cached = face_->num_glyphs <= kMaxCachedGlyphs;
  if (cached) {
    if (advances_.empty()) advances_.assign(static_cast<std::size_t>(face_->num_glyphs), -1);
    if (advances_[glyph] >= 0) return advances_[glyph];
  }
  FT_Fixed advance = 0;
  // FT_LOAD_NO_SCALE returns the unhinted advance in font units, and a failed query counts as 0.
  if (FT_Get_Advance(face_, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING, &advance) != 0) advance = 0;
  // Advances of a hostile face are kept to what a text cell can hold.
  const int units = static_cast<int>(std::clamp<FT_Fixed>(advance, 0, 0xFFFFFF));
  if (cached) advances_[glyph] = units;
  return units;
}

}  // namespace qf
