#pragma once
// Points, sizes, rectangles and colours as the screens set them.

#include <string>

namespace ui {

struct Point {
  double x = 0, y = 0;
  bool operator==(const Point&) const = default;
};

struct Size {
  double width = 0, height = 0;
  bool operator==(const Size&) const = default;
};

struct Rect {
  Point origin;
  Size size;
  Rect() = default;
  Rect(double x, double y, double w, double h) : origin{x, y}, size{w, h} {}
  double x() const { return origin.x; }
  double y() const { return origin.y; }
  double width() const { return size.width; }
  double height() const { return size.height; }
  double maxX() const { return origin.x + size.width; }
  double maxY() const { return origin.y + size.height; }
  bool contains(Point p) const { return p.x >= x() && p.x < maxX() && p.y >= y() && p.y < maxY(); }
  bool operator==(const Rect&) const = default;
};

struct EdgeInsets {
  double top = 0, left = 0, bottom = 0, right = 0;
  bool operator==(const EdgeInsets&) const = default;
};

// Channels 0 to 1, as the phone's colours.
struct Color {
  float red = 0, green = 0, blue = 0, alpha = 0;
  static Color rgb(int r, int g, int b, float a = 1) { return {r / 255.0f, g / 255.0f, b / 255.0f, a}; }
  static Color black() { return {0, 0, 0, 1}; }
  static Color white() { return {1, 1, 1, 1}; }
  static Color clear() { return {0, 0, 0, 0}; }
  bool operator==(const Color&) const = default;
  std::string description() const;
};

std::string describe(const Rect& r);

}  // namespace ui

namespace ui {

// The system font at a size, plain or bold, or a face named by its family ("Helvetica-Bold"),
// whose name carries its weight. Text is measured by size alone (see TextMeasure); the family
// is kept for a renderer and shown in view dumps.
struct Font {
  double pointSize = 17;
  bool bold = false;
  std::string family;  // empty: the system font
  static Font systemFont(double size) { return {size, false, {}}; }
  static Font boldSystemFont(double size) { return {size, true, {}}; }
  static Font named(std::string family, double size) { return {size, false, std::move(family)}; }
  bool operator==(const Font&) const = default;
};

}  // namespace ui
