#pragma once
// The caret of the library's self-drawn edit: its look (a line, a block, an
// underline or a picture) and its blink rate, and the system caret it drives
// on the owner's window. The system blink time in force when the object was
// made is put back whenever the caret hides or goes away, so that other
// windows keep their own rate.
#include <cstdint>
#include <memory>

#include "platform/user/Windows.h"
#include "ui/ZKTObject.h"

namespace qf {
class TBitmap;
class TWinControl;
}  // namespace qf

enum TZKTCaretStyles { csDefault, csBlock, csUnder, csOver, csBitmap, csUnderBlock };
enum TZKTCaretBitmap { cbBmpSize, cbTile, cbStretch };

class TZKTCaret : public TZKTObject {
 public:
  using Word = std::uint16_t;

  explicit TZKTCaret(qf::TWinControl* owner = nullptr);
  ~TZKTCaret() override;
  TZKTCaret(const TZKTCaret&) = delete;
  TZKTCaret& operator=(const TZKTCaret&) = delete;

  Word BlinkRate() const { return blinkRate_; }
  void SetBlinkRate(Word v) { SetField(blinkRate_, v); }
  TZKTCaretStyles Style() const { return style_; }
  void SetStyle(TZKTCaretStyles v) { SetField(style_, v); }
  TZKTCaretBitmap CaretBmpMode() const { return bmpMode_; }
  void SetCaretBmpMode(TZKTCaretBitmap v) { SetField(bmpMode_, v); }

  // Width, Height, ImageIndex, ListIndex and the line height share one
  // indexed setter.
  enum WordIndex { wiWidth, wiHeight, wiImageIndex, wiListIndex, wiLineHeight };
  Word GetWord(int index) const { return words_[index]; }
  void SetWord(int index, Word v);
  Word Width() const { return words_[wiWidth]; }
  void SetWidth(Word v) { SetWord(wiWidth, v); }
  Word Height() const { return words_[wiHeight]; }
  void SetHeight(Word v) { SetWord(wiHeight, v); }
  Word ImageIndex() const { return words_[wiImageIndex]; }
  void SetImageIndex(Word v) { SetWord(wiImageIndex, v); }
  Word ListIndex() const { return words_[wiListIndex]; }
  void SetListIndex(Word v) { SetWord(wiListIndex, v); }
  // The height of a csDefault caret; the edit sets it from its text height.
  Word LineHeight() const { return words_[wiLineHeight]; }
  void SetLineHeight(Word v) { SetWord(wiLineHeight, v); }

  // The caret picture, created on first use; assigning copies the picture.
  qf::TBitmap& Bitmap();
  void SetBitmap(const qf::TBitmap* v);
  bool HasBitmap() const { return bitmap_ != nullptr; }

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool v) { enabled_ = v; }
  bool Created() const { return created_; }
  bool Shown() const { return shown_; }
  // The blink time the system had when this object was made.
  qf::UINT SavedBlinkTime() const { return savedBlinkTime_; }

  // Creates the system caret on the owner's window (on first use) and shows
  // it blinking at BlinkRate.
  void Show();
  // Hides it and puts the saved blink time back.
  void Hide();
  // Destroys the system caret (and puts the saved blink time back).
  void DestroyCaret();
  // The system caret's width and height for the current style.
  qf::SIZE CaretSize() const;

  // Copies BlinkRate, Width, Height and Style of another caret.
  void Assign(const qf::TPersistent* source) override;

 private:
  qf::HWND OwnerWindow() const;
  void CreateCaret(qf::HWND window);
  // The picture of a csBitmap caret: the bitmap itself, tiled or stretched.
  qf::HBITMAP BuildCaretBitmap();

  qf::TWinControl* owner_;
  qf::UINT savedBlinkTime_;
  Word blinkRate_;
  TZKTCaretStyles style_ = csDefault;
  TZKTCaretBitmap bmpMode_ = cbBmpSize;
  Word words_[5] = {2, 10, 0, 0, 0};
  std::unique_ptr<qf::TBitmap> bitmap_;
  std::unique_ptr<qf::TBitmap> caretBitmap_;
  bool enabled_ = true, created_ = false, shown_ = false;
};
