#include "stores/scan/VKTLabelViewController.h"

#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/Screen.h"

namespace {
constexpr double kTopBar = 64;
}

bool VKTScanTextView::canPerformAction(ui::EditAction action) const {
  if (action == ui::EditAction::Paste) return true;
  return ui::TextView::canPerformAction(action);
}

void VKTScanTextView::paste() {
  setText(ui::Pasteboard::general().string().value_or(""));
  resignFirstResponder();
}

void VKTLabelViewController::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  const ui::Rect s = ui::Screen::mainBounds();
  view()->setBackgroundColor(ui::Color::rgb(238, 238, 238));
  // The top bar: title and back control.
  auto bar = std::make_shared<ui::View>(ui::Rect(0, 0, s.width(), kTopBar));
  bar->setBackgroundColor(ui::Color::rgb(238, 238, 238));
  view()->addSubview(bar);
  auto title = std::make_shared<ui::Label>(ui::Rect(100, 34, s.width() - 200, 20));
  title->setFont(ui::Font::systemFont(18));
  title->setTextColor(ui::Color::rgb(83, 83, 83));
  title->setTextAlignment(ui::TextAlignment::Center);
  title->setText("扫描结果");
  bar->addSubview(title);
  auto back = std::make_shared<ui::Button>(ui::Rect(5, 24, 45, 40));
  back->setImage(ui::Image::named("ico_back"), ui::kStateNormal);
  back->addTarget(std::static_pointer_cast<VKTLabelViewController>(shared_from_this()), &VKTLabelViewController::goBack,
                  ui::kTouchUpInside);
  bar->addSubview(back);
  backView = std::make_shared<ui::View>(ui::Rect(0, kTopBar, s.width(), s.height() - kTopBar));
  backView->setBackgroundColor(ui::Color::white());
  view()->addSubview(backView);

  textView = std::make_shared<VKTScanTextView>(ui::Rect(12, 0, s.width() - 24, s.height() - kTopBar));
  textView->setShowsVerticalScrollIndicator(false);
  ui::TextAttributes attributes;
  attributes.font = ui::Font::systemFont(15);
  attributes.lineSpacing = 10;
  textView->setAttributedText(ui::AttributedString(contentStr, attributes));
  textView->setEditable(false);
  textView->setSelectable(true);
  backView->addSubview(textView);
}

void VKTLabelViewController::goBack() {
  if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}
