/*
 * Stores each view's constraints, at most one per edge, and turns them into a frame in the
 * superview's coordinates. Maker calls write through set(), which replaces any constraint on the
 * same edge and asks the superview for layout; resolveSubviews then solves every constrained
 * subview in repeated passes until no frame moves.
 */
#include "platform/ui/LayoutConstraints.h"

#include <algorithm>

#include "platform/ui/View.h"

namespace ui {

namespace {

bool isSize(LayoutEdge edge) { return edge == LayoutEdge::Width || edge == LayoutEdge::Height; }

double edgeOf(Rect r, LayoutEdge edge) {
  switch (edge) {
    case LayoutEdge::Left: return r.x();
    case LayoutEdge::Right: return r.maxX();
    case LayoutEdge::Top: return r.y();
    case LayoutEdge::Bottom: return r.maxY();
    case LayoutEdge::Width: return r.width();
    case LayoutEdge::Height: return r.height();
  }
  return 0;
}

// One axis: origin and length from the leading edge, trailing edge and length, when given.
void solveAxis(double& origin, double& length, std::optional<double> lead, std::optional<double> trail,
               std::optional<double> size) {
  // Both edges given: a left of 35 and a right of 285 give origin 35 and length 250; a right edge
  // left of the left edge gives length 0.
  if (lead && trail) {
    origin = *lead;
    length = std::max(0.0, *trail - *lead);
  } else if (lead) {
    origin = *lead;
    if (size) length = *size;
  } else if (trail) {
    if (size) length = *size;
    origin = *trail - length;
  } else if (size) {
    length = *size;
  }
}

}  // namespace

LayoutConstraint& LayoutConstraints::Maker::current() {
  auto& list = owner_.constraints_;
  // offset() after equalTo() finds the constraint just set; on an edge with none yet, it creates
  // one with no target.
  auto it = std::find_if(list.begin(), list.end(), [this](const auto& c) { return c.edge == edge_; });
  if (it != list.end()) return *it;
  LayoutConstraint c;
  c.edge = edge_;
  return owner_.set(c);
}

LayoutConstraints::Maker& LayoutConstraints::Maker::equalTo(const std::shared_ptr<View>& view) {
  return equalTo(view, edge_);
}

LayoutConstraints::Maker& LayoutConstraints::Maker::equalTo(const std::shared_ptr<View>& view, LayoutEdge edge) {
  LayoutConstraint c;
  c.edge = edge_;
  c.target = view;
  c.hasTarget = view != nullptr;
  c.targetEdge = edge;
  owner_.set(c);
  return *this;
}

LayoutConstraints::Maker& LayoutConstraints::Maker::equalTo(double constant) {
  LayoutConstraint c;
  c.edge = edge_;
  c.targetEdge = edge_;
  c.offset = constant;
  owner_.set(c);
  return *this;
}

LayoutConstraints::Maker& LayoutConstraints::Maker::offset(double offset) {
  current().offset = offset;
  return *this;
}

LayoutConstraint& LayoutConstraints::set(LayoutConstraint constraint) {
  std::erase_if(constraints_, [&](const auto& c) { return c.edge == constraint.edge; });
  constraints_.push_back(std::move(constraint));
  if (auto parent = owner_.superview()) parent->setNeedsLayout();
  return constraints_.back();
}

void LayoutConstraints::removeAll() { constraints_.clear(); }

std::optional<Rect> LayoutConstraints::solve(View& superview) const {
  // Indexed in LayoutEdge's order (Left, Right, Top, Bottom, Width, Height), which is how
  // solveAxis reads it below.
  std::optional<double> values[6];
  for (const auto& c : constraints_) {
    double base = 0;
    if (c.hasTarget) {
      auto target = c.target.lock();
      if (!target) continue;  // a view that is gone ties nothing
      // The superview is measured in its own bounds; any other target has its bounds converted
      // into the superview's coordinates, so a sibling's bottom is its maxY there.
      const Rect r = target.get() == &superview
                         ? Rect(0, 0, superview.frame().width(), superview.frame().height())
                         : target->convertRect(Rect(0, 0, target->frame().width(), target->frame().height()),
                                               &superview);
      base = edgeOf(r, c.targetEdge);
    } else if (!isSize(c.edge)) {
      // No target: an edge counts from the superview's bounds, so a right edge with offset -35 in
      // a 320-wide superview gives 285; a size keeps base 0, so its offset is the length.
      base = edgeOf(Rect(0, 0, superview.frame().width(), superview.frame().height()), c.edge);
    }
    values[static_cast<int>(c.edge)] = base + c.offset;
  }
  Rect f = owner_.frame();
  solveAxis(f.origin.x, f.size.width, values[0], values[1], values[4]);
  solveAxis(f.origin.y, f.size.height, values[2], values[3], values[5]);
  return f;
}

void LayoutConstraints::resolveSubviews(View& superview) {
  std::vector<std::shared_ptr<View>> constrained;
  for (const auto& sub : superview.subviews()) {
    if (sub->hasConstraints() && !sub->constraints().all().empty()) constrained.push_back(sub);
  }
  // Views tied to siblings settle after the siblings do; a few passes reach every chain.
  for (std::size_t pass = 0; pass <= constrained.size(); ++pass) {
    bool changed = false;
    for (const auto& view : constrained) {
      auto frame = view->constraints().solve(superview);
      if (frame && *frame != view->frame()) {
        view->setFrame(*frame);
        changed = true;
      }
    }
    if (!changed) break;
  }
}

}  // namespace ui
