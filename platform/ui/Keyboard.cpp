/*
 * Keeps one process-wide keyboard state and posts will-show and will-hide notifications. Each
 * notification carries the end frame as text and the animation duration. show() always posts.
 * hide() posts only when the keyboard is shown and no Handover object is alive. frameEnd and
 * animationDuration read those values back, giving an empty rectangle or 0 when they are missing.
 */
#include "platform/ui/Keyboard.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/ui/Screen.h"

namespace ui {
namespace {

struct State {
  bool shown = false;
  double height = kDefaultKeyboardHeight;
  int handovers = 0;
};

State& state() {
  static State instance;
  return instance;
}

std::string encode(const Rect& r) {
  char text[128];
  // Seventeen significant digits let each double survive the text round trip that frameEnd parses.
  std::snprintf(text, sizeof text, "%.17g %.17g %.17g %.17g", r.x(), r.y(), r.width(), r.height());
  return text;
}

void postNotice(const char* name, const Rect& end) {
  base::Notification notification;
  notification.name = name;
  notification.userInfo[kKeyboardFrameEndUserInfoKey] = encode(end);
  notification.userInfo[kKeyboardAnimationDurationUserInfoKey] = std::to_string(kKeyboardAnimationDuration);
  base::NotificationCenter::defaultCenter().post(notification);
}

}  // namespace

bool Keyboard::isShown() { return state().shown; }

double Keyboard::height() { return state().height; }

// A negative height is stored as 0.
void Keyboard::setHeight(double height) { state().height = height < 0 ? 0 : height; }

Rect Keyboard::shownFrame() {
  const Rect screen = Screen::mainBounds();
  // Example: a screen 568 tall with a keyboard 216 tall gives a frame at y = 352.
  return Rect(0, screen.height() - state().height, screen.width(), state().height);
}

void Keyboard::show() {
  state().shown = true;
  // The notice is posted even when the keyboard is already shown.
  postNotice(kKeyboardWillShowNotification, shownFrame());
}

void Keyboard::hide() {
  auto& s = state();
  if (!s.shown || s.handovers > 0) return;
  s.shown = false;
  const Rect screen = Screen::mainBounds();
  // The end frame sits just below the screen's bottom edge.
  postNotice(kKeyboardWillHideNotification, Rect(0, screen.height(), screen.width(), s.height));
}

Rect Keyboard::frameEnd(const base::Notification& notification) {
  auto it = notification.userInfo.find(kKeyboardFrameEndUserInfoKey);
  double x = 0, y = 0, w = 0, h = 0;
  // A missing key, or text with fewer than four numbers, gives an empty rectangle.
  if (it == notification.userInfo.end() || std::sscanf(it->second.c_str(), "%lf %lf %lf %lf", &x, &y, &w, &h) != 4) {
    return {};
  }
  return Rect(x, y, w, h);
}

double Keyboard::animationDuration(const base::Notification& notification) {
  auto it = notification.userInfo.find(kKeyboardAnimationDurationUserInfoKey);
  return it == notification.userInfo.end() ? 0 : std::strtod(it->second.c_str(), nullptr);
}

// This also resets the handover count to zero.
void Keyboard::reset() { state() = State{}; }

// Handovers nest: hide() waits until every live Handover is destroyed.
Keyboard::Handover::Handover() { ++state().handovers; }

Keyboard::Handover::~Handover() { --state().handovers; }

}  // namespace ui
