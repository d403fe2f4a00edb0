// The headless backend: windows in memory, a clock moved by the caller.
#include "platform/user/HeadlessBackend.h"

#include <algorithm>
#include <chrono>

#include "platform/gdi/Dib.h"
#include "platform/gdi/ScreenDevice.h"
#include "platform/rtl/Exceptions.h"

namespace qf {

namespace {
// An empty `a` (zero or negative width or height) yields `b` unchanged. For example, {0,0,5,5}
// with {3,3,8,9} gives {0,0,8,9}.
RECT Union(const RECT& a, const RECT& b) {
  if (a.right <= a.left || a.bottom <= a.top) return b;
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}
}  // namespace

HeadlessBackend::HeadlessBackend(bool realTime) : realTime_(realTime), screen_{kScreenWidth, kScreenHeight} {}

// Creates the entry or overwrites an existing one. The other setters ignore handles they do not
// know.
void HeadlessBackend::CreateTopLevel(HWND top, const TopLevelInfo& info) { tops_[top].info = info; }
void HeadlessBackend::DestroyTopLevel(HWND top) { tops_.erase(top); }

void HeadlessBackend::ShowTopLevel(HWND top, bool show, bool) {
  if (auto it = tops_.find(top); it != tops_.end()) it->second.shown = show;
}

void HeadlessBackend::MoveTopLevel(HWND top, const RECT& rect) {
  if (auto it = tops_.find(top); it != tops_.end()) it->second.info.rect = rect;
}

void HeadlessBackend::SetTitle(HWND top, const std::string& title) {
  if (auto it = tops_.find(top); it != tops_.end()) it->second.info.title = title;
}

void HeadlessBackend::SetEnabled(HWND top, bool enabled) {
  if (auto it = tops_.find(top); it != tops_.end()) it->second.enabled = enabled;
}

// Dirty areas grow into one bounding box until TakeDirty resets it.
void HeadlessBackend::SurfaceChanged(HWND top, const RECT& dirty) {
  if (auto it = tops_.find(top); it != tops_.end()) it->second.dirty = Union(it->second.dirty, dirty);
}

void HeadlessBackend::SetCursorShape(HWND top, std::uintptr_t shape) {
  if (auto it = tops_.find(top); it != tops_.end()) it->second.cursor = shape;
}

// Only the picture's size is kept, with 0 x 0 meaning none.
void HeadlessBackend::SetIcon(HWND top, const Dib* picture) {
  if (auto it = tops_.find(top); it != tops_.end())
    it->second.icon = picture ? SIZE{picture->Width(), picture->Height()} : SIZE{};
}

const HeadlessBackend::TopLevel* HeadlessBackend::Find(HWND top) const {
  auto it = tops_.find(top);
  return it == tops_.end() ? nullptr : &it->second;
}

// Returns the accumulated box and empties it. An unknown handle gives an empty rectangle.
RECT HeadlessBackend::TakeDirty(HWND top) {
  auto it = tops_.find(top);
  if (it == tops_.end()) return {};
  RECT r = it->second.dirty;
  it->second.dirty = {};
  return r;
}

void HeadlessBackend::Pump() {
  if (!pumpHook_) return;
  // A copy: the hook may replace itself.
  std::function<void(int)> hook = pumpHook_;
  // The counter rises before the call, so the first look gets 1.
  hook(++pumps_);
}

// Checked in order: a Wake already pending, the idle hook, then a real-time sleep, a virtual clock
// jump, or a bounded real wait. Both a wake and an idle hook that acted reset `jumped_`.
void HeadlessBackend::Wait(std::optional<std::uint64_t> deadline) {
  {
    std::lock_guard lock(mutex_);
    if (woken_) {
      woken_ = false;
      jumped_ = 0;
      return;
    }
  }
  if (idleHook_ && idleHook_()) {
    jumped_ = 0;
    return;
  }
  if (deadline && realTime_) {
    std::unique_lock lock(mutex_);
    std::uint64_t now = steady_.NowMs();
    if (*deadline > now) wake_.wait_for(lock, std::chrono::milliseconds(*deadline - now), [&] { return woken_; });
    woken_ = false;
    return;
  }
  if (deadline) {
    std::uint64_t now = clock_.NowMs();
    // A deadline at or before now returns without touching the clock. With the default 600000 ms
    // limit and a 1000 ms timer firing alone, the 601st jump makes `jumped_` 601000 and throws.
    if (*deadline > now) {
      jumped_ += *deadline - now;
      if (jumped_ > stallVirtualMs_)
        throw Exception("The message loop ran only on timers for too long with no input (headless)");
      clock_.Set(*deadline);
    }
    return;
  }
  std::unique_lock lock(mutex_);
  if (!wake_.wait_for(lock, std::chrono::milliseconds(stallRealMs_), [&] { return woken_; }))
    throw Exception("The message loop waits for input that cannot come (headless: no timer, no post)");
  woken_ = false;
  jumped_ = 0;
}

// `woken_` is set under the lock, so a Wait between its check and its sleep cannot miss the
// signal.
void HeadlessBackend::Wake() {
  {
    std::lock_guard lock(mutex_);
    woken_ = true;
  }
  wake_.notify_one();
}

bool HeadlessBackend::SetClipboardText(const std::string& text) {
  clipboard_ = text;
  hasClipboard_ = true;
  return true;
}

bool HeadlessBackend::GetClipboardText(std::string& text) {
  if (!hasClipboard_) return false;
  text = clipboard_;
  return true;
}

// Null when the current backend is of another type.
HeadlessBackend* CurrentHeadless() { return dynamic_cast<HeadlessBackend*>(&CurrentBackend()); }

}  // namespace qf
