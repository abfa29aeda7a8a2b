/*
 * Implements the headless view tree and the geometry on top of it. Each view owns its subviews
 * through shared_ptr and points back to its parent with a raw pointer, which the parent clears on
 * removal and in its destructor. Tree edits run the will/did-move callbacks and notify a whole
 * subtree when it enters or leaves a window. Frame changes spread to subviews by autoresizing
 * masks, and layout passes first run LayoutConstraints, then layoutSubviews, top down.
 * First-responder state lives in Application, animations only post their completion on the main
 * queue, and dumpViewTree renders the tree as indented text.
 */
#include "platform/ui/View.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "platform/base/MainQueue.h"
#include "platform/ui/Application.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/LayoutConstraints.h"
#include "platform/ui/SnapshotView.h"
#include "platform/ui/Window.h"

namespace ui {

View::~View() {
  // Subviews may be held elsewhere and outlive this view; clearing their raw back link keeps it
  // from dangling.
  for (auto& sub : subviews_) sub->superview_ = nullptr;
}

std::shared_ptr<View> View::superview() const {
  // The back link is raw, so locking it yields null while the parent is not owned by a shared_ptr
  // or is being destroyed.
  return superview_ ? superview_->weak_from_this().lock() : nullptr;
}

void View::setFrame(Rect frame) {
  // The old size is read before the assignment; a move that keeps the size returns early and
  // leaves layout and subviews untouched.
  const Size old = frame_.size;
  frame_ = frame;
  if (frame.size == old) return;
  needsLayout_ = true;
  if (!autoresizesSubviews_) return;
  // A copy, because a subview's virtual setFrame may change this list while it is being walked.
  auto children = subviews_;
  for (auto& sub : children) sub->resizeWithOldSuperviewSize(old, frame.size);
}

namespace {

// One axis of autoresizing: the change is shared among the flexible parts (leading margin,
// size, trailing margin) in proportion to their lengths, evenly when they are all empty.
void resizeAxis(double& origin, double& length, double oldTotal, double newTotal, bool flexLead, bool flexSize,
                bool flexTrail) {
  // The number of flexible parts; with none the view keeps its place and length on this axis.
  const int count = int(flexLead) + int(flexSize) + int(flexTrail);
  if (count == 0) return;
  // The trailing margin is derived, not stored, so it never gets its own share: it absorbs
  // whatever the lead and size shares leave.
  const double lead = origin, trail = oldTotal - origin - length;
  // For example, origin 10, length 80, old total 100 gives trail 10; with only the size flexible,
  // sum is 80 and a new total of 120 gives a length of 100.
  double sum = (flexLead ? lead : 0) + (flexSize ? length : 0) + (flexTrail ? trail : 0);
  const double delta = newTotal - oldTotal;
  // With both margins flexible in that example, sum is 20 and the lead takes 20 * 10 / 20 = 10,
  // moving the origin to 20. When every flexible part is zero long, the delta is split evenly: 30
  // over 3 parts is 10 each.
  auto share = [&](double part) { return sum > 0 ? delta * part / sum : delta / count; };
  const double leadShare = flexLead ? share(lead) : 0;
  const double sizeShare = flexSize ? share(length) : 0;
  origin += leadShare;
  // Clamped so that a shrinking superview never gives a negative length; the origin share is not
  // clamped.
  length = std::max(0.0, length + sizeShare);
}

}  // namespace

void View::resizeWithOldSuperviewSize(Size oldSize, Size newSize) {
  // A view with no mask keeps its frame exactly.
  if (autoresizingMask_ == kAutoresizingNone) return;
  Rect f = frame_;
  resizeAxis(f.origin.x, f.size.width, oldSize.width, newSize.width, autoresizingMask_ & kFlexibleLeftMargin,
             autoresizingMask_ & kFlexibleWidth, autoresizingMask_ & kFlexibleRightMargin);
  resizeAxis(f.origin.y, f.size.height, oldSize.height, newSize.height, autoresizingMask_ & kFlexibleTopMargin,
             autoresizingMask_ & kFlexibleHeight, autoresizingMask_ & kFlexibleBottomMargin);
  // Goes through setFrame, so a subview whose size changed passes the resize on to its own
  // subviews in turn.
  setFrame(f);
}

void View::setCenter(Point c) {
  // Keeps the size and moves the origin so that the frame's midpoint lands on `c`.
  setFrame(Rect(c.x - frame_.width() / 2, c.y - frame_.height() / 2, frame_.width(), frame_.height()));
}

Rect View::frameInWindow() const {
  Rect r = frame_;
  // Each step subtracts an ancestor's bounds origin (a scroll offset) and adds that ancestor's
  // frame origin; a top-most ancestor that is not a window still has its frame origin added.
  for (const View* s = superview_; s; s = s->superview_) {
    r.origin.x -= s->boundsOrigin_.x;
    r.origin.y -= s->boundsOrigin_.y;
    if (s->superview_ == nullptr && dynamic_cast<const Window*>(s)) break;  // a window's own frame is the screen
    r.origin.x += s->frame_.x();
    r.origin.y += s->frame_.y();
  }
  return r;
}

void ShapeLayer::setPath(const BezierPath& p) {
  bezierPath = p;
  // An empty path resets `path` to a default RoundedRectPath; otherwise only the first subpath's
  // outline is kept there.
  path = p.isEmpty() ? RoundedRectPath{} : p.subpaths().front().outline;
}

bool ShapeLayer::covers(Point p) const {
  // The full path, with its holes, wins over the single rounded rectangle rebuilt from `path`.
  if (!bezierPath.isEmpty()) return bezierPath.contains(p);
  return BezierPath::roundedRect(path.rect, path.corners, path.cornerRadii).contains(p);
}

void View::setAnchorPoint(Point anchor) {
  // Read with the old anchor, then put back with the new one. Frame (0, 0, 100, 50) at the centre
  // anchor has position (50, 25); a new anchor (0, 0) moves the frame's origin to (50, 25).
  const Point kept = position();
  anchorPoint_ = anchor;
  setPosition(kept);
}

Point View::position() const {
  // Frame (10, 10, 100, 50) with anchor (0.5, 0.5) gives position (60, 35).
  return {frame_.x() + anchorPoint_.x * frame_.width(), frame_.y() + anchorPoint_.y * frame_.height()};
}

void View::setPosition(Point p) {
  // The size is kept; only the origin is solved from the anchor.
  setFrame(Rect(p.x - anchorPoint_.x * frame_.width(), p.y - anchorPoint_.y * frame_.height(), frame_.width(),
                frame_.height()));
}

Transform Transform::rotation(double radians) {
  const double cs = std::cos(radians), sn = std::sin(radians);
  // A point maps to (a x + c y, b x + d y), so a quarter turn sends (1, 0) to (0, 1), downwards on
  // screen: clockwise with y growing down.
  return {cs, sn, -sn, cs, 0, 0};
}

// Transforms the four corners about the position (the anchor in the superview) and returns their
// bounding box; the layer's 3-D transform is not used.
Rect View::transformedFrame() const {
  const Point a = position();
  const Transform& t = transform_;
  double minX = 0, minY = 0, maxX = 0, maxY = 0;
  bool first = true;
  for (Point c : {Point{frame_.x(), frame_.y()}, Point{frame_.maxX(), frame_.y()}, Point{frame_.x(), frame_.maxY()},
                  Point{frame_.maxX(), frame_.maxY()}}) {
    // Corners are taken relative to the anchor's position so that rotation and scale turn about
    // it. For frame (0, 0, 100, 50) scaled by 2, corner (0, 0) is (-50, -25) from (50, 25) and
    // maps to (-50, -25); the result is (-50, -25, 200, 100).
    const double x = c.x - a.x, y = c.y - a.y;
    const double px = a.x + t.a * x + t.c * y + t.tx, py = a.y + t.b * x + t.d * y + t.ty;
    // The first corner seeds both bounds; later corners only widen them.
    minX = first ? px : std::min(minX, px), maxX = first ? px : std::max(maxX, px);
    minY = first ? py : std::min(minY, py), maxY = first ? py : std::max(maxY, py);
    first = false;
  }
  return Rect(minX, minY, maxX - minX, maxY - minY);
}

namespace {

// Where this view's own (bounds) coordinates start in its top-most superview's coordinates;
// the top-most view's own frame is not counted (a window's frame is the screen).
Point originInTop(const View& view) {
  // Starts at minus the view's own bounds origin, because the points it converts are in bounds
  // coordinates.
  Point p{-view.bounds().x(), -view.bounds().y()};
  const View* v = &view;
  // Uses superview(), so the walk stops below a parent that no shared_ptr owns yet.
  while (auto parent = v->superview()) {
    // Each step adds the view's frame origin and subtracts the parent's bounds origin; the
    // top-most view's frame origin is never added.
    p.x += v->frame().x() - parent->bounds().x();
    p.y += v->frame().y() - parent->bounds().y();
    v = parent.get();
  }
  return p;
}

}  // namespace

Point View::convertPoint(Point point, const View* view) const {
  // Both views are expressed against their top-most ancestors and the difference is taken. With
  // origins (10, 20) and (5, 5), the point (1, 1) becomes (6, 16). The result is only meaningful
  // when both views share that ancestor.
  const Point from = originInTop(*this);
  const Point to = view ? originInTop(*view) : Point{};
  return {point.x + from.x - to.x, point.y + from.y - to.y};
}

Rect View::convertRect(Rect rect, const View* view) const {
  const Point o = convertPoint(rect.origin, view);
  // The size is unchanged because transforms are not applied.
  return Rect(o.x, o.y, rect.width(), rect.height());
}

std::shared_ptr<View> View::snapshotViewAfterScreenUpdates(bool afterUpdates) {
  // With `afterUpdates`, pending layout runs first so the snapshot shows the laid-out frames.
  if (afterUpdates) layoutIfNeeded();
  // The snapshot gets the bounds' size, a text dump of the subtree and a weak link back to this
  // view.
  return std::make_shared<SnapshotView>(Rect(0, 0, frame_.width(), frame_.height()), dumpViewTree(shared_from_this()),
                                        weak_from_this());
}

void View::addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer) {
  if (!recognizer) return;
  // A recognizer belongs to one view: it is taken off its previous view before it is added here.
  if (auto old = recognizer->view(); old && old.get() != this) old->removeGestureRecognizer(recognizer.get());
  // Adding a recognizer twice keeps a single entry and its original place in the order.
  if (std::find(recognizers_.begin(), recognizers_.end(), recognizer) != recognizers_.end()) return;
  recognizers_.push_back(recognizer);
  recognizer->view_ = weak_from_this();
}

