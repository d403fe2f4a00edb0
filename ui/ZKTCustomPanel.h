#pragma once
// The library's panels: TZKTCustomPanel is a windowed container that can
// show its parent's background through itself and hand it on to its
// children; TZKTCustomBevelPanel adds a bevel frame; TZKTCustomStatusBar is
// a bevel panel that tells labels on it how far to move their text.
//
// Only a bevel in mode bmWindows gives the window a frame of its own
// (WS_BORDER or WS_EX_CLIENTEDGE). Every other bevel lies in the outer ring
// of the client area: the children are kept out of it and Paint draws it
// after the background, before the content.
#include <memory>

#include "ui/ZKTBevel.h"
#include "ui/ZKTCustomControl.h"

class TZKTCustomPanel : public TZKTCustomControl {
 public:
  explicit TZKTCustomPanel(qf::TComponent* owner);

  bool HasBackground() override;
  void GetBackOffset(const qf::TPoint& point, qf::TPoint& offset) override;
  bool DrawBackground(qf::TCanvas& canvas, const qf::TRect& rect, const qf::TPoint& origin) override;
  void WndProc(qf::TMessage& message) override;
};

class TZKTCustomBevelPanel : public TZKTCustomPanel {
 public:
  explicit TZKTCustomBevelPanel(qf::TComponent* owner);
  ~TZKTCustomBevelPanel() override;

  TZKTBevel& Bevel() { return *bevel_; }
  TZKTBevel* GetFaceBevel() override;
  qf::TRect GetInnerRect() override;
  void DoThemeChanged() override;
  void SettingsChanged(qf::TObject* sender) override;
  bool ShowDesignFrame() override;
  void WndProc(qf::TMessage& message) override;

 protected:
  void AdjustClientRect(qf::TRect& rect) override;
  void CreateParams(qf::TCreateParams& params) override;
  void Paint() override;
  // Paints the face bevel inside the client rectangle; the area inside it.
  virtual qf::TRect PaintBevel(unsigned flags = 0);

 private:
  std::unique_ptr<TZKTBevel> bevel_;
};

class TZKTCustomStatusBar : public TZKTCustomBevelPanel {
 public:
  explicit TZKTCustomStatusBar(qf::TComponent* owner) : TZKTCustomBevelPanel(owner) {}
  // How far a label on the bar moves its text.
  virtual int TextOffset() { return 0; }
};
