#pragma once
// Whether a PDF font is bold (or heavier) and whether it is italic. The
// reader of the document draws the text in a stand-in family, so weight and
// slant are all that is left of a face: they must be found wherever the file
// says them, not only where the name holds "Bold" or "Italic".
#include <string_view>

// The name of a font (its /BaseFont without the subset tag) says bold: a
// weight word (Bold, Semibold, Demibold, Extrabold, Black, Heavy, Demi,
// Ultra) or a bold face of TeX's families (CMBX12, CMB10, CMSSBX10, the
// bold EC and cm-super faces).
bool kqNameSaysBold(std::string_view name);

// The font descriptor says bold: a /FontWeight of 600 or more, or the
// ForceBold flag in /Flags. `weight` is 0 when the descriptor has none.
bool kqDescriptorSaysBold(double weight, int flags);

// The name of a font says italic: the words Italic, Oblique and Slant in
// any case ("lmromanslant10-regular", but not "Unslanted"), Adobe's "It" in
// the style part ("MinionPro-BoldIt"), or an italic or slanted face of TeX's
// families (CMTI10, CMSL10, CMITT10, CMBXTI10, CMSSI10, the math italic
// CMMI10, the EC and cm-super ones).
bool kqNameSaysItalic(std::string_view name);

// The font descriptor says italic: the Italic flag in /Flags, or an
// /ItalicAngle of a degree or more either way. TeX's math symbol faces
// (CMSY, CMBSY and Latin Modern's LMSY, LMBSY) are excepted: their slant serves a few calligraphic
// capitals, while their operators and relations stand upright.
bool kqDescriptorSaysItalic(std::string_view name, int flags, double italicAngle);
