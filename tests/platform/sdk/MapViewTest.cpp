/*
 * Drives a map view inside a window, with a delegate that supplies two kinds of annotation view:
 * plain pins and a reusable bubble tagged 1001. On each select or deselect the delegate logs what
 * it heard and shows or hides the bubble, found by tag under root. The tests cover region spans
 * and fitting, where annotation views sit, how taps change selection, and how removed views are
 * reused.
 */
#include <gtest/gtest.h>

#include "platform/sdk/MapServices.h"
#include "platform/sdk/MapView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/UiDriver.h"

namespace {

// Place holds a fixed coordinate. Pin and Bubble differ only in type, which is what
// viewForAnnotation switches on through dynamic_pointer_cast.
struct Place : sdk::MapAnnotation {
  explicit Place(sdk::Coordinate c) : at(c) {}
  sdk::Coordinate coordinate() const override { return at; }
  sdk::Coordinate at;
};
struct Pin : Place {
  using Place::Place;
};
struct Bubble : Place {
  using Place::Place;
};

// A store map: a pin, and a bubble above it that shows while anything is selected.
struct StoreMap : sdk::MapViewDelegate {
  std::shared_ptr<ui::View> root;
  int bubblesMade = 0;
  std::vector<std::string> heard;
  std::shared_ptr<sdk::MapAnnotationView> viewForAnnotation(sdk::MapView& map,
                                                            const std::shared_ptr<sdk::MapAnnotation>& a) override {
    if (std::dynamic_pointer_cast<Bubble>(a)) {
      // A dequeued bubble keeps the frame, offset and tag it got when it was made, so these are
      // set only on a new view, and bubblesMade counts only real allocations. Its subviews are
      // cleared each time, so a reused bubble ends with exactly one label.
      auto view = map.dequeueReusableAnnotationViewWithIdentifier("CalloutView");
      if (!view) {
        view = std::make_shared<sdk::MapAnnotationView>(a, "CalloutView");
        view->setFrame(ui::Rect(0, 0, 120, 120));
        // The offset lifts the bubble above its point. With the pin at (187.5, 301.5), the center
        // moves to y 216.5, so the 120 × 120 frame starts at (127.5, 156.5).
        view->setCenterOffset({0, -85});
        view->setTag(1001);
        ++bubblesMade;
      }
      for (auto sub : view->subviews()) sub->removeFromSuperview();
      view->addSubview(std::make_shared<ui::Label>(ui::Rect(10, 40, 100, 13)));
      return view;
    }
    if (std::dynamic_pointer_cast<Pin>(a)) {
      auto view = map.dequeueReusableAnnotationViewWithIdentifier("CustomAnnotation");
      if (!view) view = std::make_shared<sdk::MapAnnotationView>(a, "CustomAnnotation");
      view->setImage(ui::Image::named("ico_ditu"));
      view->setCanShowCallout(false);
      return view;
    }
    return nullptr;
  }
  void didSelectAnnotationView(sdk::MapView&, sdk::MapAnnotationView& v) override {
    heard.push_back(v.tag() == 1001 ? "select bubble" : "select pin");
    // The bubble is found by tag through root, so it is shown for any selection, pin or bubble
    // alike.
    root->viewWithTag(1001)->setHidden(false);
  }
  void didDeselectAnnotationView(sdk::MapView&, sdk::MapAnnotationView& v) override {
    heard.push_back(v.tag() == 1001 ? "deselect bubble" : "deselect pin");
    root->viewWithTag(1001)->setHidden(true);
  }
};

class MapViewTest : public testsupport::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    window_ = std::make_shared<ui::Window>();
    window_->makeKeyAndVisible();
    map_ = std::make_shared<sdk::MapView>(ui::Rect(0, 64, 375, 603));
    window_->addSubview(map_);
    // root must be the window so that viewWithTag can reach the bubble inside the map.
    screen_->root = window_;
    map_->setDelegate(screen_);
  }
  std::shared_ptr<ui::Window> window_;
  std::shared_ptr<sdk::MapView> map_;
  std::shared_ptr<StoreMap> screen_ = std::make_shared<StoreMap>();
  testsupport::UiDriver ui_;
};

TEST_F(MapViewTest, RegionsSpanTheirDistancesAndFitTheViewsShape) {
  // A 40000 m span in degrees of latitude. At 60° a degree of longitude is cos 60° = 0.5 as long,
  // so the longitude span doubles, and at the pole it is capped at the full 360.
  const double degrees = 40000 / sdk::kMetersPerDegreeLatitude;
  auto equator = sdk::regionMakeWithDistance({0, 0}, 40000, 40000);
  EXPECT_DOUBLE_EQ(equator.span.latitudeDelta, degrees);
  EXPECT_DOUBLE_EQ(equator.span.longitudeDelta, degrees);
  auto north = sdk::regionMakeWithDistance({60, 10}, 40000, 40000);
  EXPECT_NEAR(north.span.longitudeDelta, 2 * degrees, 1e-12);  // a degree east is half as long at 60°
  EXPECT_EQ(sdk::regionMakeWithDistance({90, 0}, 1, 1).span.longitudeDelta, 360);

  // The tall view keeps the east-west span and stretches north-south to its shape.
  auto fitted = map_->regionThatFits(equator);
  EXPECT_DOUBLE_EQ(fitted.span.longitudeDelta, degrees);
  EXPECT_NEAR(fitted.span.latitudeDelta, degrees * 603 / 375, 1e-12);
  EXPECT_EQ(fitted.center, (sdk::Coordinate{0, 0}));
}

