// A frame that changes no setting writes no settings file: hello answers and empty batches
// can come often, and each write costs a file and an fsync.
#include <string>

#include "core/app/AppKeys.h"
#include "tests/platform/base/FileWatch.h"
#include "tests/push/socket/PushSocketFixture.h"

namespace pushtest {
namespace {

class UnchangedFramesTest : public PushSocketTest {
 protected:
  std::filesystem::path settingsFile() const { return home() / "settings.json"; }

  // Sends `frame` on the long connection and waits until it is handled.
  void deliver(const Bytes& frame) {
    const std::size_t handled = logCount("editionNum:");
    server.send(frame);
    ASSERT_TRUE(waitFor([&] { return logCount("editionNum:") == handled + 1; }));
  }
};

TEST_F(UnchangedFramesTest, AFrameThatChangesNoSettingWritesNoFile) {
  const Bytes hello = FakePushServer::frame(102, FakePushServer::helloBody(0, kKey1));
  const std::string empty = R"({"msg_id_max":0})";
  const Bytes emptyBatch = FakePushServer::frame(202, Bytes(empty.begin(), empty.end()));
  server.reply(101, {{hello}});
  startLong();
  ASSERT_TRUE(waitFor([&] { return settings().bytes(keys::kSocketSecretKey) == kKey1; }));

  const struct {
    const char* what;
    const Bytes& frame;
    Bytes key;
  } cases[] = {
      {"a hello answer with the key held", hello, kKey1},
      {"an empty batch", emptyBatch, {}},
      {"a hello answer after it", hello, kKey1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    deliver(c.frame);  // the first may change the key
    ASSERT_EQ(settings().bytes(keys::kSocketSecretKey), c.key);
    testsupport::FileWatch watch(settingsFile());
    for (int i = 0; i < 3; ++i) deliver(c.frame);
    EXPECT_FALSE(watch.replaced());
  }
  // The watch sees a write: an empty batch empties the key again.
  testsupport::FileWatch watch(settingsFile());
  deliver(emptyBatch);
  EXPECT_TRUE(watch.replaced());
  EXPECT_EQ(settings().integer(keys::kMsgIdMax), 0);
  EXPECT_TRUE(longService()->isRunning());
}

}  // namespace
}  // namespace pushtest
