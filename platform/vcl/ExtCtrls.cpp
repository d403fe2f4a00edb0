#include "platform/vcl/ExtCtrls.h"

#include <typeinfo>
#include <utility>

#include "platform/rtl/PropertyTable.h"
#include "platform/user/UserDrawing.h"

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

// The one edge layer that paints a side in the button shadow or in the
// highlight: a sunken outer layer is shadow on top and left and highlight
// on bottom and right, a raised inner layer the reverse.
UINT LayerOf(bool shadow, bool topOrLeft) { return shadow == topOrLeft ? BDR_SUNKENOUTER : BDR_RAISEDINNER; }

// A one-pixel box in one colour.
void DrawBox(HDC dc, RECT r, bool shadow) {
  DrawEdge(dc, &r, LayerOf(shadow, true), BF_TOPLEFT);
  DrawEdge(dc, &r, LayerOf(shadow, false), BF_BOTTOMRIGHT);
}

// Two one-pixel lines along one side, the shadow first from the top or left
// when `lowered`; the line at the edge is drawn first.
void DrawLine(HDC dc, RECT r, UINT side, bool lowered) {
  const bool topOrLeft = side == BF_TOP || side == BF_LEFT;
  const bool edgeShadow = lowered == topOrLeft;
  DrawEdge(dc, &r, LayerOf(edgeShadow, topOrLeft), side | BF_ADJUST);
  DrawEdge(dc, &r, LayerOf(!edgeShadow, topOrLeft), side);
}

}  // namespace

// Lowered is shadow above and left of highlight, raised the reverse. A frame
// is two boxes, the second one pixel down and right of the first.
void TBevel::Paint() {
  if (shape_ == bsSpacer) return;
  HDC dc = Canvas().Handle();
  RECT r = ClientRect();
  const bool lowered = style_ == bsLowered;
  switch (shape_) {
    case bsBox: DrawEdge(dc, &r, lowered ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT); break;
    case bsFrame:
      DrawBox(dc, {r.left, r.top, r.right - 1, r.bottom - 1}, lowered);
      DrawBox(dc, {r.left + 1, r.top + 1, r.right, r.bottom}, !lowered);
      break;
    case bsTopLine: DrawLine(dc, r, BF_TOP, lowered); break;
    case bsBottomLine: DrawLine(dc, r, BF_BOTTOM, lowered); break;
    case bsLeftLine: DrawLine(dc, r, BF_LEFT, lowered); break;
    case bsRightLine: DrawLine(dc, r, BF_RIGHT, lowered); break;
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

// The radio group lives in a source of its own: naming its type here links
// that source whenever this one is.
extern const std::type_info* const kExtCtrlsClasses[] = {&typeid(TRadioGroup)};
QF_UNIT_LINKED(kExtCtrlsUnit);

}  // namespace qf
