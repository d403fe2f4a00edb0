// Captions: the 3D effects drawn as several copies of the text, rotated and
// positioned captions, measuring with the effect's depth, and small text
// queries.
#include "platform/gdi/GdiObjects.h"
#include "platform/user/UserDrawing.h"
#include "ui/ZKTFXCaption.h"
#include "ui/ZKTGradient.h"
#include "ui/ZKTProcs.h"
#include "ui/ZKTUtils.h"
#include "ui/ZKTUtils_Internal.h"

using namespace qf;
using zkt_detail::ScopedSelect;

namespace {

// One drawing of the caption: where it goes and in which colour.
struct Pass {
  // The offset is added to the running position left by the earlier passes; it is not an absolute
  // position.
  int dx, dy;
  TColor color;
};

// The passes of a style and how much narrower the text rectangle gets.
std::vector<Pass> PassesOf(TZKTThreeDStyle style, const TZKT3DCaption& fx, TColor face, int& rightReduction) {
  // The passes are drawn in order, each over the ones before it. Example: tdSunken with l 2 draws
  // light at (2,2), then the face back at (0,0).
  const int l = fx.LightDepth(), s = fx.ShadowDepth();
  const TColor light = fx.LightColor(), shadow = fx.ShadowColor();
  rightReduction = 0;
  switch (style) {
    case tdSunken: rightReduction = l; return {{l, l, light}, {-l, -l, face}};
    case tdRaised: rightReduction = l; return {{0, 0, light}, {l, l, face}};
    case tdSunkenShadow:
    // Example: l 1 and s 2 give shadow at (0,0), light at (3,3) and face at (2,2).
    case tdPColorSunken: rightReduction = l + s; return {{0, 0, shadow}, {l + s, l + s, light}, {-l, -l, face}};
    case tdRaisedShadow:
    case tdPColorRaised:
      rightReduction = l + s;
      // The shadow is drawn at (l+s, l+s), the light back at (0,0) and the face at (l, l).
      return {{l + s, l + s, shadow}, {-(l + s), -(l + s), light}, {l, l, face}};
    case tdShadow: rightReduction = s; return {{s, s, shadow}, {-s, -s, face}};
    case tdExtrude:
    case tdExtrudeEnh: {
      // The loop makes s shadow copies; only the first takes the start offset. toTopLeft with s 3
      // draws copies at (1,1), (2,2), (3,3) and the face at (3,3). toBottomRight starts at (3,3),
      // then (2,2), (1,1), with the face at (1,1).
      int startX = 0, startY = 0, stepX = 1, stepY = 1;
      switch (fx.Orientation()) {
        case toBottomLeft: startY = s + 1, stepY = -1; break;
        case toBottomRight: startX = startY = s + 1, stepX = stepY = -1; break;
        case toTopLeft: break;
        case toTopRight: startX = s + 1, stepX = -1; break;
      }
      std::vector<Pass> passes;
      for (int j = s - 1; j >= 0; --j) {
        // tdExtrudeEnh asks ZKTGradientColor for each copy's colour between shadow and light, with
        // j running from s-1 down to 0; tdExtrude uses the plain shadow colour.
        const TColor c = style == tdExtrude ? shadow : ZKTGradientColor(shadow, light, j, s);
        const bool first = passes.empty();
        passes.push_back({stepX + (first ? startX : 0), stepY + (first ? startY : 0), c});
      }
      passes.push_back({0, 0, face});
      return passes;
    }
    // Other styles draw the face once, with no narrowing.
    default: return {{0, 0, face}};
  }
}

// A zero or negative width or height counts as empty.
bool RectEmpty(const TRect& r) { return r.right <= r.left || r.bottom <= r.top; }

}  // namespace

