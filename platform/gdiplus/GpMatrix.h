#pragma once
// Matrices: affine transforms in the row-vector convention of the world
// transform (x' = x*m11 + y*m21 + dx, y' = x*m12 + y*m22 + dy). Prepending
// a transform makes it act first, appending makes it act last. Elements are
// kept in double precision and read back as REAL.
#include "platform/gdi/Transform.h"
#include "platform/gdiplus/GdiPlusTypes.h"

namespace qf {

class GpMatrix {
 public:
  GpMatrix() = default;
  explicit GpMatrix(const XFormD& matrix) : m(matrix) {}
  XFormD m;
};

// `base` with `other` put in front of it (prepend) or after it (append).
inline XFormD Combine(const XFormD& base, const XFormD& other, GpMatrixOrder order) {
  return order == MatrixOrderAppend ? base.Then(other) : other.Then(base);
}
inline bool ValidOrder(GpMatrixOrder order) { return order == MatrixOrderPrepend || order == MatrixOrderAppend; }
// Rotation by `degrees`, clockwise on a y-down surface.
XFormD RotationTransform(double degrees);
bool IsFiniteTransform(const XFormD& m);

Status GdipCreateMatrix(GpMatrix** matrix);
Status GdipCreateMatrix2(REAL m11, REAL m12, REAL m21, REAL m22, REAL dx, REAL dy, GpMatrix** matrix);
Status GdipCloneMatrix(const GpMatrix* matrix, GpMatrix** clone);
Status GdipDeleteMatrix(GpMatrix* matrix);
Status GdipSetMatrixElements(GpMatrix* matrix, REAL m11, REAL m12, REAL m21, REAL m22, REAL dx, REAL dy);
// Six elements: m11, m12, m21, m22, dx, dy.
Status GdipGetMatrixElements(const GpMatrix* matrix, REAL* elements);
Status GdipMultiplyMatrix(GpMatrix* matrix, const GpMatrix* other, GpMatrixOrder order);
Status GdipTranslateMatrix(GpMatrix* matrix, REAL offsetX, REAL offsetY, GpMatrixOrder order);
Status GdipScaleMatrix(GpMatrix* matrix, REAL scaleX, REAL scaleY, GpMatrixOrder order);
Status GdipRotateMatrix(GpMatrix* matrix, REAL angle, GpMatrixOrder order);
// InvalidParameter (and the matrix unchanged) when it has no inverse.
Status GdipInvertMatrix(GpMatrix* matrix);
Status GdipTransformMatrixPoints(const GpMatrix* matrix, GpPointF* points, INT count);
Status GdipIsMatrixIdentity(const GpMatrix* matrix, BOOL* result);
Status GdipIsMatrixInvertible(const GpMatrix* matrix, BOOL* result);

}  // namespace qf
