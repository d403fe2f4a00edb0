#include "platform/vcl/ExtCtrls.h"

#include <utility>

#include "platform/rtl/PropertyTable.h"
#include "platform/user/SysColors.h"

namespace qf {

TImage::TImage(TComponent* owner) : TGraphicControl(owner) { SetBounds(0, 0, 105, 105); }

void TImage::SetStretch(bool value) {
  stretch_ = value;
  Invalidate();
}

void TImage::SetCenter(bool value) {
  center_ = value;
  Invalidate();
}

void TImage::Paint() {
  TGraphic* graphic = picture_.Graphic();
  if (graphic == nullptr || graphic->Empty()) return;
  const TRect client = ClientRect();
  if (stretch_) {
    Canvas().StretchDraw(client, graphic);
    return;
  }
  int x = 0, y = 0;
  if (center_) {
    x = (client.right - graphic->Width()) / 2;
    y = (client.bottom - graphic->Height()) / 2;
  }
  Canvas().Draw(x, y, graphic);
}

TBevel::TBevel(TComponent* owner) : TGraphicControl(owner) { SetBounds(0, 0, 50, 50); }

void TBevel::SetShape(TBevelShape value) {
  shape_ = value;
  Invalidate();
}

void TBevel::SetStyle(TBevelStyle value) {
  style_ = value;
  Invalidate();
}

namespace {

void FillSpan(TCanvas& canvas, const TRect& r, COLORREF color) {
  canvas.Brush().SetColor(static_cast<TColor>(color));
  canvas.FillRect(r);
}

// A one-pixel box whose top and left sides are `topLeft` and whose bottom
// and right sides are `bottomRight`.
void DrawBox(TCanvas& canvas, const TRect& r, COLORREF topLeft, COLORREF bottomRight) {
  FillSpan(canvas, Rect(r.left, r.top, r.right, r.top + 1), topLeft);
  FillSpan(canvas, Rect(r.left, r.top, r.left + 1, r.bottom), topLeft);
  FillSpan(canvas, Rect(r.left, r.bottom - 1, r.right, r.bottom), bottomRight);
  FillSpan(canvas, Rect(r.right - 1, r.top, r.right, r.bottom), bottomRight);
}

}  // namespace

// Lowered is shadow above and left of highlight, raised the reverse. A line
// is a pair of one-pixel lines along one side, a frame two nested boxes.
void TBevel::Paint() {
  if (shape_ == bsSpacer) return;
  TCanvas& canvas = Canvas();
  const TRect r = ClientRect();
  COLORREF first = GetSysColor(COLOR_BTNSHADOW), second = GetSysColor(COLOR_BTNHIGHLIGHT);
  if (style_ == bsRaised) std::swap(first, second);
  switch (shape_) {
    case bsBox: DrawBox(canvas, r, first, second); break;
    case bsFrame:
      DrawBox(canvas, Rect(r.left, r.top, r.right - 1, r.bottom - 1), first, first);
      DrawBox(canvas, Rect(r.left + 1, r.top + 1, r.right, r.bottom), second, second);
      break;
    case bsTopLine:
      FillSpan(canvas, Rect(r.left, r.top, r.right, r.top + 1), first);
      FillSpan(canvas, Rect(r.left, r.top + 1, r.right, r.top + 2), second);
      break;
    case bsBottomLine:
      FillSpan(canvas, Rect(r.left, r.bottom - 2, r.right, r.bottom - 1), first);
      FillSpan(canvas, Rect(r.left, r.bottom - 1, r.right, r.bottom), second);
      break;
    case bsLeftLine:
      FillSpan(canvas, Rect(r.left, r.top, r.left + 1, r.bottom), first);
      FillSpan(canvas, Rect(r.left + 1, r.top, r.left + 2, r.bottom), second);
      break;
    case bsRightLine:
      FillSpan(canvas, Rect(r.right - 2, r.top, r.right - 1, r.bottom), first);
      FillSpan(canvas, Rect(r.right - 1, r.top, r.right, r.bottom), second);
      break;
    default: break;
  }
}

TShape::TShape(TComponent* owner)
    : TGraphicControl(owner), brush_(std::make_unique<TBrush>()), pen_(std::make_unique<TPen>()) {
  SetBounds(0, 0, 65, 65);
  brush_->OnChange = [this](TGraphicsObject*) { Invalidate(); };
  pen_->OnChange = [this](TGraphicsObject*) { Invalidate(); };
}

TShape::~TShape() = default;

void TShape::SetShape(TShapeType value) {
  shape_ = value;
  Invalidate();
}

void TShape::Paint() {
  TCanvas& canvas = Canvas();
  canvas.Pen().Assign(pen_.get());
  canvas.Brush().Assign(brush_.get());
  canvas.Rectangle(0, 0, Width(), Height());
}

QF_REGISTER_CLASS(TImage, TGraphicControl) {
  t.Bool("Center", &TImage::Center, &TImage::SetCenter).Default(false);
  t.Object("Picture", [](TImage& image) -> TPicture* { return &image.Picture(); });
  t.Bool("Stretch", &TImage::Stretch, &TImage::SetStretch).Default(false);
}

QF_REGISTER_ENUM(TShapeType, "stRectangle", "stSquare", "stRoundRect", "stRoundSquare", "stEllipse", "stCircle");

QF_REGISTER_CLASS(TShape, TGraphicControl) {
  t.Object("Brush", [](TShape& s) -> TPersistent* { return &s.Brush(); });
  t.Object("Pen", [](TShape& s) -> TPersistent* { return &s.Pen(); });
  t.Enum("Shape", &TShape::Shape, &TShape::SetShape).Default(stRectangle);
}

QF_REGISTER_ENUM(TBevelShape, "bsBox", "bsFrame", "bsTopLine", "bsBottomLine", "bsLeftLine", "bsRightLine", "bsSpacer");
QF_REGISTER_ENUM(TBevelStyle, "bsLowered", "bsRaised");

QF_REGISTER_CLASS(TBevel, TGraphicControl) {
  t.Enum("Shape", &TBevel::Shape, &TBevel::SetShape).Default(bsBox);
  t.Enum("Style", &TBevel::Style, &TBevel::SetStyle).Default(bsLowered);
}

}  // namespace qf
