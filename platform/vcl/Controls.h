#pragma once
// The control framework: TControl (geometry, alignment, the shared
// properties and their change notifications, mouse handling), TGraphicControl
// (a windowless control its parent paints, in z-order, after its own
// painting), TWinControl (a control with a child window of the windowing
// layer: painting, focus, keyboard, the tab order) and TCustomControl (a
// windowed control with a canvas).
//
// Every message reaches a control through WindowProc, which starts as the
// control's WndProc and may be replaced to subclass it. A class handles its
// messages in an override of WndProc and passes the rest to its base; what
// nobody handles ends in DefaultHandler.
//
// The framework never moves the focus on a click: a control that wants the
// focus when clicked asks for it itself.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/Component.h"
#include "platform/rtl/Set.h"
#include "platform/vcl/ControlMessages.h"
#include "platform/vcl/Graphics.h"

namespace qf {

class TWinControl;
class TCustomForm;
class TPopupMenu;

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };

enum TControlStyleItem {
  csAcceptsControls,
  csCaptureMouse,
  csDesignInteractive,
  csClickEvents,
  csFramed,
  csSetCaption,
  csOpaque,
  csDoubleClicks,
  csFixedWidth,
  csFixedHeight,
  csNoDesignVisible,
  csReplicatable,
  csNoStdEvents,
  csDisplayDragImage,
  csReflector,
  csActionClient,
  csMenuEvents,
};
using TControlStyle = TSet<TControlStyleItem, 32>;

enum TControlStateItem {
  csLButtonDown,
  csClicked,
  csPalette,
  csReadingState,
  csAlignmentNeeded,
  csFocusing,
  csCreating,
  csPaintCopy,
  csCustomPaint,
  csDestroyingHandle,
  csDocking,
};
using TControlState = TSet<TControlStateItem, 32>;

enum TMouseButton { mbLeft, mbRight, mbMiddle };
enum TShiftStateItem { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };
using TShiftState = TSet<TShiftStateItem, 8>;

using TCursor = int;
inline constexpr TCursor crDefault = 0;
inline constexpr TCursor crNone = -1;
inline constexpr TCursor crArrow = -2;
inline constexpr TCursor crCross = -3;
inline constexpr TCursor crIBeam = -4;
inline constexpr TCursor crSizeNESW = -6;
inline constexpr TCursor crSizeNS = -7;
inline constexpr TCursor crSizeNWSE = -8;
inline constexpr TCursor crSizeWE = -9;
inline constexpr TCursor crHourGlass = -11;
inline constexpr TCursor crDrag = -12;
inline constexpr TCursor crNo = -18;
inline constexpr TCursor crSizeAll = -22;
inline constexpr TCursor crHandPoint = -21;

using TMouseEvent = std::function<void(TObject* sender, TMouseButton button, TShiftState shift, int x, int y)>;
using TMouseMoveEvent = std::function<void(TObject* sender, TShiftState shift, int x, int y)>;
using TKeyEvent = std::function<void(TObject* sender, WORD& key, TShiftState shift)>;
using TKeyPressEvent = std::function<void(TObject* sender, char& key)>;
using TContextPopupEvent = std::function<void(TObject* sender, TPoint mousePos, bool& handled)>;
using TMouseWheelEvent =
    std::function<void(TObject* sender, TShiftState shift, int wheelDelta, TPoint mousePos, bool& handled)>;
using TWndMethod = std::function<void(TMessage& message)>;

// The shift state of a mouse message's key flags, and of the keyboard now.
TShiftState ShiftStateOfKeys(WPARAM keys);
TShiftState KeyboardShiftState();
// Whether `caption` marks the character `ch` as its accelerator ("&Open" for
// 'o' and 'O'; a UTF-8 caption may mark a letter of any script).
bool IsAccel(char32_t ch, const std::string& caption);

class TControl;

// A canvas on a control: on a windowless control it draws on its parent's
// window at the control's place, clipped to the control; outside of
// painting it takes a DC of its own and gives it back when freed.
class TControlCanvas : public TCanvas {
 public:
  ~TControlCanvas() override;
  TControl* Control() const { return control_; }
  void SetControl(TControl* control);
  // Gives back a DC the canvas took itself.
  void FreeHandle();

