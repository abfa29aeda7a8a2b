/*
 * Builds and combines 4x4 transforms in row-vector form, with translation in the fourth row. Each
 * operation copies the fields into a row array, works on that, and copies back. concat(first,
 * then) multiplies first by then, so a point mapped by the result goes through first and then
 * through then. rotated and scaled put the new step before the existing transform.
 */
#include "platform/ui/Transform3D.h"

#include <cmath>

namespace ui {

namespace {

using Rows = double[4][4];

void toRows(const Transform3D& t, Rows r) {
  const double v[16] = {t.m11, t.m12, t.m13, t.m14, t.m21, t.m22, t.m23, t.m24,
                        t.m31, t.m32, t.m33, t.m34, t.m41, t.m42, t.m43, t.m44};
  for (int i = 0; i < 16; ++i) r[i / 4][i % 4] = v[i];
}

Transform3D fromRows(const Rows r) {
  return {r[0][0], r[0][1], r[0][2], r[0][3], r[1][0], r[1][1], r[1][2], r[1][3],
          r[2][0], r[2][1], r[2][2], r[2][3], r[3][0], r[3][1], r[3][2], r[3][3]};
}

}  // namespace

Transform3D Transform3D::scale(double sx, double sy, double sz) {
  Transform3D t;
  t.m11 = sx;
  t.m22 = sy;
  t.m33 = sz;
  return t;
}

Transform3D Transform3D::translation(double tx, double ty, double tz) {
  Transform3D t;
  t.m41 = tx;
  t.m42 = ty;
  t.m43 = tz;
  return t;
}

Transform3D Transform3D::rotation(double radians, double x, double y, double z) {
  const double length = std::sqrt(x * x + y * y + z * z);
  // A zero axis has no direction, so it yields the identity instead of dividing by zero.
  if (length == 0) return identity();
  // Normalizes the axis so the rotation does not also scale.
  x /= length, y /= length, z /= length;
  const double c = std::cos(radians), s = std::sin(radians), k = 1 - c;
  // Row-vector form: the transpose of the usual column-vector rotation.
  Transform3D t;
  t.m11 = c + k * x * x, t.m12 = k * x * y + s * z, t.m13 = k * x * z - s * y;
  t.m21 = k * y * x - s * z, t.m22 = c + k * y * y, t.m23 = k * y * z + s * x;
  t.m31 = k * z * x + s * y, t.m32 = k * z * y - s * x, t.m33 = c + k * z * z;
  return t;
}

Transform3D Transform3D::concat(const Transform3D& first, const Transform3D& then) {
  Rows a, b, out;
  toRows(first, a);
  toRows(then, b);
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      out[i][j] = 0;
      // out = a × b with a on the left, which applies a's mapping first to row vectors.
      for (int k = 0; k < 4; ++k) out[i][j] += a[i][k] * b[k][j];
    }
  }
  return fromRows(out);
}

Transform3D Transform3D::rotated(double radians, double x, double y, double z) const {
  return concat(rotation(radians, x, y, z), *this);
}

Transform3D Transform3D::scaled(double sx, double sy, double sz) const { return concat(scale(sx, sy, sz), *this); }

bool Transform3D::nearlyEquals(const Transform3D& other, double tolerance) const {
  Rows a, b;
  toRows(*this, a);
  toRows(other, b);
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      // Every element must lie within the tolerance; one outlier makes the transforms differ.
      if (std::fabs(a[i][j] - b[i][j]) > tolerance) return false;
    }
  }
  return true;
}

}  // namespace ui
