/*
 * Declares a control that keeps, for each control state, a title, a title colour, an image and a
 * background image, each in its own map. Reading any of them goes through one lookup that falls
 * back to the normal state. The current* accessors pass Control's state() into those lookups, and
 * stateChanged is the hook Control calls when enabled, selected or highlighted changes. The title
 * label and image view are shared children, while the edge insets and the highlight flag are
 * stored settings with no logic here.
 */
#pragma once
// Button: a control with a title, title colour, image and background image per control
// state. A state without its own value shows the normal state's. A title keeps its first
// kMostShownText bytes.

#include <map>
#include <optional>
#include <string>

#include "platform/ui/Control.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace ui {

enum class ButtonType { Custom, System, DetailDisclosure, InfoLight, InfoDark, ContactAdd };

class Button : public Control {
 public:
  // With no arguments the frame is empty and the type is Custom.
  explicit Button(Rect frame = {}, ButtonType type = ButtonType::Custom);
  static std::shared_ptr<Button> buttonWithType(ButtonType type);
  std::string className() const override { return "Button"; }

  ButtonType buttonType() const { return type_; }

  void setTitle(std::optional<std::string> title, ControlState state);
  std::optional<std::string> titleForState(ControlState state) const;
  void setTitleColor(std::optional<Color> color, ControlState state);
  std::optional<Color> titleColorForState(ControlState state) const;
  void setImage(ImagePtr image, ControlState state);
  ImagePtr imageForState(ControlState state) const;
  void setBackgroundImage(ImagePtr image, ControlState state);
  ImagePtr backgroundImageForState(ControlState state) const;

  // What the current state shows.
  std::optional<std::string> currentTitle() const { return titleForState(state()); }
  std::optional<Color> currentTitleColor() const { return titleColorForState(state()); }
  ImagePtr currentImage() const { return imageForState(state()); }
  ImagePtr currentBackgroundImage() const { return backgroundImageForState(state()); }

  // The label and image view that draw the title and image; screens set fonts on them.
  const std::shared_ptr<Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<ImageView>& imageView() const { return imageView_; }

  EdgeInsets contentEdgeInsets() const { return contentInsets_; }
  void setContentEdgeInsets(EdgeInsets insets) { contentInsets_ = insets; }
  EdgeInsets titleEdgeInsets() const { return titleInsets_; }
  void setTitleEdgeInsets(EdgeInsets insets) { titleInsets_ = insets; }
  EdgeInsets imageEdgeInsets() const { return imageInsets_; }
  void setImageEdgeInsets(EdgeInsets insets) { imageInsets_ = insets; }
  bool adjustsImageWhenHighlighted() const { return adjustsImageWhenHighlighted_; }
  void setAdjustsImageWhenHighlighted(bool adjusts) { adjustsImageWhenHighlighted_ = adjusts; }

  Size sizeThatFits(Size size) const override;
  std::string dumpDetails() const override;

 protected:
  void stateChanged() override;

 private:
  // Only an exact state match or the normal state counts. The state is a bit mask, so highlighted
  // plus selected (1|4 = 5) falls back to normal (0), not to selected (4). An entry stored for
  // exactly the state wins even when its value is empty.
  template <class V>
  static V lookup(const std::map<ControlState, V>& values, ControlState state) {
    if (auto it = values.find(state); it != values.end()) return it->second;
    if (auto it = values.find(kStateNormal); it != values.end()) return it->second;
    // When neither the state nor normal has an entry, the result is a value-initialised V: nullopt
    // for titles and colours, and a null pointer for images.
    return V{};
  }

  ButtonType type_;
  // Values are optional, so a state's entry can hold no title.
  std::map<ControlState, std::optional<std::string>> titles_;
  std::map<ControlState, std::optional<Color>> titleColors_;
  std::map<ControlState, ImagePtr> images_;
  std::map<ControlState, ImagePtr> backgroundImages_;
  std::shared_ptr<Label> titleLabel_;
  std::shared_ptr<ImageView> imageView_;
  EdgeInsets contentInsets_, titleInsets_, imageInsets_;
  // On by default.
  bool adjustsImageWhenHighlighted_ = true;
};

}  // namespace ui
