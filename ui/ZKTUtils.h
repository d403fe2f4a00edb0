#pragma once
// The free drawing procedures every control of the library paints with:
// bevels and frames, arrows, bitmaps copied transparently, masked, stretched
// or tiled, the disabled and embossed forms of a glyph, and the gradient
// painters. They keep no state and change only the rectangle they are given
// (a procedure taking `TRect&` shrinks it by what it drew).
#include <cstdint>
#include <string>
#include <vector>

#include "platform/vcl/Graphics.h"
#include "ui/ZKTButtonBase.h"
#include "ui/ZKTGraph.h"

class TZKT3DCaption;
class TZKTGlyphTextLayout;

// Flags of ZKTDrawBitmapStyled and ZKTDrawBitmap, one table for every caller.
inline constexpr unsigned kZKTBitmapClip = 0x01;
inline constexpr unsigned kZKTBitmapCenter = 0x08;
inline constexpr unsigned kZKTBitmapStretch = 0x10;
inline constexpr unsigned kZKTBitmapTile = 0x20;
// Transparent copy keyed on the colour the caller gives.
inline constexpr unsigned kZKTBitmapTransparentColor = 0x40;
// Transparent copy keyed on the picture's own transparent colour (its bottom-left pixel).
inline constexpr unsigned kZKTBitmapTransparent = 0x80;
// Masked copy through the mask canvas the caller gives.
inline constexpr unsigned kZKTBitmapMasked = 0x100;
// With kZKTBitmapStretch: the width follows the height by the picture's proportions,
// the height follows the width, or both together keep the proportions inside the rectangle.
inline constexpr unsigned kZKTBitmapWidthFromHeight = 0x200;
inline constexpr unsigned kZKTBitmapHeightFromWidth = 0x400;
inline constexpr unsigned kZKTBitmapKeepAspect = 0x600;
inline constexpr unsigned kZKTBitmapPalette = 0x1000;
// The flags above that place a picture by a TZKTBitmapStyle.
unsigned ZKTBitmapStyleFlags(TZKTBitmapStyle style);

// Flags of ZKTFillGradient.
inline constexpr unsigned kZKTGradientClip = 0x01;
inline constexpr unsigned kZKTGradientOffScreen = 0x04;
inline constexpr unsigned kZKTGradientPalette = 0x1000;

// ---- frames ----

bool ZKTDrawBevel(qf::TCanvas& canvas, qf::TRect& rect, TZKTBevelStyle style, int width, qf::TColor shadowColor,
                  qf::TColor lightColor);
bool ZKTDrawShadowFrame(qf::TCanvas& canvas, qf::TRect& rect, qf::TColor frameColor, bool noCorners, int frameWidth,
                        int shadowDepth, qf::TColor backColor, qf::TColor shadowColor);
int ZKTBorderWidth(TZKTBorderStyle style);
// The standard border by Windows edges; extraFlags are or-ed into the edges'
// flags (BF_MIDDLE, BF_FLAT...). A style the library does not know draws nothing.
bool ZKTDrawBorder(qf::TCanvas& canvas, qf::TRect& rect, TZKTBorderStyle style, unsigned extraFlags);
void ZKTDrawArrow(qf::TCanvas& canvas, int x, int y, bool enabled, bool down, qf::TColor color, int size);

// ---- bitmaps ----

void ZKTFillBitmap(qf::TBitmap& bitmap, const qf::TRect& rect, qf::TColor color);
void ZKTMakeDisabledGlyph(qf::TBitmap& dest, const qf::TBitmap& source);
void ZKTSplitByColor(const qf::TBitmap& source, qf::TBitmap& mask, qf::TBitmap& image, qf::TColor transparentColor);
// Copies sourceRect of `image` onto dest through `mask` (white: transparent),
// stretched to destRect. The canvas' copy mode and colours are restored.
void ZKTDrawMasked(qf::TCanvas& dest, const qf::TRect& destRect, qf::TCanvas& image, qf::TCanvas& mask,
                   const qf::TRect& sourceRect);
// Places sourceRect of `source` in `rect` as the flags say; drawRect is where it went.
bool ZKTDrawBitmapStyled(qf::TCanvas& canvas, const qf::TRect& rect, qf::TCanvas& source, const qf::TRect& sourceRect,
                         qf::TCanvas* mask, qf::TColor transparentColor, unsigned flags, qf::TRect& drawRect);
bool ZKTDrawBitmap(qf::TCanvas& canvas, const qf::TRect& rect, qf::TBitmap& bitmap, qf::TRect& drawRect,
                   qf::TColor transparentColor, unsigned flags);
