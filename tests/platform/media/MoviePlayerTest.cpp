/*
 * Tests a player item's end-of-play notice and a player given a missing file. The notice names its
 * item only through its sender pointer. PlayerItem::fromSender turns that pointer back into the
 * item while it lives, and into nullptr once it is gone. A file that exists is ready to play
 * whatever its bytes, as shown below.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "platform/base/NotificationCenter.h"
#include "platform/media/MoviePlayer.h"
#include "tests/support/TestEnvironment.h"

namespace {

class MoviePlayerTest : public testsupport::AppTest {};

TEST_F(MoviePlayerTest, EndOfPlayNamesTheItemThatEnded) {
  auto file = home() / "video.mp4";
  // The bytes are not a movie, yet the item reports readyToPlay at 590.
  std::ofstream(file) << "not really a movie";
  auto item = media::PlayerItem::withPath(file);
  auto player = std::make_shared<media::Player>(item);
  ASSERT_EQ(item->status(), media::PlayerItem::Status::readyToPlay);

  // A looping screen: rewind whatever ended and play on.
  auto observer = std::make_shared<int>(0);
  std::vector<const void*> senders;
  base::NotificationCenter::defaultCenter().addObserver(
      observer, media::kPlayerItemDidPlayToEndTime, [&](const base::Notification& n) {
        senders.push_back(n.sender);
        EXPECT_EQ(n.object, "");
        // Rewinding and playing again inside the handler is what leaves the time at 0 and the rate
        // at 1 after two ends.
        if (auto ended = media::PlayerItem::fromSender(n.sender)) ended->seekToTime(0);
        player->play();
      });

  // Before play() the item sends no end notice.
  item->playToEnd(12.5);  // not started: nothing to end
  EXPECT_TRUE(senders.empty());

  player->play();
  EXPECT_EQ(player->rate(), 1.0);
  item->playToEnd(12.5);
  item->playToEnd(12.5);
  EXPECT_EQ(senders, (std::vector<const void*>{item.get(), item.get()}));
  EXPECT_EQ(item->currentTime(), 0.0);
  EXPECT_EQ(player->rate(), 1.0);

  const void* gone = item.get();
  player.reset();
  item.reset();
  // Once both the player and the item are released, the old sender pointer no longer resolves.
  EXPECT_EQ(media::PlayerItem::fromSender(gone), nullptr);
}

TEST_F(MoviePlayerTest, MissingFileNeverPlays) {
  // An empty path fails just as a missing file does.
  for (auto path : {home() / "missing.mp4", std::filesystem::path()}) {
    auto item = media::PlayerItem::withPath(path);
    media::Player player(item);
    player.play();
    EXPECT_EQ(item->status(), media::PlayerItem::Status::failed);
    EXPECT_EQ(player.rate(), 0.0);
  }
}

}  // namespace
