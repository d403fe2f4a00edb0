#pragma once
// The export engine's exceptions and the routines its engines and writers
// share: the unit factor, text justification, rotated text pictures, and the
// end of a file path inside text.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "export/kqDocConsts.h"
#include "platform/rtl/Exceptions.h"
#include "platform/vcl/Graphics.h"

#define KQ_ENGINE_EXCEPTION(Name)     \
  class Name : public qf::Exception { \
   public:                            \
    using qf::Exception::Exception;   \
  }

KQ_ENGINE_EXCEPTION(EInvalidPageNumber);
KQ_ENGINE_EXCEPTION(EFileCreateError);
KQ_ENGINE_EXCEPTION(EUnsupportedGraphics);
KQ_ENGINE_EXCEPTION(EInvalidEngineState);

#undef KQ_ENGINE_EXCEPTION

// Screen pixels per unit (G = kqPixelsPerPoint): pixels 1, inches 72 G,
// millimetres 2.83464 G, points G, twips 0.05 G.
double UnitFactor(TkqUnitType Unit);

// An angle in degrees brought into 0..359 (-90 gives 270, 450 gives 90).
int kqNormalizeAngle(int Angle);

// The width and height of Text in Font on the screen, measured in its wide
// form so that no character is lost to a code page; (0, 0) for no text.
qf::SIZE kqMeasureText(qf::TFont& Font, std::u16string_view Text);

// The advance of each character of Text in Font on the screen.
std::vector<int> kqMeasureCharWidths(qf::TFont& Font, std::u16string_view Text);

// The ascent of Font on the screen in pixels: how far its baseline lies
// below the top of its text cell.
int kqFontAscent(qf::TFont& Font);

// The advance of each character of Text in points, in Font at its size in
// whole points (the size a document gives it: Font.Size(), at least 1),
// measured at a large size so that rounding each advance to a whole pixel
// does not add up along a line the way a reader lays it out. A family the
// machine lacks is measured in the family fontconfig gives for it.
std::vector<double> kqMeasureCharPoints(const qf::TFont& Font, std::u16string_view Text);

// The characters of S in reverse order.
std::string ReverseString(std::string_view S);

// S padded with blanks so that it fills Width pixels in Font: between words,
// or between characters when S holds one word; later gaps get as many blanks
// as earlier ones or more. A text already as wide as Width, or a font whose
// blank has no width, gets none.
std::u16string JustifyLine(const std::u16string& S, qf::TFont& Font, double Width);

// S without a final CR LF pair.
std::u16string StripTrailingCRLF(const std::u16string& S);
std::string StripTrailingCRLF(const std::string& S);

// The two-character pairs of S from the end ("ABCDEF" gives "EFCDAB"); with
// an odd length the first character is dropped.
std::string ReversePairs(std::string_view S);

// Makes Canvas's font draw at Angle degrees (counter-clockwise), outline
// fonts only.
void SetRotatedFont(qf::TCanvas& Canvas, int Angle);
// With the rotated font set: E[0..3] the horizontal and vertical parts of the
// text's width and height, E[4], E[5] the picture's width and height, E[6],
// E[7] where the text's origin lies in the picture. The angle is taken
// modulo 360.
std::array<int, 8> RotatedTextExtents(qf::TCanvas& Canvas, int Angle, const std::u16string& S);
// Draws S at Angle onto Bitmap (sized to the rotated text, transparent, in
// the font of the bitmap's canvas) and moves X, Y back by the text's origin
// in the picture, so that a caller who places the picture at (X, Y) puts
// the text where its unrotated form would start. Empty text, or text that
// measures nothing, or a picture past the image limits, gives no picture:
// false, and X, Y untouched.
bool DrawRotatedText(const std::u16string& S, int Angle, qf::TBitmap& Bitmap, double& X, double& Y);

// Where a file path inside S ends (1-based): 0 when S has no "\" or no "."
// after its last "\"; else the position of the first blank, double quote,
// "*", "?" or "|" after that ".", or Length(S) + 1 when there is none.
int FindPathEnd(std::string_view S);
