#pragma once
// A realised font: one font request (LOGFONTW) bound to the installed face
// that serves it, at a pixel size of the 96-dpi screen. It answers the text
// and outline metrics, character widths, text extents and font data of that
// request. Instances are made and shared by the font service
// (FontService.h); they never change after creation, apart from internal
// lookup caches, and stay valid while held even when the face they use is
// removed from the process.
//
// Widths follow the platform's rule for outline fonts without hinting: each
// character's advance is its advance in font units scaled to the em height
// and rounded to whole pixels; an extent is the sum of those advances (no
// kerning) by the cell height. Simulated bold and italic leave the advances
// as the face has them.
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/fonts/FontFace.h"
#include "platform/fonts/FontTypes.h"
#include "platform/rtl/CodePages.h"

namespace qf {

class FontInstance {
 public:
  // `symbolFamily`: the request names a symbol family (see FontSubstitutes.h),
  // so the font has SYMBOL_CHARSET only, whatever its face claims.
  // `standIn`: the font draws characters another font lacks (ForCharacter),
  // and looks for no stand-ins of its own.
  FontInstance(const LOGFONTW& request, std::shared_ptr<const FontFace> face, bool symbolFamily = false,
               bool standIn = false);
  FontInstance(const FontInstance&) = delete;
  FontInstance& operator=(const FontInstance&) = delete;

  // The request as given (face name up to its first zero); its face name is
  // the font's name.
  const LOGFONTW& LogFont() const { return request_; }
  std::u16string FaceName() const;

  const FontFace& Face() const { return *face_; }
  const std::shared_ptr<const FontFace>& SharedFace() const { return face_; }
  FT_Face FtFace() const { return face_->Handle(); }
  // Where cairo (or anyone else) can open the same face: the file and face
  // index, or "" for a font installed from memory (use FtFace then).
  const std::string& FilePath() const { return face_->FilePath(); }
  long FaceIndex() const { return face_->FaceIndex(); }

  int PixelsPerEm() const { return ppem_; }
  // The request asks for bold or italic the face does not have: drawing must
  // embolden or slant the outlines itself.
  bool SimulatedBold() const { return simulatedBold_; }
  bool SimulatedItalic() const { return simulatedItalic_; }
  // The charset the font was realised with (tmCharSet), and all it supports.
  BYTE CharSet() const { return metrics_.tmCharSet; }
  const std::vector<BYTE>& Charsets() const { return charsets_; }

  const TEXTMETRICW& TextMetrics() const { return metrics_; }
  const OUTLINETEXTMETRICW& OutlineTextMetrics() const { return outline_; }

  // Font units to pixels at this size, rounded half away from zero.
  int Scale(long long fontUnits) const;

  // The glyph of a Unicode character in this font's face (0 when the face
  // lacks it): the face's, and for a symbol font also U+F020..U+F0FF as the
  // byte codes they stand for, as text from the platform's symbol fonts
  // arrives.
  unsigned GlyphIndex(char32_t ch) const;
  // The font that measures and draws a character: this one, or for a
  // character its face lacks, a stand-in at the same pixel size and style
  // from the first installed face that has it, in fontconfig's order of
  // fallback for this face. Symbol fonts, control characters and stand-ins
  // themselves have no stand-ins.
  const FontInstance& ForCharacter(char32_t ch) const;
  bool IsStandIn() const { return standIn_; }
  // The advance in pixels of a Unicode character, from the font that draws it.
  int CharWidth(char32_t ch) const;
  // The same unrounded, for an em of `emSize` (any unit).
  double Advance(char32_t ch, double emSize) const;
  // The extent of UTF-16 text (surrogate pairs count as one character).
  SIZE TextExtent(std::u16string_view text) const;
  // The extent of a byte string in the code page of the font's charset (a
  // symbol font takes the bytes as symbol codes).
  SIZE TextExtentA(std::string_view bytes) const;
  // GetFontData of the face (see FontFace::GetFontData).
  DWORD GetFontData(DWORD table, DWORD offset, void* buffer, DWORD size) const {
    return face_->GetFontData(table, offset, buffer, size);
  }

 private:
  void ComputeTextMetrics();
  void ComputeOutlineMetrics();
  int GlyphWidth(unsigned glyph) const { return Scale(face_->AdvanceUnits(glyph)); }
  bool Symbol() const { return metrics_.tmCharSet == SYMBOL_CHARSET; }
  const std::array<int, 256>& ByteWidths() const;

  LOGFONTW request_;
  std::shared_ptr<const FontFace> face_;
  std::vector<BYTE> charsets_;
  int ppem_ = 16;
  bool simulatedBold_ = false;
  bool simulatedItalic_ = false;
  bool standIn_ = false;
  TEXTMETRICW metrics_;
  OUTLINETEXTMETRICW outline_;

  // Widths of characters U+0000..U+FFFF by page, filled as they are asked for.
  static constexpr int kUnknownWidth = -1;
  using WidthPage = std::array<int, 256>;
  mutable std::array<std::unique_ptr<WidthPage>, 256> widthPages_;
  mutable std::unique_ptr<std::array<int, 256>> byteWidths_;
  // Stand-ins found for characters the face lacks (null: none has them).
  mutable std::unordered_map<char32_t, std::shared_ptr<const FontInstance>> standIns_;
};

}  // namespace qf
