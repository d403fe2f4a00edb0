#pragma once
// The parent-background protocol: a transparent control asks its parent for
// the picture to draw behind itself. Controls that can give a background, or
// want one, implement IZKTBackground.
//
// A form (any TCustomForm) gets its background from the first non-visual
// component it owns that implements the interface, never from a control: a
// control on the form would ask the form in turn, and its bitmap lies in its
// own coordinates, not the form's. A control takes a parent's background only
// when it is transparent itself, on a form as on any other parent.
#include "platform/rtl/Component.h"
#include "platform/vcl/Graphics.h"

class IZKTBackground {
 public:
  virtual ~IZKTBackground() = default;
  // The bitmap that holds this control's background, or nil.
  virtual qf::TBitmap* GetBackBitmap() = 0;
  virtual bool HasBackground() = 0;
  // Draws the part of the background that lies under Rect at Origin.
  virtual bool DrawBackground(qf::TCanvas& canvas, const qf::TRect& rect, const qf::TPoint& origin) = 0;
  // Whether this control wants its parent's background behind itself.
  virtual bool IsTransparent() = 0;
  // A point of this control in the coordinates of its background bitmap.
  virtual void GetBackOffset(const qf::TPoint& point, qf::TPoint& offset) = 0;
  virtual qf::HPALETTE GetBackPalette() = 0;
  // Told by the parent that its background changed.
  virtual void BackgroundChanged() = 0;
  virtual qf::TObject* GetChildControl(int index) = 0;
  virtual int GetChildCount() = 0;
};

// The first component the form owns that is not a control and supports
// IZKTBackground.
bool ZKTFindFormBackground(qf::TComponent* form, IZKTBackground*& intf);
qf::TBitmap* ZKTGetParentBackBitmap(qf::TComponent* control);
bool ZKTHasParentBackground(qf::TComponent* control);
void ZKTGetParentBackOffset(qf::TComponent* control, const qf::TPoint& point, qf::TPoint& offset);
qf::HPALETTE ZKTGetParentBackPalette(qf::TComponent* control);
// Tells the children of Control (or of Sender, when Control has no
// background) that the background changed, Sender excepted.
void ZKTNotifyBackgroundChanged(qf::TObject* sender, qf::TObject* control);
void ZKTBackgroundChanged(qf::TObject* control);
