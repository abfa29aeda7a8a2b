#pragma once
// Image: a picture known by its name (a bundle resource), its size in points and its scale,
// or a plain colour filling its size. Pixels belong to the media layer; views only keep
// which image they show.

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Geometry.h"

namespace ui {

class Image {
 public:
  Image(std::string name, Size size, double scale = 1) : name_(std::move(name)), size_(size), scale_(scale) {}
  virtual ~Image() = default;

  // The bundle image of that name. Its size is not known here (0 x 0); every name loads, as
  // the pictures themselves are the renderer's business.
  static std::shared_ptr<Image> named(const std::string& name);
  // A picture filled entirely with one colour.
  static std::shared_ptr<Image> withColor(Color color, Size size, double scale = 1);

  const std::string& name() const { return name_; }
  Size size() const { return size_; }
  double scale() const { return scale_; }
  const std::optional<Color>& fillColor() const { return fill_; }

  // How the image names itself in view-tree dumps: its name, else its fill colour.
  std::string describe() const;

 private:
  std::string name_;
  Size size_;
  double scale_;
  std::optional<Color> fill_;
};

using ImagePtr = std::shared_ptr<Image>;

}  // namespace ui
