#pragma once
// The page control: pages (TTabSheet) on top of each other, one shown at a
// time, chosen by the tabs along the top or by the program.
#include <vector>

#include "platform/vcl/Controls.h"

namespace qf {

class TPageControl;

// One page: a container that fills the page control's display area.
// Without TabVisible it has no tab and is reached only by the program.
class TTabSheet : public TWinControl {
 public:
  explicit TTabSheet(TComponent* owner);
  ~TTabSheet() override;

  TPageControl* PageControl() const;
  void SetPageControl(TPageControl* value);
  bool TabVisible() const { return tabVisible_; }
  void SetTabVisible(bool value);
  // The page's place among the pages, -1 outside a page control.
  int PageIndex() const;

  void WndProc(TMessage& message) override;

 private:
  bool tabVisible_ = true;
};

// Shows its active page; the tabs (when any page has one) switch pages on a
// click, which also runs OnChange. Pages are in the order they were added.
class TPageControl : public TWinControl {
 public:
  explicit TPageControl(TComponent* owner);
  ~TPageControl() override;

  int PageCount() const { return static_cast<int>(pages_.size()); }
  TTabSheet* Pages(int index) const;
  TTabSheet* ActivePage() const { return activePage_; }
  void SetActivePage(TTabSheet* page);
  int ActivePageIndex() const;
  void SetActivePageIndex(int index);
  // The rectangle the pages fill, in client coordinates.
  TRect DisplayRect() const;
  // The tab of page `index` (empty when it has none).
  TRect TabRect(int index) const;

  TNotifyEvent OnChange;

  void WndProc(TMessage& message) override;
  void Loaded() override;
  void TabsChanged();

 protected:
  void AdjustClientRect(TRect& rect) override;
  void PaintWindow(HDC dc) override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;

 private:
  int TabRowHeight() const;
  void PageInserted(TTabSheet* page);
  void PageRemoved(TTabSheet* page);

  std::vector<TTabSheet*> pages_;
  TTabSheet* activePage_ = nullptr;
};

}  // namespace qf