TEST_F(MapViewTest, PinAndBubbleSitOnTheCoordinateAndFollowSelection) {
  sdk::MapServices::shared().setApiKey("0123456789abcdef0123456789abcdef");
  auto pin = std::make_shared<Pin>(sdk::Coordinate{0, 0});
  auto bubble = std::make_shared<Bubble>(sdk::Coordinate{0, 0});
  map_->setRegion(map_->regionThatFits(sdk::regionMakeWithDistance({0, 0}, 40000, 40000)), true);
  map_->addAnnotations({pin, bubble});
  // Only the first of the given annotations stays selected, so selectedAnnotations() reads {pin}.
  map_->setSelectedAnnotations({pin, bubble});
  map_->setZoomLevel(16.1, true);
  map_->setCenterCoordinate({0, 0}, true);

  EXPECT_DOUBLE_EQ(map_->zoomLevel(), 16.1);
  EXPECT_EQ(map_->selectedAnnotations(), (std::vector<std::shared_ptr<sdk::MapAnnotation>>{pin}));
  auto bubbleView = map_->viewForAnnotation(bubble);
  // A point at the region's center lands at the map's middle: 375 / 2 = 187.5 and 603 / 2 = 301.5.
  EXPECT_EQ(map_->viewForAnnotation(pin)->center(), (ui::Point{187.5, 301.5}));
  EXPECT_EQ(bubbleView->frame(), ui::Rect(127.5, 156.5, 120, 120));
  EXPECT_FALSE(bubbleView->isHidden());

  ASSERT_TRUE(ui_.tapMap(map_, {20, 500}));  // away from both
  EXPECT_TRUE(bubbleView->isHidden());
  EXPECT_TRUE(map_->selectedAnnotations().empty());
  ASSERT_TRUE(ui_.tapMapAnnotation(map_, pin));
  EXPECT_FALSE(bubbleView->isHidden());
  // The first select comes from setSelectedAnnotations, the deselect from tapping away, and the
  // second select from tapping the pin.
  EXPECT_EQ(screen_->heard, (std::vector<std::string>{"select pin", "deselect pin", "select pin"}));
  EXPECT_EQ(sdk::MapServices::shared().apiKey(), "0123456789abcdef0123456789abcdef");
}

TEST_F(MapViewTest, TapsSelectTheViewUnderTheFingerAndHiddenViewsTakeNone) {
  auto pin = std::make_shared<Pin>(sdk::Coordinate{0, 0});
  auto bubble = std::make_shared<Bubble>(sdk::Coordinate{0, 0});
  map_->setZoomLevel(3);
  map_->addAnnotations({pin, bubble});
  // At zoom 3, 45° of longitude at the equator is 256 points east of the center.
  EXPECT_EQ(map_->convertCoordinate({0, 45}), (ui::Point{187.5 + 256, 301.5}));
  // (187.5, 216.5) is the bubble's center, which lies 85 points above the shared coordinate.
  ASSERT_TRUE(ui_.tapMap(map_, {187.5, 216.5}));  // on the bubble
  EXPECT_EQ(map_->selectedAnnotations(), (std::vector<std::shared_ptr<sdk::MapAnnotation>>{bubble}));
  EXPECT_TRUE(map_->viewForAnnotation(bubble)->isSelected());

  // A hidden view takes no taps, so the same tap now selects nothing and tapMapAnnotation reports
  // failure.
  map_->viewForAnnotation(bubble)->setHidden(true);
  ui_.tapMap(map_, {187.5, 216.5});
  EXPECT_TRUE(map_->selectedAnnotations().empty());
  EXPECT_FALSE(ui_.tapMapAnnotation(map_, bubble));
}

// Removing a selected annotation takes its view off the map and clears the selection. The next
// bubble gets that same view back from the reuse queue, rebound to the new annotation and
// unselected, with a single label after the delegate's clear. Removing every annotation leaves the
// map with no subviews.
TEST_F(MapViewTest, RemovedViewsAreReusedEmptiedAndUnselected) {
  auto first = std::make_shared<Bubble>(sdk::Coordinate{31.2, 121.5});
  auto pin = std::make_shared<Pin>(sdk::Coordinate{31.2, 121.5});
  map_->addAnnotations({pin, first});
  map_->selectAnnotation(first);
  auto view = map_->viewForAnnotation(first);
  map_->removeAnnotation(first);
  EXPECT_EQ(view->superview(), nullptr);
  EXPECT_TRUE(map_->selectedAnnotations().empty());

  auto second = std::make_shared<Bubble>(sdk::Coordinate{31.3, 121.4});
  map_->addAnnotation(second);
  EXPECT_EQ(map_->viewForAnnotation(second), view);
  EXPECT_EQ(screen_->bubblesMade, 1);
  EXPECT_EQ(view->subviews().size(), 1u);
  EXPECT_FALSE(view->isSelected());
  EXPECT_EQ(view->annotation(), second);
  EXPECT_EQ(map_->annotations().size(), 2u);
  map_->removeAnnotations(map_->annotations());
  EXPECT_TRUE(map_->annotations().empty());
  EXPECT_TRUE(map_->subviews().empty());
}

}  // namespace
