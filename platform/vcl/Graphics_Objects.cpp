// Fonts, pens and brushes: each owns its GDI object and makes a new one
// after a change.
#include <cmath>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/PropertyTable.h"
#include "platform/vcl/Graphics.h"

namespace qf {

void TGraphicsObject::Changed() {
  // Without a handler, a change notifies no one.
  if (OnChange) OnChange(this);
}

// ---- TFont ----

TFont::TFont() = default;

TFont::~TFont() { Invalidate(); }

void TFont::Invalidate() {
  // Deleting the handle is enough. Handle() builds a new one from the current fields on its next
  // call.
  if (handle_) DeleteObject(handle_);
  handle_ = nullptr;
}

void TFont::Assign(const TPersistent* source) {
  if (auto* other = dynamic_cast<const TFont*>(source)) {
    name_ = other->name_;
    height_ = other->height_;
    style_ = other->style_;
    charset_ = other->charset_;
    pitch_ = other->pitch_;
    color_ = other->color_;
    orientation_ = other->orientation_;
    quality_ = other->quality_;
    outPrecision_ = other->outPrecision_;
    // After copying every field, the handle is dropped so the next Handle() reflects the copy.
    Invalidate();
    Changed();
    return;
  }
  TGraphicsObject::Assign(source);
}

#define QF_FONT_SETTER(Name, field, Type) \
  void TFont::Set##Name(Type value) {     \
    if (field == value) return;           \
    field = value;                        \
    Invalidate();                         \
    Changed();                            \
  }
QF_FONT_SETTER(Name, name_, const std::string&)
QF_FONT_SETTER(Height, height_, int)
QF_FONT_SETTER(Style, style_, TFontStyles)
QF_FONT_SETTER(Charset, charset_, BYTE)
QF_FONT_SETTER(Pitch, pitch_, TFontPitch)
QF_FONT_SETTER(Orientation, orientation_, int)
#undef QF_FONT_SETTER

void TFont::SetColor(TColor color) {
  if (color_ == color) return;
  color_ = color;
  Changed();  // the colour is the canvas's text colour, not part of the GDI font
}

int TFont::Size() const {
  // Delphi: -MulDiv(Height, 72, PixelsPerInch).
  return -static_cast<int>(std::lround(static_cast<double>(height_) * 72 / PixelsPerInch));
}

void TFont::SetSize(int size) {
  // For example, size 12 at 96 pixels per inch gives height -16.
  SetHeight(-static_cast<int>(std::lround(static_cast<double>(size) * PixelsPerInch / 72)));
}

LOGFONTW TFont::LogFont() const {
  LOGFONTW lf{};
  lf.lfHeight = height_;
  // The escapement and orientation both take orientation_. The face name is cut to LF_FACESIZE-1
  // characters, so the zeroed structure keeps its closing null.
  lf.lfEscapement = lf.lfOrientation = orientation_;
  lf.lfWeight = style_.Contains(fsBold) ? FW_BOLD : FW_NORMAL;
  lf.lfItalic = style_.Contains(fsItalic);
  lf.lfUnderline = style_.Contains(fsUnderline);
  lf.lfStrikeOut = style_.Contains(fsStrikeOut);
  lf.lfCharSet = charset_;
  lf.lfOutPrecision = outPrecision_;
  lf.lfQuality = quality_;
  lf.lfPitchAndFamily = pitch_ == fpFixed ? FIXED_PITCH : pitch_ == fpVariable ? VARIABLE_PITCH : DEFAULT_PITCH;
  std::u16string face = AnsiToWide(name_);
  for (std::size_t i = 0; i < face.size() && i < LF_FACESIZE - 1; ++i) lf.lfFaceName[i] = face[i];
  return lf;
}

void TFont::SetLogFont(const LOGFONTW& lf) {
  std::u16string face;
  for (int i = 0; i < LF_FACESIZE && lf.lfFaceName[i]; ++i) face.push_back(lf.lfFaceName[i]);
  name_ = WideToAnsi(face);
  height_ = lf.lfHeight;
  orientation_ = lf.lfEscapement;
  style_ = TFontStyles();
  // Only FW_BOLD or heavier counts as bold, so FW_SEMIBOLD (600) reads as normal. Only the low two
  // bits give the pitch; the family bits are dropped.
  if (lf.lfWeight >= FW_BOLD) style_.Include(fsBold);
  if (lf.lfItalic) style_.Include(fsItalic);
  if (lf.lfUnderline) style_.Include(fsUnderline);
  if (lf.lfStrikeOut) style_.Include(fsStrikeOut);
  charset_ = lf.lfCharSet;
  BYTE pitch = lf.lfPitchAndFamily & 3;
  pitch_ = pitch == FIXED_PITCH ? fpFixed : pitch == VARIABLE_PITCH ? fpVariable : fpDefault;
  quality_ = lf.lfQuality;
  outPrecision_ = lf.lfOutPrecision;
  // Unlike the setters, this always rebuilds and notifies, even when nothing changed.
  Invalidate();
  Changed();
}

