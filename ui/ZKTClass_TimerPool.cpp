// The timer pool, its items and the pooled timer.
#include <algorithm>

#include "platform/rtl/Format.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/TypeInfo.h"
#include "platform/vcl/WindowClasses.h"
#include "ui/ZKTClass.h"

using namespace qf;

namespace {
// The one window-timer ID the pool sets; PoolWndProc ignores WM_TIMER carrying any other ID.
constexpr UINT_PTR kPoolTimerId = 1;
constexpr const char* kIntervalError = "Interval not compatible with MinInterval property!";
constexpr const char* kNoTimers = "Not enough timers available";
}  // namespace

// Ticks start from the default 1000 ms interval; with MinInterval 50 that is 20. The max calls
// keep the result at least 1, even for a zero minimum.
TZKTTimerItem::TZKTTimerItem(TZKTTimerPool* pool, std::uint16_t id) : pool_(pool), id_(id) {
  if (pool == nullptr) throw EInvalidOperation(ClassNameOf(*this) + ": Invalid Owner or List");
  ticks_ = std::max(1, interval_ / std::max<int>(1, pool->MinInterval()));
}

// Limit 0 marks an item that has used up its fires, so it cannot be enabled again; any actual
// change of state restarts the count.
void TZKTTimerItem::SetEnabled(bool value) {
  if (value && Limit == 0) return;
  if (value != enabled_) count_ = 0;
  enabled_ = value;
}

// A zero interval means one pool tick, and a value that is not a multiple of the minimum is
// ignored: with a 50 ms minimum, 120 leaves the item unchanged, while 150 gives 3 ticks.
void TZKTTimerItem::SetInterval(TZKTTimerInterval value) {
  int min = std::max<int>(1, pool_->MinInterval());
  if (value == 0) value = static_cast<TZKTTimerInterval>(min);
  if (value == interval_ || value % min != 0) return;
  interval_ = value;
  ticks_ = value / min;
  count_ = 0;
}

void TZKTTimerItem::Fire() {
  if (!enabled_) return;
  count_ = count_ == INT32_MAX ? 0 : count_ + 1;
  // The count of this fire, even when reaching the limit resets it.
  int fired = count_;
  // With Limit 3, the third fire disables the item, which resets count_ to 0, yet OnTimer still
  // receives 3 as the count.
  if (Limit >= 0 && count_ >= Limit) SetEnabled(false);
  // An item's own Callback takes precedence, and only items without one reach the pool's OnTimer
  // with their ID and count.
  if (Callback)
    Callback(pool_);
  else if (pool_->OnTimer)
    pool_->OnTimer(pool_, id_, fired);
}

TZKTTimerPool::TZKTTimerPool(TComponent* owner) : TZKTCustomComponent(owner) {}

TZKTTimerPool::~TZKTTimerPool() {
  StopTimer();
  items_.clear();
  if (window_ != nullptr) DestroyWindow(window_);
}

