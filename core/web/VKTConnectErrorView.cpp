/*
 * Builds the no-network placeholder in one factory call. On a light grey ground it stacks the
 * picture, the message and the rounded retry button downward from y = 100, each sized from the
 * main screen's width, and keeps them in the view's public fields. No action is attached to the
 * button here.
 */
#include "core/web/VKTConnectErrorView.h"

#include "core/common/FillColor.h"
#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"

std::shared_ptr<VKTConnectErrorView> VKTConnectErrorView::initWithFrame(ui::Rect frame) {
  auto view = std::make_shared<VKTConnectErrorView>(frame);
  const double w = ui::Screen::mainBounds().width();
  view->setBackgroundColor(ui::Color::rgb(238, 238, 238));

  view->heartView = std::make_shared<ui::ImageView>(ui::Rect(0, 100, w, w / 5));
  view->heartView->setImage(ui::Image::named("wifi"));
  view->addSubview(view->heartView);

  view->textLabel = std::make_shared<ui::Label>(ui::Rect(0, 100 + w / 5 + 60, w, 20));
  view->textLabel->setText("网络连接异常");
  view->textLabel->setTextColor(ui::Color::rgb(83, 83, 83));
  view->textLabel->setTextAlignment(ui::TextAlignment::Center);
  view->textLabel->setFont(ui::Font::systemFont(16));
  view->addSubview(view->textLabel);

  // The button is centred and sits 50 points under the 20-point label. On a 375-point screen, x =
  // (375 - 90) / 2 = 142.5 and y = 100 + 75 + 60 + 20 + 50 = 305.
  const ui::Rect buttonFrame((w - 90) / 2, 100 + w / 5 + 60 + 20 + 50, 90, 46);
  view->refreshBtn = std::make_shared<ui::Button>(buttonFrame, ui::ButtonType::Custom);
  view->refreshBtn->setTitle("刷新重试", ui::kStateNormal);
  view->refreshBtn->titleLabel()->setFont(ui::Font::systemFont(15));
  ::setBackgroundColor(*view->refreshBtn, ui::Color::rgb(239, 74, 117), ui::kStateNormal);
  ::setBackgroundColor(*view->refreshBtn, ui::Color::rgb(237, 39, 92), ui::kStateHighlighted);
  // A radius of 23 is half the 46-point height, so the ends are fully round; clipping keeps both
  // state colours inside that shape.
  view->refreshBtn->layer().cornerRadius = 23;
  view->refreshBtn->setClipsToBounds(true);
  view->addSubview(view->refreshBtn);
  return view;
}
