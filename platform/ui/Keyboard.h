#pragma once
// Keyboard: the on-screen keyboard, headless. It comes up when a text field becomes first
// responder and goes down when no text field is any more; each time it posts
// kKeyboardWillShowNotification or kKeyboardWillHideNotification on the default centre with
// the frame it ends at (screen coordinates) and the animation's duration in the user info.
// Moving from one field to another shows it again without hiding it in between.
//
//   center.addObserver(self, ui::kKeyboardWillShowNotification, [](const base::Notification& n) {
//     const ui::Rect end = ui::Keyboard::frameEnd(n);   // (0, H - height, W, height)
//   });
//   ui::Keyboard::setHeight(258);   // tests pick the keyboard's height

#include "platform/base/NotificationCenter.h"
#include "platform/ui/Geometry.h"

namespace ui {

inline constexpr const char* kKeyboardWillShowNotification = "KeyboardWillShow";
inline constexpr const char* kKeyboardWillHideNotification = "KeyboardWillHide";
inline constexpr const char* kKeyboardFrameEndUserInfoKey = "KeyboardFrameEnd";
inline constexpr const char* kKeyboardAnimationDurationUserInfoKey = "KeyboardAnimationDuration";
inline constexpr double kKeyboardAnimationDuration = 0.25;
inline constexpr double kDefaultKeyboardHeight = 216;

class Keyboard {
 public:
  static bool isShown();
  static double height();
  static void setHeight(double height);
  // Where the keyboard rests when shown: along the bottom of the main screen.
  static Rect shownFrame();

  // Text views call these as they become first responder and stop being it.
  static void show();
  static void hide();

  // From a keyboard notice: the final frame (a zero rectangle when it has none) and the
  // animation's duration.
  static Rect frameEnd(const base::Notification& notification);
  static double animationDuration(const base::Notification& notification);

  // Back to hidden with the default height (tests, between cases).
  static void reset();

  // While one text view takes first responder over from another, the old one's hide is
  // skipped: the keyboard stays up.
  class Handover {
   public:
    Handover();
    ~Handover();
    Handover(const Handover&) = delete;
    Handover& operator=(const Handover&) = delete;
  };
};

}  // namespace ui
