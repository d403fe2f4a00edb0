#pragma once
// One loaded face of a font file (or of a font held in memory): its FreeType
// face, the values the text and outline metrics are made from, in font units,
// the charsets it supports, cached character-to-glyph and advance lookups, and
// its sfnt tables. Faces are shared: every realised font of the same face and
// any size uses one FontFace.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/fonts/FontTypes.h"

typedef struct FT_LibraryRec_* FT_Library;
typedef struct FT_FaceRec_* FT_Face;
typedef struct FT_CharMapRec_* FT_CharMap;

namespace qf {

// FreeType's library object. Every face holds it, so it outlives them in
// whatever order they are released.
class FontLibrary {
 public:
  FontLibrary();
  ~FontLibrary();
  FontLibrary(const FontLibrary&) = delete;
  FontLibrary& operator=(const FontLibrary&) = delete;
  FT_Library Handle() const { return library_; }

 private:
  FT_Library library_ = nullptr;
};

enum class FaceFormat {
  TrueType,     // sfnt with 'glyf' outlines: GetFontData serves it
  OpenTypeCff,  // sfnt with CFF outlines
  Other,        // Type 1 and other outline formats FreeType reads
};

// Values in font units. Ascents are positive upwards, descents given as
// positive distances below the baseline unless named after a signed field.
struct FaceDesignMetrics {
  int unitsPerEm = 1000;
  int cellAscent = 0;                                        // OS/2 usWinAscent, else hhea, else the bounding box
  int cellDescent = 0;                                       // OS/2 usWinDescent, likewise
  int externalLeading = 0;                                   // hhea line height beyond the cell, at least 0
  int lineSpacing = 0;                                       // cellAscent + cellDescent + externalLeading
  int hheaAscender = 0, hheaDescender = 0, hheaLineGap = 0;  // descender <= 0
  int typoAscender = 0, typoDescender = 0, typoLineGap = 0;  // descender <= 0
  int avgCharWidth = 0, maxAdvance = 0;
  int capHeight = 0, xHeight = 0;
  int strikeoutSize = 0, strikeoutPosition = 0;
  int underlineThickness = 0, underlinePosition = 0;  // position < 0: below the baseline
  int italicAngleTenths = 0;                          // tenths of a degree, negative when leaning right
  int caretSlopeRise = 1, caretSlopeRun = 0;
  int lowestRecPPEM = 0;
  int xMin = 0, yMin = 0, xMax = 0, yMax = 0;
  int weight = 400;        // 1..1000
  int widthPercent = 100;  // 100 normal, 75 condensed
  bool italic = false;
  unsigned fsSelection = 0, fsType = 0;
  PANOSE panose;
  unsigned firstChar = 0, lastChar = 0, defaultChar = 0, breakChar = 0x20;
};

class FontFace {
 public:
  // Face `index` of the font file at `path`, or nullptr when FreeType cannot
  // read it or it has no scalable outlines.
  static std::shared_ptr<FontFace> LoadFile(std::shared_ptr<FontLibrary> library, const std::string& path, long index);
  // Face `index` of a font held in memory; the face keeps `data` alive.
  static std::shared_ptr<FontFace> LoadMemory(std::shared_ptr<FontLibrary> library,
                                              std::shared_ptr<const std::vector<std::uint8_t>> data, long index);
  ~FontFace();
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;

  // The FreeType face. Its size is not ours: callers may set one (cairo does);
  // nothing here depends on it, every lookup works in font units.
  FT_Face Handle() const { return face_; }
  const std::string& FilePath() const { return path_; }  // "" for a font from memory
  long FaceIndex() const { return index_; }
  long FaceCount() const;  // faces in the file (1 unless a collection)
  // The family as the desktop platform names it (name ID 1, Windows English
  // first), at most LF_FACESIZE - 1 characters.
  const std::u16string& FamilyName() const { return family_; }
  FaceFormat Format() const { return format_; }
  bool FixedPitch() const { return fixedPitch_; }
  const FaceDesignMetrics& Design() const { return design_; }
  // Charsets from the OS/2 code-page bits (ulCodePageRange1), in bit order;
  // without usable bits a symbol-encoded face gives SYMBOL_CHARSET, any
  // other ANSI_CHARSET.
  const std::vector<BYTE>& Charsets() const { return charsets_; }
  bool SupportsCharset(BYTE charset) const;
  // tmPitchAndFamily: family from PANOSE (else sFamilyClass), TMPF_* bits.
  BYTE PitchAndFamily() const { return pitchAndFamily_; }

  // Glyph of a Unicode character (0 = missing). A face with a symbol cmap
  // also answers for U+0000..U+00FF through its U+F000 page.
  unsigned GlyphIndex(char32_t ch) const;
  // Glyph of a byte of a SYMBOL_CHARSET string: the symbol cmap first.
  unsigned SymbolByteGlyph(std::uint8_t byte) const;
  // Horizontal advance in font units.
  int AdvanceUnits(unsigned glyph) const;

  // The platform's GetFontData on this face: `table` is a tag as MakeTableTag
  // makes it, 0 for the whole font (a standalone font when the face comes
  // from a collection), MakeTableTag('t','t','c','f') for the whole file.
  // Copies from `offset` up to `size` bytes and returns how many; with no
  // buffer or size 0 returns the size of the data. GDI_ERROR when the face is
  // not TrueType, the table is missing or `offset` lies past its end.
  DWORD GetFontData(DWORD table, DWORD offset, void* buffer, DWORD size) const;

 private:
  FontFace(std::shared_ptr<FontLibrary> library, std::shared_ptr<const std::vector<std::uint8_t>> data);
  bool Initialize();
  void ReadFamilyName();
  void ReadDesignMetrics();
  void ReadCharsets();
  void ComputePitchAndFamily();
  unsigned LookUp(FT_CharMap map, unsigned long code) const;
  // sfnt tables (FontFace_Sfnt.cpp). Tag 0 is the whole file.
  bool SfntLength(unsigned long tag, std::uint64_t& length) const;
  bool IsCollection() const;
  const std::vector<std::uint8_t>* StandaloneFont() const;

  // Declared first, released last: the face needs both.
  std::shared_ptr<FontLibrary> library_;
  std::shared_ptr<const std::vector<std::uint8_t>> data_;
  FT_Face face_ = nullptr;

  std::string path_;
  long index_ = 0;
  std::u16string family_;
  FaceFormat format_ = FaceFormat::Other;
  bool fixedPitch_ = false;
  FaceDesignMetrics design_;
  std::vector<BYTE> charsets_;
  BYTE pitchAndFamily_ = 0;
  FT_CharMap unicodeMap_ = nullptr;
  FT_CharMap symbolMap_ = nullptr;
  FT_CharMap otherMap_ = nullptr;

  // Lookups fill these as they go; a face is used from one thread.
  static constexpr std::uint32_t kUnknown = 0xFFFFFFFFu;
  using GlyphPage = std::array<std::uint32_t, 256>;
  mutable std::vector<std::unique_ptr<GlyphPage>> glyphPages_;  // by code point >> 8
  mutable std::unique_ptr<GlyphPage> symbolByteGlyphs_;
  mutable std::vector<std::int32_t> advances_;  // by glyph; -1 = not read yet
  mutable std::unique_ptr<std::vector<std::uint8_t>> standalone_;
  mutable bool standaloneTried_ = false;
};

}  // namespace qf
