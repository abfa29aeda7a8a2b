/*
 * Shows one store on a map. setStore fills in the coordinate and texts before the view loads.
 * viewDidLoad turns them into one annotation dictionary, adds a pin and a bubble annotation for
 * it, selects both, and zooms and centres on the store. The map then asks viewForAnnotation for
 * views, and the bubble's content is rebuilt from the dictionary its tag indexes. The select and
 * deselect callbacks show or hide the bubble by its view tag.
 */
#include "stores/detail/StoreAddressViewController.h"

#include <cstdio>

#include "core/common/TitleBar.h"
#include "core/app/AppConfig.h"
#include "platform/base/Text.h"
#include "platform/sdk/MapServices.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "stores/detail/StoreMapPieces.h"

namespace {

// %f writes six decimal places, so 31.2 becomes "31.200000".
std::string sixDecimals(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%f", value);
  return text;
}

}  // namespace

void StoreAddressViewController::viewDidLoad() {
  VKTBaseViewController::viewDidLoad();
  addNavBackView();
  // The key is configuration, never part of the code.
  sdk::MapServices::shared().setApiKey(AppConfig::shared().mapApiKey);
  const ui::Rect bounds = view()->frame();
  // The map starts 64 points down, below the title bar, and fills the rest of the view.
  mapView = std::make_shared<sdk::MapView>(ui::Rect(0, 64, bounds.width(), bounds.height() - 64));
  // shared_from_this needs the controller to be owned by a shared_ptr by the time its view loads.
  mapView->setDelegate(std::static_pointer_cast<StoreAddressViewController>(shared_from_this()));
  view()->addSubview(mapView);

  // The coordinates are stored as six-decimal text and parsed back with doubleValue in the loop.
  // lat and lon are floats, so each value was already rounded to float precision in setStore.
  annotationArray = {{{"latitude", sixDecimals(lat)},
                      {"longitude", sixDecimals(lon)},
                      {"title", shopName},
                      {"subtitle", address}}};
  // With one dictionary the loop runs once. Each pass replaces `shown` and the region, so only the
  // last pin and bubble end up selected.
  std::vector<std::shared_ptr<sdk::MapAnnotation>> shown;
  for (std::size_t i = 0; i < annotationArray.size(); ++i) {
    const PaopaoModel model(annotationArray[i]);
    const sdk::Coordinate centre{base::text::doubleValue(model.latitude), base::text::doubleValue(model.longitude)};
    // This fits a 40 km square around the coordinate to the view. The zoom level and centre set
    // after the loop then take its place.
    mapView->setRegion(mapView->regionThatFits(sdk::regionMakeWithDistance(centre, 40000, 40000)), true);
    auto pin = std::make_shared<BasicMapAnnotation>(centre.latitude, centre.longitude);
    // viewForAnnotation uses this dictionary index to find the bubble's texts.
    pin->tag = static_cast<int>(i);
    auto bubble = std::make_shared<CalloutMapAnnotation>(centre.latitude, centre.longitude);
    bubble->tag = static_cast<int>(i);
    mapView->addAnnotation(pin);
    mapView->addAnnotation(bubble);
    shown = {pin, bubble};
  }
  mapView->setSelectedAnnotations(shown);
  mapView->setZoomLevel(16.1, true);
  mapView->setCenterCoordinate({lat, lon}, true);
}

void StoreAddressViewController::addNavBackView() {
  auto top = TitleBar::add(*view(), "店铺地址");
  top.addBack(std::static_pointer_cast<StoreAddressViewController>(shared_from_this()),
              &StoreAddressViewController::backBtnClick)
      ->titleLabel()
      ->setFont(ui::Font::systemFont(15));
}

void StoreAddressViewController::backBtnClick() {
  popSelf(true);
}

std::shared_ptr<sdk::MapAnnotationView> StoreAddressViewController::viewForAnnotation(
    sdk::MapView& map, const std::shared_ptr<sdk::MapAnnotation>& annotation) {
  // Bubble views are reused under "CalloutView". Only a newly made one is built and tagged, and it
  // keeps kBubbleTag through later reuse, which is what showBubble looks for.
  if (auto bubble = std::dynamic_pointer_cast<CalloutMapAnnotation>(annotation)) {
    auto view = std::dynamic_pointer_cast<CallOutAnnotationView>(map.dequeueReusableAnnotationViewWithIdentifier("CalloutView"));
    if (view) {
      view->setAnnotation(annotation);
      view->setSelected(true);
    } else {
      view = std::make_shared<CallOutAnnotationView>(annotation, "CalloutView");
      view->build();
      view->setTag(kBubbleTag);
    }
    // A reused bubble starts empty: its old content never stays under the new.
    for (auto subviews = view->contentView->subviews(); const auto& sub : subviews) sub->removeFromSuperview();
    // An index beyond annotationArray still gets a bubble, just with empty texts.
    view->contentView->addSubview(mapViewCalloutContentViewWithIndex(static_cast<std::size_t>(bubble->tag)));
    return view;
  }
  // Pin views are reused under "CustomAnnotation" and show the ico_ditu image. The map's own
  // callout is off; the store's texts appear in the separate bubble annotation.
  if (std::dynamic_pointer_cast<BasicMapAnnotation>(annotation)) {
    auto view = map.dequeueReusableAnnotationViewWithIdentifier("CustomAnnotation");
    if (view) {
      view->setAnnotation(annotation);
    } else {
      view = std::make_shared<sdk::MapAnnotationView>(annotation, "CustomAnnotation");
      view->setCanShowCallout(false);
      view->setImage(ui::Image::named("ico_ditu"));
    }
    return view;
  }
  return nullptr;
}

std::shared_ptr<ui::View> StoreAddressViewController::mapViewCalloutContentViewWithIndex(std::size_t index) const {
  const PaopaoModel model(index < annotationArray.size() ? annotationArray[index] : std::map<std::string, std::string>{});
  // A 120-point square with a 60-point radius draws a circle. The name and address sit at fixed
  // spots inside it, and the address wraps to at most two lines within 90 points.
  auto bubble = std::make_shared<CustomPaopaoView>(ui::Rect(0, 0, 120, 120));
  bubble->initView();
  bubble->layer().cornerRadius = 60;
  bubble->setClipsToBounds(true);
  bubble->titleLab->setFrame(ui::Rect(10, 40, 100, 13));
  bubble->titleLab->setTextAlignment(ui::TextAlignment::Center);
  bubble->titleLab->setText(model.title);
  bubble->contextLab->setFrame(ui::Rect(12, 58, 90, 30));
  bubble->contextLab->setTextAlignment(ui::TextAlignment::Center);
  bubble->contextLab->setText(model.subtitle);
  return bubble;
}

void StoreAddressViewController::showBubble(bool shown) {
  // Finds the bubble by kBubbleTag starting from the controller's view. When no view carries that
  // tag, nothing changes.
  if (auto bubble = view()->viewWithTag(kBubbleTag)) bubble->setHidden(!shown);
}

// Selecting either the pin or the bubble shows the bubble, and deselecting either one hides it.
void StoreAddressViewController::didSelectAnnotationView(sdk::MapView&, sdk::MapAnnotationView&) { showBubble(true); }

void StoreAddressViewController::didDeselectAnnotationView(sdk::MapView&, sdk::MapAnnotationView&) { showBubble(false); }
