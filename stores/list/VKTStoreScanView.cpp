/*
 * Builds the empty-state panel: a scan button, a centred two-line hint and a recommend button,
 * stacked by constraints. initWithFrame creates and lays out the views, and the owner attaches
 * their actions.
 */
#include "stores/list/VKTStoreScanView.h"

#include "platform/ui/LayoutConstraints.h"

namespace {

std::shared_ptr<ui::Button> roundButton(const char* title, ui::Color background) {
  auto button = std::make_shared<ui::Button>();
  button->setTitle(title, ui::kStateNormal);
  button->setTitleColor(ui::Color::rgb(253, 253, 253), ui::kStateNormal);
  button->titleLabel()->setFont(ui::Font::systemFont(16));
  button->setBackgroundColor(background);
  // A radius of 22 is half the 44-point height set by the constraints, so the ends are fully
  // round; clipping keeps the background inside the corners.
  button->layer().cornerRadius = 22;
  button->setClipsToBounds(true);
  return button;
}

}  // namespace

std::shared_ptr<VKTStoreScanView> VKTStoreScanView::initWithFrame(ui::Rect frame) {
  auto view = std::make_shared<VKTStoreScanView>(frame);
  view->setBackgroundColor(ui::Color::clear());

  view->scanButton = roundButton("扫一扫", ui::Color::rgb(239, 74, 117));
  view->addSubview(view->scanButton);
  view->messageLab = std::make_shared<ui::Label>();
  view->messageLab->setText("扫描店内二维码，收藏店铺\n即可实时获取喜欢店铺的最新动态");
  view->messageLab->setFont(ui::Font::systemFont(15));
  view->messageLab->setTextColor(ui::Color::rgb(112, 112, 112));
  view->messageLab->setTextAlignment(ui::TextAlignment::Center);
  view->messageLab->setNumberOfLines(2);
  view->addSubview(view->messageLab);
  view->recommendBtn = roundButton("推荐店铺", ui::Color::rgb(255, 171, 64));
  view->addSubview(view->recommendBtn);

  // The buttons are inset 35 on each side. From the top, the scan button spans 100 to 144, the
  // hint 174 to 224 and the recommend button 274 to 318.
  auto& scan = view->scanButton->constraints();
  scan.left().equalTo(view).offset(35);
  scan.right().equalTo(view).offset(-35);
  scan.top().equalTo(view).offset(100);
  scan.height().equalTo(44);
  auto& message = view->messageLab->constraints();
  message.left().equalTo(view);
  message.right().equalTo(view);
  message.top().equalTo(view->scanButton, ui::LayoutEdge::Bottom).offset(30);
  message.height().equalTo(50);
  auto& recommend = view->recommendBtn->constraints();
  recommend.left().equalTo(view).offset(35);
  recommend.right().equalTo(view).offset(-35);
  recommend.top().equalTo(view->messageLab, ui::LayoutEdge::Bottom).offset(50);
  recommend.height().equalTo(44);
  return view;
}