void View::removeGestureRecognizer(const GestureRecognizer* recognizer) {
  auto it = std::find_if(recognizers_.begin(), recognizers_.end(), [&](const auto& r) { return r.get() == recognizer; });
  if (it == recognizers_.end()) return;
  (*it)->view_.reset();
  recognizers_.erase(it);
}

LayoutConstraints& View::constraints() {
  // Created on first use, so hasConstraints stays false for views that never ask for constraints.
  if (!constraints_) constraints_ = std::make_shared<LayoutConstraints>(*this);
  return *constraints_;
}

bool View::isVisibleInTree() const {
  // Walks the raw back links, so this view and each ancestor count even when no shared_ptr owns
  // them.
  for (const View* v = this; v; v = v->superview_) {
    if (v->hidden_ || v->alpha_ <= 0.01) return false;
  }
  return true;
}

// Unlinks from the parent without any callback. The parent's list may hold the last reference, so
// both callers keep their own shared_ptr while they call this.
void View::detach() {
  View* parent = superview_;
  if (!parent) return;
  auto& list = parent->subviews_;
  list.erase(std::remove_if(list.begin(), list.end(), [this](const auto& v) { return v.get() == this; }), list.end());
  superview_ = nullptr;
}

// Index `subviews_.size()` places the view at the front; an existing subview is moved there.
void View::addSubview(const std::shared_ptr<View>& view) { insertSubview(view, subviews_.size()); }

