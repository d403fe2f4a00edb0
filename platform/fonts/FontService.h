#pragma once
// The font service: font requests matched to installed faces (fontconfig
// lists them, FreeType reads them), the families and charsets the system
// offers, and fonts installed for this process only. Everything works without
// a display, at the fixed 96 dpi of the screen.
//
// Characters a face lacks. Text is measured and drawn character by
// character: a character the realised font's face has no glyph for is taken
// from a stand-in font (FontInstance::ForCharacter), the first installed face
// in fontconfig's fallback order for that face that has it, at the same pixel
// size. Only characters the face lacks change; symbol fonts have no stand-ins.
//
// Matching. A request's face name is looked up, without regard to case, among
// (1) the fonts installed for this process (the latest installed wins a tie),
// (2) the substitution table of FontSubstitutes.h, which sends the families
// documents ask for (Arial, Times New Roman, Courier New, Symbol, ...) to
// metric-compatible installed faces, so that text measures the same on every
// machine that has them, (3) the installed families.
// An empty or unknown name falls back by charset and pitch-and-family to
// Symbol, Courier New, Times New Roman or Arial. Within a family the face
// closest in italic, width and weight serves; bold or italic the family lacks
// is simulated. The requested name stays the font's name.
//
// Seam for the GDI and GDI+ layers
// ---------------------------------
// CreateFontInstance(LOGFONTW) hands out a shared, immutable FontInstance for
// the request; equal requests get the same instance from a cache, so a device
// context can call it on every SelectObject and measure at once. A font
// object keeps its FontInstancePtr for as long as it lives (the instance
// survives removal of a private font and the cache being emptied). From it:
//   - metrics: TextMetrics(), OutlineTextMetrics(), CharWidth(),
//     TextExtent() (UTF-16) and TextExtentA() (bytes through the code page of
//     the font's charset), GetFontData(); GDI+ em height and cell ascent /
//     descent / line spacing in font units are Face().Design().
//   - drawing: FtFace() is a FreeType face usable with
//     cairo_ft_font_face_create_for_ft_face (keep the instance alive as long
//     as the cairo face, e.g. through cairo_font_face_set_user_data), drawn at
//     PixelsPerEm() with SimulatedBold() / SimulatedItalic() applied (cairo-ft
//     synthesis or an oblique matrix). GlyphIndex() gives the glyph the
//     measurement used for a character, symbol fonts included, for
//     cairo_show_glyphs. FilePath()/FaceIndex() name the file for a
//     fontconfig pattern instead; they are empty for fonts from memory.
//   - the font's name for EMR_EXTCREATEFONTINDIRECTW is LogFont() as given.
// The service and its instances are used from one thread (the main thread).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fonts/FontInstance.h"
#include "platform/fonts/FontTypes.h"

namespace qf {

using FontInstancePtr = std::shared_ptr<const FontInstance>;

// The realised font for `request` (never null). Raises qf::Exception when not
// a single usable font is installed.
FontInstancePtr CreateFontInstance(const LOGFONTW& request);
// The same request with its face name converted from the ANSI code page.
LOGFONTW LogFontAToW(const LOGFONTA& request);
// A font at `font`'s pixel size and style from the first installed face, in
// fontconfig's order of fallback for `font`'s face, that has a glyph for
// `ch`; null when none has. What FontInstance::ForCharacter stands in with.
FontInstancePtr FindStandInFont(const FontInstance& font, char32_t ch);

// The charsets of the family's regular face (FontFace::Charsets), as the
// platform's family enumeration reports them for one face name; empty for a
// family that is not installed (only substituted, or unknown).
std::vector<BYTE> GetFontCharsets(std::u16string_view family);
// Whether the family is installed: one of this process's fonts, an installed
// family, or a listed family of the substitution table whose stand-in is
// installed.
bool IsFontFamilyInstalled(std::u16string_view family);
// Every installed family once, sorted without regard to case.
std::vector<std::u16string> GetInstalledFontFamilies();
// The family fontconfig draws `family` with on this machine: the family
// itself when installed, else its configured alias or the default family.
// Programs built on fontconfig (word processors reading a document that
// names a family the machine lacks) draw it so; empty when fontconfig
// gives nothing.
std::u16string GetFontconfigFamily(std::u16string_view family);

// Installs the fonts of a font file for this process and returns how many
// faces were added (0: not a font file this service can use). Installing the
// same file again counts a reference and returns the same number. The file is
// read at once; it may be deleted afterwards.
int AddFontResourceA(const std::string& fileName);
// Undoes one AddFontResourceA of the file; FALSE when it is not installed.
BOOL RemoveFontResourceA(const std::string& fileName);
// Installs the fonts of a font held in memory (copied); *fontsAdded (when
// given) receives their number. Returns the handle to remove them with, or
// nullptr when none could be installed.
HANDLE AddFontMemResourceEx(const void* data, DWORD size, DWORD* fontsAdded);
BOOL RemoveFontMemResourceEx(HANDLE fonts);

}  // namespace qf
