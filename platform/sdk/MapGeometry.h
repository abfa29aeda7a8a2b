#pragma once
// Coordinates and regions of the map stand-in, and the region that spans given distances.

namespace sdk {

struct Coordinate {
  double latitude = 0, longitude = 0;
  bool operator==(const Coordinate&) const = default;
};

// Degrees north to south and east to west.
struct CoordinateSpan {
  double latitudeDelta = 0, longitudeDelta = 0;
  bool operator==(const CoordinateSpan&) const = default;
};

struct CoordinateRegion {
  Coordinate center;
  CoordinateSpan span;
  bool operator==(const CoordinateRegion&) const = default;
};

// Metres along a meridian per degree of latitude (on a sphere of the earth's equatorial radius).
inline constexpr double kMetersPerDegreeLatitude = 111319.49079327357;

// The region centred at `center` spanning `latitudinalMeters` north to south and
// `longitudinalMeters` east to west; spans stay within a whole world.
CoordinateRegion regionMakeWithDistance(Coordinate center, double latitudinalMeters, double longitudinalMeters);

}  // namespace sdk
