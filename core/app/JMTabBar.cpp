/*
 * Builds the custom tab bar. The constructor only stores the image names and background;
 * initWithFrame then runs addButtons, which calls shared_from_this and so cannot run inside the
 * constructor. addButtons adds a grey top line and one button per normal image, tagged by its
 * index, puts the red dot on the button with tag 2, selects the first button, and points
 * customView at the bar so layoutSubviews can place the buttons in equal slots.
 */
#include "core/app/JMTabBar.h"

#include "platform/ui/Image.h"

JMTabBar::JMTabBar(ui::Rect frame, std::vector<std::string> normalImages, std::vector<std::string> selectedImages,
                   ui::ImagePtr background)
    : ui::View(frame),
      imgNorButtons(std::move(normalImages)),
      imgSelButtons(std::move(selectedImages)),
      backgroundImage(std::move(background)) {}

std::shared_ptr<JMTabBar> JMTabBar::initWithFrame(ui::Rect frame, std::vector<std::string> normalImages,
                                                  std::vector<std::string> selectedImages,
                                                  ui::ImagePtr background) {
  auto bar = std::make_shared<JMTabBar>(frame, std::move(normalImages), std::move(selectedImages), std::move(background));
  bar->addButtons();
  return bar;
}

void JMTabBar::addButtons() {
  // A one-point line across the full width at the top.
  auto line = std::make_shared<ui::View>(ui::Rect(0, 0, frame().width(), 1));
  line->setBackgroundColor(ui::Color::rgb(218, 218, 218));
  addSubview(line);
  bringSubviewToFront(line);

  // With an image the bar's background is that image as a pattern: it stays in
  // backgroundImage, which the view-tree dump shows; without one the bar is white.
  if (!backgroundImage) setBackgroundColor(ui::Color::white());

  // Weak, so the buttons' actions do not keep the bar that owns them alive.
  std::weak_ptr<JMTabBar> weak = std::static_pointer_cast<JMTabBar>(shared_from_this());
  for (std::size_t i = 0; i < imgNorButtons.size(); ++i) {
    auto button = std::make_shared<JMTabBarButton>();
    button->setImage(ui::Image::named(imgNorButtons[i]), ui::kStateNormal);
    // When there are fewer selected images than normal ones, the later buttons have no selected
    // image.
    if (i < imgSelButtons.size()) button->setImage(ui::Image::named(imgSelButtons[i]), ui::kStateSelected);
    button->addAction(ui::kTouchUpInside, [weak](ui::Control& sender) {
      auto bar = weak.lock();
      auto* tapped = dynamic_cast<ui::Button*>(&sender);
      if (bar && tapped) bar->barButtonAction(*tapped);
    });
    // The tag is both the slot index in layoutSubviews and the tab index sent to the delegate.
    button->setTag(static_cast<long>(i));
    if (i == 0) selectButton = button;
    addSubview(button);
    // The dot exists only when there are at least three images; otherwise redView stays null.
    if (i == 2) {
      redView = std::make_shared<ui::View>();
      redView->setBackgroundColor(ui::Color::rgb(239, 74, 117));
      redView->layer().cornerRadius = 3;
      redView->setClipsToBounds(true);
      redView->setHidden(true);
      button->addSubview(redView);
    }
  }
  // A delegate assigned after initWithFrame hears nothing of this first selection.
  if (selectButton) barButtonAction(*selectButton);
  customView = weak;
  setNeedsLayout();
}

void JMTabBar::barButtonAction(ui::Button& button) {
  // The delegate hears first, with the previous tag (0 when none is selected); tapping the
  // selected button again still sends equal from and to.
  if (auto d = delegate.lock()) d->tabBarFromIndex(selectButton ? selectButton->tag() : 0, button.tag());
  if (selectButton.get() != &button) {
    if (selectButton) selectButton->setSelected(false);
    button.setSelected(true);
    selectButton = std::static_pointer_cast<ui::Button>(button.shared_from_this());
  } else {
    button.setSelected(true);
  }
}

std::string JMTabBar::dumpDetails() const {
  return backgroundImage ? "backgroundImage=" + backgroundImage->describe() : std::string();
}

void JMTabBar::layoutSubviews() {
  auto custom = customView.lock();
  // With customView expired or no images, nothing is laid out, which also avoids dividing by zero.
  if (!custom || imgNorButtons.empty()) return;
  const double h = frame().height();
  // E.g. width 375 with three images gives slots 125 wide; a height of 50 puts button i at x 37.5
  // + 125·i, 50×50.
  const double s = frame().width() / static_cast<double>(imgNorButtons.size());
  for (const auto& sub : custom->subviews()) {
    auto* button = dynamic_cast<JMTabBarButton*>(sub.get());
    if (!button) continue;
    const double i = static_cast<double>(button->tag());
    button->setFrame(ui::Rect((s - h) / 2 + s * i, 0, h, h));
    // A 6×6 dot, 14 points from the button's right edge; cornerRadius 3 makes it round.
    if (button->tag() == 2 && redView) redView->setFrame(ui::Rect(h - 14, 5, 6, 6));
  }
}
