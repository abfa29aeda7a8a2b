#pragma once
// Control: a view that sends actions for its events (touch-up-inside, value changed,
// editing) and has the enabled, selected and highlighted states. Targets are held weakly,
// as the phone's are: an action whose target is gone is skipped.
//
//   button->addTarget(controller, &MyController::submit, ui::kTouchUpInside);
//   button->addAction(ui::kTouchUpInside, [](ui::Control&) { ... });

#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/View.h"

namespace ui {

using ControlState = unsigned;
inline constexpr ControlState kStateNormal = 0;
inline constexpr ControlState kStateHighlighted = 1;
inline constexpr ControlState kStateDisabled = 2;
inline constexpr ControlState kStateSelected = 4;

using ControlEvents = unsigned;
inline constexpr ControlEvents kTouchDown = 1u << 0;
inline constexpr ControlEvents kTouchDownRepeat = 1u << 1;
inline constexpr ControlEvents kTouchDragInside = 1u << 2;
inline constexpr ControlEvents kTouchDragOutside = 1u << 3;
inline constexpr ControlEvents kTouchUpInside = 1u << 6;
inline constexpr ControlEvents kTouchUpOutside = 1u << 7;
inline constexpr ControlEvents kTouchCancel = 1u << 8;
inline constexpr ControlEvents kValueChanged = 1u << 12;
inline constexpr ControlEvents kEditingDidBegin = 1u << 16;
inline constexpr ControlEvents kEditingChanged = 1u << 17;
inline constexpr ControlEvents kEditingDidEnd = 1u << 18;
inline constexpr ControlEvents kEditingDidEndOnExit = 1u << 19;
inline constexpr ControlEvents kAllEditingEvents = 0x000F0000u;
inline constexpr ControlEvents kAllEvents = 0xFFFFFFFFu;

enum class ContentHorizontalAlignment { Center, Left, Right, Fill };
enum class ContentVerticalAlignment { Center, Top, Bottom, Fill };

class Control : public View {
 public:
  using View::View;
  using Action = std::function<void(Control& sender)>;
  std::string className() const override { return "Control"; }

  bool isEnabled() const { return enabled_; }
  virtual void setEnabled(bool enabled) { enabled_ = enabled; stateChanged(); }
  bool isSelected() const { return selected_; }
  virtual void setSelected(bool selected) { selected_ = selected; stateChanged(); }
  bool isHighlighted() const { return highlighted_; }
  virtual void setHighlighted(bool highlighted) { highlighted_ = highlighted; stateChanged(); }
  ControlState state() const;

  ContentHorizontalAlignment contentHorizontalAlignment() const { return hAlign_; }
  void setContentHorizontalAlignment(ContentHorizontalAlignment a) { hAlign_ = a; }
  ContentVerticalAlignment contentVerticalAlignment() const { return vAlign_; }
  void setContentVerticalAlignment(ContentVerticalAlignment a) { vAlign_ = a; }

  // A method of the target with or without the sender; the sender is cast to the method's type.
  template <class T>
  void addTarget(const std::shared_ptr<T>& target, void (T::*method)(), ControlEvents events) {
    std::weak_ptr<T> weak = target;
    addEntry(target.get(), weak, events, [weak, method](Control&) {
      if (auto t = weak.lock()) ((*t).*method)();
    });
  }
  template <class T, class Sender>
  void addTarget(const std::shared_ptr<T>& target, void (T::*method)(Sender&), ControlEvents events) {
    std::weak_ptr<T> weak = target;
    addEntry(target.get(), weak, events, [weak, method](Control& sender) {
      auto t = weak.lock();
      auto* s = dynamic_cast<Sender*>(&sender);
      if (t && s) ((*t).*method)(*s);
    });
  }
  // An action with no target; it lives as long as the control.
  void addAction(ControlEvents events, Action action);
  // Removes the target's actions for those events (all targets' for a null target).
  void removeTarget(const void* target, ControlEvents events = kAllEvents);
  // Whether some action is registered for any of the events.
  bool hasActions(ControlEvents events) const;

  // Runs every action registered for any of the events, in the order they were added.
  void sendActionsForControlEvents(ControlEvents events);

 protected:
  // Subclasses refresh what the state shows.
  virtual void stateChanged() {}

 private:
  struct Entry {
    const void* key;
    std::weak_ptr<void> target;
    bool hasTarget;
    ControlEvents events;
    Action action;
  };
  void addEntry(const void* key, std::weak_ptr<void> target, ControlEvents events, Action action);

  bool enabled_ = true, selected_ = false, highlighted_ = false;
  ContentHorizontalAlignment hAlign_ = ContentHorizontalAlignment::Center;
  ContentVerticalAlignment vAlign_ = ContentVerticalAlignment::Center;
  std::vector<Entry> entries_;
};

}  // namespace ui
