#pragma once
// Fonts the toolkit writes into documents: a platform font described in the
// terms of a PDF font dictionary (the /BaseFont name, descriptor metrics, the
// widths of the codes 32 to 255) and, for an embedded TrueType font, its font
// program, the glyph codes of the text shown and the Identity-H CMap. The
// renderer's page-font records derive from TkqPDFFont with it left empty.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/Streams.h"
#include "platform/vcl/Graphics.h"

struct TkqFontBBox {
  int Left = -250, Top = -200, Right = 1000, Bottom = 900;
};

class TkqPDFFontInfo {
 public:
  static constexpr int kFirstCode = 32;
  static constexpr int kCodeCount = 224;  // codes 32 to 255

  TkqPDFFontInfo() { Widths.fill(600); }

  int Owner = 0;
  std::array<int, kCodeCount> Widths;  // 1000 units per em
  int Flags = 0;
  TkqFontBBox FontBBox;
  double Ascent = 800.0, Descent = -200.0, CapHeight = 700.0;
  int AvgWidth = 576, MaxWidth = 576, StemV = 0, ItalicAngle = 0;
  double StrikeoutSize = 0, StrikeoutPosition = 0, UnderscoreSize = 0, UnderscorePosition = -1.0;
  // 0 an embeddable TrueType font, 1 a vector device font with variable
  // pitch, 2 written as one of the standard fonts.
  std::uint8_t Kind = 2;
  bool FixedPitch = false;
};

extern const char* const kqStandardFontNames[14];
// The code page of a character set; a set not listed gives the system's.
int kqCharsetToCodePage(int charset);
// The character set of a code page; 0 for one not listed.
int kqCodePageToCharset(int codePage);

class TkqPDFFont {
 public:
  TkqPDFFont() = default;
  virtual ~TkqPDFFont();
  TkqPDFFont(const TkqPDFFont&) = delete;
  TkqPDFFont& operator=(const TkqPDFFont&) = delete;

  void Create(const qf::TFont& Font, int Owner, bool Subset, bool Embed);

  const TkqPDFFontInfo& FontInfo() const { return info_; }
  const std::string& PDFFontName() const { return baseFont_; }
  const qf::TFont* Font() const { return font_.get(); }
  bool Embed() const { return embed_; }
  bool Subset() const { return subset_; }

  // The glyph indexes of Text as four upper-case hex digits each; characters
  // the font has no glyph for are left out.
  std::string TextToGlyphCodes(const std::u16string& Text);
  // Takes a character out of the used characters; true when it was there.
  bool RemoveUsedChar(char16_t ch);
  const std::vector<char16_t>& UsedChars() const { return usedChars_; }
  // The advance of a glyph from the font file, 1000 units per em.
  int GlyphWidth(unsigned glyph) const;
  // The glyph index of a character through the font's character map; -1
  // when it has none. Records nothing.
  int GlyphOf(char16_t ch) const;
  // Whether the font file's character map was read, so that text can be
  // shown through glyph codes.
  bool HasGlyphCodes() const { return !codes_.empty(); }
  // Every glyph shown so far through TextToGlyphCodes (subsetting or not,
  // the blank included) with the first character it was shown for, by glyph.
  const std::map<std::uint16_t, char16_t>& ShownGlyphs() const { return shownGlyphs_; }

  void WriteFontFile(qf::TStream& Dest) const;
  void WriteCMap(qf::TStream& Dest) const;
  // The ToUnicode CMap of the glyphs shown so far; nothing when none was.
  void WriteToUnicodeCMap(qf::TStream& Dest) const;

 private:
  void BuildMetrics();
  void BuildBaseFont(const qf::TEXTMETRICW& metrics);
  bool ReadFontFile();
  std::vector<std::uint16_t> UsedGlyphs() const;

  std::unique_ptr<qf::TFont> font_;
  TkqPDFFontInfo info_;
  std::string baseFont_;
  bool embed_ = false;
  bool subset_ = false;
  int charset_ = 0;
  std::vector<std::uint16_t> codes_, glyphs_;
  std::vector<char16_t> usedChars_;
  std::map<std::uint16_t, char16_t> shownGlyphs_;
  std::string fontData_;
};
