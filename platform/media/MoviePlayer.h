#pragma once
// A movie player for bundle videos, headless: it keeps the state a screen sets and reads
// (item, time, rate, layer frame) and posts the end-of-play notification with the item as
// sender. Nothing decodes the file; tests say when a video has played to its end.
//
//   auto item = media::PlayerItem::withPath(bundleDir / "视频1.mp4");
//   auto player = std::make_shared<media::Player>(item);
//   player->play();
//   center.addObserver(self, media::kPlayerItemDidPlayToEndTime, [](const base::Notification& n) {
//     if (auto ended = media::PlayerItem::fromSender(n.sender)) ended->seekToTime(0);
//   });

#include <filesystem>
#include <memory>

#include "platform/ui/Geometry.h"

namespace media {

// Posted on the default notification centre when an item has played to its end; the
// notification's sender is the item.
inline constexpr const char* kPlayerItemDidPlayToEndTime = "PlayerItemDidPlayToEndTime";

class Player;

class PlayerItem : public std::enable_shared_from_this<PlayerItem> {
 public:
  enum class Status { readyToPlay, failed };

  // An item for a video file; a missing file gives a failed item that never plays.
  static std::shared_ptr<PlayerItem> withPath(const std::filesystem::path& path);
  // The live item that posted a notification (its sender), or nullptr.
  static std::shared_ptr<PlayerItem> fromSender(const void* sender);

  ~PlayerItem();
  PlayerItem(const PlayerItem&) = delete;
  PlayerItem& operator=(const PlayerItem&) = delete;

  const std::filesystem::path& path() const { return path_; }
  Status status() const { return status_; }
  double currentTime() const { return currentTime_; }
  void seekToTime(double seconds);

  // Tests: the video has played up to `endTime` and stopped; posts the notification.
  // An item that is not playing has nothing to end.
  void playToEnd(double endTime);

 private:
  friend class Player;
  explicit PlayerItem(std::filesystem::path path, Status status);

  std::filesystem::path path_;
  Status status_;
  double currentTime_ = 0;
  bool playing_ = false;
};

class Player {
 public:
  explicit Player(std::shared_ptr<PlayerItem> item) : item_(std::move(item)) {}

  const std::shared_ptr<PlayerItem>& currentItem() const { return item_; }
  void play();
  void pause();
  // 1 while the item plays, 0 otherwise (paused, ended, or a failed item).
  double rate() const;

 private:
  std::shared_ptr<PlayerItem> item_;
};

// The layer a screen adds to show a player's picture.
class PlayerLayer {
 public:
  enum class VideoGravity { resizeAspect, resizeAspectFill, resize };

  explicit PlayerLayer(std::shared_ptr<Player> player) : player(std::move(player)) {}

  std::shared_ptr<Player> player;
  ui::Rect frame;
  VideoGravity videoGravity = VideoGravity::resizeAspect;
};

}  // namespace media
