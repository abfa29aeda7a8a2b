/*
 * Derives a control's state bits and keeps its action list. Entries are added with a weakly held
 * target or with none, removed by clearing their event bits, queried, and run in the order they
 * were added.
 */
#include "platform/ui/Control.h"

namespace ui {

ControlState Control::state() const {
  // Each flag adds its own bit: a highlighted, disabled control gives 1|2 = 3, and a disabled,
  // selected one gives 6.
  ControlState s = kStateNormal;
  if (highlighted_) s |= kStateHighlighted;
  if (!enabled_) s |= kStateDisabled;
  if (selected_) s |= kStateSelected;
  return s;
}

void Control::addEntry(const void* key, std::weak_ptr<void> target, ControlEvents events, Action action) {
  entries_.push_back({key, std::move(target), true, events, std::move(action)});
}

void Control::addAction(ControlEvents events, Action action) {
  entries_.push_back({nullptr, {}, false, events, std::move(action)});
}

void Control::removeTarget(const void* target, ControlEvents events) {
  for (auto& e : entries_) {
    // Entries added by addAction have no target, so removeTarget never touches them. A null target
    // clears the events from every targeted entry.
    if (!e.hasTarget || (target && e.key != target)) continue;
    e.events &= ~events;
  }
  // An entry is dropped once all of its event bits are cleared.
  std::erase_if(entries_, [](const Entry& e) { return e.events == 0; });
}

bool Control::hasActions(ControlEvents events) const {
  for (const auto& e : entries_) {
    if ((e.events & events) && (!e.hasTarget || !e.target.expired())) return true;
  }
  return false;
}

void Control::sendActionsForControlEvents(ControlEvents events) {
  auto keep = weak_from_this().lock();  // an action may drop the control from its screen
  auto entries = entries_;          // and may add or remove actions
  for (auto& e : entries) {
    if (!(e.events & events)) continue;
    // This is the same expired-target test hasActions uses.
    if (e.hasTarget && e.target.expired()) continue;
    e.action(*this);
  }
}

}  // namespace ui
