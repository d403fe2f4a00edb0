#pragma once
// The VCL graphics classes over the drawing layer: fonts, pens and brushes
// that own their GDI objects, a canvas that selects them into a DC when a
// drawing call needs them, and the pictures (bitmap, metafile) with their
// file formats.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Persistent.h"
#include "platform/rtl/Set.h"
#include "platform/rtl/Streams.h"
#include "platform/vcl/Colors.h"

namespace qf {

QF_DECLARE_EXCEPTION(EInvalidGraphic, Exception);
QF_DECLARE_EXCEPTION(EInvalidGraphicOperation, Exception);

enum TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = TSet<TFontStyle, 4>;
enum TFontPitch { fpDefault, fpVariable, fpFixed };
enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };
enum TPenMode {
  pmBlack,
  pmWhite,
  pmNop,
  pmNot,
  pmCopy,
  pmNotCopy,
  pmMergePenNot,
  pmMaskPenNot,
  pmMergeNotPen,
  pmMaskNotPen,
  pmMerge,
  pmNotMerge,
  pmMask,
  pmNotMask,
  pmXor,
  pmNotXor
};
// The raster operation a pen of `mode` draws with (SetROP2).
int Rop2Of(TPenMode mode);

enum TBrushStyle { bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross };
enum TPixelFormat { pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit, pfCustom };
enum TTransparentMode { tmAuto, tmFixed };
using TCopyMode = DWORD;
using TRect = RECT;
using TPoint = POINT;

inline TRect Rect(int left, int top, int right, int bottom) { return {left, top, right, bottom}; }

class TGraphicsObject : public TPersistent {
 public:
  std::function<void(TGraphicsObject*)> OnChange;

 protected:
  void Changed();
};

class TFont : public TGraphicsObject {
 public:
  TFont();
  ~TFont() override;
  void Assign(const TPersistent* source) override;

  std::string Name() const { return name_; }
  void SetName(const std::string& name);
  int Height() const { return height_; }
  void SetHeight(int height);
  // Points, through the screen's 96 pixels per inch: Size = -Height * 72 / 96.
  int Size() const;
  void SetSize(int size);
  TFontStyles Style() const { return style_; }
  void SetStyle(TFontStyles style);
  BYTE Charset() const { return charset_; }
  void SetCharset(BYTE charset);
  TFontPitch Pitch() const { return pitch_; }
  void SetPitch(TFontPitch pitch);
  TColor Color() const { return color_; }
  void SetColor(TColor color);
  // Tenths of a degree, counter-clockwise.
  int Orientation() const { return orientation_; }
  void SetOrientation(int orientation);
  int PixelsPerInch = 96;

  LOGFONTW LogFont() const;
  void SetLogFont(const LOGFONTW& lf);  // Handle := CreateFontIndirect
  HFONT Handle();

 private:
  void Invalidate();
  std::string name_ = "MS Sans Serif";
  int height_ = -11;
  TFontStyles style_;
  BYTE charset_ = DEFAULT_CHARSET;
  TFontPitch pitch_ = fpDefault;
  TColor color_ = clWindowText;
  int orientation_ = 0;
  BYTE quality_ = DEFAULT_QUALITY;
  BYTE outPrecision_ = OUT_DEFAULT_PRECIS;
  HFONT handle_ = nullptr;
};

class TPen : public TGraphicsObject {
 public:
  ~TPen() override;
  void Assign(const TPersistent* source) override;
  TColor Color() const { return color_; }
  void SetColor(TColor color);
  int Width() const { return width_; }
  void SetWidth(int width);
  TPenStyle Style() const { return style_; }
  void SetStyle(TPenStyle style);
  TPenMode Mode() const { return mode_; }
  void SetMode(TPenMode mode);
  HPEN Handle();

 private:
  void Invalidate();
  TColor color_ = clBlack;
  int width_ = 1;
  TPenStyle style_ = psSolid;
  TPenMode mode_ = pmCopy;
  HPEN handle_ = nullptr;
};

class TBitmap;

class TBrush : public TGraphicsObject {
 public:
  TBrush();
  ~TBrush() override;
  void Assign(const TPersistent* source) override;
  TColor Color() const { return color_; }
  void SetColor(TColor color);
  TBrushStyle Style() const { return style_; }
  void SetStyle(TBrushStyle style);
  // A pattern bitmap (borrowed; the caller keeps it alive while it is set).
  TBitmap* Bitmap() const { return bitmap_; }
  void SetBitmap(TBitmap* bitmap);
  HBRUSH Handle();

 private:
  void Invalidate();
  TColor color_ = clWhite;
  TBrushStyle style_ = bsSolid;
  TBitmap* bitmap_ = nullptr;
  HBRUSH handle_ = nullptr;
};

class TGraphic;

class TCanvas : public TPersistent {
 public:
  TCanvas();
  ~TCanvas() override;
  TCanvas(const TCanvas&) = delete;
  TCanvas& operator=(const TCanvas&) = delete;

