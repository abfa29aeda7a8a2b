/*
 * Holds the pieces the store-address map draws. PaopaoModel reads the texts out of an annotation
 * dictionary. CustomPaopaoView lays out the bubble's white band, icon and labels.
 * CallOutAnnotationView is the shadowed 120-point frame whose contentView receives that bubble.
 */
#include "stores/detail/StoreMapPieces.h"

#include "platform/ui/Image.h"

PaopaoModel::PaopaoModel(const std::map<std::string, std::string>& d) {
  // A missing key gives an empty string, so a partial dictionary, or the empty one used for an
  // out-of-range index, still builds a model.
  auto get = [&d](const char* key) {
    auto it = d.find(key);
    return it == d.end() ? std::string() : it->second;
  };
  latitude = get("latitude");
  longitude = get("longitude");
  title = get("title");
  subtitle = get("subtitle");
  imageUrl = get("imageUrl");
}

void CustomPaopaoView::initView() {
  setBackgroundColor(ui::Color::rgb(238, 238, 238));
  auto band = std::make_shared<ui::View>(ui::Rect(0, 0, 120, 30));
  band->setBackgroundColor(ui::Color::white());
  addSubview(band);
  headImageView = std::make_shared<ui::ImageView>(ui::Rect(51, 5, 18, 20));
  headImageView->setImage(ui::Image::named("ico_ditu"));
  addSubview(headImageView);
  // The labels, pilotBtn and lineView get no frame here. The caller places the labels after
  // initView.
  titleLab = std::make_shared<ui::Label>();
  titleLab->setBackgroundColor(ui::Color::clear());
  titleLab->setFont(ui::Font::systemFont(14));
  titleLab->setTextColor(ui::Color::rgb(83, 83, 83));
  addSubview(titleLab);
  contextLab = std::make_shared<ui::Label>();
  contextLab->setBackgroundColor(ui::Color::clear());
  contextLab->setFont(ui::Font::systemFont(12));
  contextLab->setTextColor(ui::Color::rgb(83, 83, 83));
  contextLab->setNumberOfLines(2);
  addSubview(contextLab);
  pilotBtn = std::make_shared<ui::Button>();
  addSubview(pilotBtn);
  lineView = std::make_shared<ui::View>();
  addSubview(lineView);
}

CallOutAnnotationView::CallOutAnnotationView(std::shared_ptr<sdk::MapAnnotation> annotation, std::string reuseIdentifier)
    : sdk::MapAnnotationView(std::move(annotation), std::move(reuseIdentifier)) {}

void CallOutAnnotationView::build() {
  setBackgroundColor(ui::Color::clear());
  setCanShowCallout(false);
  setFrame(ui::Rect(0, 0, 120, 120));
  // Lifts the view 85 points, so the bubble sits above the pin instead of on the coordinate.
  setCenterOffset({0, -85});
  // With zero offset the shadow spreads evenly around the view: a 10-point blur in black at 30
  // percent opacity.
  layer().shadowRadius = 10;
  layer().shadowOffset = {0, 0};
  layer().shadowColor = ui::Color::black();
  layer().shadowOpacity = 0.3;
  contentView = std::make_shared<ui::View>(ui::Rect(0, 0, 120, 120));
  contentView->setBackgroundColor(ui::Color::clear());
  addSubview(contentView);
}
