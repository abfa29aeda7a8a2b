#include "platform/base/NotificationCenter.h"

#include <algorithm>
#include <utility>

namespace base {

namespace {

// No sweep on add below this many entries: a handful of screens observe at a time.
constexpr std::size_t kFirstSweep = 64;

}  // namespace

NotificationCenter& NotificationCenter::defaultCenter() {
  static NotificationCenter* center = new NotificationCenter();
  return *center;
}

void NotificationCenter::addObserver(const std::shared_ptr<const void>& observer, std::string name,
                                     Handler handler, const void* sender) {
  if (!observer || !handler) return;
  std::vector<Handler> removed;  // destroyed after unlocking: captures may add or remove observers
  std::lock_guard lock(mutex_);
  entries_.push_back(Entry{observer, observer.get(), std::move(name), sender,
                           std::make_shared<Handler>(std::move(handler))});
  // Entries of gone observers are dropped once the list has doubled since the last walk, so
  // an add costs the same however many are kept.
  if (entries_.size() >= sweepAt_) sweepLocked([](const Entry&) { return false; }, removed);
}

void NotificationCenter::removeObserver(const void* observer) {
  removeWhere([&](const Entry& e) { return e.key == observer; });
}

void NotificationCenter::removeObserver(const void* observer, const std::string& name) {
  removeWhere([&](const Entry& e) { return e.key == observer && e.name == name; });
}

void NotificationCenter::removeWhere(const std::function<bool(const Entry&)>& matches) {
  std::vector<Handler> removed;  // destroyed after unlocking: captures may add or remove observers
  std::lock_guard lock(mutex_);
  sweepLocked(matches, removed);
}

void NotificationCenter::sweepLocked(const std::function<bool(const Entry&)>& matches, std::vector<Handler>& removed) {
  visited_ += entries_.size();
  std::erase_if(entries_, [&](Entry& e) {
    if (!matches(e) && !e.observer.expired()) return false;
    removed.push_back(std::exchange(*e.handler, nullptr));
    return true;
  });
  sweepAt_ = std::max(kFirstSweep, 2 * entries_.size());
}

void NotificationCenter::post(const Notification& notification) {
  std::vector<Handler> removed;  // the gone observers' handlers, destroyed outside the lock
  std::vector<std::pair<std::shared_ptr<const void>, std::shared_ptr<Handler>>> targets;
  {
    std::lock_guard lock(mutex_);
    // The walk drops the entries of gone observers as it goes.
    visited_ += entries_.size();
    std::erase_if(entries_, [&](Entry& e) {
      if (e.observer.expired()) {
        removed.push_back(std::exchange(*e.handler, nullptr));
        return true;
      }
      if (e.name != notification.name) return false;
      if (e.sender && e.sender != notification.sender) return false;
      if (auto alive = e.observer.lock()) targets.emplace_back(std::move(alive), e.handler);
      return false;
    });
    sweepAt_ = std::max(kFirstSweep, 2 * entries_.size());
  }
  // Called outside the lock: handlers may add or remove observers and post again.
  for (auto& [observer, handler] : targets) {
    Handler h;
    {
      std::lock_guard lock(mutex_);
      h = *handler;
    }
    if (h) h(notification);
  }
}

void NotificationCenter::post(std::string name, std::string object, std::map<std::string, std::string> userInfo) {
  post(Notification{std::move(name), std::move(object), nullptr, std::move(userInfo)});
}

void NotificationCenter::reset() {
  removeWhere([](const Entry&) { return true; });
}

std::size_t NotificationCenter::observerCount(const std::string& name) const {
  std::lock_guard lock(mutex_);
  return std::count_if(entries_.begin(), entries_.end(),
                       [&](const Entry& e) { return e.name == name && !e.observer.expired(); });
}

std::size_t NotificationCenter::entriesVisited() const {
  std::lock_guard lock(mutex_);
  return visited_;
}

}  // namespace base
