#pragma once
// GestureRecognizer: watches the touches on its view and its subviews and calls its actions
// when it recognises its gesture. A view holds its recognisers; a recogniser's targets are
// held weakly. The only gesture the app uses is the tap:
//
//   auto tap = std::make_shared<ui::TapGestureRecognizer>();
//   tap->addTarget(screen, &Screen::tableTapped);
//   tap->setCancelsTouchesInView(false);   // the table still selects the tapped row
//   table->addGestureRecognizer(tap);
//
// A touch reaches a recogniser through the UI driver's hit-testing: the recognisers of the
// touched view and of its superviews see it first (a control's own tap wins over its
// superviews' tap recognisers), then, unless a recogniser that took it cancels touches in
// view, the control, table row or screen under the finger gets it.

#include <functional>
#include <memory>
#include <vector>

namespace ui {

class View;
class GestureRecognizer;

class GestureRecognizerDelegate {
 public:
  virtual ~GestureRecognizerDelegate() = default;
  // Whether the recogniser may see a touch on `touched`, the view under the finger.
  virtual bool gestureRecognizerShouldReceiveTouch(GestureRecognizer&, View& touched) { return true; }
};

// Where a recogniser stands in its gesture; an action reads Ended for a recognised tap.
enum class GestureRecognizerState { Possible = 0, Began = 1, Changed = 2, Ended = 3, Cancelled = 4, Failed = 5 };

class GestureRecognizer : public std::enable_shared_from_this<GestureRecognizer> {
 public:
  using Action = std::function<void(GestureRecognizer&)>;
  virtual ~GestureRecognizer() = default;

  // The view it is attached to, while attached.
  std::shared_ptr<View> view() const { return view_.lock(); }
  bool isEnabled() const { return enabled_; }
  GestureRecognizerState state() const { return state_; }
  void setEnabled(bool enabled) { enabled_ = enabled; }
  // When on (the default) a recognised gesture keeps the touch from the views under it.
  bool cancelsTouchesInView() const { return cancelsTouches_; }
  void setCancelsTouchesInView(bool cancels) { cancelsTouches_ = cancels; }
  std::shared_ptr<GestureRecognizerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<GestureRecognizerDelegate> delegate) { delegate_ = std::move(delegate); }

  template <class T>
  void addTarget(const std::shared_ptr<T>& target, void (T::*method)()) {
    std::weak_ptr<T> weak = target;
    actions_.push_back([weak, method](GestureRecognizer&) {
      if (auto t = weak.lock()) ((*t).*method)();
    });
  }
  template <class T, class R>
  void addTarget(const std::shared_ptr<T>& target, void (T::*method)(R&)) {
    std::weak_ptr<T> weak = target;
    actions_.push_back([weak, method](GestureRecognizer& g) {
      auto t = weak.lock();
      if (auto* r = dynamic_cast<R*>(&g); t && r) ((*t).*method)(*r);
    });
  }
  void addAction(Action action) { actions_.push_back(std::move(action)); }

  // A finger tapped `taps` times on `touched`: whether this recogniser took it (enabled, its
  // delegate agreed and the taps make its gesture), in which case its actions ran.
  bool handleTap(View& touched, int taps);

 protected:
  virtual bool recognizesTap(int taps) const { return false; }

 private:
  friend class View;
  std::weak_ptr<View> view_;
  bool enabled_ = true;
  bool cancelsTouches_ = true;
  std::weak_ptr<GestureRecognizerDelegate> delegate_;
  std::vector<Action> actions_;
  GestureRecognizerState state_ = GestureRecognizerState::Possible;
};

class TapGestureRecognizer : public GestureRecognizer {
 public:
  int numberOfTapsRequired() const { return taps_; }
  void setNumberOfTapsRequired(int taps) { taps_ = taps; }

 protected:
  bool recognizesTap(int taps) const override { return taps == taps_; }

 private:
  int taps_ = 1;
};

}  // namespace ui