 protected:
  void CreateHandle() override;

 private:
  TControl* control_ = nullptr;
  HWND window_ = nullptr;
  HDC ownDC_ = nullptr;
};

class TControl : public TComponent {
 public:
  explicit TControl(TComponent* owner);
  ~TControl() override;

  // ---- the parent and the message entry ----
  TWinControl* Parent() const { return parent_; }
  virtual void SetParent(TWinControl* parent);
  TWndMethod WindowProc;
  // Sends a message to the control at once, through WindowProc.
  LRESULT Perform(UINT msg, WPARAM wParam, LPARAM lParam);
  virtual void WndProc(TMessage& message);
  virtual void DefaultHandler(TMessage& message);

  // ---- geometry ----
  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  void SetLeft(int value) { SetBounds(value, top_, width_, height_); }
  void SetTop(int value) { SetBounds(left_, value, width_, height_); }
  void SetWidth(int value) { SetBounds(left_, top_, value, height_); }
  void SetHeight(int value) { SetBounds(left_, top_, width_, value); }
  virtual void SetBounds(int left, int top, int width, int height);
  TRect BoundsRect() const { return {left_, top_, left_ + width_, top_ + height_}; }
  void SetBoundsRect(const TRect& r) { SetBounds(r.left, r.top, r.right - r.left, r.bottom - r.top); }
  virtual TRect ClientRect() const;
  int ClientWidth() const { return ClientRect().right; }
  int ClientHeight() const { return ClientRect().bottom; }
  void SetClientWidth(int value);
  void SetClientHeight(int value);
  virtual TPoint ClientOrigin() const;
  TPoint ClientToScreen(TPoint p) const;
  TPoint ScreenToClient(TPoint p) const;
  TAlign Align() const { return align_; }
  void SetAlign(TAlign align);

  // ---- shared properties ----
  bool Visible() const { return visible_; }
  void SetVisible(bool visible);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  bool Enabled() const { return enabled_; }
  virtual void SetEnabled(bool enabled);
  TColor Color() const { return color_; }
  void SetColor(TColor color);
  bool ParentColor() const { return parentColor_; }
  void SetParentColor(bool value);
  TFont& Font() { return *font_; }
  const TFont& Font() const { return *font_; }
  void SetFont(const TFont& font) { font_->Assign(&font); }
  bool ParentFont() const { return parentFont_; }
  void SetParentFont(bool value);
  const std::string& Caption() const { return text_; }
  void SetCaption(const std::string& text) { SetText(text); }
  const std::string& Text() const { return text_; }
  void SetText(const std::string& text);
  TCursor Cursor() const { return cursor_; }
  void SetCursor(TCursor cursor);
  std::string Hint;
  bool ShowHint = false;
  TPopupMenu* PopupMenu() const { return popupMenu_; }
  void SetPopupMenu(TPopupMenu* menu);
  const TControlStyle& ControlStyle() const { return controlStyle_; }
  void SetControlStyle(const TControlStyle& style) { controlStyle_ = style; }
  const TControlState& ControlState() const { return controlState_; }
  void SetControlState(const TControlState& state) { controlState_ = state; }
  // Whether the control and every parent up to the form are visible.
  bool Showing() const;

  // ---- painting ----
  virtual void Invalidate();
  virtual void Update();
  virtual void Repaint();
  void Refresh() { Repaint(); }
  void BringToFront();
  void SendToBack();

  // ---- mouse ----
  bool MouseCapture() const;
  void SetMouseCapture(bool capture);
  virtual void Click();
  virtual void DblClick();

  // ---- events ----
  TNotifyEvent OnClick, OnDblClick, OnResize;
  TMouseEvent OnMouseDown, OnMouseUp;
  TMouseMoveEvent OnMouseMove;
  TContextPopupEvent OnContextPopup;
  TMouseWheelEvent OnMouseWheel;

