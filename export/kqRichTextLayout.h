#pragma once
// Lays rich text out in lines inside a rectangle and draws it, as a
// rich-edit control formats a range for a page: words wrap at blanks (a word
// wider than the line is cut between characters), paragraphs keep their
// alignment, indents and tab stops, and the answer is the first character
// that did not fit, from which the next page goes on.
#include "export/kqCstDocEng.h"
#include "export/kqRichText.h"

// Draws characters From .. To - 1 of Text on Canvas inside Rect (pixels) and
// returns the index of the first character that did not fit below it, or
// To when all of them fit. Every line takes at least one character; a line
// taller than what is left of the rectangle is not drawn, so a first line
// taller than the whole rectangle gives From back.
int kqFormatRichText(qf::TCanvas& Canvas, const TkqRichText& Text, const TkqFloatRect& Rect, int From, int To);
