#pragma once
// MergedLoad: one load at a time for something a notification may ask to load at any rate.
// An ask while a load is out starts nothing then: every such ask merges into one more load,
// started once the current one has ended, so what is shown is the answer of the last load and
// a flood of asks costs at most two loads.
//
//   load_ = MergedLoad::make([weak](MergedLoad::Finish finish) {
//     auto me = weak.lock();
//     if (!me) return finish();
//     Handler::shared().get(..., [weak, finish](...) { ...apply the answer...; finish(); });
//   });
//   load_->ask();  // an appearance, a pull-down, a notification
//
// Main thread only. `finish` ends the load it was given to, once: a later call, or one for a
// load that is no longer current, does nothing; a load whose finish is never called holds the
// next one back for good, so every path of a load must reach it. The merged load starts on
// the next turn of the main queue, never inside the answer that ended the one before.

#include <cstdint>
#include <functional>
#include <memory>

class MergedLoad : public std::enable_shared_from_this<MergedLoad> {
 public:
  using Finish = std::function<void()>;
  using Load = std::function<void(Finish finish)>;

  static std::shared_ptr<MergedLoad> make(Load load);

  // Starts a load now when none is out; otherwise asks for one more after it.
  void ask();
  // A load is out (or the merged one is about to start).
  bool loading() const { return loading_; }
  // One more load follows the one out.
  bool askedAgain() const { return askedAgain_; }

  explicit MergedLoad(Load load) : load_(std::move(load)) {}

 private:
  void start();
  void finished(std::uint64_t load);

  Load load_;
  bool loading_ = false;
  bool askedAgain_ = false;
  bool starting_ = false;  // the merged load is posted and not started yet
  std::uint64_t current_ = 0;  // raised by every load, so a stale finish is told apart
};
