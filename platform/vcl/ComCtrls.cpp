// TPageControl and TTabSheet.
#include "platform/vcl/ComCtrls.h"

#include <algorithm>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/PropertyTable.h"
#include "platform/vcl/StdCtrls_Internal.h"

namespace qf {

using stdctrls::DrawCaption;
using stdctrls::FillColor;

namespace {

// Room between the display frame and the pages, and around a tab's caption.
constexpr int kPageInset = 4;
// Added once to the tab row height, above the font's line height, and twice to each tab's width
// around its caption.
constexpr int kTabPadding = 6;

}  // namespace

// ---- TTabSheet ----

TTabSheet::TTabSheet(TComponent* owner) : TWinControl(owner) {
  // Each sheet starts hidden and client-aligned; SetActivePage shows it only when it becomes the
  // active page.
  controlStyle_.Include(csAcceptsControls);
  SetVisible(false);
  SetAlign(alClient);
}

// Leaves its page control while it is still a page, so that the control
// forgets it.
TTabSheet::~TTabSheet() { SetParent(nullptr); }

// Null when the parent is not a TPageControl, so a sheet on any other parent behaves as if outside
// a page control.
TPageControl* TTabSheet::PageControl() const { return dynamic_cast<TPageControl*>(Parent()); }

// The page control updates pages_ only when its WndProc receives CM_CONTROLLISTCHANGE for this
// sheet.
void TTabSheet::SetPageControl(TPageControl* value) { SetParent(value); }

// Adding or removing a tab changes the tab row, so the control realigns and repaints; the early
// return skips that when the value is unchanged.
void TTabSheet::SetTabVisible(bool value) {
  if (value == tabVisible_) return;
  tabVisible_ = value;
  if (TPageControl* control = PageControl()) control->TabsChanged();
}

int TTabSheet::PageIndex() const {
  const TPageControl* control = PageControl();
  if (control == nullptr) return -1;
  for (int i = 0; i < control->PageCount(); ++i)
    if (control->Pages(i) == this) return i;
  return -1;
}

void TTabSheet::WndProc(TMessage& message) {
  // The base handles the message first, so the caption is already the new one when the tabs are
  // laid out again.
  TWinControl::WndProc(message);
  if (message.Msg == CM_TEXTCHANGED)
    if (TPageControl* control = PageControl()) control->TabsChanged();
}

// ---- TPageControl ----

TPageControl::TPageControl(TComponent* owner) : TWinControl(owner) {
  SetBounds(0, 0, 289, 193);
  controlStyle_.Include(csAcceptsControls);
  controlStyle_.Include(csOpaque);
}

// With activePage_ cleared, PageRemoved no longer picks and shows a successor for a page that
// leaves during destruction.
TPageControl::~TPageControl() {
  // The pages go with the control; none of them is shown meanwhile.
  activePage_ = nullptr;
}

TTabSheet* TPageControl::Pages(int index) const {
  // An out-of-range index raises instead of returning null.
  if (index < 0 || index >= PageCount()) RaiseListIndexError(index);
  return pages_[static_cast<std::size_t>(index)];
}

int TPageControl::ActivePageIndex() const {
  const auto it = std::find(pages_.begin(), pages_.end(), activePage_);
  return it == pages_.end() ? -1 : static_cast<int>(it - pages_.begin());
}

void TPageControl::SetActivePageIndex(int index) {
  // Any out-of-range index, including -1, clears the active page.
  SetActivePage(index >= 0 && index < PageCount() ? pages_[static_cast<std::size_t>(index)] : nullptr);
}

void TPageControl::SetActivePage(TTabSheet* page) {
  // A page of another control is ignored; null is accepted and only hides the current page.
  if (page != nullptr && page->PageControl() != this) return;
  if (page == activePage_) return;
  TTabSheet* old = activePage_;
  activePage_ = page;
  if (page != nullptr) {
    page->SetVisible(true);
    // Every sheet fills the same display rectangle, so the new page must be raised above the
    // others.
    page->BringToFront();
  }
  if (old != nullptr) old->SetVisible(false);
  Invalidate();
}

// Zero when no page shows a tab, so the display rectangle then starts just kPageInset below the
// client top.
int TPageControl::TabRowHeight() const {
  const bool anyTab = std::any_of(pages_.begin(), pages_.end(), [](const TTabSheet* p) { return p->TabVisible(); });
  if (!anyTab) return 0;
  stdctrls::TFontMeasure measure(const_cast<TFont&>(Font()));
  return measure.LineHeight() + kTabPadding;
}

TRect TPageControl::DisplayRect() const {
  const TRect client = ClientRect();
  // With the default 289 by 193 client and a line height of 13, the tab row is 19 and the display
  // rectangle is {4, 23, 285, 189}.
  return {client.left + kPageInset, client.top + TabRowHeight() + kPageInset, client.right - kPageInset,
          client.bottom - kPageInset};
}

TRect TPageControl::TabRect(int index) const {
  const int height = TabRowHeight();
  if (height == 0 || index < 0 || index >= PageCount() || !pages_[static_cast<std::size_t>(index)]->TabVisible())
    return {};
  stdctrls::TFontMeasure measure(const_cast<TFont&>(Font()));
  // Tabs run left to right from x = 2, skipping hidden ones: with captions 30 and 40 pixels wide,
  // tab 0 spans 2 to 44 and tab 1 spans 44 to 96.
  int x = 2;
  for (int i = 0; i < PageCount(); ++i) {
    const TTabSheet* page = pages_[static_cast<std::size_t>(i)];
    if (!page->TabVisible()) continue;
    const int width = measure.Width(Utf8ToWide(page->Caption())) + 2 * kTabPadding;
    if (i == index) return {x, 2, x + width, height};
    x += width;
  }
  return {};
}

void TPageControl::AdjustClientRect(TRect& rect) {
  TWinControl::AdjustClientRect(rect);
  // Child alignment uses the display rectangle, so client-aligned sheets fill the inset area below
  // the tabs.
  rect = DisplayRect();
}

// Realigns first so the pages take the new display rectangle, then repaints the tabs.
void TPageControl::TabsChanged() {
  Realign();
  Invalidate();
}

void TPageControl::PaintWindow(HDC dc) {
  const RECT client = ClientRect();
  FillColor(dc, client, Color());
  RECT frame{client.left, client.top + TabRowHeight(), client.right, client.bottom};
  DrawEdge(dc, &frame, EDGE_RAISED, BF_RECT | BF_SOFT);
  for (int i = 0; i < PageCount(); ++i) {
    RECT tab = TabRect(i);
    // An empty rectangle marks a page without a visible tab.
    if (tab.right <= tab.left) continue;
    const bool active = pages_[static_cast<std::size_t>(i)] == activePage_;
    // The active tab stands out: higher, wider and open towards its page.
    if (active) tab = {tab.left - 2, tab.top - 2, tab.right + 2, tab.bottom + 1};
    FillColor(dc, tab, Color());
    DrawEdge(dc, &tab, EDGE_RAISED, BF_LEFT | BF_TOP | BF_RIGHT | BF_SOFT);
    // Paints over the frame's top edge below the active tab, so that tab opens into its page.
    if (active) FillColor(dc, RECT{tab.left + 2, frame.top, tab.right - 2, frame.top + 2}, Color());
    RECT text = tab;
    DrawCaption(dc, Font(), pages_[static_cast<std::size_t>(i)]->Caption(), text,
                DT_CENTER | DT_VCENTER | DT_SINGLELINE, Enabled(), Font().Color());
  }
}

void TPageControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (button == mbLeft)
    for (int i = 0; i < PageCount(); ++i) {
      const TRect tab = TabRect(i);
      // Hit test on half-open bounds, so a shared edge belongs to the right-hand tab.
      if (x < tab.left || x >= tab.right || y < tab.top || y >= tab.bottom) continue;
      if (pages_[static_cast<std::size_t>(i)] != activePage_) {
        SetActivePageIndex(i);
        // OnChange runs only when a click changes the page, never when the program sets it.
        if (OnChange) OnChange(this);
      }
      break;
    }
  TWinControl::MouseDown(button, shift, x, y);
}

