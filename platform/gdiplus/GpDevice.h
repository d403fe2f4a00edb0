#pragma once
// What the graphics hands to the device it draws on, everything already in
// device pixels: filled figures, strokes, lines of text and images. Two
// devices exist: one that draws through the calls of a device context (a
// metafile DC records them as the metafile contract says) and one that draws
// on the pixels of a raster DC with cairo. The graphics has already brought
// the DC's clip up to date and left out what the clip hides entirely.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/gdi/Transform.h"
#include "platform/gdiplus/GpFont.h"
#include "platform/gdiplus/GpGeometry.h"
#include "platform/gdiplus/GpImage.h"

namespace qf {

struct DeviceStroke {
  double width = 1;             // device pixels; lines thinner than 1 are drawn 1 wide
  GpLineCap cap = LineCapFlat;  // of every line end (the dash cap when dashed)
  GpLineJoin join = LineJoinMiter;
  double miterLimit = 10;
  std::vector<double> dashes;  // device pixels, even count; empty when solid
  double dashOffset = 0;
  GpDashStyle style = DashStyleSolid;  // a named style when the dashes are that style's
};

// One line of text: characters, their advances along the baseline (text
// units), and the transform from text space (origin at the top-left of the
// line's cell, y down, one unit per world unit) to the device.
struct DeviceText {
  std::u16string text;
  std::vector<double> advances;
  XFormD toDevice;
  double emSize = 0, ascent = 0, lineHeight = 0;
  const GpFamilyFace* face = nullptr;
  INT style = FontStyleRegular;
  ARGB color = 0;
};

// Pixels (0xAARRGGBB, straight alpha, rows top-down) and the transform from
// pixel space (one unit per pixel) to the device.
struct DeviceImage {
  int width = 0, height = 0;
  const std::uint32_t* pixels = nullptr;
  XFormD toDevice;
};

struct RenderQuality {
  bool antialias = false;
  bool textAntialias = true;
  double pixelOffset = 0.5;  // added to device coordinates on raster surfaces
};

class GpDevice {
 public:
  virtual ~GpDevice() = default;
  virtual void Fill(const DeviceFigures& figures, GpFillMode mode, ARGB color, const RenderQuality& quality) = 0;
  virtual void Stroke(const DeviceFigures& figures, const DeviceStroke& stroke, ARGB color,
                      const RenderQuality& quality) = 0;
  virtual void Text(const DeviceText& text, const RenderQuality& quality) = 0;
  virtual void Image(const DeviceImage& image, const RenderQuality& quality) = 0;
  // A kept picture (GpImage::Kept) drawn whole and opaque, `toDevice` taking
  // its pixel space to the device: true when the device took it in its kept
  // form; false leaves it to be drawn from its pixels.
  virtual bool KeptImage(const GpImage&, const XFormD&, const RenderQuality&) { return false; }
};

// What a device's GDI objects and modes are in the DC: the graphics keeps
// one for the DC as it is and one per saved DC state, because RestoreDC
// brings back what was selected when SaveDC ran.
struct GdiHolder {
  explicit GdiHolder(HGDIOBJ held) : object(held) {}
  ~GdiHolder() { DeleteObject(object); }
  GdiHolder(const GdiHolder&) = delete;
  GdiHolder& operator=(const GdiHolder&) = delete;
  HGDIOBJ object;
};
using GdiHolderPtr = std::shared_ptr<GdiHolder>;

struct PenKey {
  UINT style = 0;
  DWORD width = 0;
  COLORREF color = 0;
  friend bool operator==(const PenKey&, const PenKey&) = default;
};

struct DcSelection {
  GdiHolderPtr pen, brush, font;  // ours while set; the DC's own before
  PenKey penKey;
  COLORREF brushColor = 0;
  LOGFONTW fontKey;
  std::optional<COLORREF> textColor;
  std::optional<int> bkMode, polyFillMode;
  std::optional<UINT> textAlign;
  // The graphics' clip the DC holds (combined with the DC's own clip).
  bool clipInfinite = true;
  Region clipRegion;
};

// The DC as the devices reach it.
struct DcLink {
  HDC dc = nullptr;
  DcSelection* selection = nullptr;
  // Called before a device changes the DC's objects or modes, so that the
  // graphics can save the DC state it must give back at the end.
  std::function<void()> beforeChange;
};

std::unique_ptr<GpDevice> MakeGdiDevice(DcLink link);
std::unique_ptr<GpDevice> MakeRasterDevice(HDC dc);

}  // namespace qf
