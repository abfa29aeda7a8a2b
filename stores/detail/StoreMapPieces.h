#pragma once
// What the store-address map draws: the pin and the bubble's anchor, the bubble's record,
// its annotation view and its round content.

#include <map>
#include <memory>
#include <string>

#include "platform/sdk/MapAnnotationView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

// The bubble's texts, from one annotation dictionary.
struct PaopaoModel {
  explicit PaopaoModel(const std::map<std::string, std::string>& dictionary);
  std::string latitude, longitude, title, subtitle, imageUrl;
};

class BasicMapAnnotation : public sdk::MapAnnotation {
 public:
  BasicMapAnnotation(double lat, double lon) : latitude(lat), longitude(lon) {}
  sdk::Coordinate coordinate() const override { return {latitude, longitude}; }
  double latitude, longitude;
  int tag = 0;
};

class CalloutMapAnnotation : public sdk::MapAnnotation {
 public:
  CalloutMapAnnotation(double lat, double lon) : latitude(lat), longitude(lon) {}
  sdk::Coordinate coordinate() const override { return {latitude, longitude}; }
  double latitude, longitude;
  int tag = 0;
};

// The round bubble: a white band with the pin icon, the name and the address.
class CustomPaopaoView : public ui::View {
 public:
  explicit CustomPaopaoView(ui::Rect frame) : ui::View(frame) {}
  std::string className() const override { return "CustomPaopaoView"; }
  void initView();
  std::shared_ptr<ui::ImageView> headImageView;
  std::shared_ptr<ui::Label> titleLab;
  std::shared_ptr<ui::Label> contextLab;
  std::shared_ptr<ui::Button> pilotBtn;
  std::shared_ptr<ui::View> lineView;
};

// The bubble's annotation view: 120 points square, 85 points above its coordinate.
class CallOutAnnotationView : public sdk::MapAnnotationView {
 public:
  CallOutAnnotationView(std::shared_ptr<sdk::MapAnnotation> annotation, std::string reuseIdentifier);
  std::string className() const override { return "CallOutAnnotationView"; }
  void build();
  std::shared_ptr<ui::View> contentView;
  int arror = 0;
};
