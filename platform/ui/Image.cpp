/*
 * Makes named and colour-filled images and names them for dumps. An empty name yields a null
 * image, and a filled image has an empty name.
 */
#include "platform/ui/Image.h"

namespace ui {

std::shared_ptr<Image> Image::named(const std::string& name) {
  if (name.empty()) return nullptr;
  return std::make_shared<Image>(name, Size{});
}

std::shared_ptr<Image> Image::withColor(Color color, Size size, double scale) {
  auto image = std::make_shared<Image>("", size, scale);
  image->fill_ = color;
  return image;
}

std::string Image::describe() const {
  if (!name_.empty()) return name_;
  if (fill_) return "fill" + fill_->description();
  return "unnamed";
}

}  // namespace ui
