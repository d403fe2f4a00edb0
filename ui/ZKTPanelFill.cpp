/*
 * A panel that keeps its background in a cache bitmap at the window's size and hands it, or its
 * parent's background, to children that ask for one. PaintPanel decides on each call whether to
 * drop the cache, refill it with the face colour or fill object, or take the parent's background,
 * and FinishCache then applies the face's back effects. DrawBackground and GetBackOffset answer
 * from the parent when PassesOn holds, else from the cache, else from the base panel. Bevel, fill,
 * caption-effect and back-effect changes arrive in SettingsChanged, which refills the cache and
 * tells the control itself or its children. TZKTCustomPanelFill adds the fill object, the caption
 * effects and the caption drawing.
 */
#include "ui/ZKTPanelFill.h"

#include <algorithm>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/PropertyTable.h"
#include "platform/user/UserDrawing.h"
#include "ui/ZKTImageList.h"
#include "ui/ZKTMessages.h"
#include "ui/ZKTUtils.h"
#include "ui/ZKTUtils_Internal.h"
#include "ui/intfZKTBase.h"

using namespace qf;
using zkt_detail::RectHeight;
using zkt_detail::RectWidth;

// ---- TZKTCustomParentPanel ----

TZKTCustomParentPanel::TZKTCustomParentPanel(TComponent* owner) : TZKTCustomBevelPanel(owner) {}

TZKTCustomParentPanel::~TZKTCustomParentPanel() = default;

void TZKTCustomParentPanel::SetFDSupport(bool value) {
  if (value == fdSupport_) return;
  fdSupport_ = value;
  if (!IsLoading() && !ComponentState().Contains(csDesigning)) BackgroundChanged();
}

// The parent's background is passed on only when the support is on, the face is transparent and
// the parent has a background of its own.
bool TZKTCustomParentPanel::PassesOn() { return fdSupport_ && GetFaceTransparent() && ZKTHasParentBackground(this); }

void TZKTCustomParentPanel::DropCache() {
  cache_.reset();
  backgroundInvalid_ = true;
}

bool TZKTCustomParentPanel::PrepareCache(bool refresh, bool alwaysRedraw) {
  if (!cache_) cache_ = std::make_unique<TBitmap>();
  // The cache is made at the window's size, frame included.
  if (!refresh && !alwaysRedraw && cache_->Width() == Width() && cache_->Height() == Height()) return false;
  cache_->SetSize(Width(), Height());
  return true;
}

void TZKTCustomParentPanel::TakeParentBackground() {
  cache_.reset();
  if (ZKTGetParentBackBitmap(this) == nullptr) {
    backgroundInvalid_ = true;
    return;
  }
  TBitmap taken;
  taken.SetSize(Width() + 1, Height() + 1);
  // The base class's DrawBackground is called directly, bypassing this class's override and its
  // cache path; the result becomes the cache.
  TZKTCustomBevelPanel::DrawBackground(taken.Canvas(), ClientRect(), {0, 0});
  cache_ = std::make_unique<TBitmap>();
  cache_->Assign(&taken);
}

void TZKTCustomParentPanel::FinishCache() {
  if (!cache_) return;
  cache_->SetPixelFormat(pf24bit);
  TZKTBitmapEffectObject& fx = GetFaceBackFX();
  // The cache was just filled again, so a kept result of the effects shows the
  // old fill (same size, other colours): the effects run on the new one.
  fx.Refresh();
  if (fx.Active()) fx.Apply(*cache_);
  backgroundInvalid_ = false;
  ++cacheFills_;
}

void TZKTCustomParentPanel::PaintPanel(bool refresh) {
  if (Busy()) return;
  const bool transparent = GetFaceTransparent();
  // A transparent face without an active back-effect pass has nothing of its own to cache, so the
  // cache is dropped and the background comes from the parent or the base panel.
  if (transparent && (!BackFXPass() || !GetFaceBackFX().Active())) {
    DropCache();
    return;
  }
  if (!transparent) {
    // An opaque face is refilled only when PrepareCache reports a new size or a refresh was asked
    // for; a plain Paint passes false.
    if (!PrepareCache(refresh, false)) return;
    TCanvas& canvas = cache_->Canvas();
    canvas.Brush().SetStyle(bsSolid);
    canvas.Brush().SetColor(GetFaceColor());
    canvas.FillRect({0, 0, Width(), Height()});
  } else {
    TakeParentBackground();
  }
  FinishCache();
}