void ZKTDraw3DText(TCanvas& canvas, const std::u16string& text, const TZKT3DCaption* fx, const TRect* clipRect,
                   unsigned flags, unsigned drawTextFlags, const TRect& rect) {
  // Nothing is drawn for empty text, an empty rect or a canvas without a handle.
  if (text.empty() || RectEmpty(rect) || !canvas.HandleAllocated()) return;
  HDC dc = canvas.Handle();
  // The canvas font stays selected for the whole call; ScopedSelect puts the previous font back on
  // every return.
  ScopedSelect font(dc, canvas.Font().Handle());
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  const COLORREF oldColor = GetTextColor(dc);
  const int count = static_cast<int>(text.size());
  if (!fx) {
    SetTextColor(dc, static_cast<COLORREF>(ColorToRGB(canvas.Font().Color())));
    TRect r = rect;
    DrawTextExW(dc, text.data(), count, &r, drawTextFlags, nullptr);
    SetTextColor(dc, oldColor);
    SetBkMode(dc, oldMode);
    return;
  }
  const auto* rotatable = dynamic_cast<const TZKTFxCaption*>(fx);
  // A TZKTFxCaption at angle 0 still gets its PosX and PosY shift. A plain TZKT3DCaption gets
  // neither rotation nor shift.
  const bool rotated = rotatable && rotatable->Angle() != 0, positioned = rotatable && rotatable->Angle() == 0;
  std::unique_ptr<zkt_detail::ScopedClipRect> clip;
  // Clipping applies only with kZKTTextClip. It uses clipRect, or rect when clipRect is null, and
  // the old region returns when clip is destroyed at the function's end.
  if (flags & kZKTTextClip) clip = std::make_unique<zkt_detail::ScopedClipRect>(dc, clipRect ? *clipRect : rect);

  TZKTThreeDStyle style = fx->Style();
  TColor face;
  // The pColor styles draw the face in the brush colour. When disabled (and DisabledStyle is not
  // dsNone) the face is clGrayText. The style becomes tdSunken for dsStandard, and for dsAuto only
  // with kZKTTextSunkenWhenDisabled.
  if ((flags & kZKTTextEnabled) || fx->DisabledStyle() == dsNone) {
    face = style == tdPColorSunken || style == tdPColorRaised ? canvas.Brush().Color() : canvas.Font().Color();
  } else {
    face = clGrayText;
    if (fx->DisabledStyle() == dsStandard || (fx->DisabledStyle() == dsAuto && (flags & kZKTTextSunkenWhenDisabled)))
      style = tdSunken;
  }

  // A rotated caption takes a copy of the font turned by the angle.
  HFONT turned = nullptr;
  std::unique_ptr<ScopedSelect> turnedFont;
  if (rotated) {
    LOGFONTW lf = canvas.Font().LogFont();
    // LOGFONT angles are in tenths of a degree, so Angle 90 becomes 900.
    lf.lfEscapement = lf.lfOrientation = rotatable->Angle() * 10;
    turned = CreateFontIndirectW(lf);
    turnedFont = std::make_unique<ScopedSelect>(dc, turned);
  }
  // Extra spacing between characters, set back to 0 after drawing.
  if (fx->Tracing() != 0) SetTextCharacterExtra(dc, fx->Tracing());

  int rightReduction = 0;
  const std::vector<Pass> passes = PassesOf(style, *fx, face, rightReduction);
  TRect base = rect;
  if (rotated || positioned) base.left += rotatable->PosX(), base.top += rotatable->PosY();
  // The right edge shrinks by the style's depth. The passes' offsets then stay within roughly the
  // width rect had.
  base.right -= rightReduction;
  int x = 0, y = 0;
  auto drawOnce = [&](TColor color) {
    SetTextColor(dc, static_cast<COLORREF>(ColorToRGB(color)));
    // Rotated text is drawn at one point with ExtTextOutW, so drawTextFlags and the rect's right
    // and bottom edges play no part.
    if (rotated) {
      ExtTextOutW(dc, base.left + x, base.top + y, 0, nullptr, text.data(), static_cast<UINT>(count), nullptr);
      return;
    }
    TRect r = Rect(base.left + x, base.top + y, base.right + x, base.bottom + y);
    DrawTextExW(dc, text.data(), count, &r, drawTextFlags, nullptr);
  };
  if (style == tdOutline) {
    // The outlines of the face text, stroked with a pen as wide as the shadow.
    const int s = fx->ShadowDepth();
    // The text is shifted by half the pen width; s 4 shifts it by 2. The passes are not drawn for
    // this style.
    x = y = s / 2;
    BeginPath(dc);
    drawOnce(face);
    EndPath(dc);
    HPEN pen = CreatePen(PS_SOLID, s, static_cast<COLORREF>(ColorToRGB(face)));
    {
      ScopedSelect selected(dc, pen);
      StrokePath(dc);
    }
    // The pen is deleted only after the block above has selected the previous pen back.
    DeleteObject(pen);
  } else {
    for (const Pass& pass : passes) {
      x += pass.dx, y += pass.dy;
      drawOnce(pass.color);
    }
  }

  if (fx->Tracing() != 0) SetTextCharacterExtra(dc, 0);
  // The turned font is deselected before DeleteObject, which is why the reset comes first.
  turnedFont.reset();
  if (turned) DeleteObject(turned);
  SetTextColor(dc, oldColor);
  SetBkMode(dc, oldMode);
}