// The pool is read back from the window's user data; a WM_TIMER arriving while that is null goes
// to default processing.
LRESULT TZKTTimerPool::PoolWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* pool = reinterpret_cast<TZKTTimerPool*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
  if (msg == WM_TIMER && pool != nullptr) {
    if (wParam == kPoolTimerId) pool->Tick();
    return 0;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

void TZKTTimerPool::StopTimer() {
  if (window_ != nullptr && active_) KillTimer(window_, kPoolTimerId);
  active_ = false;
}

// The message window is made on first start and again if it has been destroyed. No window timer is
// set while no item is enabled. The counter starts at 1, so an item of 3 ticks fires on the third
// tick after the start.
void TZKTTimerPool::StartTimer(bool activate) {
  if (ComponentState().Contains(csDesigning)) return;
  if (window_ == nullptr || !IsWindow(window_)) {
    window_ = CreateMessageWindow("TZKTTimerPool", &TZKTTimerPool::PoolWndProc, this);
    if (window_ == nullptr) throw EOutOfResources(kNoTimers);
  }
  StopTimer();
  if (!activate || ActiveCount() == 0) return;
  if (SetTimer(window_, kPoolTimerId, minInterval_, nullptr) == 0) throw EOutOfResources(kNoTimers);
  tickCounter_ = 1;
  active_ = true;
}

// With a 50 ms minimum, 100 is accepted while 25 and 75 raise. Because StartTimer resets the tick
// counter, adding a timer also restarts the phase of every existing item.
int TZKTTimerPool::AddTimer(std::uint16_t id, TZKTTimerInterval interval, TNotifyEvent callback) {
  if (FindItem(id) >= 0) throw Exception(Format(SListIndexError, {static_cast<int>(id)}));
  int min = std::max<int>(1, minInterval_);
  if (interval < min || interval % min != 0) throw Exception(kIntervalError);
  auto item = std::make_unique<TZKTTimerItem>(this, id);
  item->SetInterval(interval);
  item->Callback = std::move(callback);
  items_.push_back(std::move(item));
  StartTimer(true);
  return Count() - 1;
}

// While removing_ is set, Tick returns at once; the item is disabled and its callback dropped
// before erase destroys it. The window timer stops only when no item remains, so remaining
// disabled items keep it running.
void TZKTTimerPool::RemoveTimer(std::uint16_t id) {
  int index = FindItem(id);
  if (index < 0) return;
  removing_ = true;
  TZKTTimerItem* item = items_[static_cast<std::size_t>(index)].get();
  item->SetEnabled(false);
  item->Callback = nullptr;
  items_.erase(items_.begin() + index);
  removing_ = false;
  if (items_.empty()) StopTimer();
}

int TZKTTimerPool::FindItem(std::uint16_t id) const {
  for (std::size_t i = 0; i < items_.size(); ++i)
    if (items_[i]->ID() == id) return static_cast<int>(i);
  return -1;
}

TZKTTimerItem* TZKTTimerPool::Item(int index) const {
  if (index < 0 || index >= Count()) RaiseListIndexError(index);
  return items_[static_cast<std::size_t>(index)].get();
}

int TZKTTimerPool::ActiveCount() const {
  return static_cast<int>(std::count_if(items_.begin(), items_.end(), [](const auto& i) { return i->Enabled(); }));
}

// Removal goes by ID from the back, so each call finds its item again.
void TZKTTimerPool::Clear() {
  while (!items_.empty()) RemoveTimer(items_.back()->ID());
}

void TZKTTimerPool::SetMinInterval(TZKTTimerInterval value) {
  if (!ComponentState().Contains(csLoading) && !ComponentState().Contains(csDesigning)) return;
  if (value == 0) return;  // every item's tick count divides by it
  minInterval_ = value;
}

// inTick_ stops a nested tick, for example one started by a callback that pumps messages, and the
// ScopeExit clears it even when a callback throws.
void TZKTTimerPool::Tick() {
  if (inTick_ || removing_) return;
  inTick_ = true;
  qf::ScopeExit done([this] { inTick_ = false; });
  // A callback may remove its own or another item: walk the IDs as they
  // were and look each one up again before firing it.
  std::vector<std::uint16_t> ids;
  for (const auto& item : items_) ids.push_back(item->ID());
  for (std::uint16_t id : ids) {
    int index = FindItem(id);
    if (index < 0) continue;
    TZKTTimerItem* item = items_[static_cast<std::size_t>(index)].get();
    // An item of 4 ticks fires at counter values 4, 8, 12 and so on.
    if (item->Enabled() && tickCounter_ % static_cast<std::uint32_t>(item->Ticks()) == 0) item->Fire();
  }
  // After UINT32_MAX the counter wraps to 0, which every tick count divides, so every enabled item
  // fires on that tick.
  tickCounter_ = tickCounter_ == UINT32_MAX ? 0 : tickCounter_ + 1;
}

// For the pool the interval is rounded up to 50 ms steps: 120 becomes 150 and 100 stays 100, while
// 65535 would round to 65550 and is capped at 65500.
TZKTTimer::TZKTTimer(TZKTTimerInterval interval, bool usePool, bool enabled, TNotifyEvent onTimer)
    : OnTimer(std::move(onTimer)), usePool_(usePool) {
  if (usePool) {
    int rounded = (interval + 49) / 50 * 50;
    if (rounded > UINT16_MAX) rounded = UINT16_MAX / 50 * 50;  // the largest interval the pool can keep
    // The pool item's callback holds this object, which is why the destructor detaches and removes
    // it.
    poolId_ = ZKTApplication().AddTimer(static_cast<TZKTTimerInterval>(rounded), [this](TObject* s) { Tick(s); });
    if (poolId_ == 0) throw EOutOfResources(kNoTimers);
    // A new pool item starts enabled, so the requested state is applied here.
    ZKTApplication().GetTimerItem(poolId_)->SetEnabled(enabled);
    return;
  }
  timer_ = std::make_unique<TTimer>(nullptr);
  timer_->SetEnabled(enabled);
  timer_->SetInterval(interval);
  timer_->OnTimer = [this](TObject* s) { Tick(s); };
}

// The item is disabled and its callback cleared before removal, so the pool holds no call into
// this object.
TZKTTimer::~TZKTTimer() {
  if (poolId_ != 0) {
    if (TZKTTimerItem* item = ZKTApplication().GetTimerItem(poolId_)) {
      item->SetEnabled(false);
      item->Callback = nullptr;
    }
    ZKTApplication().RemoveTimer(poolId_);
  }
}

void TZKTTimer::Tick(TObject*) {
  if (OnTimer) OnTimer(this);
}

// A missing pool item reads as disabled.
bool TZKTTimer::Enabled() const {
  if (timer_) return timer_->Enabled();
  TZKTTimerItem* item = ZKTApplication().GetTimerItem(poolId_);
  return item != nullptr && item->Enabled();
}

// Disabling leaves the pool's window timer running; it stops only on a restart with nothing
// enabled, or when the pool empties.
void TZKTTimer::SetEnabled(bool value) {
  if (timer_) return timer_->SetEnabled(value);
  if (TZKTTimerItem* item = ZKTApplication().GetTimerItem(poolId_)) {
    item->SetEnabled(value);
    // A pool whose only items were off has no window timer running.
    if (value && !ZKTApplication().TimerPool().Active()) ZKTApplication().TimerPool().StartTimer(true);
  }
}

// A missing pool item reads as interval 0.
TZKTTimerInterval TZKTTimer::Interval() const {
  if (timer_) return static_cast<TZKTTimerInterval>(timer_->Interval());
  TZKTTimerItem* item = ZKTApplication().GetTimerItem(poolId_);
  return item != nullptr ? item->Interval() : 0;
}

// Unlike the constructor, this does not round: a pooled value that is not a multiple of 50, such
// as 120, is ignored by the item.
void TZKTTimer::SetInterval(TZKTTimerInterval value) {
  if (timer_) return timer_->SetInterval(value);
  if (TZKTTimerItem* item = ZKTApplication().GetTimerItem(poolId_)) item->SetInterval(value);
}
