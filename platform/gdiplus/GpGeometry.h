#pragma once
// Geometry on the way from a path to a device: flattening under a transform,
// cutting figures to the range of device coordinates the devices take, and
// cutting strokes into dashes.
#include <vector>

#include "platform/gdi/Transform.h"
#include "platform/gdiplus/GpPath.h"

namespace qf {

// A figure in device pixels; a closed one returns from its last point to its first.
struct DeviceFigure {
  std::vector<DPoint> points;
  bool closed = false;
};
using DeviceFigures = std::vector<DeviceFigure>;

// Device coordinates are kept within +-kDeviceLimit: far beyond any surface
// or page (a kilometre at 96 dpi), well inside the 32-bit range of metafile
// records, and inside what rasterizers take (the raster DC's 2^23, the 2^27
// of other GDI implementations), so that a shape cut there still draws.
constexpr double kDeviceLimit = 1 << 22;
// Flattening error allowed, in device pixels, and the most line segments one
// curve becomes.
constexpr double kFlatness = 0.25;
constexpr int kMaxCurveSegments = 1024;
// The most dashes one stroke is cut into; a finer pattern draws solid.
constexpr std::size_t kMaxDashes = 100000;

// An axis-aligned box in device pixels.
struct DeviceBox {
  double left, top, right, bottom;
};
constexpr DeviceBox kLimitBox{-kDeviceLimit, -kDeviceLimit, kDeviceLimit, kDeviceLimit};

// The path's figures mapped to the device and flattened. Figures with a
// coordinate that is not finite are left out.
DeviceFigures FlattenPath(const GpPath& path, const XFormD& toDevice);
// A closed ring cut to a box; the winding number of every point inside the
// box stays as it was.
std::vector<DPoint> ClipRingToBox(const std::vector<DPoint>& ring, const DeviceBox& box = kLimitBox);
// An open polyline cut to a box: the parts inside it, in order.
void ClipPolylineToBox(const std::vector<DPoint>& line, std::vector<std::vector<DPoint>>& parts,
                       const DeviceBox& box = kLimitBox);
// The bounding box of figures (left, top, right, bottom); false when there are no points.
bool FiguresBounds(const DeviceFigures& figures, double box[4]);

// Cuts the figures into their dashes (open polylines). `pattern` holds
// lengths in device pixels (on, off, on, ...; even count), `offset` the
// distance into the pattern at which each figure starts. Returns false when
// the pattern would make more than kMaxDashes dashes.
bool DashFigures(const DeviceFigures& figures, const std::vector<double>& pattern, double offset,
                 DeviceFigures& dashes);

}  // namespace qf