  // The DC drawn on; a canvas that makes its DC on demand makes it here.
  HDC Handle() {
    if (!dc_) CreateHandle();
    return dc_;
  }
  void SetHandle(HDC dc);
  bool HandleAllocated() const { return dc_ != nullptr; }

  TFont& Font() { return font_; }
  TPen& Pen() { return pen_; }
  TBrush& Brush() { return brush_; }
  TCopyMode CopyMode = SRCCOPY;
  TPoint PenPos() const;
  void SetPenPos(TPoint p) { MoveTo(p.x, p.y); }
  TColor Pixels(int x, int y);
  void SetPixels(int x, int y, TColor color);
  TRect ClipRect();

  void MoveTo(int x, int y);
  void LineTo(int x, int y);
  void Rectangle(int left, int top, int right, int bottom);
  void Rectangle(const TRect& r) { Rectangle(r.left, r.top, r.right, r.bottom); }
  void RoundRect(int left, int top, int right, int bottom, int cornerWidth, int cornerHeight);
  void Ellipse(int left, int top, int right, int bottom);
  void Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
  void Chord(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
  void Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
  void Polygon(const std::vector<TPoint>& points);
  void Polyline(const std::vector<TPoint>& points);
  void PolyBezier(const std::vector<TPoint>& points);
  void FillRect(const TRect& rect);
  void FrameRect(const TRect& rect);
  // Text at (x, y) in the font and the brush's background (none with
  // bsClear); the pen position moves to the end of the text. Byte strings
  // are read in the code page of the font's charset.
  void TextOut(int x, int y, const std::u16string& text);
  void TextOut(int x, int y, const std::string& text);
  SIZE TextExtent(const std::u16string& text);
  SIZE TextExtent(const std::string& text);
  int TextWidth(const std::u16string& text) { return TextExtent(text).cx; }
  int TextWidth(const std::string& text) { return TextExtent(text).cx; }
  int TextHeight(const std::u16string& text) { return TextExtent(text).cy; }
  int TextHeight(const std::string& text) { return TextExtent(text).cy; }
  void Draw(int x, int y, TGraphic* graphic);
  void StretchDraw(const TRect& rect, TGraphic* graphic);
  void CopyRect(const TRect& dest, TCanvas& source, const TRect& sourceRect);
  void Lock() {}
  void Unlock() {}

 protected:
  // Called when a DC is needed and none is set; the control canvas gets one
  // from its window here.
  virtual void CreateHandle() {}
  // Makes sure there is a DC to draw on, or raises.
  void RequireHandle();
  // Puts the current pen, brush or font into the DC before a call that uses it.
  void RequirePen();
  void RequireBrush();
  void RequireFont();
  void DeselectObjects();

 private:
  HDC dc_ = nullptr;
  TFont font_;
  TPen pen_;
  TBrush brush_;
  HGDIOBJ selectedPen_ = nullptr, selectedBrush_ = nullptr, selectedFont_ = nullptr;
  HGDIOBJ originalPen_ = nullptr, originalBrush_ = nullptr, originalFont_ = nullptr;
};

class TGraphic : public TPersistent {
 public:
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  virtual void SetWidth(int width) = 0;
  virtual void SetHeight(int height) = 0;
  virtual bool Empty() const = 0;
  bool Transparent() const { return transparent_; }
  virtual void SetTransparent(bool transparent) { transparent_ = transparent; }
  virtual void LoadFromStream(TStream& stream) = 0;
  virtual void SaveToStream(TStream& stream) = 0;
  // Form resources keep a picture as "Data": its byte count (32 bits,
  // little-endian), then its stream. ReadData checks the count against
  // the data there is.
  void DefineProperties(TFiler& filer) override;
  void ReadData(TStream& stream);
  void WriteData(TStream& stream);
  void LoadFromFile(const std::string& fileName);
  void SaveToFile(const std::string& fileName);
  // Draws the picture stretched onto `rect` of the canvas.
  virtual void Draw(TCanvas& canvas, const TRect& rect) = 0;
  std::function<void(TGraphic*)> OnChange;

 protected:
  void Changed();
  // The rest of `stream`, from its position: a picture's bytes, bounded so
  // that a damaged stream cannot ask for more than 2 GiB.
  static std::vector<std::uint8_t> ReadPictureBytes(TStream& stream);
  bool transparent_ = false;
};

class TBitmap : public TGraphic {
 public:
  TBitmap();
  ~TBitmap() override;
  void Assign(const TPersistent* source) override;

  int Width() const override;
  int Height() const override;
  void SetWidth(int width) override { SetSize(width, Height()); }
  void SetHeight(int height) override { SetSize(Width(), height); }
  // New size; the pixels that stay inside keep their colour, new ones are white.
  void SetSize(int width, int height);
  bool Empty() const override;
  TPixelFormat PixelFormat() const { return pixelFormat_; }
  void SetPixelFormat(TPixelFormat format);
  bool Monochrome() const { return pixelFormat_ == pf1bit; }
  void SetMonochrome(bool mono) { SetPixelFormat(mono ? pf1bit : pfDevice); }
  // Row y of the pixels, top row 0, in the pixel format's layout (BGR for pf24bit).
  std::uint8_t* ScanLine(int y);
  TCanvas& Canvas();
  HBITMAP Handle() const { return handle_; }
  HBITMAP ReleaseHandle();

