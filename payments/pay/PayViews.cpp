/*
 * Builds the payment screens' shared pieces: fixed colours, the title bar, the accent band, large
 * buttons and plain labels. Each builder returns a new view for the caller to add and position;
 * addTopBar alone adds to the view it is given.
 */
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
  const auto top = TitleBar::add(view, title);
  // The back button's title font is set to system 15 once addBack has added it; the caller gets
  // the title label to change.
  top.addBack(std::move(back))->titleLabel()->setFont(ui::Font::systemFont(15));
  return top.title;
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
  // Clipping keeps the per-state backgrounds inside the 25-point rounded corners.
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
