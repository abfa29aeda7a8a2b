#pragma once
// View: the headless view. It keeps every property a screen sets (frame, colours, alpha,
// hidden, tag, layer styling, transform) and the view tree, so tests can read what a screen
// shows and a renderer can draw it later. Views are always held by shared_ptr:
//
//   auto box = std::make_shared<ui::View>(ui::Rect(0, 0, 100, 40));
//   window->addSubview(box);
//   ui::View::animateWithDuration(0.3, [&] { box->setAlpha(0); }, [box](bool) { box->removeFromSuperview(); });
//
// Animations are headless: the new values are set at once and the completion runs when the
// duration has passed on the main queue's clock.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/BezierPath.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Transform3D.h"

namespace ui {

class Window;
class GestureRecognizer;
class LayoutConstraints;

// An affine transform (a b c d tx ty), as views are scaled and moved.
struct Transform {
  double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  static Transform identity() { return {}; }
  static Transform scale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
  static Transform translation(double x, double y) { return {1, 0, 0, 1, x, y}; }
  // A turn by `radians`, clockwise on screen (y grows downwards).
  static Transform rotation(double radians);
  bool isIdentity() const { return *this == Transform{}; }
  bool operator==(const Transform&) const = default;
};

// A shape layer used as a mask: its frame and path. The mask lets through what its path fills.
struct ShapeLayer {
  Rect frame;
  // The first outline of the path (the whole of it for a plain rounded rectangle).
  RoundedRectPath path;
  // Every outline, when set through setPath (holes included).
  BezierPath bezierPath;
  void setPath(const BezierPath& p);
  // Whether the point (in the mask's own coordinates) shows through it.
  bool covers(Point p) const;
};

// The layer-level styling of a view.
struct Layer {
  double cornerRadius = 0;
  bool masksToBounds = false;
  double borderWidth = 0;
  Color borderColor = Color::black();
  std::optional<Color> shadowColor;
  double shadowOpacity = 0;
  Size shadowOffset{0, -3};
  double shadowRadius = 3;
  std::shared_ptr<ShapeLayer> mask;
  // The layer's own 3-D transform (the card tilt), kept apart from the view's affine transform.
  Transform3D transform;
};

// How a view follows a change of its superview's size, combined as flags.
enum AutoresizingMask : unsigned {
  kAutoresizingNone = 0,
  kFlexibleLeftMargin = 1,
  kFlexibleWidth = 2,
  kFlexibleRightMargin = 4,
  kFlexibleTopMargin = 8,
  kFlexibleHeight = 16,
  kFlexibleBottomMargin = 32,
};

enum class ContentMode { ScaleToFill, ScaleAspectFit, ScaleAspectFill, Center, Top, Bottom, Left, Right };

enum class AnimationCurve { EaseInOut, EaseIn, EaseOut, Linear };

class View : public std::enable_shared_from_this<View> {
 public:
  View() = default;
  explicit View(Rect frame) : frame_(frame) {}
  // Children outliving the view lose their link to it.
  virtual ~View();
  View(const View&) = delete;
  View& operator=(const View&) = delete;

  // The class name shown in view-tree dumps; subclasses name themselves.
  virtual std::string className() const { return "View"; }

  // Geometry.
  Rect frame() const { return frame_; }
  virtual void setFrame(Rect frame);
  // Its origin is (0, 0) but for scroll views, where it is the content offset.
  Rect bounds() const { return Rect(boundsOrigin_.x, boundsOrigin_.y, frame_.width(), frame_.height()); }
  Point center() const { return {frame_.x() + frame_.width() / 2, frame_.y() + frame_.height() / 2}; }
  void setCenter(Point center);
  const Transform& transform() const { return transform_; }
  void setTransform(const Transform& t) { transform_ = t; }
  // The frame in the coordinates of the view's window (or of its top-most superview).
  Rect frameInWindow() const;
  // The anchor point, in unit coordinates of the view's size ((0.5, 0.5), the centre, unless
  // set), and the position: where the anchor point lies in the superview. Transforms turn
  // and scale about it. A new anchor point keeps the position, so the frame moves.
  Point anchorPoint() const { return anchorPoint_; }
  void setAnchorPoint(Point anchor);
  Point position() const;
  void setPosition(Point position);
  // The frame as the view's affine transform, applied about the anchor point, draws it.
  Rect transformedFrame() const;
  // A point or rectangle in this view's coordinates given in `view`'s (its window's, or its
  // top-most superview's, when `view` is null). Both views should share a window; transforms
  // are not applied.
  Point convertPoint(Point point, const View* view) const;
  Rect convertRect(Rect rect, const View* view) const;
  // A still copy of what the view shows now (see SnapshotView), sized as its bounds.
  std::shared_ptr<View> snapshotViewAfterScreenUpdates(bool afterUpdates);
  // Subviews follow a change of this view's size by their masks (none by default).
  unsigned autoresizingMask() const { return autoresizingMask_; }
  void setAutoresizingMask(unsigned mask) { autoresizingMask_ = mask; }
  bool autoresizesSubviews() const { return autoresizesSubviews_; }
  void setAutoresizesSubviews(bool resizes) { autoresizesSubviews_ = resizes; }