void TPageControl::PageInserted(TTabSheet* page) {
  pages_.push_back(page);
  // While loading, inserted pages are only hidden and Loaded chooses later; otherwise the first
  // page inserted becomes active.
  if (activePage_ == nullptr && !IsLoading())
    SetActivePage(page);
  else if (page != activePage_)
    page->SetVisible(false);
  TabsChanged();
}

void TPageControl::PageRemoved(TTabSheet* page) {
  const auto it = std::find(pages_.begin(), pages_.end(), page);
  if (it == pages_.end()) return;
  const auto index = static_cast<std::size_t>(it - pages_.begin());
  pages_.erase(it);
  if (page == activePage_) {
    activePage_ = nullptr;
    // The successor takes the removed page's index or falls back to the new last page: removing
    // index 2 of three pages activates the new index 1.
    if (!pages_.empty()) SetActivePage(pages_[std::min(index, pages_.size() - 1)]);
  }
  TabsChanged();
}

void TPageControl::Loaded() {
  TWinControl::Loaded();
  // An ActivePage read during loading is kept; only when there is none does the first page become
  // active.
  if (activePage_ == nullptr && !pages_.empty()) SetActivePage(pages_.front());
}

void TPageControl::WndProc(TMessage& message) {
  if (message.Msg == CM_CONTROLLISTCHANGE)
    if (auto* page = dynamic_cast<TTabSheet*>(reinterpret_cast<TControl*>(message.WParam))) {
      if (message.LParam != 0)
        PageInserted(page);
      else
        PageRemoved(page);
    }
  TWinControl::WndProc(message);
  // Tab sizes depend on the font, so the tab row is laid out again once the base has handled the
  // change.
  if (message.Msg == CM_FONTCHANGED) TabsChanged();
}

QF_REGISTER_CLASS(TTabSheet, TWinControl) {
  t.Bool("TabVisible", &TTabSheet::TabVisible, &TTabSheet::SetTabVisible).Default(true);
}

QF_REGISTER_CLASS(TPageControl, TWinControl) {
  t.Reference("ActivePage", &TPageControl::ActivePage, &TPageControl::SetActivePage);
  t.Event("OnChange", &TPageControl::OnChange);
}

}  // namespace qf
