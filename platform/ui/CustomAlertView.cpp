/*
 * Builds and runs the two-button dialog. The constructor covers the main screen with
 * half-transparent black; show() sizes the view to a window, builds the box and adds it. build()
 * stacks the title, the message and the buttons with a running y, then centres the box. A tap
 * dismisses the dialog before calling the delegate.
 */
#include "platform/ui/CustomAlertView.h"

#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextMeasure.h"
#include "platform/ui/Window.h"

namespace ui {

namespace {
constexpr double kBoxWidth = 280;
constexpr double kPadding = 20;
constexpr double kButtonHeight = 44;
}  // namespace

CustomAlertView::CustomAlertView(std::string title, std::string message, std::string cancelButtonTitle,
                                 std::string otherButtonTitle, std::weak_ptr<CustomAlertViewDelegate> delegate)
    : View(Screen::mainBounds()),
      title_(shownText(std::move(title))),
      message_(shownText(std::move(message))),
      cancelTitle_(shownText(std::move(cancelButtonTitle))),
      otherTitle_(shownText(std::move(otherButtonTitle))),
      delegate_(std::move(delegate)) {
  setBackgroundColor(Color{0, 0, 0, 0.5f});
}

void CustomAlertView::build() {
  while (!subviews().empty()) subviews().back()->removeFromSuperview();
  box_ = std::make_shared<View>();
  box_->setBackgroundColor(Color::white());
  box_->layer().cornerRadius = 8;
  box_->setClipsToBounds(true);
  // The text width is 280 - 2 x 20 = 240 points.
  const double textWidth = kBoxWidth - 2 * kPadding;
  double y = kPadding;

  titleLabel_ = std::make_shared<Label>();
  titleLabel_->setFont(Font::boldSystemFont(17));
  titleLabel_->setTextAlignment(TextAlignment::Center);
  titleLabel_->setText(title_);
  const double titleHeight = TextMeasure::boundingSize(title_, titleLabel_->font(), {textWidth, 0}).height;
  titleLabel_->setFrame(Rect(kPadding, y, textWidth, titleHeight));
  titleLabel_->setNumberOfLines(0);
  box_->addSubview(titleLabel_);
  y += titleHeight + 12;

  messageLabel_ = std::make_shared<Label>();
  messageLabel_->setFont(Font::systemFont(14));
  messageLabel_->setTextAlignment(TextAlignment::Left);
  messageLabel_->setNumberOfLines(0);
  messageLabel_->setText(message_);
  const double messageHeight = TextMeasure::boundingSize(message_, messageLabel_->font(), {textWidth, 0}).height;
  messageLabel_->setFrame(Rect(kPadding, y, textWidth, messageHeight));
  box_->addSubview(messageLabel_);
  // Example: a title 20 tall and a message 40 tall give y = 20 + 20 + 12 = 52, then 52 + 40 + 20 =
  // 112. The buttons then make the box 156 tall.
  y += messageHeight + kPadding;

  std::weak_ptr<View> weak = weak_from_this();
  auto makeButton = [&](const std::string& title, double x, bool cancel) {
    // Each button is half the box wide (140): cancel at x 0, the other at x 140, both at the same
    // y.
    auto button = std::make_shared<Button>(Rect(x, y, kBoxWidth / 2, kButtonHeight));
    button->setTitle(title, kStateNormal);
    button->setTitleColor(cancel ? Color::rgb(144, 143, 143) : Color::rgb(239, 74, 117), kStateNormal);
    // The action holds the dialog weakly because the dialog owns the box, which owns this button.
    // A strong capture would let the dialog keep itself alive.
    button->addAction(kTouchUpInside, [weak, cancel](Control&) {
      if (auto self = std::static_pointer_cast<CustomAlertView>(weak.lock())) self->buttonTapped(cancel);
    });
    box_->addSubview(button);
    return button;
  };
  cancelButton_ = makeButton(cancelTitle_, 0, true);
  otherButton_ = makeButton(otherTitle_, kBoxWidth / 2, false);
  y += kButtonHeight;

  const Rect f = frame();
  // Example: a 320 x 568 view and a 156-tall box give a box origin of (20, 206).
  box_->setFrame(Rect((f.width() - kBoxWidth) / 2, (f.height() - y) / 2, kBoxWidth, y));
  addSubview(box_);
}

void CustomAlertView::show() {
  if (visible_) return;
  auto& app = Application::shared();
  std::shared_ptr<Window> window = app.keyWindow();
  if (!window && !app.windows().empty()) window = app.windows().front();
  // With no window, the frame stays the main screen's and the dialog is built and marked visible
  // but added nowhere.
  if (window) setFrame(Rect(0, 0, window->frame().width(), window->frame().height()));
  build();
  visible_ = true;
  if (window) window->addSubview(shared_from_this());
}

void CustomAlertView::dismiss() {
  if (!visible_) return;
  visible_ = false;
  removeFromSuperview();
}

void CustomAlertView::buttonTapped(bool cancel) {
  // Once the dialog is dismissed, a second tap does nothing.
  if (!visible_) return;
  // dismiss() removes the view from its superview, which may hold the last reference. This keeps
  // the dialog alive for the delegate call.
  auto keep = weak_from_this().lock();
  // Dismissing first means the delegate already sees isVisible() false and may show another
  // dialog.
  dismiss();
  auto d = delegate();
  if (!d) return;
  if (cancel) {
    d->cancelButtonClickedOnAlertView(*this);
  } else {
    d->otherButtonClickedOnAlertView(*this);
  }
}

std::string CustomAlertView::dumpDetails() const {
  return "title=" + quoteForDump(title_) + " message=" + quoteForDump(message_);
}

}  // namespace ui