  // Looks.
  const std::optional<Color>& backgroundColor() const { return backgroundColor_; }
  void setBackgroundColor(std::optional<Color> color) { backgroundColor_ = color; }
  double alpha() const { return alpha_; }
  void setAlpha(double alpha) { alpha_ = alpha; }
  bool isHidden() const { return hidden_; }
  virtual void setHidden(bool hidden) { hidden_ = hidden; }
  bool clipsToBounds() const { return layer_.masksToBounds; }
  void setClipsToBounds(bool clips) { layer_.masksToBounds = clips; }
  Layer& layer() { return layer_; }
  const Layer& layer() const { return layer_; }
  ContentMode contentMode() const { return contentMode_; }
  void setContentMode(ContentMode mode) { contentMode_ = mode; }
  bool isOpaque() const { return opaque_; }
  void setOpaque(bool opaque) { opaque_ = opaque; }

  // Identity and touches.
  long tag() const { return tag_; }
  void setTag(long tag) { tag_ = tag; }
  bool isUserInteractionEnabled() const { return userInteractionEnabled_; }
  void setUserInteractionEnabled(bool enabled) { userInteractionEnabled_ = enabled; }
  // Whether the view and every superview are shown (not hidden, alpha above 0.01).
  bool isVisibleInTree() const;
  // Gesture recognisers attached to the view (held by it), in the order added.
  void addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer);
  void removeGestureRecognizer(const GestureRecognizer* recognizer);
  const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const { return recognizers_; }

  // The tree.
  // Null while the superview is not (yet, or any more) held by a shared_ptr.
  std::shared_ptr<View> superview() const;
  const std::vector<std::shared_ptr<View>>& subviews() const { return subviews_; }
  // Adding a view that is already a subview moves it to the front.
  void addSubview(const std::shared_ptr<View>& view);
  void insertSubview(const std::shared_ptr<View>& view, std::size_t index);
  void insertSubviewBelow(const std::shared_ptr<View>& view, const std::shared_ptr<View>& sibling);
  void insertSubviewAbove(const std::shared_ptr<View>& view, const std::shared_ptr<View>& sibling);
  void removeFromSuperview();
  void bringSubviewToFront(const std::shared_ptr<View>& view);
  void sendSubviewToBack(const std::shared_ptr<View>& view);
  bool isDescendantOfView(const View* view) const;
  // Depth-first, the view itself first.
  std::shared_ptr<View> viewWithTag(long tag);
  // The window the view is in, if any.
  std::shared_ptr<Window> window() const;

  // First responder: the one view that receives typed text. Views other than text fields
  // do not take it.
  virtual bool canBecomeFirstResponder() const { return false; }
  virtual bool becomeFirstResponder();
  virtual bool resignFirstResponder();
  // Resigns without asking anyone (endEditing(true)).
  virtual void forceResignFirstResponder();
  bool isFirstResponder() const;
  // Makes the first responder within this view resign (`force` ignores its delegate).
  bool endEditing(bool force);

  // Layout: a pass runs layoutSubviews on views marked as needing it, top down. Before that,
  // every pass gives the subviews that have constraints their frames (LayoutConstraints).
  virtual void layoutSubviews() {}
  void setNeedsLayout() { needsLayout_ = true; }
  void layoutIfNeeded();
  virtual Size sizeThatFits(Size size) const { return frame_.size; }
  void sizeToFit();

  // Called around a change of superview.
  virtual void willMoveToSuperview(View* newSuperview) {}
  virtual void didMoveToSuperview() {}
  // Called on every view of a subtree that went into a window or out of one.
  virtual void didMoveToWindow() {}

  // The constraints that place this view in its superview (see LayoutConstraints.h); made on
  // first use.
  LayoutConstraints& constraints();
  bool hasConstraints() const { return constraints_ != nullptr; }

  // Text of the view in dumps ("" when it shows none) and other state worth dumping.
  virtual std::string dumpDetails() const { return ""; }

  // Headless animations: `animations` runs at once, `completion(true)` after delay+duration.
  using Completion = std::function<void(bool finished)>;
  static void animateWithDuration(double duration, const std::function<void()>& animations,
                                  Completion completion = nullptr);
  static void animateWithDuration(double duration, double delay, AnimationCurve curve,
                                  const std::function<void()>& animations, Completion completion = nullptr);

 protected:
  void setBoundsOrigin(Point origin) { boundsOrigin_ = origin; }

 private:
  void detach();
  static void notifyWindowChange(View& view);
  void resizeWithOldSuperviewSize(Size oldSize, Size newSize);

  Rect frame_;
  Point boundsOrigin_;
  unsigned autoresizingMask_ = kAutoresizingNone;
  bool autoresizesSubviews_ = true;
  Transform transform_;
  std::optional<Color> backgroundColor_;
  double alpha_ = 1;
  bool hidden_ = false;
  bool opaque_ = true;
  Layer layer_;
  ContentMode contentMode_ = ContentMode::ScaleToFill;
  Point anchorPoint_{0.5, 0.5};
  std::vector<std::shared_ptr<GestureRecognizer>> recognizers_;
  std::shared_ptr<LayoutConstraints> constraints_;
  long tag_ = 0;
  bool userInteractionEnabled_ = true;
  bool needsLayout_ = true;
  // A plain back link: it is set even when the parent adds children in its own constructor,
  // before any shared_ptr owns it; the parent clears it on removal and when it is destroyed.
  View* superview_ = nullptr;
  std::vector<std::shared_ptr<View>> subviews_;
};

// One line per view from `root` down, indented by depth: class, frame, tag, text, state.
//   Label (10,5,34,20.4) text="好的"
std::string dumpViewTree(const std::shared_ptr<View>& root);

}  // namespace ui
