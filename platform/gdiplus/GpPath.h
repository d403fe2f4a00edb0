#pragma once
// Paths: figures of lines and cubic Bezier curves in world coordinates, each
// point with its type (start, line or Bezier, and the close flag on the last
// point of a closed figure), and the fill mode they are filled with.
//
// A line or curve added to an open figure continues it: its first point is
// joined to the figure's last point by a line, or dropped when the two are
// the same. A rectangle is always a figure of its own, closed.
#include <vector>

#include "platform/gdiplus/GdiPlusTypes.h"

namespace qf {

class GpPath {
 public:
  std::vector<GpPointF> points;
  std::vector<BYTE> types;
  GpFillMode fillMode = FillModeAlternate;
  // The next point starts a figure (after a start, a close or a rectangle).
  bool startFigure = true;

  // Appends a point of the current figure as described above.
  void AddFirstPoint(const GpPointF& p);
  void AddPoint(const GpPointF& p, BYTE type) {
    points.push_back(p);
    types.push_back(type);
  }
  void CloseFigure();
};

Status GdipCreatePath(GpFillMode fillMode, GpPath** path);
Status GdipClonePath(const GpPath* path, GpPath** clone);
Status GdipDeletePath(GpPath* path);
// Empties the path; its fill mode becomes alternate.
Status GdipResetPath(GpPath* path);
Status GdipGetPointCount(const GpPath* path, INT* count);
Status GdipGetPathPoints(const GpPath* path, GpPointF* points, INT count);
Status GdipGetPathTypes(const GpPath* path, BYTE* types, INT count);
Status GdipGetPathFillMode(const GpPath* path, GpFillMode* fillMode);
Status GdipSetPathFillMode(GpPath* path, GpFillMode fillMode);
Status GdipStartPathFigure(GpPath* path);
Status GdipClosePathFigure(GpPath* path);
Status GdipClosePathFigures(GpPath* path);
Status GdipAddPathLine(GpPath* path, REAL x1, REAL y1, REAL x2, REAL y2);
Status GdipAddPathLine2(GpPath* path, const GpPointF* points, INT count);
Status GdipAddPathBezier(GpPath* path, REAL x1, REAL y1, REAL x2, REAL y2, REAL x3, REAL y3, REAL x4, REAL y4);
// 3n + 1 points: a start point and n curves.
Status GdipAddPathBeziers(GpPath* path, const GpPointF* points, INT count);
Status GdipAddPathRectangle(GpPath* path, REAL x, REAL y, REAL width, REAL height);

}  // namespace qf
