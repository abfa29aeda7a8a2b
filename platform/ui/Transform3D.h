#pragma once
// Transform3D: a layer's 4 x 4 transform, in the row-vector convention of the phone's layers
// (a point p maps to p x M). m34 gives perspective; rotations turn about an axis through the
// layer's anchor point.
//
//   auto tilt = ui::Transform3D::identity();
//   tilt.m34 = -0.001;                                  // perspective
//   tilt = tilt.rotated(40 * M_PI / 180, 1, 0, 0);      // tipped back about the x axis
//   cell->layer().transform = tilt;

namespace ui {

struct Transform3D {
  double m11 = 1, m12 = 0, m13 = 0, m14 = 0;
  double m21 = 0, m22 = 1, m23 = 0, m24 = 0;
  double m31 = 0, m32 = 0, m33 = 1, m34 = 0;
  double m41 = 0, m42 = 0, m43 = 0, m44 = 1;

  static Transform3D identity() { return {}; }
  static Transform3D scale(double sx, double sy, double sz);
  static Transform3D translation(double tx, double ty, double tz);
  // A rotation by `radians` about the axis (x, y, z); the identity for a zero axis.
  static Transform3D rotation(double radians, double x, double y, double z);

  // `first` applied, then `then`.
  static Transform3D concat(const Transform3D& first, const Transform3D& then);
  // This transform with a rotation applied before it (as the phone's rotate call).
  Transform3D rotated(double radians, double x, double y, double z) const;
  Transform3D scaled(double sx, double sy, double sz) const;

  bool isIdentity() const { return *this == Transform3D{}; }
  // Equal within `tolerance` in every entry (after trigonometry, exact equality is rare).
  bool nearlyEquals(const Transform3D& other, double tolerance = 1e-9) const;
  bool operator==(const Transform3D&) const = default;
};

}  // namespace ui
