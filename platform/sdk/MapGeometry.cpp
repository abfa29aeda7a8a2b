#include "platform/sdk/MapGeometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace sdk {

CoordinateRegion regionMakeWithDistance(Coordinate center, double latitudinalMeters, double longitudinalMeters) {
  const double latitudeDelta = std::clamp(latitudinalMeters / kMetersPerDegreeLatitude, 0.0, 180.0);
  const double cosine = std::cos(center.latitude * std::numbers::pi / 180);
  // Near a pole a degree of longitude shrinks to nothing: the span then covers the world.
  const double longitudeDelta =
      cosine > 1e-9 ? std::clamp(longitudinalMeters / (kMetersPerDegreeLatitude * cosine), 0.0, 360.0) : 360.0;
  return {center, {latitudeDelta, longitudeDelta}};
}

}  // namespace sdk
