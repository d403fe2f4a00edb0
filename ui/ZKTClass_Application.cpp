// The library's application object.
#include "platform/kernel/SystemInfo.h"
#include "platform/rtl/FileNames.h"
#include "platform/rtl/StrUtils.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Screen.h"
#include "ui/ZKTClass.h"
#include "ui/ZKTMessages.h"

using namespace qf;

namespace {
// Pool slot n uses ID kFirstPoolId + n, so the 250 slots cover 0xFD01 to 0xFDFA and a returned ID
// of 0 can never be a real slot.
constexpr std::uint16_t kFirstPoolId = 0xFD01;
constexpr std::size_t kPoolSlots = 250;

// The pointer is a function-local static, so it is null before first use, and
// ZKTFinalizeApplication can reset it so that a later ZKTApplication call makes a fresh object.
TZKTApplication*& Instance() {
  static TZKTApplication* instance = nullptr;
  return instance;
}

}  // namespace

bool ZKTThemesActive() { return false; }

TZKTApplication& ZKTApplication() {
  // Made on first use and kept until the program ends it: its timers and
  // windows must not outlive the windowing layer in static destruction.
  if (Instance() == nullptr) Instance() = new TZKTApplication(nullptr);
  return *Instance();
}

void ZKTFinalizeApplication() {
  delete Instance();
  Instance() = nullptr;
}

TZKTApplication::TZKTApplication(TComponent* owner)
    : TComponent(owner),
      iniCtrl_(std::make_unique<TZKTIniCtrl>(nullptr)),
      timerPool_(std::make_unique<TZKTTimerPool>(nullptr)) {
  // SetMinInterval acts only while the pool is loading or designing, so the loading flag is raised
  // around it; without it the pool would keep its 1000 ms minimum.
  timerPool_->SetComponentStateItem(csLoading, true);
  timerPool_->SetMinInterval(50);
  timerPool_->SetComponentStateItem(csLoading, false);
  std::string program = GetModuleFileName();
  logFileName_ = ChangeFileExt(program, ".LOG");
  // One running copy holds the lock named after the program file.
  if (!ComponentState().Contains(csDesigning))
    lock_ = std::make_unique<TInstanceLock>(ExtractFileName(UpperCase(program)));
}

TZKTApplication::~TZKTApplication() = default;

void TZKTApplication::SetEditMode(std::uint8_t value) {
  if (value == editMode_) return;
  editMode_ = value;
  if (OnEditModeChange) OnEditModeChange(this);
}

// A blank name falls back to the program name with .LOG, and a name without an extension gets
// .LOG; unless the prefix is ppFixed, only the file name is kept and put under ZKTGetSpecialPath's
// folder, so "trace" with ppProgram becomes that folder plus "trace.LOG".
void TZKTApplication::SetLogFileName(const std::string& name) {
  std::string file = Trim(name).empty() ? ChangeFileExt(GetModuleFileName(), ".LOG") : name;
  if (ExtractFileExt(file).empty()) file += ".LOG";
  if (LogPathPrefix != ppFixed) file = ZKTGetSpecialPath(LogPathPrefix, true) + ExtractFileName(file);
  logFileName_ = file;
}

bool TZKTApplication::GetUseXP() const { return useXP_ && ZKTThemesActive(); }

// Turning the flag on is refused while themes are inactive; turning it off stores false, and the
// redraw below runs only when themes are active and the object is not designing.
void TZKTApplication::SetUseXP(bool value) {
  if (value == useXP_) return;
  if (value && !ZKTThemesActive()) return;
  useXP_ = value;
  if (ComponentState().Contains(csDesigning) || !ZKTThemesActive()) return;
  // Themes came or went: every form and windowed control redraws.
  SendMessageA(Application().Handle(), WM_THEMECHANGED, 0, 0);
  // Each visible form first broadcasts CM_ZKTTHEMECHANGED to its controls, then sends
  // WM_THEMECHANGED to every windowed control in its tab order that has a handle, and finally to
  // the form itself.
  for (int i = 0; i < Screen().FormCount(); ++i) {
    TCustomForm* form = Screen().Forms(i);
    if (!form->Visible()) continue;
    TMessage broadcast{CM_ZKTTHEMECHANGED, 0, 0, 0};
    form->Broadcast(broadcast);
    std::vector<TWinControl*> windows;
    form->GetTabOrderList(windows);
    for (TWinControl* window : windows)
      if (window->HandleAllocated()) window->Perform(WM_THEMECHANGED, 0, 0);
    form->Perform(WM_THEMECHANGED, 0, 0);
  }
}

void TZKTApplication::RefreshThemeState() { useXP_ = ZKTThemesActive(); }

// The first free slot wins, so with slots 0 and 1 taken the new ID is 0xFD03; a slot is marked
// only after the pool accepts the timer, so an interval the pool rejects leaves the slot free.
std::uint16_t TZKTApplication::AddTimer(TZKTTimerInterval interval, TNotifyEvent callback) {
  for (std::size_t n = 0; n < kPoolSlots; ++n) {
    if (slots_[n]) continue;
    auto id = static_cast<std::uint16_t>(kFirstPoolId + n);
    timerPool_->AddTimer(id, interval, std::move(callback));
    slots_[n] = true;
    return id;
  }
  return 0;
}

void TZKTApplication::RemoveTimer(std::uint16_t id) {
  // IDs outside the pool range are ignored, which keeps id - kFirstPoolId within 0..249.
  if (id < kFirstPoolId || id >= kFirstPoolId + kPoolSlots) return;
  timerPool_->RemoveTimer(id);
  slots_[id - kFirstPoolId] = false;
}

TZKTTimerItem* TZKTApplication::GetTimerItem(std::uint16_t id) const {
  int index = timerPool_->FindItem(id);
  return index < 0 ? nullptr : timerPool_->Item(index);
}

// The cached bitmap is repainted in place for a new colour; pixels where exactly one of x and y is
// odd, such as (1,0) and (0,1), take the colour, so 32 of the 64 pixels are coloured.
TBitmap* TZKTApplication::GetDitherBitmap(TColor color) {
  if (ditherBitmap_ && color == ditherColor_) return ditherBitmap_.get();
  if (!ditherBitmap_) {
    ditherBitmap_ = std::make_unique<TBitmap>();
    ditherBitmap_->SetSize(8, 8);
  }
  TCanvas& canvas = ditherBitmap_->Canvas();
  canvas.Brush().SetColor(clWhite);
  canvas.Brush().SetStyle(bsSolid);
  canvas.FillRect(Rect(0, 0, 8, 8));
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      if ((x % 2 == 0) != (y % 2 == 0)) canvas.SetPixels(x, y, color);
  ditherColor_ = color;
  return ditherBitmap_.get();
}
