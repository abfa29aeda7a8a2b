#include "core/common/MergedLoad.h"

#include "platform/base/MainQueue.h"

std::shared_ptr<MergedLoad> MergedLoad::make(Load load) { return std::make_shared<MergedLoad>(std::move(load)); }

void MergedLoad::ask() {
  if (loading_) {
    // The merged load, not started yet, will answer this ask too.
    if (!starting_) askedAgain_ = true;
    return;
  }
  start();
}

void MergedLoad::start() {
  loading_ = true;
  starting_ = false;
  const std::uint64_t load = ++current_;
  load_([weak = weak_from_this(), load] {
    if (auto self = weak.lock()) self->finished(load);
  });
}

void MergedLoad::finished(std::uint64_t load) {
  if (!loading_ || load != current_) return;
  if (!askedAgain_) {
    loading_ = false;
    return;
  }
  askedAgain_ = false;
  // Still loading until it starts: asks meanwhile merge into it.
  starting_ = true;
  ++current_;
  base::MainQueue::shared().post([weak = weak_from_this()] {
    if (auto self = weak.lock()) self->start();
  });
}