void ZKTDrawEmbossed(qf::TBitmap& dest, const qf::TBitmap& source, int x, int y);
void ZKTDrawTransparentOnto(qf::TCanvas& canvas, const qf::TRect& rect, const qf::TBitmap& picture, qf::TColor color1,
                            qf::TColor color2, qf::TBitmap& work);
void ZKTCopyScreenRect(qf::TBitmap& bitmap, const qf::TRect& rect);
void ZKTAlignRect(TZKTAlignment alignment, const qf::TRect& source, const qf::TRect& dest, qf::TRect& result);

// ---- gradients ----

// Paints one band or shape per colour; clipOffset packs the x (low 16 bits)
// and y (high 16 bits) shift of the clip rectangle.
void ZKTFillGradient(qf::TCanvas& canvas, const qf::TRect& rect, TZKTGradientStyle style, std::uint32_t clipOffset,
                     unsigned flags, qf::HPALETTE palette, const std::vector<qf::TColor>& colors);

// ---- captions ----

// Flags of ZKTDraw3DText and ZKTDrawText (the caller's state).
inline constexpr unsigned kZKTTextFocused = 0x02;  // ZKTDrawFocus: draw the focus rectangle
inline constexpr unsigned kZKTTextEnabled = 0x02;
inline constexpr unsigned kZKTTextSunkenWhenDisabled = 0x04;
inline constexpr unsigned kZKTTextClip = 0x08;

// The caption with its 3D effect (none without fx) in the canvas font; with
// kZKTTextClip clipped to clipRect, or to rect when clipRect is null.
void ZKTDraw3DText(qf::TCanvas& canvas, const std::u16string& text, const TZKT3DCaption* fx, const qf::TRect* clipRect,
                   unsigned flags, unsigned drawTextFlags, const qf::TRect& rect);
// How far the effect reaches right and below the text.
int ZKT3DDepth(const TZKT3DCaption* fx);
// Draws the caption, or with DT_CALCRECT measures it: the measured
// rectangle grows by the effect's depth, and a rotated caption's rectangle
// is the bounding box of the turned text at the same corner.
void ZKTDrawText(qf::TCanvas& canvas, const std::u16string& text, qf::TRect& rect, unsigned drawTextFlags,
                 unsigned options, const TZKT3DCaption* fx);
// The focus rectangle 3 pixels inside rect, when flags holds kZKTTextFocused.
void ZKTDrawFocus(qf::TCanvas& canvas, const qf::TRect& rect, unsigned flags);
bool ZKTIsTrueTypeFont(qf::TCanvas& canvas);
// The height of "Wq" in the font on the screen; 0 when it cannot be measured.
int ZKTFontTextHeight(qf::TFont& font);

// ---- glyph and caption ----

// State flag of the layout: place the block at the top left, whatever the layout's alignment.
inline constexpr unsigned kZKTLayoutTopLeft = 0x20;

// Lays out glyphRect of glyphCanvas (none without a canvas), the caption and,
// with a TZKTButtonLayout that asks for one, the drop-down arrow; draws them
// (the glyph through maskCanvas, or transparent by transparentColor unless it
// is clNone) and gives the rectangles of the caption and the glyph.
void ZKTDrawGlyphAndText(qf::TCanvas& canvas, const std::u16string& text, const TZKT3DCaption* fx,
                         const qf::TRect& rect, const TZKTGlyphTextLayout& layout, qf::TCanvas* glyphCanvas,
                         qf::TCanvas* maskCanvas, const qf::TRect& glyphRect, qf::TColor transparentColor,
                         unsigned stateFlags, unsigned drawTextFlags, qf::TRect& textOut, qf::TRect& glyphOut);
// The same with a whole bitmap as the glyph, transparent by its own colour.
void ZKTDrawBitmapAndText(qf::TCanvas& canvas, const std::u16string& text, const TZKT3DCaption* fx,
                          const qf::TRect& rect, const TZKTGlyphTextLayout& layout, qf::TBitmap* glyph,
                          unsigned stateFlags, unsigned drawTextFlags, qf::TRect& textOut, qf::TRect& glyphOut);

// ---- small buttons ----

bool ZKTIsFlatUserStyle(TZKTUserButtonStyle style);
// The face and frame of a speed button or an embedded edit button; `rect`
// becomes the content rectangle (3 in, moved by (1, 1) when pressed). States
// 3, 4, 6 and 7 are pressed. Options: 0x01 rounded corners (ubsWin31),
// 0x02 focused, 0x04 the three-dimensional ubsWin40 form, 0x08 a sunken edge
// when pressed, 0x20 default button, 0x40 mouse over.
bool ZKTDrawUserButtonFrame(qf::TCanvas& canvas, bool mouseOver, qf::TRect& rect, qf::TColor color, unsigned options,
                            int state, TZKTUserButtonStyle style);
