#pragma once
// What a map shows at a coordinate: the annotation (a record that says where and what) and
// its annotation view (the picture on the map, placed by the map with its centre on the
// coordinate, moved by its centre offset). Screens subclass both.

#include <memory>
#include <string>

#include "platform/sdk/MapGeometry.h"
#include "platform/ui/Image.h"
#include "platform/ui/View.h"

namespace sdk {

class MapAnnotation {
 public:
  virtual ~MapAnnotation() = default;
  virtual Coordinate coordinate() const = 0;
  virtual std::string title() const { return ""; }
  virtual std::string subtitle() const { return ""; }
};

class MapAnnotationView : public ui::View {
 public:
  explicit MapAnnotationView(std::shared_ptr<MapAnnotation> annotation = nullptr, std::string reuseIdentifier = "");
  std::string className() const override { return "MapAnnotationView"; }

  const std::string& reuseIdentifier() const { return reuseIdentifier_; }
  const std::shared_ptr<MapAnnotation>& annotation() const { return annotation_; }
  void setAnnotation(std::shared_ptr<MapAnnotation> annotation) { annotation_ = std::move(annotation); }

  // A picture with a size makes the view that size.
  const ui::ImagePtr& image() const { return image_; }
  void setImage(ui::ImagePtr image);
  // Whether the map's own callout bubble opens on selection (screens that draw their own
  // bubble turn it off).
  bool canShowCallout() const { return canShowCallout_; }
  void setCanShowCallout(bool shows) { canShowCallout_ = shows; }
  // Points from the coordinate to the view's centre (negative y: above it).
  ui::Point centerOffset() const { return centerOffset_; }
  void setCenterOffset(ui::Point offset);
  bool isSelected() const { return selected_; }
  // The look only; the map tells its delegate when a finger or a screen selects.
  virtual void setSelected(bool selected, bool animated = false) { selected_ = selected; }

  // Back to a fresh state before the map hands the view out again.
  virtual void prepareForReuse();

  std::string dumpDetails() const override;

 private:
  std::shared_ptr<MapAnnotation> annotation_;
  std::string reuseIdentifier_;
  ui::ImagePtr image_;
  bool canShowCallout_ = false;
  ui::Point centerOffset_;
  bool selected_ = false;
};

}  // namespace sdk