void TZKTCustomParentPanel::Loaded() {
  TZKTCustomBevelPanel::Loaded();
  PaintPanel(true);
}

void TZKTCustomParentPanel::BackFXPassChanged() { SettingsChanged(&GetFaceBackFX()); }

bool TZKTCustomParentPanel::UsesParentBackground() { return cache_ != nullptr || HasBackground(); }

void TZKTCustomParentPanel::PaintBackground() {
  if (UsesParentBackground() && DrawBackground(Canvas(), ClientRect(), {0, 0})) return;
  TZKTCustomBevelPanel::PaintBackground();
}

void TZKTCustomParentPanel::SettingsChanged(TObject* sender) {
  if (!Busy()) {
    PaintPanel(true);
    if (sender == &Bevel()) Perform(CM_ZKTBEVELCHANGED, 0, 0);
  }
  TZKTCustomBevelPanel::SettingsChanged(sender);
}

bool TZKTCustomParentPanel::ShowDesignFrame() {
  return TZKTCustomBevelPanel::ShowDesignFrame() && ImageList() == nullptr;
}

void TZKTCustomParentPanel::ImageListChange(int) {
  SettingsChanged(nullptr);
  BackgroundChanged();
}

TBitmap* TZKTCustomParentPanel::GetBackBitmap() {
  if (PassesOn()) return ZKTGetParentBackBitmap(this);
  if (cache_) return cache_.get();
  return TZKTCustomBevelPanel::GetBackBitmap();
}

bool TZKTCustomParentPanel::HasBackground() {
  if (GetFaceTransparent()) return PassesOn() || TZKTCustomBevelPanel::HasBackground();
  return cache_ != nullptr;
}

bool TZKTCustomParentPanel::DrawBackground(TCanvas& canvas, const TRect& rect, const TPoint& origin) {
  if (IsLoading()) return false;
  if (PassesOn()) {
    IZKTBackground* parent = nullptr;
    if (!ZKTSupports(static_cast<TObject*>(Parent()), parent)) return false;
    TPoint own;
    GetBackOffset(origin, own);
    return parent->DrawBackground(canvas, rect, own);
  }
  if (cache_) {
    // Only the part being repainted is copied: a page counter updated on a
    // wide panel would otherwise copy the whole panel for every page.
    const TRect clip = canvas.ClipRect();
    // An empty rect stands for the whole clip box, copied from the same coordinates of the cache.
    // Otherwise only its overlap with the clip box is copied, and no overlap still counts as
    // drawn. Example: rect 0,0,100,20, clip 10,5,30,15 and origin 4,2 give target 10,5,30,15 and
    // source 14,7,34,17, adding 200 pixels to the count.
    const bool empty = rect.right <= rect.left || rect.bottom <= rect.top;
    TRect target = clip;
    if (!empty && !IntersectRect(&target, &rect, &clip)) return true;
    const TRect source =
        empty ? clip
              : TRect{target.left + origin.x, target.top + origin.y, target.right + origin.x, target.bottom + origin.y};
    canvas.CopyRect(target, cache_->Canvas(), source);
    cachePixelsCopied_ += static_cast<std::uint64_t>(std::max(0, RectWidth(target))) *
                          static_cast<std::uint64_t>(std::max(0, RectHeight(target)));
    return true;
  }
  return TZKTCustomBevelPanel::DrawBackground(canvas, rect, origin);
}

void TZKTCustomParentPanel::GetBackOffset(const TPoint& point, TPoint& offset) {
  if (PassesOn()) {
    ZKTGetParentBackOffset(this, point, offset);
    return;
  }
  if (cache_) {
    offset = point;
    return;
  }
  TZKTCustomBevelPanel::GetBackOffset(point, offset);
}

void TZKTCustomParentPanel::BackgroundChanged() {
  // With a back-effect pass, the cache holds the parent's background, so it is taken again before
  // the base class's BackgroundChanged runs.
  if (BackFXPass()) PaintPanel(true);
  TZKTCustomBevelPanel::BackgroundChanged();
}

void TZKTCustomParentPanel::Notification(TComponent* component, TOperation operation) {
  if (operation == opRemove && component != nullptr && component == ImageList()) backgroundInvalid_ = true;
  TZKTCustomBevelPanel::Notification(component, operation);
}

