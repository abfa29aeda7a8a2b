/*
 * Projects annotation coordinates into view points with web Mercator and keeps one view per
 * annotation centred there. `region_` and `zoomLevel_` drive the projection: setting either,
 * moving the centre, or a layout pass calls `placeAll`, which puts every view back through `place`
 * and `convertCoordinate`. `views_` (keyed by annotation pointer), `annotations_` (order) and
 * `selected_` always change together on add and remove. A removed view with a reuse identifier
 * waits in `reuse_` until it is dequeued. Selection changes update the map's state first, then
 * tell the delegate.
 */
#include "platform/sdk/MapView.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace sdk {
namespace {

constexpr double kTileSize = 256;
constexpr double kMaxLatitude = 85.05112878;  // where the Mercator square ends

double radians(double degrees) { return degrees * std::numbers::pi / 180; }

// Mercator's north-south position of a latitude, in degrees of longitude.
double mercatorY(double latitude) {
  // The clamp keeps `tan` finite at the poles; latitudes beyond it project like the edge.
  const double phi = radians(std::clamp(latitude, -kMaxLatitude, kMaxLatitude));
  // Latitude 0 gives 0, and the value grows faster than the latitude toward the poles.
  return std::log(std::tan(std::numbers::pi / 4 + phi / 2)) * 180 / std::numbers::pi;
}

// At zoom 0 the world's 360 degrees span one 256-point tile; each zoom step doubles the points per
// degree.
double pointsPerDegree(double zoom) { return kTileSize * std::pow(2.0, zoom) / 360; }

}  // namespace

MapView::MapView(ui::Rect frame) : ui::View(frame) { setClipsToBounds(true); }

void MapView::setRegion(const CoordinateRegion& region, bool) {
  region_ = region;
  // A zero span or a view with no width keeps the previous zoom level.
  if (region.span.longitudeDelta > 0 && frame().width() > 0) {
    // For example, a 375-point-wide view showing 360 degrees gives log2(375/256), about 0.55.
    zoomLevel_ = std::log2(360 * frame().width() / (kTileSize * region.span.longitudeDelta));
  }
  placeAll();
}

CoordinateRegion MapView::regionThatFits(const CoordinateRegion& region) const {
  const double width = frame().width(), height = frame().height();
  // A view with no size returns the region unchanged.
  if (width <= 0 || height <= 0) return region;
  // Both spans in metres on the ground, then the shorter side stretched to the view's shape.
  const double cosine = std::max(std::cos(radians(region.center.latitude)), 1e-9);
  double northSouth = region.span.latitudeDelta * kMetersPerDegreeLatitude;
  double eastWest = region.span.longitudeDelta * kMetersPerDegreeLatitude * cosine;
  // For example, a 40 km square region in a 375×603 view: the ratio 1 exceeds 0.622, so
  // north-south grows to 40000×603/375, about 64320 m.
  if (eastWest / northSouth < width / height) {
    eastWest = northSouth * width / height;
  } else {
    northSouth = eastWest * height / width;
  }
  // Converts back to degrees, with the spans clamped to the whole world.
  return regionMakeWithDistance(region.center, northSouth, eastWest);
}

void MapView::setZoomLevel(double level, bool) {
  zoomLevel_ = level;
  placeAll();
}

void MapView::setCenterCoordinate(Coordinate center, bool) {
  region_.center = center;
  placeAll();
}

ui::Point MapView::convertCoordinate(Coordinate c) const {
  const double scale = pointsPerDegree(zoomLevel_);
  // The region's centre lands at the view's middle; x grows eastward and y grows southward.
  return {frame().width() / 2 + (c.longitude - region_.center.longitude) * scale,
          frame().height() / 2 - (mercatorY(c.latitude) - mercatorY(region_.center.latitude)) * scale};
}

void MapView::place(MapAnnotationView& view) const {
  // A view without an annotation stays where it is.
  if (!view.annotation()) return;
  const ui::Point at = convertCoordinate(view.annotation()->coordinate());
  view.setCenter({at.x + view.centerOffset().x, at.y + view.centerOffset().y});
}

void MapView::placeAll() {
  for (auto& [key, view] : views_) place(*view);
}

void MapView::layoutSubviews() { placeAll(); }

void MapView::addAnnotation(const std::shared_ptr<MapAnnotation>& annotation) {
  // A null annotation, or one already on the map, is ignored, so adding it twice does nothing.
  if (!annotation || views_.count(annotation.get())) return;
  // Keeps the map alive across the delegate call when a shared_ptr owns it.
  auto keep = weak_from_this().lock();
  annotations_.push_back(annotation);
  std::shared_ptr<MapAnnotationView> view;
  if (auto d = delegate()) view = d->viewForAnnotation(*this, annotation);
  // When there is no delegate, or it gives no view, the map uses a plain annotation view.
  if (!view) view = std::make_shared<MapAnnotationView>(annotation);
  // Also set on a view from the delegate, which may be a dequeued one that still has no
  // annotation.
  view->setAnnotation(annotation);
  views_[annotation.get()] = view;
  addSubview(view);
  place(*view);
}

