#pragma once
// SnapshotView: a still copy of another view, as the view showed at the moment it was taken.
// Headless, the picture is the view tree as it was then (its dump), which tests compare.

#include <memory>
#include <string>

#include "platform/ui/View.h"

namespace ui {

class SnapshotView : public View {
 public:
  SnapshotView(Rect frame, std::string picture, std::weak_ptr<View> source)
      : View(frame), picture_(std::move(picture)), source_(std::move(source)) {
    setUserInteractionEnabled(false);
  }
  std::string className() const override { return "SnapshotView"; }

  // The copied view's tree as it was (dumpViewTree).
  const std::string& picture() const { return picture_; }
  // The view it was taken of, while that lives.
  std::shared_ptr<View> source() const { return source_.lock(); }

 private:
  std::string picture_;
  std::weak_ptr<View> source_;
};

}  // namespace ui
