#include "payments/pay/PayViews.h"

#include "core/common/CornerRadius.h"
#include "core/common/FillColor.h"
#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"

namespace payviews {

ui::Color accent() { return ui::Color::rgb(239, 74, 117); }
ui::Color accentPressed() { return ui::Color::rgb(237, 39, 92); }
ui::Color darkGrey() { return ui::Color::rgb(83, 83, 83); }
ui::Color lightGrey() { return ui::Color::rgb(144, 143, 143); }
ui::Color separator() { return ui::Color::rgb(218, 218, 218); }

std::shared_ptr<ui::Label> addTopBar(ui::View& view, const std::string& title, std::function<void()> back) {
  const double w = ui::Screen::mainBounds().width();
  auto bar = std::make_shared<ui::View>(ui::Rect(0, 0, w, kTopBarHeight));
  bar->setBackgroundColor(ui::Color::rgb(238, 238, 238));
  auto titleLabel = label(ui::Rect(100, 34, w - 200, 20), title, ui::Font::systemFont(18), darkGrey());
  titleLabel->setTextAlignment(ui::TextAlignment::Center);
  bar->addSubview(titleLabel);
  auto backButton = std::make_shared<ui::Button>(ui::Rect(5, 24, 45, 40));
  backButton->setImage(ui::Image::named("ico_back"), ui::kStateNormal);
  backButton->titleLabel()->setFont(ui::Font::systemFont(15));
  backButton->addAction(ui::kTouchUpInside, [back = std::move(back)](ui::Control&) {
    if (back) back();
  });
  bar->addSubview(backButton);
  view.addSubview(bar);
  return titleLabel;
}

std::shared_ptr<ui::View> accentBand(ui::Rect frame) {
  auto band = std::make_shared<ui::View>(frame);
  band->setBackgroundColor(accent());
  cornerSideType(*band, 0, 7);
  return band;
}

std::shared_ptr<ui::Button> largeButton(const std::string& title, const ui::Color& normal, const ui::Color& pressed) {
  auto button = std::make_shared<ui::Button>();
  button->layer().cornerRadius = 25;
  button->setClipsToBounds(true);
  button->setTitle(title, ui::kStateNormal);
  button->setTitleColor(ui::Color::white(), ui::kStateNormal);
  setBackgroundColor(*button, normal, ui::kStateNormal);
  setBackgroundColor(*button, pressed, ui::kStateHighlighted);
  return button;
}

std::shared_ptr<ui::Label> label(ui::Rect frame, const std::string& text, ui::Font font, ui::Color color) {
  auto l = std::make_shared<ui::Label>(frame);
  l->setText(text);
  l->setFont(font);
  l->setTextColor(color);
  return l;
}

}  // namespace payviews