HFONT TFont::Handle() {
  if (!handle_) handle_ = CreateFontIndirectW(LogFont());
  return handle_;
}

// ---- TPen ----

TPen::~TPen() { Invalidate(); }

void TPen::Invalidate() {
  if (handle_) DeleteObject(handle_);
  handle_ = nullptr;
}

void TPen::Assign(const TPersistent* source) {
  if (auto* other = dynamic_cast<const TPen*>(source)) {
    color_ = other->color_;
    width_ = other->width_;
    style_ = other->style_;
    mode_ = other->mode_;
    Invalidate();
    Changed();
    return;
  }
  TGraphicsObject::Assign(source);
}

void TPen::SetColor(TColor color) {
  if (color_ == color) return;
  color_ = color;
  Invalidate();
  Changed();
}

void TPen::SetWidth(int width) {
  // A negative width is ignored without a notice.
  if (width < 0 || width_ == width) return;
  width_ = width;
  Invalidate();
  Changed();
}

void TPen::SetStyle(TPenStyle style) {
  if (style_ == style) return;
  style_ = style;
  Invalidate();
  Changed();
}

void TPen::SetMode(TPenMode mode) {
  if (mode_ == mode) return;
  mode_ = mode;
  // The mode is applied through SetROP2 by the canvas, not through the HPEN, so the handle is
  // kept.
  Changed();
}

HPEN TPen::Handle() {
  // The style value is passed straight through as a PS_ style. This relies on psSolid through
  // psInsideFrame lining up with PS_SOLID through PS_INSIDEFRAME.
  if (!handle_) handle_ = CreatePen(static_cast<int>(style_), width_, static_cast<COLORREF>(ColorToRGB(color_)));
  return handle_;
}

// ---- TBrush ----

TBrush::TBrush() = default;

TBrush::~TBrush() { Invalidate(); }

void TBrush::Invalidate() {
  if (handle_) DeleteObject(handle_);
  handle_ = nullptr;
}

void TBrush::Assign(const TPersistent* source) {
  if (auto* other = dynamic_cast<const TBrush*>(source)) {
    color_ = other->color_;
    style_ = other->style_;
    bitmap_ = other->bitmap_;
    Invalidate();
    Changed();
    return;
  }
  TGraphicsObject::Assign(source);
}

void TBrush::SetColor(TColor color) {
  // A clear brush is never skipped, so setting its current colour still turns it solid.
  if (color_ == color && style_ != bsClear) return;
  color_ = color;
  if (style_ == bsClear) style_ = bsSolid;  // as Delphi: a colour makes a clear brush solid
  Invalidate();
  Changed();
}

void TBrush::SetStyle(TBrushStyle style) {
  if (style_ == style) return;
  style_ = style;
  Invalidate();
  Changed();
}

void TBrush::SetBitmap(TBitmap* bitmap) {
  // The bitmap is not owned; only the pointer is kept. The handle is dropped even for the same
  // pointer, so a changed bitmap is picked up.
  bitmap_ = bitmap;
  Invalidate();
  Changed();
}

HBRUSH TBrush::Handle() {
  // The order of choice is a pattern bitmap that has a handle, then clear, then solid, then a
  // hatch. The hatch index counts from bsHorizontal: bsHorizontal gives 0 (HS_HORIZONTAL) and
  // bsDiagCross gives 5 (HS_DIAGCROSS).
  if (handle_) return handle_;
  COLORREF color = static_cast<COLORREF>(ColorToRGB(color_));
  if (bitmap_ && bitmap_->Handle())
    handle_ = CreatePatternBrush(bitmap_->Handle());
  else if (style_ == bsClear)
    handle_ = CreateBrushIndirect(LOGBRUSH{BS_NULL, 0, 0});
  else if (style_ == bsSolid)
    handle_ = CreateSolidBrush(color);
  else
    handle_ = CreateHatchBrush(static_cast<int>(style_) - bsHorizontal, color);
  return handle_;
}

