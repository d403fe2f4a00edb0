/*
 * Registers the caret's enums and its stream properties, then implements the caret over the system
 * caret of its owner's window. Construction records the system blink time, and its value, clamped
 * to 16 bits, becomes the starting BlinkRate. Show creates the system caret once, lazily, and sets
 * the blink rate. Hide and DestroyCaret put the saved time back. A csBitmap caret uses a picture
 * that is the bitmap itself or a tiled or stretched copy, and the copy lives until DestroyCaret.
 */
#include "ui/ZKTCaret.h"

#include "platform/rtl/PropertyTable.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Graphics.h"

QF_REGISTER_ENUM(TZKTCaretStyles, "csDefault", "csBlock", "csUnder", "csOver", "csBitmap", "csUnderBlock");
QF_REGISTER_ENUM(TZKTCaretBitmap, "cbBmpSize", "cbTile", "cbStretch");

QF_REGISTER_CLASS(TZKTCaret, TZKTObject) {
  using C = TZKTCaret;
  t.Int("BlinkRate", &C::BlinkRate, &C::SetBlinkRate);
  t.Enum("Style", &C::Style, &C::SetStyle).Default(csDefault);
  t.Int("Width", &C::Width, &C::SetWidth).Default(2);
  t.Int("Height", &C::Height, &C::SetHeight).Default(10);
  t.Int("ImageIndex", &C::ImageIndex, &C::SetImageIndex).Default(0);
  t.Int("ListIndex", &C::ListIndex, &C::SetListIndex).Default(0);
  t.Enum("CaretBmpMode", &C::CaretBmpMode, &C::SetCaretBmpMode).Default(cbBmpSize);
  // Streams the picture only when one exists, because calling Bitmap() would create an empty one.
  t.Object("Bitmap", [](C& c) -> qf::TPersistent* { return c.HasBitmap() ? &c.Bitmap() : nullptr; });
}

using namespace qf;

TZKTCaret::TZKTCaret(TWinControl* owner)
    : owner_(owner),
      savedBlinkTime_(GetCaretBlinkTime()),
      blinkRate_(static_cast<Word>(savedBlinkTime_ > 0xFFFF ? 0xFFFF : savedBlinkTime_)) {}

TZKTCaret::~TZKTCaret() {
  if (created_) DestroyCaret();
}

void TZKTCaret::SetWord(int index, Word v) {
  // Indexes outside wiWidth..wiLineHeight (0..4) are ignored.
  if (index < 0 || index > wiLineHeight) return;
  SetField(words_[index], v);
}

TBitmap& TZKTCaret::Bitmap() {
  if (!bitmap_) bitmap_ = std::make_unique<TBitmap>();
  return *bitmap_;
}

void TZKTCaret::SetBitmap(const TBitmap* v) {
  Bitmap().Assign(v);
  Change();
}

HWND TZKTCaret::OwnerWindow() const { return owner_ && owner_->HandleAllocated() ? owner_->Handle() : nullptr; }

SIZE TZKTCaret::CaretSize() const {
  switch (style_) {
    // A csBitmap caret gets 0x0 here, and CreateCaret sizes its fallback line itself.
    case csDefault: return SIZE{1, LineHeight()};
    case csBlock:
    case csUnderBlock: return SIZE{Width(), Height()};
    case csUnder:
    case csOver: return SIZE{Width(), 1};
    case csBitmap: break;
  }
  return SIZE{0, 0};
}

HBITMAP TZKTCaret::BuildCaretBitmap() {
  if (!bitmap_ || bitmap_->Empty()) return nullptr;
  // In this mode the caret uses the bitmap's own handle, and no copy is made.
  if (bmpMode_ == cbBmpSize) return bitmap_->Handle();
  caretBitmap_ = std::make_unique<TBitmap>();
  caretBitmap_->SetSize(Width(), Height());
  TCanvas& canvas = caretBitmap_->Canvas();
  if (bmpMode_ == cbStretch) {
    canvas.StretchDraw(TRect{0, 0, Width(), Height()}, bitmap_.get());
  } else {
    const int w = bitmap_->Width(), h = bitmap_->Height();
    // Tiles step by the bitmap's size and overhang is clipped: a 2x10 caret with a 4x4 bitmap
    // draws at y=0, 4 and 8.
    for (int y = 0; y < Height(); y += h)
      for (int x = 0; x < Width(); x += w) canvas.Draw(x, y, bitmap_.get());
  }
  return caretBitmap_->Handle();
}

void TZKTCaret::CreateCaret(HWND window) {
  if (style_ == csBitmap) {
    HBITMAP picture = BuildCaretBitmap();
    if (picture) {
      qf::CreateCaret(window, picture, 0, 0);
      created_ = true;
      return;
    }
  }
  // A bitmap caret without a picture falls back to a plain line.
  SIZE size = style_ == csBitmap ? SIZE{1, LineHeight()} : CaretSize();
  qf::CreateCaret(window, nullptr, size.cx, size.cy);
  created_ = true;
}

void TZKTCaret::Show() {
  if (!enabled_) return;
  if (owner_ && owner_->ComponentState().Contains(csDesigning)) return;
  HWND window = OwnerWindow();
  if (!window) return;
  shown_ = true;
  // The caret is created only on the first Show, and later calls only reset the blink rate and
  // show it.
  if (!created_) CreateCaret(window);
  SetCaretBlinkTime(blinkRate_);
  ShowCaret(window);
}

void TZKTCaret::Hide() {
  shown_ = false;
  HideCaret(OwnerWindow());
  SetCaretBlinkTime(savedBlinkTime_);
}

void TZKTCaret::DestroyCaret() {
  // The system caret is destroyed only while the owner has a window, but the flags and the copied
  // picture are always reset.
  if (created_ && OwnerWindow()) qf::DestroyCaret();
  created_ = false;
  shown_ = false;
  SetCaretBlinkTime(savedBlinkTime_);
  caretBitmap_.reset();
}

void TZKTCaret::Assign(const TPersistent* source) {
  const auto* other = dynamic_cast<const TZKTCaret*>(source);
  if (!other) {
    TZKTObject::Assign(source);
    return;
  }
  BeginUpdate();
  blinkRate_ = other->blinkRate_;
  // ImageIndex, ListIndex, line height, bitmap mode and picture are not copied.
  words_[wiWidth] = other->words_[wiWidth];
  words_[wiHeight] = other->words_[wiHeight];
  style_ = other->style_;
  EndUpdate(true);
}