void TZKTCustomParentPanel::WndProc(TMessage& message) {
  TZKTCustomBevelPanel::WndProc(message);
  if (message.Msg == CM_ENABLEDCHANGED || message.Msg == CM_ZKTSETTINGSCHANGED) SettingsChanged(nullptr);
}

void TZKTCustomParentPanel::Paint() {
  if (IsLoading()) return;
  PaintPanel(false);
  PaintBackground();
  if (!ShowDesignFrame())
    PaintBevel();
  else if (ComponentState().Contains(csDesigning))
    DrawDesignFrame();
}

// ---- TZKTCustomPanelFill ----

TZKTCustomPanelFill::TZKTCustomPanelFill(TComponent* owner)
    : TZKTCustomParentPanel(owner),
      fillObject_(std::make_unique<TZKTFillObject>()),
      fontFX_(std::make_unique<TZKTFxCaption>()) {
  fillObject_->OnChange = [this](TObject* sender) { SettingsChanged(sender); };
  fontFX_->OnChange = [this](TObject* sender) { SettingsChanged(sender); };
}

TZKTCustomPanelFill::~TZKTCustomPanelFill() {
  fontFX_->OnChange = nullptr;
  fillObject_->OnChange = nullptr;
}

void TZKTCustomPanelFill::SetAlignment(TZKTAlignment value) {
  if (value == alignment_) return;
  alignment_ = value;
  SettingsChanged(&Font());
}

void TZKTCustomPanelFill::SetTransparentBorder(bool value) {
  if (value == transparentBorder_) return;
  transparentBorder_ = value;
  Invalidate();
}

TZKT3DCaption* TZKTCustomPanelFill::GetFaceFontFX() {
  TZKT3DCaption* face = TZKTCustomParentPanel::GetFaceFontFX();
  return face ? face : fontFX_.get();
}

TZKTFillObject* TZKTCustomPanelFill::GetFaceFillObject() {
  TZKTFillObject* face = TZKTCustomParentPanel::GetFaceFillObject();
  return face ? face : fillObject_.get();
}

void TZKTCustomPanelFill::PaintPanel(bool refresh) {
  if (ComponentState().Contains(csLoading) || ComponentState().Contains(csDestroying)) return;
  const bool transparent = GetFaceTransparent();
  TZKTFillObject* fill = GetFaceFillObject();
  if ((!transparent && fill->Style() == sfNone) || (transparent && (!GetFaceBackFX().Active() || !BackFXPass()))) {
    DropCache();
    return;
  }
  if (!transparent || !BackFXPass()) {
    // A gradient makes PrepareCache redraw every time, so even a plain Paint refills it; other
    // fills are refilled only on a new size or a refresh.
    if (!PrepareCache(refresh, fill->Style() == sfGradient)) return;
    fill->Fill(Cache()->Canvas(), {0, 0, Width(), Height()}, Color());
  } else {
    TakeParentBackground();
  }
  FinishCache();
}

void TZKTCustomPanelFill::DrawCaption(const TRect& rect, TZKTAlignment alignment) {
  TCanvas& canvas = Canvas();
  canvas.Brush().SetStyle(bsClear);
  canvas.Brush().SetColor(Color());
  canvas.Font().Assign(&GetFaceFont());
  TZKT3DCaption* fx = GetFaceFontFX();
  TRect textRect = rect;
  // Only a caption with rotation is placed by its turned rectangle.
  const auto* turned = dynamic_cast<const TZKTFxCaption*>(fx);
  // A caption with a positive angle that is not aligned top-left is measured with DT_CALCRECT, and
  // ZKTAlignRect places the measured rectangle within rect; any other caption is drawn straight
  // into rect.
  if (turned != nullptr && turned->Angle() > 0 && alignment != agTopLeft) {
    TRect measured = rect;
    ZKTDrawText(canvas, Utf8ToWide(Caption()), measured, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX, 0, fx);
    ZKTAlignRect(alignment, measured, rect, textRect);
  }
  const unsigned flags = ZKTAlignmentTextFlags(alignment) | DT_EXPANDTABS | DT_SINGLELINE | DT_NOPREFIX;
  ZKTDraw3DText(canvas, Utf8ToWide(Caption()), fx, nullptr, Enabled() ? kZKTTextEnabled : 0, flags, textRect);
}

