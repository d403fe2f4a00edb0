// Invalid regions, WM_PAINT, window DCs and the surfaces of top-level windows.
//
// A window's painting is clipped to what of it can be seen: its ancestors'
// client areas, minus its upper siblings where a window on the way up has
// WS_CLIPSIBLINGS, minus its children when it has WS_CLIPCHILDREN. Whatever
// a window may paint over without clipping (children, upper siblings) is
// invalidated with it, so that every pixel ends up painted by its owner.
// Windows with WS_EX_TRANSPARENT are never clipped away: what lies beneath
// them paints first and they paint over it.
#include <algorithm>
#include <cstring>
#include <set>

#include "platform/gdi/RasterDC.h"
#include "platform/user/UserState.h"

namespace qf {

using namespace user;

namespace {

bool Transparent(const Wnd* w) { return (w->exStyle & WS_EX_TRANSPARENT) != 0; }

RECT ClientBox(const Wnd* w) { return {0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top}; }

bool Overlap(const RECT& a, const RECT& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

class WindowDC;

// The window DCs alive now: a DC kept across messages (a control's canvas)
// draws outside any paint, and what it drew is shown at the next look for
// messages.
std::set<WindowDC*>& LiveWindowDCs() {
  static std::set<WindowDC*> live;
  return live;
}

// A DC drawing on a top-level window's surface.
class WindowDC : public RasterDC {
 public:
  WindowDC(HWND hwnd, HWND top, BitmapObject* surface) : hwnd_(hwnd), top_(top) {
    DrawOn(surface);
    LiveWindowDCs().insert(this);
  }
  ~WindowDC() override {
    LiveWindowDCs().erase(this);
    ShowDrawing();
    CaretRestore();
  }
  // Tells the backend that the part of the surface this DC may draw on
  // changed.
  void ShowDrawing() {
    drew_ = false;
    if (Wnd* t = Find(top_)) {
      const std::optional<Region>& clip = DrawClip();
      if (clip && !clip->Empty()) SurfaceChanged(t, clip->Bounds());
    }
  }
  bool DrewSinceShown() const { return drew_; }
  DWORD ObjectType() const override { return OBJ_DC; }
  HGDIOBJ SelectObject(HGDIOBJ object) override {
    // A window DC draws on its window only; bitmaps go into memory DCs.
    if (GdiCast<BitmapObject>(object)) return nullptr;
    return RasterDC::SelectObject(object);
  }
  HWND Window() const { return hwnd_; }

 protected:
  void Drew() override { drew_ = true; }

 private:
  HWND hwnd_, top_;
  bool drew_ = false;
};

HDC MakeDC(Wnd* w, bool client, const Region* limit) {
  Wnd* top = TopOf(w);
  if (!top || !top->surface) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  CaretOff();
  auto dc = std::make_unique<WindowDC>(w->handle, top->handle, top->surface.get());
  RECT box = client ? ClientRectOnSurface(w) : WindowRectOnSurface(w);
  dc->SetDeviceOrigin({box.left, box.top});
  Region visible = VisibleRegion(w, client);
  if (limit) visible.Combine(*limit, RGN_AND);
  dc->SetSystemClip(std::move(visible));
  return RegisterDC(std::move(dc));
}

// Paints now, parent before children, lower siblings before upper ones.
void CollectPaintOrder(Wnd* w, bool children, std::vector<HWND>& out) {
  out.push_back(w->handle);
  if (!children) return;
  for (auto it = w->children.rbegin(); it != w->children.rend(); ++it)
    if ((*it)->Visible()) CollectPaintOrder(*it, true, out);
}

void SendPaint(HWND hwnd) {
  SendMessageA(hwnd, WM_PAINT, 0, 0);
  if (Wnd* w = Find(hwnd); w && NeedsPaint(w)) {
    w->update = Region();
    w->erase = w->frameDirty = w->internalPaint = false;
  }
}

void EraseNow(HWND hwnd) {
  Wnd* w = Find(hwnd);
  if (!w || !VisibleChain(w)) return;
  if (w->frameDirty) {
    w->frameDirty = false;
    SendMessageA(hwnd, WM_NCPAINT, 1, 0);
    if (!(w = Find(hwnd))) return;
  }
  if (!w->erase) return;
  w->erase = false;
  Region limit = w->update;
  RECT c = ClientRectOnSurface(w);
  limit.Offset(c.left, c.top);
  HDC dc = MakeDC(w, true, &limit);
  if (!dc) return;
  SendMessageA(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
  DeleteDC(dc);
}

// Windows above `w` that `area` of it would paint over, invalidated with it.
void InvalidateOverlying(Wnd* w, Region area, UINT flags) {
  RECT c = w->client;
  area.Offset(c.left + w->rect.left, c.top + w->rect.top);  // into the parent's client coordinates
  for (Wnd* x = w; x->parent && !x->IsTopLevel(); x = x->parent) {
    bool clips = (x->style & WS_CLIPSIBLINGS) != 0;
    for (Wnd* sib : x->parent->children) {
      if (sib == x) break;
      if (clips && !Transparent(sib)) continue;
      if (!sib->Visible() || !Overlap(sib->rect, area.Bounds())) continue;
      Region part = area;
      part.Intersect(sib->rect);
      part.Offset(-sib->rect.left - sib->client.left, -sib->rect.top - sib->client.top);
      sib->frameDirty = true;
      // Painted over with everything inside it: its children paint again too.
      InvalidateWindow(sib, &part,
                       (flags & ~(RDW_NOCHILDREN | RDW_UPDATENOW | RDW_ERASENOW)) | RDW_FRAME | RDW_ALLCHILDREN);
    }
    Wnd* p = x->parent;
    if (p->IsTopLevel() || !p->parent) break;
    area.Intersect(ClientBox(p));
    area.Offset(p->client.left + p->rect.left, p->client.top + p->rect.top);
  }
}

void InvalidateTree(Wnd* w, const Region* clientRegion, UINT flags);

void ApplyToChildren(Wnd* w, const Region& area, UINT flags) {
  if (flags & RDW_NOCHILDREN) return;
  bool all = (flags & RDW_ALLCHILDREN) || !(w->style & WS_CLIPCHILDREN);
  RECT bounds = area.Bounds();
  for (Wnd* c : w->children) {
    if (!all && !Transparent(c)) continue;
    if (!c->Visible() || !Overlap(c->rect, bounds)) continue;
    Region part = area;
    part.Intersect(c->rect);
    if (part.Empty()) continue;
    // The part over the child's frame: its frame is painted again too.
    RECT clientInParent{c->rect.left + c->client.left, c->rect.top + c->client.top, c->rect.left + c->client.right,
                        c->rect.top + c->client.bottom};
    Region frame = part;
    frame.Subtract(clientInParent);
    if (!frame.Empty() && (flags & RDW_INVALIDATE)) c->frameDirty = true;
    part.Offset(-clientInParent.left, -clientInParent.top);
    // The parent's painting covers the child's own children as well, whatever
    // the child's clip style: they all paint again.
    InvalidateTree(c, &part, (flags & RDW_INVALIDATE) ? flags | RDW_ALLCHILDREN : flags);
  }
}

void InvalidateTree(Wnd* w, const Region* clientRegion, UINT flags) {
  Region area = clientRegion ? *clientRegion : Region(ClientBox(w));
  area.Intersect(ClientBox(w));
  if (flags & RDW_INVALIDATE) {
    if (!area.Empty()) w->update.Combine(area, RGN_OR);
    if ((flags & RDW_ERASE) && !area.Empty()) w->erase = true;
    if (flags & RDW_FRAME) w->frameDirty = true;
    if (flags & RDW_INTERNALPAINT) w->internalPaint = true;
  } else if (flags & RDW_VALIDATE) {
    w->update.Combine(area, RGN_DIFF);
    if (w->update.Empty()) w->erase = false;
    if (flags & RDW_NOFRAME) w->frameDirty = false;
    if (flags & RDW_NOINTERNALPAINT) w->internalPaint = false;
  }
  ApplyToChildren(w, area, flags);
}

// What a window is about to paint over without clipping (children, upper
// siblings) paints again after it. Done when the painting happens, not only
// when the area was invalidated: a window painted early (UpdateWindow on
// it) would otherwise be covered by a lower one painted later.
void RepaintWhatThisPaintCovers(Wnd* w, const Region& update, bool frame) {
  if (!update.Empty()) ApplyToChildren(w, update, RDW_INVALIDATE | RDW_ERASE);
  if (w->IsTopLevel() || !w->parent) return;
  Region covered = update;
  if (frame)
    covered.Combine(
        Region(RECT{-w->client.left, -w->client.top, w->Width() - w->client.left, w->Height() - w->client.top}),
        RGN_OR);
  if (!covered.Empty()) InvalidateOverlying(w, covered, RDW_INVALIDATE | RDW_ERASE);
}

bool ForFilter(Wnd* w, HWND filter) {
  if (!filter) return true;
  for (Wnd* a = w; a; a = a->parent)
    if (a->handle == filter) return true;
  return false;
}

Wnd* FindPaintIn(Wnd* w, HWND filter) {
  if (!w->Visible()) return nullptr;
  if (NeedsPaint(w) && ForFilter(w, filter)) return w;
  for (auto it = w->children.rbegin(); it != w->children.rend(); ++it)
    if (Wnd* found = FindPaintIn(*it, filter)) return found;
  return nullptr;
}

BOOL Redraw(Wnd* w, const Region* area, UINT flags) {
  if (!(flags & (RDW_INVALIDATE | RDW_VALIDATE | RDW_UPDATENOW | RDW_ERASENOW))) return TRUE;
  if (flags & (RDW_INVALIDATE | RDW_VALIDATE)) {
    if (w->IsTopLevel() || !w->parent || VisibleChain(w)) {
      InvalidateTree(w, area, flags);
      if (flags & RDW_INVALIDATE) {
        Region all = area ? *area : Region(ClientBox(w));
        all.Intersect(ClientBox(w));
        if (flags & RDW_FRAME)
          all.Combine(
              Region(RECT{-w->client.left, -w->client.top, w->Width() - w->client.left, w->Height() - w->client.top}),
              RGN_OR);
        if (!all.Empty() && !w->IsTopLevel()) InvalidateOverlying(w, all, flags);
      }
    }
  }
  if (flags & (RDW_UPDATENOW | RDW_ERASENOW)) {
    bool children = (flags & RDW_ALLCHILDREN) || !(flags & RDW_NOCHILDREN);
    std::vector<HWND> order;
    CollectPaintOrder(w, children, order);
    for (HWND h : order) {
      Wnd* x = Find(h);
      if (!x || !NeedsPaint(x)) continue;
      if (flags & RDW_UPDATENOW)
        SendPaint(h);
      else
        EraseNow(h);
    }
  }
  return TRUE;
}

Region RegionArg(HRGN region) {
  RegionObject* r = GdiCast<RegionObject>(region);
  return r ? r->region : Region();
}

}  // namespace

namespace user {

HDC WindowDCFor(void* window) { return GetDCEx(static_cast<HWND>(window), nullptr, 0); }

Region VisibleRegion(const Wnd* w, bool client) {
  if (!VisibleChain(w)) return Region();
  Region v(client ? ClientRectOnSurface(w) : WindowRectOnSurface(w));
  for (const Wnd* a = w->parent; a && !a->IsTopLevel() && a->parent; a = a->parent) v.Intersect(ClientRectOnSurface(a));
  if (!w->IsTopLevel()) v.Intersect(ClientRectOnSurface(TopOf(const_cast<Wnd*>(w))));
  for (const Wnd* x = w; x->parent && !x->IsTopLevel(); x = x->parent) {
    if (!(x->style & WS_CLIPSIBLINGS)) continue;
    for (const Wnd* sib : x->parent->children) {
      if (sib == x) break;
      if (sib->Visible() && !Transparent(sib)) v.Subtract(WindowRectOnSurface(sib));
    }
  }
  if (w->style & WS_CLIPCHILDREN) {
    // Children show only inside the client area: the frame stays drawable.
    RECT inside = ClientRectOnSurface(w);
    for (const Wnd* c : w->children) {
      if (!c->Visible() || Transparent(c)) continue;
      RECT r = WindowRectOnSurface(c);
      r = {std::max(r.left, inside.left), std::max(r.top, inside.top), std::min(r.right, inside.right),
           std::min(r.bottom, inside.bottom)};
      if (!Region::IsEmptyRect(r)) v.Subtract(r);
    }
  }
  return v;
}

bool NeedsPaint(const Wnd* w) {
  if (w->redrawOff || !w->parent || w == S().messageRoot.get()) return false;
  if (w->update.Empty() && !w->frameDirty && !w->internalPaint) return false;
  return VisibleChain(w);
}

HWND FindPaintWindow(HWND filter) {
  for (Wnd* t : S().desktop->children)
    if (Wnd* found = FindPaintIn(t, filter)) return found->handle;
  return nullptr;
}

void InvalidateWindow(Wnd* w, const Region* clientRegion, UINT flags) { Redraw(w, clientRegion, flags); }

void ExposeParentArea(Wnd* parent, const RECT& area) {
  Region r(area);
  Redraw(parent, &r, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME);
}

void SurfaceChanged(Wnd* top, const RECT& rect) {
  if (top->native) B().SurfaceChanged(top->handle, rect);
}

void ShowWindowDCDrawing() {
  for (WindowDC* dc : LiveWindowDCs())
    if (dc->DrewSinceShown()) dc->ShowDrawing();
}

void ResizeSurface(Wnd* top) {
  int width = std::max<LONG>(1, top->Width()), height = std::max<LONG>(1, top->Height());
  BitmapObject* old = top->surface.get();
  if (old && old->dib.Width() == width && old->dib.Height() == height) return;
  BitmapObject* fresh = GdiCast<BitmapObject>(CreateBitmap(width, height, 1, 32, nullptr));
  if (!fresh) return;
  GdiRef<BitmapObject> ref(fresh);
  DeleteObject(fresh->Handle());  // owned by the window from now on
  // The window's colour until it paints: the classic face colour.
  std::uint32_t face = GetSysColor(COLOR_BTNFACE);
  std::uint32_t pixel = 0xFF000000u | ((face & 0xFF) << 16) | (face & 0xFF00) | ((face >> 16) & 0xFF);
  for (int y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(fresh->dib.Row(y));
    std::fill(row, row + width, pixel);
  }
  if (old) {
    int w = std::min<int>(width, old->dib.Width()), h = std::min<int>(height, old->dib.Height());
    for (int y = 0; y < h; ++y) std::memcpy(fresh->dib.Row(y), old->dib.Row(y), static_cast<std::size_t>(w) * 4);
  }
  top->surface = ref;
}

}  // namespace user

BitmapObject* TopLevelSurface(HWND top) {
  Wnd* w = Find(top);
  return w && w->IsTopLevel() ? w->surface.get() : nullptr;
}

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
  UINT flags = RDW_INVALIDATE | (erase ? RDW_ERASE : 0);
  if (!hwnd) {
    std::vector<HWND> tops;
    for (Wnd* t : S().desktop->children) tops.push_back(t->handle);
    for (HWND t : tops) RedrawWindow(t, nullptr, nullptr, flags | RDW_ALLCHILDREN | RDW_FRAME);
    return TRUE;
  }
  return RedrawWindow(hwnd, rect, nullptr, flags);
}

BOOL InvalidateRgn(HWND hwnd, HRGN region, BOOL erase) {
  return RedrawWindow(hwnd, nullptr, region, RDW_INVALIDATE | (erase ? RDW_ERASE : 0));
}

BOOL ValidateRect(HWND hwnd, const RECT* rect) { return RedrawWindow(hwnd, rect, nullptr, RDW_VALIDATE); }
BOOL ValidateRgn(HWND hwnd, HRGN region) { return RedrawWindow(hwnd, nullptr, region, RDW_VALIDATE); }

BOOL UpdateWindow(HWND hwnd) {
  if (!Need(hwnd)) return FALSE;
  return RedrawWindow(hwnd, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
}

BOOL RedrawWindow(HWND hwnd, const RECT* rect, HRGN region, UINT flags) {
  Wnd* w = hwnd ? Need(hwnd) : S().desktop.get();
  if (!w) return FALSE;
  if (w == S().desktop.get()) {
    std::vector<HWND> tops;
    for (Wnd* t : w->children) tops.push_back(t->handle);
    for (HWND t : tops) RedrawWindow(t, nullptr, nullptr, flags);
    return TRUE;
  }
  if (region && !GdiCast<RegionObject>(region)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (rect || region) {
    Region area = rect ? Region(*rect) : RegionArg(region);
    return Redraw(w, &area, flags);
  }
  return Redraw(w, nullptr, flags);
}

BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL erase) {
  Wnd* w = Need(hwnd);
  if (!w) return FALSE;
  if (rect) *rect = w->update.Empty() ? RECT{} : w->update.Bounds();
  bool any = !w->update.Empty();
  if (erase && any) EraseNow(hwnd);
  return any ? TRUE : FALSE;
}

int GetUpdateRgn(HWND hwnd, HRGN region, BOOL erase) {
  Wnd* w = Need(hwnd);
  RegionObject* r = GdiCast<RegionObject>(region);
  if (!w || !r) return RGN_ERROR;
  r->region = w->update;
  int kind = w->update.Complexity();
  if (erase && !w->update.Empty()) EraseNow(hwnd);
  return kind;
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps) {
  Wnd* w = Need(hwnd);
  if (!w || !ps) return nullptr;
  bool frame = w->frameDirty;
  if (frame) {
    w->frameDirty = false;
    SendMessageA(hwnd, WM_NCPAINT, 1, 0);
    if (!(w = Find(hwnd))) return nullptr;
  }
  Region update = w->update;
  bool erase = w->erase;
  w->update = Region();
  w->erase = w->internalPaint = false;
  RepaintWhatThisPaintCovers(w, update, frame);
  Region limit = update;
  RECT c = ClientRectOnSurface(w);
  limit.Offset(c.left, c.top);
  HDC dc = MakeDC(w, true, &limit);
  if (!dc) return nullptr;
  *ps = PAINTSTRUCT();
  ps->hdc = dc;
  ps->rcPaint = update.Empty() ? RECT{} : update.Bounds();
  w->inPaint = true;
  if (erase) ps->fErase = SendMessageA(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) ? FALSE : TRUE;
  return dc;
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps) {
  if (Wnd* w = Find(hwnd)) w->inPaint = false;
  if (ps && ps->hdc) DeleteDC(ps->hdc);
  return TRUE;
}

HDC GetWindowDC(HWND hwnd) { return GetDCEx(hwnd, nullptr, DCX_WINDOW); }

HDC GetDCEx(HWND hwnd, HRGN clip, DWORD flags) {
  if (!hwnd) return GetDC(nullptr);
  Wnd* w = Need(hwnd);
  if (!w) return nullptr;
  if (w == S().desktop.get()) return GetDC(nullptr);
  std::optional<Region> limit;
  if (clip && (flags & (DCX_INTERSECTRGN | DCX_EXCLUDERGN))) {
    // The region is in screen coordinates; the surface's are the top-level window's.
    Region r = RegionArg(clip);
    Wnd* top = TopOf(w);
    r.Offset(-top->rect.left, -top->rect.top);
    if (flags & DCX_INTERSECTRGN) {
      limit = r;
    } else {
      Region all(WindowRectOnSurface(w));
      all.Combine(r, RGN_DIFF);
      limit = all;
    }
  }
  return MakeDC(w, !(flags & DCX_WINDOW), limit ? &*limit : nullptr);
}

HWND WindowFromDC(HDC dc) {
  auto* w = dynamic_cast<WindowDC*>(LiveDC(dc));
  return w ? w->Window() : nullptr;
}

BOOL LockWindowUpdate(HWND) { return TRUE; }

BOOL ScrollWindow(HWND hwnd, int, int, const RECT*, const RECT*) {
  // Nothing is copied: the window paints the scrolled content again.
  return InvalidateRect(hwnd, nullptr, TRUE);
}

HBRUSH GetSysColorBrush(int index) {
  static HBRUSH brushes[COLOR_MENUBAR + 1]{};
  if (index < 0 || index > COLOR_MENUBAR) return nullptr;
  if (!brushes[index]) brushes[index] = CreateSolidBrush(GetSysColor(index));
  return brushes[index];
}

}  // namespace qf