void MapView::addAnnotations(const std::vector<std::shared_ptr<MapAnnotation>>& annotations) {
  for (const auto& a : annotations) addAnnotation(a);
}

void MapView::removeAnnotation(const std::shared_ptr<MapAnnotation>& which) {
  const auto annotation = which;  // the caller may pass an element of annotations_
  auto it = annotation ? views_.find(annotation.get()) : views_.end();
  if (it == views_.end()) return;
  auto view = it->second;
  views_.erase(it);
  std::erase(annotations_, annotation);
  // Removing the selected annotation clears the selection without telling the delegate.
  if (selected_ == annotation) selected_.reset();
  view->removeFromSuperview();
  view->setSelected(false);
  view->setAnnotation(nullptr);
  // Views without a reuse identifier are simply dropped.
  if (!view->reuseIdentifier().empty()) reuse_[view->reuseIdentifier()].push_back(view);
}

void MapView::removeAnnotations(const std::vector<std::shared_ptr<MapAnnotation>>& annotations) {
  const auto list = annotations;  // annotations() itself empties as it goes
  for (const auto& a : list) removeAnnotation(a);
}

std::shared_ptr<MapAnnotationView> MapView::viewForAnnotation(const std::shared_ptr<MapAnnotation>& annotation) const {
  auto it = annotation ? views_.find(annotation.get()) : views_.end();
  return it == views_.end() ? nullptr : it->second;
}

std::shared_ptr<MapAnnotationView> MapView::dequeueReusableAnnotationViewWithIdentifier(const std::string& identifier) {
  auto it = reuse_.find(identifier);
  // An unknown identifier or an empty queue gives nullptr, and the caller makes a fresh view.
  if (it == reuse_.end() || it->second.empty()) return nullptr;
  // The view queued last comes out first.
  auto view = it->second.back();
  it->second.pop_back();
  view->prepareForReuse();
  return view;
}

std::vector<std::shared_ptr<MapAnnotation>> MapView::selectedAnnotations() const {
  if (!selected_) return {};
  return {selected_};
}

void MapView::setSelectedAnnotations(const std::vector<std::shared_ptr<MapAnnotation>>& annotations) {
  for (const auto& a : annotations) {
    // Only the first match is selected; the `return` ends the loop.
    if (viewForAnnotation(a)) return selectAnnotation(a);
  }
  // An empty list, or one with nothing on the map, deselects.
  if (selected_) deselectAnnotation(selected_);
}

void MapView::selectAnnotation(const std::shared_ptr<MapAnnotation>& annotation, bool animated) {
  auto view = viewForAnnotation(annotation);
  // Selecting the already selected annotation, or one not on the map, does nothing and tells no
  // delegate.
  if (!view || selected_ == annotation) return;
  auto keep = weak_from_this().lock();
  // Deselecting first makes the delegate hear the old view's deselection before the new selection.
  if (selected_) deselectAnnotation(selected_, animated);
  selected_ = annotation;
  view->setSelected(true, animated);
  if (auto d = delegate()) d->didSelectAnnotationView(*this, *view);
}

void MapView::deselectAnnotation(const std::shared_ptr<MapAnnotation>& annotation, bool animated) {
  // An annotation that isn't the selected one is ignored.
  if (!annotation || selected_ != annotation) return;
  auto keep = weak_from_this().lock();
  auto view = viewForAnnotation(annotation);  // before the reset: `annotation` may be selected_ itself
  selected_.reset();
  // Without a view the selection is still cleared, but no delegate call follows.
  if (!view) return;
  view->setSelected(false, animated);
  if (auto d = delegate()) d->didDeselectAnnotationView(*this, *view);
}

bool MapView::takesTouches(const MapAnnotationView& view) {
  // Hidden views, or views that ignore user interaction, never take a tap.
  return view.isVisibleInTree() && view.isUserInteractionEnabled();
}

bool MapView::tapAnnotation(const std::shared_ptr<MapAnnotation>& annotation) {
  auto view = viewForAnnotation(annotation);
  if (!view || !takesTouches(*view)) return false;
  selectAnnotation(annotation);
  return true;
}

bool MapView::tapAt(ui::Point point) {
  // Brings frames up to date before hit-testing them.
  layoutIfNeeded();
  const auto& subs = subviews();
  // Walks from the last subview, the front-most, so overlapping views give the top one.
  for (auto it = subs.rbegin(); it != subs.rend(); ++it) {
    auto view = std::dynamic_pointer_cast<MapAnnotationView>(*it);
    if (view && view->annotation() && takesTouches(*view) && view->frame().contains(point)) {
      selectAnnotation(view->annotation());
      return true;
    }
  }
  // A miss deselects any selection.
  if (selected_) deselectAnnotation(selected_);
  return false;
}

std::string MapView::dumpDetails() const {
  char text[128];
  // `snprintf` truncates to fit the 128-byte buffer.
  std::snprintf(text, sizeof text, "center=(%.6f,%.6f) zoom=%g", region_.center.latitude, region_.center.longitude,
                zoomLevel_);
  return text;
}

}  // namespace sdk
