#include "platform/base/NotificationCenter.h"

#include <algorithm>
#include <utility>

namespace base {

NotificationCenter& NotificationCenter::defaultCenter() {
  static NotificationCenter* center = new NotificationCenter();
  return *center;
}

void NotificationCenter::addObserver(const std::shared_ptr<const void>& observer, std::string name,
                                     Handler handler, const void* sender) {
  if (!observer || !handler) return;
  // Drop entries whose observers are gone while we are here.
  removeWhere([](const Entry& e) { return e.observer.expired(); });
  std::lock_guard lock(mutex_);
  entries_.push_back(Entry{observer, observer.get(), std::move(name), sender,
                           std::make_shared<Handler>(std::move(handler))});
}

void NotificationCenter::removeObserver(const void* observer) {
  removeWhere([&](const Entry& e) { return e.key == observer; });
}

void NotificationCenter::removeObserver(const void* observer, const std::string& name) {
  removeWhere([&](const Entry& e) { return e.key == observer && e.name == name; });
}

void NotificationCenter::removeWhere(const std::function<bool(const Entry&)>& matches) {
  // Destroyed after unlocking: a handler's captures may add or remove observers as they go.
  std::vector<Handler> removed;
  std::lock_guard lock(mutex_);
  std::erase_if(entries_, [&](Entry& e) {
    if (!matches(e)) return false;
    removed.push_back(std::exchange(*e.handler, nullptr));
    return true;
  });
}

void NotificationCenter::post(const Notification& notification) {
  std::vector<std::pair<std::shared_ptr<const void>, std::shared_ptr<Handler>>> targets;
  {
    std::lock_guard lock(mutex_);
    for (const auto& e : entries_) {
      if (e.name != notification.name) continue;
      if (e.sender && e.sender != notification.sender) continue;
      if (auto alive = e.observer.lock()) targets.emplace_back(std::move(alive), e.handler);
    }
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

}  // namespace base
