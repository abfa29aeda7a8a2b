#pragma once
// NotificationCenter: named notifications between screens. Observers are held weakly and
// never called once gone; delivery is synchronous, inside post(), in registration order.
//
//   center.addObserver(self, "reloadShopData", [w = weak](const base::Notification&) {...});
//   center.post("PayResult", "ali_success");

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace base {

struct Notification {
  std::string name;
  std::string object;             // a text object ("ali_success"), empty when none
  const void* sender = nullptr;   // an object posting about itself (a monitor, a player item)
  std::map<std::string, std::string> userInfo;
};

class NotificationCenter {
 public:
  using Handler = std::function<void(const Notification&)>;

  static NotificationCenter& defaultCenter();

  // Calls `handler` for every `name` posted while `observer` lives. With `sender` set, only
  // notifications posted by that sender are delivered.
  void addObserver(const std::shared_ptr<const void>& observer, std::string name, Handler handler,
                   const void* sender = nullptr);
  void removeObserver(const void* observer);
  void removeObserver(const void* observer, const std::string& name);

  void post(const Notification& notification);
  void post(std::string name, std::string object = {}, std::map<std::string, std::string> userInfo = {});

  // Tests: forget every observer.
  void reset();
  std::size_t observerCount(const std::string& name) const;

 private:
  struct Entry {
    std::weak_ptr<const void> observer;
    const void* key;
    std::string name;
    const void* sender;
    std::shared_ptr<Handler> handler;  // reset on removal, so a copy taken by post() skips it
  };
  void removeWhere(const std::function<bool(const Entry&)>& matches);

  mutable std::mutex mutex_;
  std::vector<Entry> entries_;
};

}  // namespace base
