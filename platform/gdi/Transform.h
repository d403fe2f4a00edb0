#pragma once
// Affine transforms in double precision, in the row-vector convention of
// XFORM: x' = x*eM11 + y*eM21 + eDx, y' = x*eM12 + y*eM22 + eDy. A*B applies
// A first, then B.
#include <cmath>

#include "platform/gdi/GdiTypes.h"

namespace qf {

struct DPoint {
  double x = 0, y = 0;
};

struct XFormD {
  double m11 = 1, m12 = 0, m21 = 0, m22 = 1, dx = 0, dy = 0;

  XFormD() = default;
  XFormD(double a, double b, double c, double d, double e, double f) : m11(a), m12(b), m21(c), m22(d), dx(e), dy(f) {}
  explicit XFormD(const XFORM& x) : m11(x.eM11), m12(x.eM12), m21(x.eM21), m22(x.eM22), dx(x.eDx), dy(x.eDy) {}
  XFORM ToXFORM() const {
    return {static_cast<FLOAT>(m11), static_cast<FLOAT>(m12), static_cast<FLOAT>(m21),
            static_cast<FLOAT>(m22), static_cast<FLOAT>(dx),  static_cast<FLOAT>(dy)};
  }

  DPoint Apply(double x, double y) const { return {x * m11 + y * m21 + dx, x * m12 + y * m22 + dy}; }
  DPoint ApplyVector(double x, double y) const { return {x * m11 + y * m21, x * m12 + y * m22}; }
  double Determinant() const { return m11 * m22 - m12 * m21; }
  // The factor that lengths are scaled by on average (for pen widths).
  double LengthScale() const { return std::sqrt(std::fabs(Determinant())); }
  bool IsIdentity() const { return m11 == 1 && m12 == 0 && m21 == 0 && m22 == 1 && dx == 0 && dy == 0; }

  // This transform, then `b`.
  XFormD Then(const XFormD& b) const {
    return {m11 * b.m11 + m12 * b.m21, m11 * b.m12 + m12 * b.m22,      m21 * b.m11 + m22 * b.m21,
            m21 * b.m12 + m22 * b.m22, dx * b.m11 + dy * b.m21 + b.dx, dx * b.m12 + dy * b.m22 + b.dy};
  }
  bool Invert(XFormD& out) const {
    double det = Determinant();
    if (det == 0 || !std::isfinite(det)) return false;
    out.m11 = m22 / det;
    out.m12 = -m12 / det;
    out.m21 = -m21 / det;
    out.m22 = m11 / det;
    out.dx = -(dx * out.m11 + dy * out.m21);
    out.dy = -(dx * out.m12 + dy * out.m22);
    return true;
  }
};

// Rounds a device coordinate to an integer, clamped to the 32-bit range
// (NaN gives 0).
inline LONG RoundCoord(double v) {
  if (!(v == v)) return 0;
  if (v > 2147483647.0) return 2147483647;
  if (v < -2147483648.0) return -2147483647 - 1;
  return static_cast<LONG>(std::lround(v));
}
// An integer result clamped to the 32-bit range, for sums of coordinates and
// extents that come from files.
inline LONG ClampCoord(long long v) {
  return static_cast<LONG>(v < -2147483648LL ? -2147483648LL : v > 2147483647LL ? 2147483647LL : v);
}
// The same, rounding down and up.
inline LONG FloorCoord(double v) { return RoundCoord(std::floor(v)); }
inline LONG CeilCoord(double v) { return RoundCoord(std::ceil(v)); }

}  // namespace qf
