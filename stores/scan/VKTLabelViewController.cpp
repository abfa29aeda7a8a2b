/*
 * Builds the scan-result text page: a grey screen with a title bar and back control, a white panel
 * below the 64-point top band, and inside it a read-only but selectable text view showing
 * contentStr in 15-point type with 10-point line spacing. The text view subclass keeps paste in
 * its edit menu even though editing is off, and a paste swaps in the pasteboard's text.
 */
#include "stores/scan/VKTLabelViewController.h"

#include "core/common/TitleBar.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/Screen.h"

namespace {
constexpr double kTopBar = 64;
}

// Paste is allowed whatever the base class answers, so it stays on offer in a non-editable view;
// every other action follows the base rules.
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
  TitleBar::add(*view(), "扫描结果")
      .addBack(std::static_pointer_cast<VKTLabelViewController>(shared_from_this()), &VKTLabelViewController::goBack);
  backView = std::make_shared<ui::View>(ui::Rect(0, kTopBar, s.width(), s.height() - kTopBar));
  backView->setBackgroundColor(ui::Color::white());
  view()->addSubview(backView);

  // The text view sits 12 points in from each side of the panel, and its height fills the screen
  // below the bar.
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
  popSelf(true);
}
