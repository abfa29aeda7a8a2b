/*
 * Holds an annotation view's state (annotation, image, centre offset, selection) and sizes the
 * view to its image while the map keeps it centred on the annotation.
 */
#include "platform/sdk/MapAnnotationView.h"

#include "platform/sdk/MapView.h"

namespace sdk {

MapAnnotationView::MapAnnotationView(std::shared_ptr<MapAnnotation> annotation, std::string reuseIdentifier)
    : annotation_(std::move(annotation)), reuseIdentifier_(std::move(reuseIdentifier)) {
  // The view starts with no background colour set.
  setBackgroundColor(std::nullopt);
}

void MapAnnotationView::setImage(ui::ImagePtr image) {
  image_ = std::move(image);
  // A null image or one of zero size leaves the frame unchanged.
  if (image_ && image_->size() != ui::Size{}) {
    // Keeps the centre the map chose. For example, a centre of (100,100) with a 20×30 image gives
    // the frame (90,85,20,30).
    const ui::Point c = center();
    setFrame(ui::Rect(0, 0, image_->size().width, image_->size().height));
    setCenter(c);
  }
}

void MapAnnotationView::setCenterOffset(ui::Point offset) {
  centerOffset_ = offset;
  // The map places the view again with the new offset.
  if (auto map = std::dynamic_pointer_cast<MapView>(superview())) map->setNeedsLayout();
}

// Only the selection is cleared; image, offset, callout setting and annotation stay.
void MapAnnotationView::prepareForReuse() { selected_ = false; }

std::string MapAnnotationView::dumpDetails() const {
  // For example, "image=… selected", or just "selected" with no image.
  std::string out = image_ ? "image=" + image_->describe() : "";
  if (selected_) out += out.empty() ? "selected" : " selected";
  return out;
}

}  // namespace sdk
