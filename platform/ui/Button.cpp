/*
 * A control that shows a title label and an image chosen by its current state from per-state
 * tables. Every setter stores into its table and then calls stateChanged, which copies the current
 * title, colour and image into the subviews. sizeThatFits and dumpDetails read the same current
 * values.
 */
#include "platform/ui/Button.h"

#include <algorithm>

#include "platform/ui/TextMeasure.h"

namespace ui {

Button::Button(Rect frame, ButtonType type)
    : Control(frame), type_(type), titleLabel_(std::make_shared<Label>()), imageView_(std::make_shared<ImageView>()) {
  titleLabel_->setFont(Font::systemFont(15));
  // A system button's title is the tint blue; a custom one's is white.
  titleColors_[kStateNormal] = type == ButtonType::System ? Color::rgb(0, 122, 255) : Color::white();
  // Syncs the label and image view with the starting tables before any setter is called.
  stateChanged();
}

// Starts with an empty frame; the caller sizes it, for example with sizeThatFits.
std::shared_ptr<Button> Button::buttonWithType(ButtonType type) { return std::make_shared<Button>(Rect{}, type); }

void Button::setTitle(std::optional<std::string> title, ControlState state) {
  titles_[state] = shownText(std::move(title));
  stateChanged();
}

std::optional<std::string> Button::titleForState(ControlState state) const { return lookup(titles_, state); }

void Button::setTitleColor(std::optional<Color> color, ControlState state) {
  titleColors_[state] = color;
  stateChanged();
}

std::optional<Color> Button::titleColorForState(ControlState state) const { return lookup(titleColors_, state); }

void Button::setImage(ImagePtr image, ControlState state) {
  images_[state] = std::move(image);
  stateChanged();
}

ImagePtr Button::imageForState(ControlState state) const { return lookup(images_, state); }

void Button::setBackgroundImage(ImagePtr image, ControlState state) {
  backgroundImages_[state] = std::move(image);
  stateChanged();
}

ImagePtr Button::backgroundImageForState(ControlState state) const { return lookup(backgroundImages_, state); }

void Button::stateChanged() {
  // A state with no title shows an empty label text.
  titleLabel_->setText(currentTitle().value_or(""));
  // With no colour found the label keeps whatever colour it last had.
  if (auto color = currentTitleColor()) titleLabel_->setTextColor(*color);
  imageView_->setImage(currentImage());
}

// The offered size is ignored. With a title 40 wide, line height 18, a 20 by 20 image and insets
// of 5 all round, the result is 70 by 30.
Size Button::sizeThatFits(Size) const {
  const auto title = currentTitle().value_or("");
  const auto image = currentImage();
  const Size imageSize = image ? image->size() : Size{};
  const double textWidth = TextMeasure::width(title, titleLabel_->font());
  // An empty title adds no height, so an image-only button is as tall as its image plus insets.
  const double textHeight = title.empty() ? 0 : TextMeasure::lineHeight(titleLabel_->font());
  return {textWidth + imageSize.width + contentInsets_.left + contentInsets_.right,
          std::max(textHeight, imageSize.height) + contentInsets_.top + contentInsets_.bottom};
}

std::string Button::dumpDetails() const {
  std::string out;
  if (auto title = currentTitle()) out += "title=" + quoteForDump(*title);
  // The title goes first; each later part is preceded by a space only when something is already
  // written, giving for example title="OK" selected.
  auto add = [&out](const std::string& part) { out += (out.empty() ? "" : " ") + part; };
  if (auto image = currentImage()) add("image=" + image->describe());
  if (auto bg = currentBackgroundImage()) add("background=" + bg->describe());
  if (isSelected()) add("selected");
  if (!isEnabled()) add("disabled");
  return out;
}

}  // namespace ui