void View::insertSubview(const std::shared_ptr<View>& given, std::size_t index) {
  if (!given || given.get() == this) return;
  // A copy: `given` may be an element of the list the removal below erases.
  const std::shared_ptr<View> view = given;
  // Reordering inside the same parent skips the move callbacks and the window notification.
  const bool sameParent = view->superview_ == this;
  // The old window is read before the view moves, so the comparison after the insert can tell a
  // change of window.
  const auto oldWindow = sameParent ? nullptr : view->window();
  if (!sameParent) view->willMoveToSuperview(this);
  if (sameParent) {
    auto it = std::find(subviews_.begin(), subviews_.end(), view);
    // The index refers to the list before the erase. Moving A in [A, B, C] to index 3: A sat at 0,
    // so the erase leaves [B, C] and index 2 gives [B, C, A]. Moving C to index 0 needs no
    // adjustment: [C, A, B].
    auto old = static_cast<std::size_t>(it - subviews_.begin());
    subviews_.erase(it);
    if (old < index) --index;
  } else {
    view->detach();
  }
  // Indices past the end are clamped, which is how addSubview appends.
  index = std::min(index, subviews_.size());
  subviews_.insert(subviews_.begin() + static_cast<std::ptrdiff_t>(index), view);
  view->superview_ = this;
  needsLayout_ = true;
  if (!sameParent) {
    view->didMoveToSuperview();
    // Only a real change of window notifies, and then the whole moved subtree, parents before
    // children.
    if (view->window() != oldWindow) notifyWindowChange(*view);
  }
}