// How far the effect reaches beyond the plain text, right and down; 0 without fx or for styles not
// listed.
int ZKT3DDepth(const TZKT3DCaption* fx) {
  if (!fx) return 0;
  switch (fx->Style()) {
    case tdSunken:
    case tdRaised: return fx->LightDepth();
    case tdSunkenShadow:
    case tdRaisedShadow:
    case tdPColorSunken:
    case tdPColorRaised: return fx->LightDepth() + fx->ShadowDepth();
    case tdShadow:
    case tdOutline:
    case tdExtrude:
    case tdExtrudeEnh: return fx->ShadowDepth();
    default: return 0;
  }
}

void ZKTDrawText(TCanvas& canvas, const std::u16string& text, TRect& rect, unsigned drawTextFlags, unsigned options,
                 const TZKT3DCaption* fx) {
  if (!canvas.HandleAllocated()) return;
  // Without DT_CALCRECT, options are passed to ZKTDraw3DText as its state flags.
  if (!(drawTextFlags & DT_CALCRECT)) {
    ZKTDraw3DText(canvas, text, fx, nullptr, options, drawTextFlags, rect);
    return;
  }
  HDC dc = canvas.Handle();
  ScopedSelect font(dc, canvas.Font().Handle());
  DrawTextExW(dc, text.data(), static_cast<int>(text.size()), &rect, drawTextFlags, nullptr);
  const int depth = ZKT3DDepth(fx);
  // Example: text measuring 40x12 with tdShadow and ShadowDepth 2 becomes 42x14.
  rect.right += depth;
  rect.bottom += depth;
  if (const auto* rotatable = dynamic_cast<const TZKTFxCaption*>(fx); rotatable && rotatable->Angle() != 0) {
    const TPoint corner{rect.left, rect.top};
    ZKTRotatedBounds(rect, rotatable->Angle());
    // After ZKTRotatedBounds, the rect's right and bottom are used as a width and height measured
    // from the saved top-left corner.
    rect = Rect(corner.x, corner.y, corner.x + rect.right, corner.y + rect.bottom);
  }
}

void ZKTDrawFocus(TCanvas& canvas, const TRect& rect, unsigned flags) {
  if (!(flags & kZKTTextFocused) || !canvas.HandleAllocated()) return;
  HDC dc = canvas.Handle();
  const COLORREF oldText = SetTextColor(dc, RGB(0, 0, 0));
  const COLORREF oldBack = SetBkColor(dc, RGB(255, 255, 255));
  // The focus rectangle is inset 3 pixels on every side. The text and background colours are set
  // to black and white for it, then restored.
  const RECT inside{rect.left + 3, rect.top + 3, rect.right - 3, rect.bottom - 3};
  DrawFocusRect(dc, &inside);
  SetTextColor(dc, oldText);
  SetBkColor(dc, oldBack);
}

bool ZKTIsTrueTypeFont(TCanvas& canvas) {
  if (!canvas.HandleAllocated()) return false;
  ScopedSelect font(canvas.Handle(), canvas.Font().Handle());
  TEXTMETRICW tm{};
  // False without a handle, when the metrics cannot be read, or when the TMPF_TRUETYPE bit is
  // clear.
  return GetTextMetricsW(canvas.Handle(), &tm) && (tm.tmPitchAndFamily & TMPF_TRUETYPE);
}

int ZKTFontTextHeight(TFont& font) {
  HDC screen = GetDC(nullptr);
  SIZE size{};
  BOOL ok = FALSE;
  {
    ScopedSelect selected(screen, font.Handle());
    // "Wq" is measured on the screen DC so the height covers tall and descending letters; 0 if the
    // measurement fails.
    ok = GetTextExtentPoint32W(screen, u"Wq", 2, &size);
  }
  ReleaseDC(nullptr, screen);
  return ok ? size.cy : 0;
}
