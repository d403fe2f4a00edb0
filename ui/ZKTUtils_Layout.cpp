// The joint layout of a glyph, a caption and a drop-down arrow in a button.
#include <algorithm>

#include "platform/user/UserDrawing.h"
#include "ui/ZKTButtonLayout.h"
#include "ui/ZKTUtils.h"

using namespace qf;

namespace {

// Width and height of one part; both stay 0 when the part is absent.
struct Size {
  int w = 0, h = 0;
};

// The rectangle of size s whose top-left corner is (x, y).
TRect At(int x, int y, Size s) { return Rect(x, y, x + s.w, y + s.h); }

}  // namespace

// The caption is measured first, then the glyph and arrow sizes are added, the parts are placed in
// a block, the block is aligned in rect, and finally the glyph, caption and arrow are drawn.
// textOut and glyphOut return the final rectangles of the caption and the glyph.
void ZKTDrawGlyphAndText(TCanvas& canvas, const std::u16string& text, const TZKT3DCaption* fx, const TRect& rect,
                         const TZKTGlyphTextLayout& layout, TCanvas* glyphCanvas, TCanvas* maskCanvas,
                         const TRect& glyphRect, TColor transparentColor, unsigned stateFlags, unsigned drawTextFlags,
                         TRect& textOut, TRect& glyphOut) {
  // The parts' sizes: the caption as measured, the glyph as given, the arrow beside one of them.
  Size caption, glyph;
  if (!text.empty()) {
    // The measuring box takes rect's size but is never smaller than 1 by 1. With DT_CALCRECT,
    // ZKTDrawText replaces it with the caption's extent, widened by the effect's depth.
    TRect measured = Rect(0, 0, std::max<int>(rect.right - rect.left, 1), std::max<int>(rect.bottom - rect.top, 1));
    ZKTDrawText(canvas, text, measured, drawTextFlags | DT_CALCRECT, stateFlags, fx);
    caption = {measured.right - measured.left, measured.bottom - measured.top};
  }
  if (glyphCanvas) glyph = {glyphRect.right - glyphRect.left, glyphRect.bottom - glyphRect.top};
  const auto* button = dynamic_cast<const TZKTButtonLayout*>(&layout);
  const bool arrow = button && button->Arrow();
  const bool arrowOnGlyph = arrow && button->ArrowPosition() != apRightText;
  // An arrow is drawn only for a TZKTButtonLayout. Example: ArrowSize 4 gives arrowWidth 7; with
  // indent 2, the part that holds the arrow grows 9 wider and becomes at least 4 tall.
  const int arrowWidth = arrow ? 2 * button->ArrowSize() - 1 : 0, indent = arrow ? button->ArrowIndent() : 0;
  Size captionPart = caption, glyphPart = glyph;
  if (arrow) {
    Size& withArrow = arrowOnGlyph ? glyphPart : captionPart;
    withArrow.w += arrowWidth + indent;
    withArrow.h = std::max(withArrow.h, button->ArrowSize());
  }

  // Arranged in a block: side by side centred on the taller part, or stacked centred on the wider.
  const int spacing = captionPart.w > 0 && glyphPart.w > 0 ? layout.Spacing() : 0;
  TRect captionAt, glyphAt;
  Size block;
  const TZKTTextArrange arrange = layout.AlignText2Glyph();
  if (arrange == taLeft || arrange == taLeftTop || arrange == taRight || arrange == taRightTop) {
    // Example: caption part 40x12, glyph part 16x16, spacing 4 gives a block of 60x16, captionY 2
    // and glyphY 0.
    block = {captionPart.w + spacing + glyphPart.w, std::max(captionPart.h, glyphPart.h)};
    const int captionY = (block.h - captionPart.h) / 2, glyphY = (block.h - glyphPart.h) / 2;
    if (arrange == taLeft || arrange == taLeftTop) {
      captionAt = At(0, captionY, captionPart);
      glyphAt = At(captionPart.w + spacing, arrange == taLeft ? glyphY : 0, glyphPart);
    } else {
      // taLeftTop and taRightTop do not centre the glyph vertically; it is set at y 0 or y 1
      // instead.
      glyphAt = At(0, arrange == taRight ? glyphY : 1, glyphPart);
      captionAt = At(glyphPart.w + spacing, captionY, captionPart);
    }
  } else {
    block = {std::max(captionPart.w, glyphPart.w), captionPart.h + spacing + glyphPart.h};
    const int captionX = (block.w - captionPart.w) / 2, glyphX = (block.w - glyphPart.w) / 2;
    // taTopLeft and taBottomLeft put the glyph at the block's left edge instead of centring it.
    const bool glyphLeft = arrange == taTopLeft || arrange == taBottomLeft;
    if (arrange == taTop || arrange == taTopLeft) {
      captionAt = At(captionX, 0, captionPart);
      glyphAt = At(glyphLeft ? 0 : glyphX, captionPart.h + spacing, glyphPart);
    } else {
      glyphAt = At(glyphLeft ? 0 : glyphX, 0, glyphPart);
      captionAt = At(captionX, glyphPart.h + spacing, captionPart);
    }
  }
  TRect placed;
  // The kZKTLayoutTopLeft state flag overrides the layout's own alignment.
  const TZKTAlignment alignment = (stateFlags & kZKTLayoutTopLeft) ? agTopLeft : layout.Alignment();
  ZKTAlignRect(alignment, Rect(0, 0, block.w, block.h), rect, placed);
  // dx and dy move the block-local positions onto the canvas and add the layout's offsets.
  const int dx = placed.left + layout.OffsetX(), dy = placed.top + layout.OffsetY();
  auto moved = [&](const TRect& r) { return Rect(r.left + dx, r.top + dy, r.right + dx, r.bottom + dy); };
  captionAt = moved(captionAt);
  glyphAt = moved(glyphAt);

  // Within its part the arrow sits after the caption, after the glyph, or before the glyph.
  int arrowX = 0;
  const TRect arrowPart = arrowOnGlyph ? glyphAt : captionAt;
  // textOut has the caption's measured size, not the part's. It is left-aligned and centred
  // vertically in the part, so the arrow's extra width and height are excluded. Example: part
  // height 16 and caption height 12 give a top offset of 2.
  textOut = Rect(captionAt.left, captionAt.top + (captionAt.bottom - captionAt.top - caption.h) / 2,
                 captionAt.left + caption.w, 0);
  textOut.bottom = textOut.top + caption.h;
  int glyphLeft = glyphAt.left;
  if (arrow) {
    if (!arrowOnGlyph) {
      arrowX = captionAt.left + caption.w + indent;
    } else if (button->ArrowPosition() == apRightGlyph) {
      arrowX = glyphAt.left + glyph.w + indent;
    } else {
      // Any other arrow position puts the arrow at the part's left edge and pushes the glyph right
      // by arrowWidth + indent.
      arrowX = glyphAt.left;
      glyphLeft = glyphAt.left + arrowWidth + indent;
    }
  }
  glyphOut = Rect(glyphLeft, glyphAt.top + (glyphAt.bottom - glyphAt.top - glyph.h) / 2, glyphLeft + glyph.w, 0);
  glyphOut.bottom = glyphOut.top + glyph.h;

  if (glyphCanvas && glyph.w > 0 && glyph.h > 0) {
    // A mask canvas takes priority over a transparent colour; with neither, flags stay 0 and the
    // bitmap is drawn as it is.
    unsigned flags = 0;
    if (maskCanvas)
      flags = kZKTBitmapMasked;
    else if (transparentColor != clNone)
      flags = kZKTBitmapTransparentColor;
    TRect drawn;
    ZKTDrawBitmapStyled(canvas, glyphOut, *glyphCanvas, glyphRect, maskCanvas, transparentColor, flags, drawn);
  }
  // No clip rectangle is passed, so the caption is not clipped to textOut.
  if (caption.w > 0) ZKTDraw3DText(canvas, text, fx, nullptr, stateFlags, drawTextFlags, textOut);
  if (arrow) {
    // The arrow is centred vertically in whichever part holds it, using ArrowSize as its height.
    const int arrowY = arrowPart.top + (arrowPart.bottom - arrowPart.top - button->ArrowSize()) / 2;
    ZKTDrawArrow(canvas, arrowX, arrowY, (stateFlags & kZKTTextEnabled) != 0, true, button->ArrowColor(),
                 button->ArrowSize());
  }
}

void ZKTDrawBitmapAndText(TCanvas& canvas, const std::u16string& text, const TZKT3DCaption* fx, const TRect& rect,
                          const TZKTGlyphTextLayout& layout, TBitmap* glyph, unsigned stateFlags,
                          unsigned drawTextFlags, TRect& textOut, TRect& glyphOut) {
  const bool picture = glyph && !glyph->Empty();
  // A null or empty bitmap gives no glyph canvas, an empty source rect and clNone. Otherwise the
  // whole bitmap is the source, and its transparent colour is cut to its low 24 bits.
  ZKTDrawGlyphAndText(canvas, text, fx, rect, layout, picture ? &glyph->Canvas() : nullptr, nullptr,
                      picture ? Rect(0, 0, glyph->Width(), glyph->Height()) : Rect(0, 0, 0, 0),
                      picture ? glyph->TransparentColor() & 0xFFFFFF : clNone, stateFlags, drawTextFlags, textOut,
                      glyphOut);
}