void View::notifyWindowChange(View& view) {
  // Keeps the view alive while its callback runs; the children are copied because the callback may
  // edit the tree.
  auto keep = view.weak_from_this().lock();
  view.didMoveToWindow();
  auto children = view.subviews_;
  for (auto& sub : children) notifyWindowChange(*sub);
}

void View::insertSubviewBelow(const std::shared_ptr<View>& view, const std::shared_ptr<View>& sibling) {
  auto it = std::find(subviews_.begin(), subviews_.end(), sibling);
  // A sibling that is not a subview here sends the view to the back.
  insertSubview(view, it == subviews_.end() ? 0 : static_cast<std::size_t>(it - subviews_.begin()));
}

void View::insertSubviewAbove(const std::shared_ptr<View>& view, const std::shared_ptr<View>& sibling) {
  auto it = std::find(subviews_.begin(), subviews_.end(), sibling);
  // A sibling that is not a subview here sends the view to the front.
  insertSubview(view, it == subviews_.end() ? subviews_.size() : static_cast<std::size_t>(it - subviews_.begin()) + 1);
}

void View::removeFromSuperview() {
  View* parent = superview_;
  if (!parent) return;
  // Both are kept alive because detach drops the parent's reference, which may be this view's last
  // one.
  auto keep = weak_from_this().lock();
  auto keepParent = parent->weak_from_this().lock();
  // Read before detaching, since the window can no longer be found afterwards.
  const bool hadWindow = window() != nullptr;
  willMoveToSuperview(nullptr);
  detach();
  parent->needsLayout_ = true;
  didMoveToSuperview();
  // Only a view that lost its window, along with its subtree, hears didMoveToWindow.
  if (hadWindow && window() == nullptr) notifyWindowChange(*this);
}

void View::bringSubviewToFront(const std::shared_ptr<View>& view) {
  // Only this view's own subviews move; the same-parent path reorders them without move callbacks.
  if (view && view->superview_ == this) insertSubview(view, subviews_.size());
}

void View::sendSubviewToBack(const std::shared_ptr<View>& view) {
  if (view && view->superview_ == this) insertSubview(view, 0);
}

bool View::isDescendantOfView(const View* view) const {
  // A view counts as its own descendant; a null `view` never matches, so the result is false.
  for (const View* v = this; v; v = v->superview_) {
    if (v == view) return true;
  }
  return false;
}

std::shared_ptr<View> View::viewWithTag(long tag) {
  // Pre-order: this view first, then each subtree in order. Tag 0 is the default, so searching for
  // 0 finds the first untagged view.
  if (tag_ == tag) return shared_from_this();
  for (auto& sub : subviews_) {
    if (auto found = sub->viewWithTag(tag)) return found;
  }
  return nullptr;
}

