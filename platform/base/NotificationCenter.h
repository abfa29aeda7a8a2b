#pragma once
// NotificationCenter: named notifications between screens. Observers are held weakly and
// never called once gone; delivery is synchronous, inside post(), in registration order.
// Entries of gone observers are dropped by every post and removal, and by an add once the list
// has doubled since, so adding costs the same however many are kept.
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
  // Tests: how many entries the centre has looked at in all, adding, removing and posting, so
  // that a test pins that its work follows what it keeps.
  std::size_t entriesVisited() const;

 private:
  struct Entry {
    std::weak_ptr<const void> observer;
    const void* key;
    std::string name;
    const void* sender;
    std::shared_ptr<Handler> handler;  // reset on removal, so a copy taken by post() skips it
  };
  void removeWhere(const std::function<bool(const Entry&)>& matches);
  // Drops the entries that match or whose observers are gone; `removed` takes their handlers,
  // for the caller to destroy once unlocked.
  void sweepLocked(const std::function<bool(const Entry&)>& matches, std::vector<Handler>& removed);

  mutable std::mutex mutex_;
  std::vector<Entry> entries_;
  std::size_t sweepAt_ = 0;  // the size at which an add walks the list again
  std::size_t visited_ = 0;
};

}  // namespace base