  void Loaded() override;
  // The form-resource reader nests controls in their parents.
  bool HasParent() const override { return true; }
  TComponent* GetParentComponent() const override;
  void SetParentComponent(TComponent* parent) override;
  // Colour and font are written only where they are not the parent's.
  bool IsColorStored() const { return !parentColor_; }
  bool IsFontStored() const { return !parentFont_; }

  friend class TWinControl;

 protected:
  void Notification(TComponent* component, TOperation operation) override;
  virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
  virtual void MouseMove(TShiftState shift, int x, int y);
  virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
  virtual void Resize();
  // Moves or sizes what stands for the control on screen; the windowed
  // control moves its window.
  virtual void BoundsChanged(const TRect& oldBounds);
  // The parent realigns its children when this control's place matters to them.
  void RequestAlign();
  virtual void VisibleChanging() {}
  void InvalidateControl(bool isVisible, bool isOpaque);
  bool IsLoading() const { return ComponentState().Contains(csLoading); }

  TControlStyle controlStyle_{csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
  TControlState controlState_;

 private:
  void HandleMouseButton(TMessage& message, TMouseButton button, bool down, bool dbl);
  void FontChanged();

  TWinControl* parent_ = nullptr;
  int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  TAlign align_ = alNone;
  bool visible_ = true;
  bool enabled_ = true;
  TColor color_ = clWindow;
  bool parentColor_ = true;
  std::unique_ptr<TFont> font_;
  bool parentFont_ = true;
  std::string text_;
  TCursor cursor_ = crDefault;
  TPopupMenu* popupMenu_ = nullptr;
};

class TGraphicControl : public TControl {
 public:
  explicit TGraphicControl(TComponent* owner);
  ~TGraphicControl() override;
  // Usable while the control is painted and also outside painting; raises
  // when the control has no parent window to draw on.
  TCanvas& Canvas() { return canvas_; }
  void WndProc(TMessage& message) override;

 protected:
  virtual void Paint() {}
  void BoundsChanged(const TRect& oldBounds) override;

 private:
  TControlCanvas canvas_;
};

struct TCreateParams {
  std::string Caption;
  DWORD Style = 0;
  DWORD ExStyle = 0;
  int X = 0, Y = 0, Width = 0, Height = 0;
  HWND WndParent = nullptr;
  UINT WindowClassStyle = CS_DBLCLKS;
  std::string WinClassName;
};

class TWinControl : public TControl {
 public:
  explicit TWinControl(TComponent* owner);
  // Frees the controls still on it, as their parent.
  ~TWinControl() override;

  // ---- the window ----
  HWND Handle();
  bool HandleAllocated() const { return handle_ != nullptr; }
  void HandleNeeded();
  // Destroys the window and makes it again, with the same state.
  void RecreateWnd();
  // The control whose window `hwnd` is, or null.
  static TWinControl* FromHandle(HWND hwnd);

  // ---- children ----
  int ControlCount() const { return static_cast<int>(controls_.size()); }
  TControl* Controls(int index) const;
  bool ContainsControl(const TControl* control) const;
  // The child control at a client point (the topmost one); windowed children
  // only when `allowWinControls`.
  TControl* ControlAtPos(TPoint p, bool allowDisabled, bool allowWinControls = false) const;
  // Sends `message` to every child until one answers with a non-zero result.
  void Broadcast(TMessage& message);
  void NotifyControls(UINT msg);
  void InsertControl(TControl* control);
  void RemoveControl(TControl* control);
  void DisableAlign() { ++alignDisabled_; }
  void EnableAlign();
  void Realign();
  int BorderWidth() const { return borderWidth_; }
  void SetBorderWidth(int value);

  // ---- focus and keyboard ----
  virtual bool CanFocus() const;
  bool Focused() const;
  virtual void SetFocus();
  bool TabStop() const { return tabStop_; }
  void SetTabStop(bool value);
  int TabOrder() const;
  void SetTabOrder(int value);
  // Windowed descendants in tab order, depth first.
  void GetTabOrderList(std::vector<TWinControl*>& list) const;
  // The next (or previous) control after `current` that can take the focus.
  TWinControl* FindNextControl(TWinControl* current, bool goForward, bool checkTabStop, bool checkParent) const;
  void SelectNext(TWinControl* current, bool goForward, bool checkTabStop);
  bool Ctl3D() const { return ctl3D_; }
  void SetCtl3D(bool value);
  bool ParentCtl3D = true;
  TKeyEvent OnKeyDown, OnKeyUp;
  TKeyPressEvent OnKeyPress;
  TNotifyEvent OnEnter, OnExit;