  TColor TransparentColor() const;
  void SetTransparentColor(TColor color);
  // Turns the picture into its monochrome mask: white where it has
  // `transparentColor` (a system colour is resolved first), black elsewhere.
  void Mask(TColor transparentColor);
  TTransparentMode TransparentMode = tmAuto;

  void LoadFromStream(TStream& stream) override;
  // A packed DIB (header and colour table, then the bits) read where it
  // lies, as LoadFromStream reads a file's; a DIB that is not valid raises
  // EInvalidGraphic.
  void LoadFromPackedDib(const std::uint8_t* info, std::size_t infoSize, const std::uint8_t* bits,
                         std::size_t bitsSize);
  // Makes `pixels` the bitmap's own, in their format and with their colour
  // table: a picture made elsewhere becomes a bitmap without a copy.
  void AdoptPixels(Dib&& pixels);
  void SaveToStream(TStream& stream) override;
  void Draw(TCanvas& canvas, const TRect& rect) override;
  void Dormant() {}
  void FreeImage() {}
  const Dib& Pixels() const;

 private:
  void Recreate(int width, int height, int bpp, bool keep);
  // Makes `fresh` (may be null) the bitmap, in the canvas too, and deletes the old one.
  void Install(HBITMAP fresh);
  void ReleaseCanvasDC();
  // The bitmap behind handle_, or null while there is none.
  BitmapObject* Object() const { return GdiCast<BitmapObject>(handle_); }
  HBITMAP handle_ = nullptr;
  TPixelFormat pixelFormat_ = pfDevice;
  std::unique_ptr<TCanvas> canvas_;
  HDC canvasDC_ = nullptr;
  TColor transparentColor_ = clDefault;
};

class TMetafile : public TGraphic {
 public:
  TMetafile() = default;
  ~TMetafile() override;
  void Assign(const TPersistent* source) override;

  // Pixels at 96 per inch, from the frame (or the size set before recording).
  int Width() const override;
  int Height() const override;
  void SetWidth(int width) override;
  void SetHeight(int height) override;
  int MMWidth() const;  // 0.01 mm
  int MMHeight() const;
  void SetMMWidth(int value) { mmWidth_ = value; }
  void SetMMHeight(int value) { mmHeight_ = value; }
  bool Empty() const override { return handle_ == nullptr; }
  bool Enhanced = true;

  HENHMETAFILE Handle() const { return handle_; }
  // Takes ownership of the metafile.
  void SetHandle(HENHMETAFILE handle);
  // Gives up the metafile to the caller, who deletes it; the size stays.
  HENHMETAFILE ReleaseHandle() {
    HENHMETAFILE handle = handle_;
    handle_ = nullptr;
    return handle;
  }
  void Clear();

  void LoadFromStream(TStream& stream) override;
  void SaveToStream(TStream& stream) override;
  void Draw(TCanvas& canvas, const TRect& rect) override;

 private:
  HENHMETAFILE handle_ = nullptr;
  int mmWidth_ = 0, mmHeight_ = 0;
};

// A canvas recording into a metafile; the recording reaches the metafile
// when the canvas is destroyed. The reference device is the screen.
class TMetafileCanvas : public TCanvas {
 public:
  TMetafileCanvas(TMetafile& metafile, HDC referenceDevice);
  TMetafileCanvas(TMetafile& metafile, HDC referenceDevice, const std::u16string& creator,
                  const std::u16string& description);
  // A recording that is not held: each finished record goes to `sink` (the
  // header excepted), and the metafile is left with the header alone, which
  // counts them all and goes before them.
  TMetafileCanvas(TMetafile& metafile, HDC referenceDevice,
                  std::function<void(const std::uint8_t* data, std::size_t size)> sink);
  ~TMetafileCanvas() override;

 private:
  TMetafile& metafile_;
};

class TPicture : public TPersistent {
 public:
  TPicture() = default;
  ~TPicture() override;
  void Assign(const TPersistent* source) override;
  TGraphic* Graphic() const { return graphic_.get(); }
  // Takes a copy of the graphic (null clears).
  void SetGraphic(const TGraphic* graphic);
  TBitmap& Bitmap();
  TMetafile& Metafile();
  int Width() const { return graphic_ ? graphic_->Width() : 0; }
  int Height() const { return graphic_ ? graphic_->Height() : 0; }
  // Recognises BMP, EMF and JPEG data by their signatures.
  void LoadFromStream(TStream& stream);
  void SaveToStream(TStream& stream);
  void LoadFromFile(const std::string& fileName);
  void SaveToFile(const std::string& fileName);
  // Form resources keep the picture as "Data": the graphic's class name (a
  // length byte, then the name), then the graphic's own data.
  void DefineProperties(TFiler& filer) override;

 private:
  std::unique_ptr<TGraphic> graphic_;
};

// Makes a new graphic of the same class as `source` holding a copy of it.
std::unique_ptr<TGraphic> CloneGraphic(const TGraphic& source);

}  // namespace qf