void TZKTCustomPanelFill::SettingsChanged(TObject* sender) {
  if (Locked()) return;
  if (sender == fontFX_.get()) {
    Canvas().Font().Assign(&Font());
    // A non-zero angle on a font that ZKTIsTrueTypeFont rejects switches the control's font to
    // Arial. Caption-effect changes then only call BackgroundChanged, without the Busy check and
    // cache refill below.
    if (fontFX_->Angle() != 0 && !ZKTIsTrueTypeFont(Canvas())) Font().SetName("Arial");
    BackgroundChanged();
    return;
  }
  if (Busy()) return;
  PaintPanel(true);
  // Other senders invalidate; the fill object and the back effects also change what children draw
  // behind them, hence BackgroundChanged. This path returns without calling any base
  // SettingsChanged.
  if (sender != &Bevel()) {
    Invalidate();
    if (sender == fillObject_.get() || sender == &BackFX()) BackgroundChanged();
    return;
  }
  // For the bevel, the grandparent's SettingsChanged is called directly, skipping
  // TZKTCustomParentPanel's version, which would refill the cache and send CM_ZKTBEVELCHANGED a
  // second time.
  Perform(CM_ZKTBEVELCHANGED, 0, 0);
  NotifyControls(CM_ZKTCOLORCHANGED);
  TZKTCustomBevelPanel::SettingsChanged(sender);
}

bool TZKTCustomPanelFill::ShowDesignFrame() {
  return TZKTCustomParentPanel::ShowDesignFrame() && Caption().empty() && GetFaceFillObject()->Style() == sfNone;
}

void TZKTCustomPanelFill::ImageListChange(int) {
  // The fill's picture is a copy of the list's: one change of the fill, not one per step of the copy.
  ZKTTakeListPicture(ImageList(), ListIndex(), ImageIndex(), *fillObject_);
  SettingsChanged(fillObject_.get());
}

void TZKTCustomPanelFill::Loaded() {
  TZKTCustomParentPanel::Loaded();
  // The base Loaded has already refilled the cache; an active pass is then handled as a settings
  // change of the back effects.
  if (BackFXPass()) BackFXPassChanged();
}

void TZKTCustomPanelFill::WndProc(TMessage& message) {
  if (message.Msg == CM_FONTCHANGED) {
    TZKTCustomParentPanel::WndProc(message);
    SettingsChanged(fontFX_.get());
    return;
  }
  TZKTCustomParentPanel::WndProc(message);
  // After a resize, a gradient-filled panel tells its children that the colour behind them
  // changed, since the gradient spans the whole window.
  if (message.Msg == WM_SIZE && GetFaceFillObject()->Style() == sfGradient) NotifyControls(CM_ZKTCOLORCHANGED);
}

void TZKTCustomPanelFill::Paint() {
  if (IsLoading()) return;
  PaintPanel(false);
  PaintBackground();
  if (!ShowDesignFrame()) {
    TRect inner = ClientRect();
    // A flat panel that uses its own bevel skips the bevel and gives the caption the whole client
    // rectangle. Otherwise the caption goes inside the rectangle PaintBevel returns, and
    // PaintBevel gets kZKTBevelNoBorderFill when TransparentBorder is set.
    if (!Flat() || GetFaceBevel() != &Bevel()) inner = PaintBevel(transparentBorder_ ? kZKTBevelNoBorderFill : 0);
    DrawCaption(inner, alignment_);
  } else if (ComponentState().Contains(csDesigning)) {
    DrawDesignFrame();
  }
}

QF_REGISTER_CLASS(TZKTCustomParentPanel, TZKTCustomBevelPanel) {
  using C = TZKTCustomParentPanel;
  t.Bool("FDSupport", &C::FDSupport, &C::SetFDSupport).Default(false);
  t.Bool("NoHandleUpdate", &C::NoHandleUpdate, &C::SetNoHandleUpdate).Default(false);
}

QF_REGISTER_CLASS(TZKTCustomPanelFill, TZKTCustomParentPanel) {
  using C = TZKTCustomPanelFill;
  t.Enum("Alignment", &C::Alignment, &C::SetAlignment).Default(agCenter);
  t.Object("FillObject", [](C& c) -> TPersistent* { return &c.FillObject(); });
  t.Object("FontFX", [](C& c) -> TPersistent* { return &c.FontFX(); });
  t.Bool("TransparentBorder", &C::TransparentBorder, &C::SetTransparentBorder).Default(false);
}

QF_REGISTER_CLASS(TZKTPanelFill, TZKTCustomPanelFill) {}