  // ---- painting ----
  void Invalidate() override;
  void Update() override;
  void Repaint() override;
  // Paints this window's own content and then its windowless children.
  void PaintHandler(TMessage& message);
  // Paints the windowless children from `first` (all when null) on `dc`,
  // each with its origin and clip set, in z-order.
  void PaintControls(HDC dc, TControl* first);
  TBrush& Brush() { return brush_; }

  void WndProc(TMessage& message) override;
  void DefaultHandler(TMessage& message) override;
  void SetBounds(int left, int top, int width, int height) override;
  TRect ClientRect() const override;
  TPoint ClientOrigin() const override;
  void SetParent(TWinControl* parent) override;
  void Loaded() override;
  void GetChildren(const std::function<void(TComponent*)>& proc, TComponent* root) override;

  friend class TControl;
  friend class TCustomForm;

 protected:
  virtual void CreateParams(TCreateParams& params);
  virtual void CreateWnd();
  virtual void DestroyWnd();
  virtual void CreateHandle();
  void DestroyHandle();
  virtual void AdjustClientRect(TRect& rect);
  virtual void AlignControls(TControl* control, TRect& rect);
  virtual void PaintWindow(HDC dc);
  virtual void KeyDown(WORD& key, TShiftState shift);
  virtual void KeyUp(WORD& key, TShiftState shift);
  virtual void KeyPress(char& key);
  // The character a key-press byte means while a typed character is on its
  // way: the typed character itself when the byte is still the one it showed
  // as (also for characters no byte holds), else the byte read in the ANSI
  // code page.
  char32_t KeyPressChar(char key) const;
  virtual void DoEnter();
  virtual void DoExit();
  void BoundsChanged(const TRect& oldBounds) override;
  // True when the key went to the form as a dialog key (Tab, arrows, Enter, Escape).
  bool DoDialogKey(WORD key, TShiftState shift);

 private:
  static LRESULT StandardWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  void HandleKeyDown(TMessage& message);
  void HandleKeyUp(TMessage& message);
  void HandleChar(TMessage& message);
  bool RouteMouseToGraphicChild(TMessage& message);
  void EraseBackground(TMessage& message);
  bool ShowCursorOf(TMessage& message);
  void ApplyVisibility();
  void CreateChildHandles();

  HWND handle_ = nullptr;
  char32_t typedChar_ = 0;             // the character of the WM_CHAR being handled
  std::vector<TControl*> controls_;    // z-order, bottom first
  std::vector<TWinControl*> tabList_;  // tab order of the windowed children
  int alignDisabled_ = 0;
  int borderWidth_ = 0;
  bool tabStop_ = false;
  bool ctl3D_ = true;
  TBrush brush_;
};

class TCustomControl : public TWinControl {
 public:
  explicit TCustomControl(TComponent* owner);
  ~TCustomControl() override;
  TCanvas& Canvas() { return canvas_; }

 protected:
  virtual void Paint() {}
  void PaintWindow(HDC dc) override;

 private:
  TControlCanvas canvas_;
};

// The form the control is on, or null.
TCustomForm* GetParentForm(const TControl* control);
// The windowless control the mouse is captured for (its parent window holds
// the capture), or null.
TControl* CaptureControl();
// The control the mouse is over now, as told by CM_MOUSEENTER.
TControl* MouseControl();
// Gives back the DCs control canvases took outside painting (at idle time).
void FreeDeviceContexts();
// Finds the control under the cursor and makes it the mouse control.
void UpdateMouseControl();
// Tells the control the mouse left CM_MOUSELEAVE and the new one CM_MOUSEENTER.
void SetMouseControl(TControl* control);

}  // namespace qf
