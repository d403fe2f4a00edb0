#pragma once
// Whether a PDF font is of a bold (or heavier) weight. The reader of the
// document draws the text in a stand-in family, so the weight is all that is
// left of a bold face: it must be found wherever the file says it, not only
// where the name holds "Bold".
#include <string_view>

// The name of a font (its /BaseFont without the subset tag) says bold: a
// weight word (Bold, Semibold, Demibold, Extrabold, Black, Heavy, Demi,
// Ultra) or a bold face of TeX's families (CMBX12, CMB10, CMSSBX10, the
// bold EC and cm-super faces).
bool kqNameSaysBold(std::string_view name);

// The font descriptor says bold: a /FontWeight of 600 or more, or the
// ForceBold flag in /Flags. `weight` is 0 when the descriptor has none.
bool kqDescriptorSaysBold(double weight, int flags);