// How form resources store fonts, pens and brushes.

QF_REGISTER_ENUM(TFontStyle, "fsBold", "fsItalic", "fsUnderline", "fsStrikeOut");
// The names are listed in each enum's value order, so a name's position is the value it stands
// for.
QF_REGISTER_ENUM(TFontPitch, "fpDefault", "fpVariable", "fpFixed");
QF_REGISTER_ENUM(TPenStyle, "psSolid", "psDash", "psDot", "psDashDot", "psDashDotDot", "psClear", "psInsideFrame");
QF_REGISTER_ENUM(TPenMode, "pmBlack", "pmWhite", "pmNop", "pmNot", "pmCopy", "pmNotCopy", "pmMergePenNot",
                 "pmMaskPenNot", "pmMergeNotPen", "pmMaskNotPen", "pmMerge", "pmNotMerge", "pmMask", "pmNotMask",
                 "pmXor", "pmNotXor");
QF_REGISTER_ENUM(TBrushStyle, "bsSolid", "bsClear", "bsHorizontal", "bsVertical", "bsFDiagonal", "bsBDiagonal",
                 "bsCross", "bsDiagCross");

namespace {

const TIdentMap& CharsetIdents() {
  // These let a resource write a font's charset as a name instead of a number.
  static const TIdentMap map = {
      {ANSI_CHARSET, "ANSI_CHARSET"},
      {DEFAULT_CHARSET, "DEFAULT_CHARSET"},
      {SYMBOL_CHARSET, "SYMBOL_CHARSET"},
      {MAC_CHARSET, "MAC_CHARSET"},
      {SHIFTJIS_CHARSET, "SHIFTJIS_CHARSET"},
      {HANGEUL_CHARSET, "HANGEUL_CHARSET"},
      {JOHAB_CHARSET, "JOHAB_CHARSET"},
      {GB2312_CHARSET, "GB2312_CHARSET"},
      {CHINESEBIG5_CHARSET, "CHINESEBIG5_CHARSET"},
      {GREEK_CHARSET, "GREEK_CHARSET"},
      {TURKISH_CHARSET, "TURKISH_CHARSET"},
      {VIETNAMESE_CHARSET, "VIETNAMESE_CHARSET"},
      {HEBREW_CHARSET, "HEBREW_CHARSET"},
      {ARABIC_CHARSET, "ARABIC_CHARSET"},
      {BALTIC_CHARSET, "BALTIC_CHARSET"},
      {RUSSIAN_CHARSET, "RUSSIAN_CHARSET"},
      {THAI_CHARSET, "THAI_CHARSET"},
      {EASTEUROPE_CHARSET, "EASTEUROPE_CHARSET"},
      {OEM_CHARSET, "OEM_CHARSET"},
  };
  return map;
}

}  // namespace

// Height, not Size, is what a resource keeps; Size is still read.
QF_REGISTER_CLASS(TFont, TPersistent) {
  t.Int("Charset", &TFont::Charset, &TFont::SetCharset).Idents(CharsetIdents());
  t.Color("Color", &TFont::Color, &TFont::SetColor);
  t.Int("Height", &TFont::Height, &TFont::SetHeight);
  t.String("Name", &TFont::Name, &TFont::SetName);
  t.Enum("Pitch", &TFont::Pitch, &TFont::SetPitch).Default(fpDefault);
  t.Int("Size", &TFont::Size, &TFont::SetSize).Stored(false);
  t.Set("Style", &TFont::Style, &TFont::SetStyle);
}

QF_REGISTER_CLASS(TPen, TPersistent) {
  // The pen's colour, mode, style and width are the properties a resource stores for a pen.
  t.Color("Color", &TPen::Color, &TPen::SetColor).Default(clBlack);
  t.Enum("Mode", &TPen::Mode, &TPen::SetMode).Default(pmCopy);
  t.Enum("Style", &TPen::Style, &TPen::SetStyle).Default(psSolid);
  t.Int("Width", &TPen::Width, &TPen::SetWidth).Default(1);
}

QF_REGISTER_CLASS(TBrush, TPersistent) {
  // Only colour and style are stored for a brush; a pattern bitmap is not.
  t.Color("Color", &TBrush::Color, &TBrush::SetColor).Default(clWhite);
  t.Enum("Style", &TBrush::Style, &TBrush::SetStyle).Default(bsSolid);
}

}  // namespace qf
