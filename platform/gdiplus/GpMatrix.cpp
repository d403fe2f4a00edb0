/*
 * Builds and edits affine matrices kept in double precision behind the flat matrix calls. Each
 * call that edits a matrix checks the handle and the order, then merges the new transform in with
 * Combine, so the order decides whether the new transform acts first or last. Inversion and the
 * invertibility query apply the same test: the elements are finite, Invert succeeds, and the
 * inverse is finite. RotationTransform gives exact values for whole quarter turns.
 */
#include "platform/gdiplus/GpMatrix.h"

#include <cmath>
#include <new>

#include "platform/gdiplus/GpStartup.h"

namespace qf {

XFormD RotationTransform(double degrees) {
  const double radians = degrees * M_PI / 180.0;
  // Whole quarter turns are exact, so that a turned page keeps integral coordinates.
  double c = std::cos(radians), s = std::sin(radians);
  // std::fmod keeps the sign of the dividend, so 4 is added before the lround and %4 to bring
  // negative turns into 0..3. Example: -90 gives fmod(-1, 4) = -1, plus 4 is 3, so quarter 3 with
  // cos 0 and sin -1, the same as 270. Non-finite angles skip this branch.
  if (std::isfinite(degrees) && std::fmod(degrees, 90.0) == 0) {
    const long quarter = std::lround(std::fmod(degrees / 90.0, 4.0) + 4) % 4;
    static constexpr double kCos[4] = {1, 0, -1, 0}, kSin[4] = {0, 1, 0, -1};
    c = kCos[quarter], s = kSin[quarter];
  }
  return {c, s, -s, c, 0, 0};
}

bool IsFiniteTransform(const XFormD& m) {
  return std::isfinite(m.m11) && std::isfinite(m.m12) && std::isfinite(m.m21) && std::isfinite(m.m22) &&
         std::isfinite(m.dx) && std::isfinite(m.dy);
}

Status GdipCreateMatrix(GpMatrix** matrix) {
  if (!matrix) return InvalidParameter;
  if (!GdiplusStarted()) return GdiplusNotInitialized;
  *matrix = new (std::nothrow) GpMatrix();
  return *matrix ? Ok : OutOfMemory;
}

// Elements are written only when the creation succeeded, so a failed call leaves no matrix to
// fill.
Status GdipCreateMatrix2(REAL m11, REAL m12, REAL m21, REAL m22, REAL dx, REAL dy, GpMatrix** matrix) {
  Status status = GdipCreateMatrix(matrix);
  if (status == Ok) (*matrix)->m = XFormD(m11, m12, m21, m22, dx, dy);
  return status;
}

Status GdipCloneMatrix(const GpMatrix* matrix, GpMatrix** clone) {
  if (!matrix || !clone) return InvalidParameter;
  *clone = new (std::nothrow) GpMatrix(matrix->m);
  return *clone ? Ok : OutOfMemory;
}

Status GdipDeleteMatrix(GpMatrix* matrix) {
  if (!matrix) return InvalidParameter;
  delete matrix;
  return Ok;
}

Status GdipSetMatrixElements(GpMatrix* matrix, REAL m11, REAL m12, REAL m21, REAL m22, REAL dx, REAL dy) {
  if (!matrix) return InvalidParameter;
  matrix->m = XFormD(m11, m12, m21, m22, dx, dy);
  return Ok;
}

// Each double is narrowed to REAL. The caller must supply room for six values.
Status GdipGetMatrixElements(const GpMatrix* matrix, REAL* elements) {
  if (!matrix || !elements) return InvalidParameter;
  const XFormD& m = matrix->m;
  const double values[6] = {m.m11, m.m12, m.m21, m.m22, m.dx, m.dy};
  for (int i = 0; i < 6; ++i) elements[i] = static_cast<REAL>(values[i]);
  return Ok;
}

Status GdipMultiplyMatrix(GpMatrix* matrix, const GpMatrix* other, GpMatrixOrder order) {
  if (!matrix || !other || !ValidOrder(order)) return InvalidParameter;
  matrix->m = Combine(matrix->m, other->m, order);
  return Ok;
}

Status GdipTranslateMatrix(GpMatrix* matrix, REAL offsetX, REAL offsetY, GpMatrixOrder order) {
  if (!matrix || !ValidOrder(order)) return InvalidParameter;
  matrix->m = Combine(matrix->m, XFormD(1, 0, 0, 1, offsetX, offsetY), order);
  return Ok;
}

Status GdipScaleMatrix(GpMatrix* matrix, REAL scaleX, REAL scaleY, GpMatrixOrder order) {
  if (!matrix || !ValidOrder(order)) return InvalidParameter;
  matrix->m = Combine(matrix->m, XFormD(scaleX, 0, 0, scaleY, 0, 0), order);
  return Ok;
}

Status GdipRotateMatrix(GpMatrix* matrix, REAL angle, GpMatrixOrder order) {
  if (!matrix || !ValidOrder(order)) return InvalidParameter;
  matrix->m = Combine(matrix->m, RotationTransform(angle), order);
  return Ok;
}

// A finite matrix can still yield a non-finite inverse when its determinant is tiny, so the
// inverse is tested too. Nothing is written until all three tests pass.
Status GdipInvertMatrix(GpMatrix* matrix) {
  if (!matrix) return InvalidParameter;
  XFormD inverse;
  if (!IsFiniteTransform(matrix->m) || !matrix->m.Invert(inverse) || !IsFiniteTransform(inverse))
    return InvalidParameter;
  matrix->m = inverse;
  return Ok;
}

// Points are transformed in place in double precision and narrowed back to REAL one at a time.
Status GdipTransformMatrixPoints(const GpMatrix* matrix, GpPointF* points, INT count) {
  if (!matrix || !points || count <= 0) return InvalidParameter;
  for (INT i = 0; i < count; ++i) {
    DPoint p = matrix->m.Apply(points[i].X, points[i].Y);
    points[i] = {static_cast<REAL>(p.x), static_cast<REAL>(p.y)};
  }
  return Ok;
}

Status GdipIsMatrixIdentity(const GpMatrix* matrix, BOOL* result) {
  if (!matrix || !result) return InvalidParameter;
  *result = matrix->m.IsIdentity() ? TRUE : FALSE;
  return Ok;
}

// This uses the same three tests as GdipInvertMatrix, so a TRUE answer means inversion will
// succeed.
Status GdipIsMatrixInvertible(const GpMatrix* matrix, BOOL* result) {
  if (!matrix || !result) return InvalidParameter;
  XFormD inverse;
  *result = IsFiniteTransform(matrix->m) && matrix->m.Invert(inverse) && IsFiniteTransform(inverse) ? TRUE : FALSE;
  return Ok;
}

}  // namespace qf
