/*
 * Tests the store map screen. It places a store pin and a callout annotation at the store's
 * coordinate, keeps the coordinate as six-decimal strings, fits the region to 40 km around the
 * store, shows or hides the bubble on selection and empties a reused bubble view. It also reads
 * the map key from configuration. `openMap` pushes the screen for given coordinates and `bubble`
 * finds the callout view by its tag.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "core/app/AppConfig.h"
#include "platform/sdk/MapServices.h"
#include "stores/detail/StoreAddressViewController.h"
#include "stores/detail/StoreMapPieces.h"
#include "tests/stores/StoreFixture.h"

namespace storetest {
namespace {

class StoreMapTest : public StoreTest {
 protected:
  std::shared_ptr<StoreAddressViewController> openMap(double lon, double lat) {
    showWindowWithPlainRoot();
    auto map = std::make_shared<StoreAddressViewController>();
    map->setStore(lon, lat, "一号店", "路1号");
    nav_->pushViewController(map, false);
    settle();
    return map;
  }
  std::shared_ptr<ui::View> bubble(const std::shared_ptr<StoreAddressViewController>& screen) {
    return screen->view()->viewWithTag(StoreAddressViewController::kBubbleTag);
  }
};

TEST_F(StoreMapTest, PinAndBubbleAtTheStoreEvenAtZeroZero) {
  auto screen = openMap(0, 0);
  auto& map = *screen->mapView;
  // Two annotations: the store pin and the callout.
  ASSERT_EQ(map.annotations().size(), 2u);
  EXPECT_FALSE(map.selectedAnnotations().empty());
  EXPECT_DOUBLE_EQ(map.zoomLevel(), 16.1);
  // Zero coordinates are used as given, not treated as missing.
  EXPECT_EQ(map.centerCoordinate(), (sdk::Coordinate{0, 0}));
  for (const auto& annotation : map.annotations()) EXPECT_EQ(annotation->coordinate(), (sdk::Coordinate{0, 0}));
  auto shown = std::dynamic_pointer_cast<CallOutAnnotationView>(bubble(screen));
  ASSERT_TRUE(shown);
  EXPECT_FALSE(shown->isHidden());
  // The bubble sits 85 points above the pin.
  EXPECT_EQ(shown->centerOffset(), (ui::Point{0, -85}));
  ASSERT_EQ(shown->contentView->subviews().size(), 1u);
  auto content = std::dynamic_pointer_cast<CustomPaopaoView>(shown->contentView->subviews()[0]);
  ASSERT_TRUE(content);
  EXPECT_EQ(content->titleLab->text(), "一号店");
  EXPECT_EQ(content->contextLab->text(), "路1号");
  EXPECT_EQ(content->layer().cornerRadius, 60);
}

TEST_F(StoreMapTest, TheCoordinateGoesThroughSixDecimals) {
  auto screen = openMap(120.15, 30.28);
  const auto& store = screen->annotationArray.at(0);
  // Both strings match a single-precision value printed with six decimals: 30.28 as a float is
  // about 30.2800007, hence "30.280001".
  EXPECT_EQ(store.at("latitude"), "30.280001");
  EXPECT_EQ(store.at("longitude"), "120.150002");
  const auto pin = screen->mapView->annotations()[0]->coordinate();
  EXPECT_NEAR(pin.latitude, screen->mapView->centerCoordinate().latitude, 1e-6);
  EXPECT_NEAR(pin.longitude, screen->mapView->centerCoordinate().longitude, 1e-6);
  // The region fitted to 40 km each way around the store.
  const auto fitted = screen->mapView->regionThatFits(sdk::regionMakeWithDistance(pin, 40000, 40000));
  EXPECT_EQ(screen->mapView->region().span, fitted.span);
  // The narrow side (east to west on this tall map) spans the 40 km.
  const double eastWest = fitted.span.longitudeDelta * sdk::kMetersPerDegreeLatitude * std::cos(pin.latitude * M_PI / 180);
  EXPECT_NEAR(eastWest, 40000, 1);
}

TEST_F(StoreMapTest, SelectingShowsAndDeselectingHidesTheBubble) {
  auto screen = openMap(120.15, 30.28);
  auto map = screen->mapView;
  ASSERT_TRUE(ui_.tapMap(map, {5, 5}));
  EXPECT_TRUE(bubble(screen)->isHidden());
  ASSERT_TRUE(ui_.tapMapAnnotation(map, map->annotations()[0]));
  EXPECT_FALSE(bubble(screen)->isHidden());
}

TEST_F(StoreMapTest, AReusedBubbleIsEmptiedFirst) {
  auto screen = openMap(120.15, 30.28);
  auto map = screen->mapView;
  auto first = std::dynamic_pointer_cast<CallOutAnnotationView>(bubble(screen));
  ASSERT_TRUE(first);
  // Index 1 is removed and a new callout added, so the bubble view is reused for it.
  map->removeAnnotation(map->annotations()[1]);
  auto again = std::make_shared<CalloutMapAnnotation>(30.28, 120.15);
  map->addAnnotation(again);
  settle();
  auto reused = std::dynamic_pointer_cast<CallOutAnnotationView>(map->viewForAnnotation(again));
  ASSERT_TRUE(reused);
  // Reuse must empty the old content first, leaving exactly one subview.
  EXPECT_EQ(reused->contentView->subviews().size(), 1u);
}

TEST_F(StoreMapTest, TheKeyComesFromConfiguration) {
  openMap(1, 1);
  EXPECT_EQ(sdk::MapServices::shared().apiKey(), AppConfig::shared().mapApiKey);
  // The default configured key is 32 characters long.
  EXPECT_EQ(AppConfig::load().mapApiKey.size(), 32u);
  ::setenv("PELORIN_MAP_API_KEY", "0123456789abcdef0123456789abcdef", 1);
  // The environment variable overrides the configured key; it is unset afterwards so later loads
  // see the default.
  EXPECT_EQ(AppConfig::load().mapApiKey, "0123456789abcdef0123456789abcdef");
  ::unsetenv("PELORIN_MAP_API_KEY");
}

}  // namespace
}  // namespace storetest
