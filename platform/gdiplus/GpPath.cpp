/*
 * Builds a path as a list of points and a matching list of type bytes, which are read out
 * separately. The startFigure flag links the adding calls: when it is set, or when the path is
 * empty, the next first point starts a new figure. Otherwise that first point joins the previous
 * figure with a line, or is dropped if it repeats the last point. Closing marks the last type with
 * CloseSubpath and sets startFigure again. The adding calls run inside Guarded, so a failed
 * allocation returns a status instead of throwing.
 */
#include "platform/gdiplus/GpPath.h"

#include <algorithm>
#include <new>

#include "platform/gdiplus/GpGuard.h"
#include "platform/gdiplus/GpStartup.h"

namespace qf {

// Example: AddPathLine(0,0,10,0) followed by AddPathLine(10,0,20,0) drops the repeated (10,0) and
// gives Start(0,0), Line(10,0), Line(20,0).
void GpPath::AddFirstPoint(const GpPointF& p) {
  if (startFigure || points.empty()) {
    AddPoint(p, PathPointTypeStart);
    startFigure = false;
    return;
  }
  const GpPointF& last = points.back();
  if (last.X == p.X && last.Y == p.Y) return;
  AddPoint(p, PathPointTypeLine);
}

// An empty path, or one whose figure has already ended, gets no mark. Closing twice therefore only
// sets the flag again.
void GpPath::CloseFigure() {
  if (!points.empty() && !startFigure) types.back() |= PathPointTypeCloseSubpath;
  startFigure = true;
}

Status GdipCreatePath(GpFillMode fillMode, GpPath** path) {
  if (!path || (fillMode != FillModeAlternate && fillMode != FillModeWinding)) return InvalidParameter;
  if (!GdiplusStarted()) return GdiplusNotInitialized;
  *path = new (std::nothrow) GpPath();
  if (!*path) return OutOfMemory;
  (*path)->fillMode = fillMode;
  return Ok;
}

Status GdipClonePath(const GpPath* path, GpPath** clone) {
  return Guarded([&]() -> Status {
    if (!path || !clone) return InvalidParameter;
    *clone = new (std::nothrow) GpPath(*path);
    return *clone ? Ok : OutOfMemory;
  });
}

Status GdipDeletePath(GpPath* path) {
  if (!path) return InvalidParameter;
  delete path;
  return Ok;
}

// The path is replaced with a default GpPath, so the fill mode also returns to the member default
// rather than the mode given at creation.
Status GdipResetPath(GpPath* path) {
  if (!path) return InvalidParameter;
  *path = GpPath();
  return Ok;
}

Status GdipGetPointCount(const GpPath* path, INT* count) {
  if (!path || !count) return InvalidParameter;
  *count = static_cast<INT>(path->points.size());
  return Ok;
}

// count must be positive even for an empty path, and must be at least the number of points; a
// larger buffer is filled only up to the point count.
Status GdipGetPathPoints(const GpPath* path, GpPointF* points, INT count) {
  if (!path || !points || count <= 0) return InvalidParameter;
  if (static_cast<std::size_t>(count) < path->points.size()) return InsufficientBuffer;
  std::copy(path->points.begin(), path->points.end(), points);
  return Ok;
}

Status GdipGetPathTypes(const GpPath* path, BYTE* types, INT count) {
  if (!path || !types || count <= 0) return InvalidParameter;
  if (static_cast<std::size_t>(count) < path->types.size()) return InsufficientBuffer;
  std::copy(path->types.begin(), path->types.end(), types);
  return Ok;
}

Status GdipGetPathFillMode(const GpPath* path, GpFillMode* fillMode) {
  if (!path || !fillMode) return InvalidParameter;
  *fillMode = path->fillMode;
  return Ok;
}

Status GdipSetPathFillMode(GpPath* path, GpFillMode fillMode) {
  if (!path || (fillMode != FillModeAlternate && fillMode != FillModeWinding)) return InvalidParameter;
  path->fillMode = fillMode;
  return Ok;
}

Status GdipStartPathFigure(GpPath* path) {
  if (!path) return InvalidParameter;
  path->startFigure = true;
  return Ok;
}

Status GdipClosePathFigure(GpPath* path) {
  if (!path) return InvalidParameter;
  path->CloseFigure();
  return Ok;
}

// A point ends a figure when it is the last point or the next type, masked, is Start. Example: the
// types Start, Line, Start, Line get CloseSubpath at indexes 1 and 3.
Status GdipClosePathFigures(GpPath* path) {
  if (!path) return InvalidParameter;
  for (std::size_t i = 0; i < path->types.size(); ++i) {
    bool lastOfFigure =
        i + 1 == path->types.size() || (path->types[i + 1] & PathPointTypePathTypeMask) == PathPointTypeStart;
    if (lastOfFigure) path->types[i] |= PathPointTypeCloseSubpath;
  }
  path->startFigure = true;
  return Ok;
}

Status GdipAddPathLine(GpPath* path, REAL x1, REAL y1, REAL x2, REAL y2) {
  return Guarded([&]() -> Status {
    if (!path) return InvalidParameter;
    path->AddFirstPoint({x1, y1});
    path->AddPoint({x2, y2}, PathPointTypeLine);
    return Ok;
  });
}

// Only the first point is subject to the joining and duplicate rule; every later point is added as
// a line even if it repeats the one before.
Status GdipAddPathLine2(GpPath* path, const GpPointF* points, INT count) {
  return Guarded([&]() -> Status {
    if (!path || !points || count <= 0) return InvalidParameter;
    path->AddFirstPoint(points[0]);
    for (INT i = 1; i < count; ++i) path->AddPoint(points[i], PathPointTypeLine);
    return Ok;
  });
}

Status GdipAddPathBezier(GpPath* path, REAL x1, REAL y1, REAL x2, REAL y2, REAL x3, REAL y3, REAL x4, REAL y4) {
  return Guarded([&]() -> Status {
    if (!path) return InvalidParameter;
    path->AddFirstPoint({x1, y1});
    path->AddPoint({x2, y2}, PathPointTypeBezier);
    path->AddPoint({x3, y3}, PathPointTypeBezier);
    path->AddPoint({x4, y4}, PathPointTypeBezier);
    return Ok;
  });
}

// count must be 1 + 3n with n at least 1 (4, 7, 10 and so on): one first point, then three Bezier
// points per segment.
Status GdipAddPathBeziers(GpPath* path, const GpPointF* points, INT count) {
  return Guarded([&]() -> Status {
    if (!path || !points || count < 4 || (count - 1) % 3 != 0) return InvalidParameter;
    path->AddFirstPoint(points[0]);
    for (INT i = 1; i < count; ++i) path->AddPoint(points[i], PathPointTypeBezier);
    return Ok;
  });
}

// Forcing a new figure keeps the rectangle from joining the previous figure, and closing it makes
// the next addition start afresh. Width and height are not checked, so negative sizes reverse the
// corner order.
Status GdipAddPathRectangle(GpPath* path, REAL x, REAL y, REAL width, REAL height) {
  return Guarded([&]() -> Status {
    if (!path) return InvalidParameter;
    path->startFigure = true;
    path->AddFirstPoint({x, y});
    path->AddPoint({x + width, y}, PathPointTypeLine);
    path->AddPoint({x + width, y + height}, PathPointTypeLine);
    path->AddPoint({x, y + height}, PathPointTypeLine);
    path->CloseFigure();
    return Ok;
  });
}

}  // namespace qf
