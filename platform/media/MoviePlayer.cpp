/*
 * Maps each live item's address to a weak pointer in a mutex-guarded registry, so a notification's
 * sender turns back into a shared item. Items join when created and leave in their destructor;
 * Player only flips the item's playing flag.
 */
#include "platform/media/MoviePlayer.h"

#include <map>
#include <mutex>
#include <system_error>

#include "platform/base/NotificationCenter.h"

namespace media {
namespace {

// Live items by address, so a notification's sender leads back to its item.
struct Registry {
  std::mutex mutex;
  std::map<const void*, std::weak_ptr<PlayerItem>> items;
};

Registry& registry() {
  static Registry instance;
  return instance;
}

}  // namespace

PlayerItem::PlayerItem(std::filesystem::path path, Status status) : path_(std::move(path)), status_(status) {}

std::shared_ptr<PlayerItem> PlayerItem::withPath(const std::filesystem::path& path) {
  std::error_code error;
  // An empty path or anything not a regular file makes a failed item; a stat error lands in
  // `error` instead of throwing.
  auto status = !path.empty() && std::filesystem::is_regular_file(path, error) ? Status::readyToPlay : Status::failed;
  // Built with new because the constructor is private and make_shared cannot reach it.
  std::shared_ptr<PlayerItem> item(new PlayerItem(path, status));
  auto& r = registry();
  std::lock_guard lock(r.mutex);
  r.items[item.get()] = item;
  return item;
}

std::shared_ptr<PlayerItem> PlayerItem::fromSender(const void* sender) {
  auto& r = registry();
  std::lock_guard lock(r.mutex);
  auto it = r.items.find(sender);
  // lock() gives nullptr for an item whose last owner has let go but whose destructor has not yet
  // erased it.
  return it == r.items.end() ? nullptr : it->second.lock();
}

PlayerItem::~PlayerItem() {
  auto& r = registry();
  std::lock_guard lock(r.mutex);
  r.items.erase(this);
}

void PlayerItem::seekToTime(double seconds) { currentTime_ = seconds < 0 ? 0 : seconds; }

void PlayerItem::playToEnd(double endTime) {
  if (!playing_) return;
  playing_ = false;
  currentTime_ = endTime;
  base::Notification notification;
  notification.name = kPlayerItemDidPlayToEndTime;
  notification.sender = this;
  base::NotificationCenter::defaultCenter().post(notification);
}

void Player::play() {
  if (item_ && item_->status() == PlayerItem::Status::readyToPlay) item_->playing_ = true;
}

void Player::pause() {
  if (item_) item_->playing_ = false;
}

double Player::rate() const { return item_ && item_->playing_ ? 1.0 : 0.0; }

}  // namespace media
