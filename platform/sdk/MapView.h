#pragma once
// MapView: the map stand-in, headless. It keeps what a screen sets (region, zoom level,
// centre, annotations, selection) and places one annotation view per annotation over
// itself where its coordinate lies, for the view's centre and zoom level (web-Mercator
// tiles of 256 points). Views come from the delegate (viewForAnnotation, which may reuse
// one by identifier) when an annotation is added; a removed annotation's view waits in
// the reuse queue. One annotation is selected at a time; a finger selects the annotation
// whose view it taps and deselects it by tapping the map elsewhere. Nothing is drawn, so
// animated changes take effect at once.
//
//   sdk::MapServices::shared().setApiKey(key);                 // before the first map
//   auto map = std::make_shared<sdk::MapView>(ui::Rect(0, 64, 375, 603));
//   map->setDelegate(screen);
//   map->setRegion(map->regionThatFits(sdk::regionMakeWithDistance(c, 40000, 40000)), true);
//   map->addAnnotation(pin);
//   map->setSelectedAnnotations({pin});                        // didSelectAnnotationView

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/sdk/MapAnnotationView.h"
#include "platform/sdk/MapGeometry.h"
#include "platform/ui/View.h"

namespace sdk {

class MapView;

class MapViewDelegate {
 public:
  virtual ~MapViewDelegate() = default;
  // The view for an annotation; none gives the map's plain annotation view.
  virtual std::shared_ptr<MapAnnotationView> viewForAnnotation(MapView&, const std::shared_ptr<MapAnnotation>&) {
    return nullptr;
  }
  virtual void didSelectAnnotationView(MapView&, MapAnnotationView&) {}
  virtual void didDeselectAnnotationView(MapView&, MapAnnotationView&) {}
};

class MapView : public ui::View {
 public:
  explicit MapView(ui::Rect frame = {});
  std::string className() const override { return "MapView"; }

  std::shared_ptr<MapViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<MapViewDelegate> delegate) { delegate_ = std::move(delegate); }

  // The region last set, its centre moved by setCenterCoordinate. Setting one also sets the
  // zoom level that shows its east-west span across the view.
  CoordinateRegion region() const { return region_; }
  void setRegion(const CoordinateRegion& region, bool animated = false);
  // The region widened north-south or east-west so that it has the view's proportions and
  // lies wholly in view.
  CoordinateRegion regionThatFits(const CoordinateRegion& region) const;
  double zoomLevel() const { return zoomLevel_; }
  void setZoomLevel(double level, bool animated = false);
  Coordinate centerCoordinate() const { return region_.center; }
  void setCenterCoordinate(Coordinate center, bool animated = false);
  // Where a coordinate lies in the view's own coordinates.
  ui::Point convertCoordinate(Coordinate coordinate) const;

  // Annotations, in the order added (later ones in front).
  const std::vector<std::shared_ptr<MapAnnotation>>& annotations() const { return annotations_; }
  void addAnnotation(const std::shared_ptr<MapAnnotation>& annotation);
  void addAnnotations(const std::vector<std::shared_ptr<MapAnnotation>>& annotations);
  void removeAnnotation(const std::shared_ptr<MapAnnotation>& annotation);
  void removeAnnotations(const std::vector<std::shared_ptr<MapAnnotation>>& annotations);
  // The view shown for an annotation on the map, else nullptr.
  std::shared_ptr<MapAnnotationView> viewForAnnotation(const std::shared_ptr<MapAnnotation>& annotation) const;
  std::shared_ptr<MapAnnotationView> dequeueReusableAnnotationViewWithIdentifier(const std::string& identifier);

  // The selected annotation (none or one).
  std::vector<std::shared_ptr<MapAnnotation>> selectedAnnotations() const;
  // Selects the first of them that is on the map (none: deselects).
  void setSelectedAnnotations(const std::vector<std::shared_ptr<MapAnnotation>>& annotations);
  // The selection moves, and the delegate hears of the deselected view, then the selected one.
  void selectAnnotation(const std::shared_ptr<MapAnnotation>& annotation, bool animated = false);
  void deselectAnnotation(const std::shared_ptr<MapAnnotation>& annotation, bool animated = false);

  // A finger. On an annotation's view (shown and taking touches): selects it. On the map at
  // a point of the view: selects the front-most annotation whose view is there, else
  // deselects. Each returns whether an annotation was hit.
  bool tapAnnotation(const std::shared_ptr<MapAnnotation>& annotation);
  bool tapAt(ui::Point point);

  void layoutSubviews() override;
  std::string dumpDetails() const override;

 private:
  void place(MapAnnotationView& view) const;
  void placeAll();
  static bool takesTouches(const MapAnnotationView& view);

  std::weak_ptr<MapViewDelegate> delegate_;
  CoordinateRegion region_;
  double zoomLevel_ = 3;
  std::vector<std::shared_ptr<MapAnnotation>> annotations_;
  std::map<const MapAnnotation*, std::shared_ptr<MapAnnotationView>> views_;
  std::map<std::string, std::vector<std::shared_ptr<MapAnnotationView>>> reuse_;
  std::shared_ptr<MapAnnotation> selected_;
};

}  // namespace sdk
