#pragma once
// LayoutConstraints: a small constraint builder. A view's edges are tied to an edge of its
// superview or of another view in the same window, with an offset, and its width and height
// to constants or to another view's. Each layout pass of the superview turns them into the
// view's frame. One constraint per edge: a later one for the same edge replaces the earlier.
//
//   auto& c = button->constraints();
//   c.left().equalTo(container).offset(35);                          // 35 in from its left
//   c.right().equalTo(container).offset(-35);                        // 35 in from its right
//   c.top().equalTo(label, ui::LayoutEdge::Bottom).offset(30);       // 30 below the label
//   c.height().equalTo(44);
//
// Per axis: both edges set the origin and the length; one edge and a length place the view
// by that edge; an edge alone moves the view and keeps its length. Edges win over a length
// when all three are given.

#include <memory>
#include <optional>
#include <vector>

#include "platform/ui/Geometry.h"

namespace ui {

class View;

enum class LayoutEdge { Left, Right, Top, Bottom, Width, Height };

struct LayoutConstraint {
  LayoutEdge edge = LayoutEdge::Left;
  // The other view; empty means the superview (edges) or a constant (sizes).
  std::weak_ptr<View> target;
  bool hasTarget = false;
  LayoutEdge targetEdge = LayoutEdge::Left;
  double offset = 0;  // added to the target's edge; the length itself for a constant size
};

class LayoutConstraints {
 public:
  // Fills in one constraint: its target, then its offset.
  class Maker {
   public:
    Maker(LayoutConstraints& owner, LayoutEdge edge) : owner_(owner), edge_(edge) {}
    // The same edge of `view` (or `edge` of it: a top on another view's bottom).
    Maker& equalTo(const std::shared_ptr<View>& view);
    Maker& equalTo(const std::shared_ptr<View>& view, LayoutEdge edge);
    // A constant: the length for a width or height, the superview's edge plus it otherwise.
    Maker& equalTo(double constant);
    Maker& offset(double offset);

   private:
    LayoutConstraint& current();
    LayoutConstraints& owner_;
    LayoutEdge edge_;
  };

  explicit LayoutConstraints(View& owner) : owner_(owner) {}

  Maker left() { return Maker(*this, LayoutEdge::Left); }
  Maker right() { return Maker(*this, LayoutEdge::Right); }
  Maker top() { return Maker(*this, LayoutEdge::Top); }
  Maker bottom() { return Maker(*this, LayoutEdge::Bottom); }
  Maker width() { return Maker(*this, LayoutEdge::Width); }
  Maker height() { return Maker(*this, LayoutEdge::Height); }

  const std::vector<LayoutConstraint>& all() const { return constraints_; }
  void removeAll();

  // The frames of the superview's constrained subviews, as a layout pass gives them.
  static void resolveSubviews(View& superview);

 private:
  LayoutConstraint& set(LayoutConstraint constraint);
  std::optional<Rect> solve(View& superview) const;

  View& owner_;
  std::vector<LayoutConstraint> constraints_;
};

}  // namespace ui