std::shared_ptr<Window> View::window() const {
  for (const View* v = this; v; v = v->superview_) {
    // The nearest Window, this view included.
    if (auto* w = dynamic_cast<const Window*>(v)) {
      // weak_from_this on a const view yields a pointer to const, hence the const cast before the
      // downcast. The result is null when no shared_ptr owns the window.
      return std::static_pointer_cast<Window>(std::const_pointer_cast<View>(w->weak_from_this().lock()));
    }
  }
  return nullptr;
}

bool View::becomeFirstResponder() {
  if (!canBecomeFirstResponder()) return false;
  auto& app = Application::shared();
  // The current first responder must resign first; if it refuses, this view does not take over.
  // Calling this on the view that already holds the role just sets it again.
  if (auto current = app.firstResponder(); current && current.get() != this && !current->resignFirstResponder()) {
    return false;
  }
  app.firstResponder_ = weak_from_this();
  return true;
}

bool View::resignFirstResponder() {
  auto& app = Application::shared();
  // Always agrees to resign; the shared slot is cleared only when this view holds it.
  if (app.firstResponder().get() == this) app.firstResponder_.reset();
  return true;
}

bool View::isFirstResponder() const { return Application::shared().firstResponder().get() == this; }

bool View::endEditing(bool force) {
  auto current = Application::shared().firstResponder();
  // True when no first responder lies in this subtree, this view included.
  if (!current || !current->isDescendantOfView(this)) return true;
  if (current->resignFirstResponder()) return true;
  if (force) current->forceResignFirstResponder();
  // A refusal is overridden only with `force`, and the result reports whether the subtree no
  // longer holds the responder.
  return force;
}

void View::forceResignFirstResponder() {
  auto& app = Application::shared();
  if (app.firstResponder().get() == this) app.firstResponder_.reset();
}

void View::layoutIfNeeded() {
  // Constraints are resolved on every pass, whether or not the view was marked.
  LayoutConstraints::resolveSubviews(*this);
  if (needsLayout_) {
    // Cleared before layoutSubviews, so a setNeedsLayout made inside it holds for the next pass
    // instead of being lost.
    needsLayout_ = false;
    layoutSubviews();
  }
  auto children = subviews_;  // layout may change the tree
  for (auto& sub : children) sub->layoutIfNeeded();
}

void View::sizeToFit() {
  // Keeps the origin and takes the size the view reports for its current size.
  Size s = sizeThatFits(frame_.size);
  setFrame(Rect(frame_.x(), frame_.y(), s.width, s.height));
}

void View::animateWithDuration(double duration, const std::function<void()>& animations, Completion completion) {
  // Defaults to no delay and ease-in-out.
  animateWithDuration(duration, 0, AnimationCurve::EaseInOut, animations, std::move(completion));
}

void View::animateWithDuration(double duration, double delay, AnimationCurve, const std::function<void()>& animations,
                               Completion completion) {
  // The curve is ignored and the new values are set at once.
  if (animations) animations();
  if (!completion) return;
  // Negative times count as zero, so duration 0.3 with delay 0.1 completes after 0.4 s on the main
  // queue's clock, always with true.
  base::MainQueue::shared().postDelayed(std::max(0.0, duration) + std::max(0.0, delay),
                                        [completion = std::move(completion)] { completion(true); });
}

namespace {

void dumpInto(std::ostringstream& out, const View& view, int depth) {
  // Two spaces of indent per level; tag, hidden, alpha and details appear only when they differ
  // from the defaults.
  out << std::string(static_cast<std::size_t>(depth) * 2, ' ') << view.className() << ' ' << describe(view.frame());
  if (view.tag() != 0) out << " tag=" << view.tag();
  if (view.isHidden()) out << " hidden";
  if (view.alpha() < 1) out << " alpha=" << view.alpha();
  auto details = view.dumpDetails();
  if (!details.empty()) out << ' ' << details;
  out << '\n';
  for (auto& sub : view.subviews()) dumpInto(out, *sub, depth + 1);
}

}  // namespace

std::string dumpViewTree(const std::shared_ptr<View>& root) {
  std::ostringstream out;
  // A null root gives an empty string.
  if (root) dumpInto(out, *root, 0);
  return out.str();
}

}  // namespace ui
