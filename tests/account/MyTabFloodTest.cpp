// The "my" tab under a push server that repeats itself: a thousand equal batches in one write,
// on each of the connections bytes come in by, under the common limit of 1,024 descriptors.
// The tab loads at most twice, the acknowledgement goes out, and failures show one toast.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "account/VKTMyViewController.h"
#include "platform/base/NotificationCenter.h"
#include "push/centre/MassageCViewController.h"
#include "push/socket/VKTLongSocketService.h"
#include "push/socket/VKTShortSocketService.h"
#include "push/store/VKTMessageSqliteEngine.h"
#include "tests/account/ProfileFixture.h"
#include "tests/support/ResourceLimit.h"
#include "tests/support/FakePushServer.h"

namespace {

using accounttest::FakeAnswer;
using testsupport::FakePushServer;
using Bytes = FakePushServer::Bytes;

constexpr std::uint64_t kSavedMax = 12;
constexpr std::size_t kFlood = 1000;
const char* kKeyHex = "0123456789abcdef00112233445566778899aabb";

using testsupport::DescriptorLimit;

// A batch that settles nothing new: its msg_id_max is the saved one, its message stored before.
Bytes equalBatch() {
  const nlohmann::json entry = {{"msg", "reply"}, {"msg_id", kSavedMax}, {"type", "提问通知"},
                                {"time", "2024-05-01 10:00:00"}, {"user_id", "57"}};
  const std::string text =
      nlohmann::json{{"data", {entry}}, {"msg_id_max", kSavedMax}, {"secret_key", kKeyHex}}.dump();
  return FakePushServer::frame(202, Bytes(text.begin(), text.end()));
}

Bytes repeated(const Bytes& frame, std::size_t times) {
  std::vector<Bytes> parts(times, frame);
  return FakePushServer::concat(std::move(parts));
}

class MyTabFloodTest : public accounttest::ProfileTest {
 protected:
  void SetUp() override {
    ProfileTest::SetUp();
    // Held answers wait on the test, not the client's idle clock: a sanitizer run on a busy
    // machine may take longer than 10 s to handle the flood.
    HttpClient::setTimeoutForTesting(120);
    stopPush();
    base::NotificationCenter::defaultCenter().addObserver(observer_, notes::kSocketMsg,
                                                          [this](const base::Notification&) { ++notices_; });
    settings().setString(keys::kUserId, "57");
    settings().setInteger(keys::kMsgIdMax, static_cast<std::int64_t>(kSavedMax));
    settings().setArray(keys::kShortConnect, {push_.address()});
    settings().setArray(keys::kLongConnect, {push_.address()});
    VKTMessageSqliteEngine::sharedMessageSqliteEngine()->createTableWithUser_id("57");
    push_.reply(203, {{FakePushServer::frame(204, FakePushServer::u16(0))}, true});
    answerUser(userJson("小明"));
    server_.answer("GET", "/v1/point/num", FakeAnswer(200, {}, R"({"point":120})"));
  }
  void TearDown() override {
    stopPush();
    HttpClient::setTimeoutForTesting(std::nullopt);
    ProfileTest::TearDown();
  }
  static void stopPush() {
    VKTLongSocketService::sharedInstance()->stopService();
    VKTShortSocketService::sharedInstance()->stopService();
    VKTShortSocketService::sharedInstance()->callBackFinished = nullptr;
  }

  // The tab as a logged-in shopper leaves it: loaded once, every answer in.
  std::shared_ptr<VKTMyViewController> loadedTab() {
    showShell();
    selectTab(2);
    auto tab = std::dynamic_pointer_cast<VKTMyViewController>(tabNav(2)->viewControllers().front());
    waitUntil([&] { return !tab->userArray.empty() && tab->goldNum == 120; });
    letAnswersIn();
    return tab;
  }
  void connectLong() {
    VKTLongSocketService::sharedInstance()->startServiceWithHost("127.0.0.1", push_.port());
    ASSERT_TRUE(waitFor([&] { return push_.frames(101).size() == 1; }));
  }
  // Runs the main queue until `done` holds: what the servers see posts nothing that would wake it.
  bool waitFor(const std::function<bool()>& done, double seconds = 60.0) { return runInSlicesUntil(done, seconds); }
  std::size_t restRequests() const { return sent().size(); }
  // Reads the app made, on any push connection.
  std::size_t socketReads() const {
    const auto lines = logLines();
    return static_cast<std::size_t>(std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
      return line.rfind("[VKTSocketConnection] didReadData length:", 0) == 0;
    }));
  }
  // The acknowledgement of the saved id reached the push server and was answered.
  bool acknowledged() {
    for (const auto& ack : push_.frames(203)) {
      if (ack.body.size() >= 8 && Bytes(ack.body.begin(), ack.body.begin() + 8) == FakePushServer::u64(kSavedMax)) {
        const auto lines = logLines();
        return std::find(lines.begin(), lines.end(), "接收消息成功") != lines.end();
      }
    }
    return false;
  }
  // The next user-info and balance requests wait for the test; later ones are answered at once.
  void holdTheNextLoad(const FakeAnswer& info, const FakeAnswer& balance) {
    server_.answerInTurn("GET", "/v1/user/info", {FakeAnswer::held(info), info});
    server_.answerInTurn("GET", "/v1/point/num", {FakeAnswer::held(balance), balance});
  }
  void releaseTheLoad() {
    server_.release("GET", "/v1/user/info");
    server_.release("GET", "/v1/point/num");
  }

  FakePushServer push_;
  std::shared_ptr<int> observer_ = std::make_shared<int>(0);
  std::size_t notices_ = 0;
};

TEST_F(MyTabFloodTest, AThousandEqualBatchesInOneWriteLoadTheTabTwice) {
  DescriptorLimit limit(1024);
  ASSERT_TRUE(limit.ok());
  auto tab = loadedTab();
  connectLong();
  const auto before = restRequests();
  const auto infoBefore = sentTo("/v1/user/info"), balanceBefore = sentTo("/v1/point/num");
  // The load the first batch starts is slow; the later answers tell the last load apart.
  server_.answerInTurn("GET", "/v1/user/info",
                       {FakeAnswer::held({200, {}, userJson("先前")}), {200, {}, userJson("最后")}});
  server_.answerInTurn("GET", "/v1/point/num", {FakeAnswer::held({200, {}, R"({"point":1})"}), {200, {}, R"({"point":7})"}});

  push_.send(repeated(equalBatch(), kFlood), 0);
  ASSERT_TRUE(waitFor([&] { return notices_ == kFlood; })) << notices_ << " batches handled";
  ASSERT_TRUE(server_.waitForHeld(2));
  ASSERT_TRUE(waitFor([&] { return acknowledged(); })) << push_.frames(203).size() << " acknowledgements";
  // Every batch was handled while the first load was out: one load sent, one more asked.
  EXPECT_EQ(restRequests(), before + 2);

  releaseTheLoad();
  letAnswersIn();
  // That load (user info, then new-reply; the balance) and the one merged after it.
  EXPECT_EQ(restRequests(), before + 6);
  EXPECT_EQ(sentTo("/v1/user/info"), infoBefore + 2);
  EXPECT_EQ(sentTo("/v1/point/num"), balanceBefore + 2);
  EXPECT_EQ(texts(*tab->tableView, 0), std::vector<std::string>{"最后"});
  EXPECT_EQ(texts(*tab->tableView, 1), (std::vector<std::string>{"我的金元", "7"}));
  EXPECT_TRUE(toasts().empty());
  // Each batch asks for the acknowledgement's short connection; one a read at most connects.
  EXPECT_LE(push_.connectionCount(), 1 + socketReads());
}

TEST_F(MyTabFloodTest, AFloodWhoseLoadsFailShowsOneToast) {
  DescriptorLimit limit(1024);
  ASSERT_TRUE(limit.ok());
  loadedTab();
  connectLong();
  const auto before = restRequests();
  holdTheNextLoad(FakeAnswer::dropped(), FakeAnswer::dropped());

  push_.send(repeated(equalBatch(), kFlood), 0);
  ASSERT_TRUE(waitFor([&] { return notices_ == kFlood; })) << notices_ << " batches handled";
  ASSERT_TRUE(server_.waitForHeld(2));
  ASSERT_TRUE(waitFor([&] { return acknowledged(); }));
  releaseTheLoad();
  letAnswersIn();
  // Two loads of two failed requests each (no new-reply check follows a failed user info).
  EXPECT_EQ(restRequests(), before + 4);
  EXPECT_EQ(toasts(), std::vector<std::string>{"网络不给力哟!"});
}

// The message centre opened from the tab reloads from the store on every batch while the
// tab's loads merge behind it; leaving it by the back control or a swipe brings the tab back,
// whose appearance merges into the load out too, and the centre is let go.
TEST_F(MyTabFloodTest, TheCentreOverTheTabIsLeftByBackControlOrSwipe) {
  ui::ControllerRegistry::registerClass<MassageCViewController>("MassageCViewController");
  auto store = VKTMessageSqliteEngine::sharedMessageSqliteEngine();
  store->saveMessage("reply", "2024-05-01 10:00:00", kSavedMax, "提问通知", "57");
  auto tab = loadedTab();
  connectLong();
  for (const bool swipe : {false, true}) {
    SCOPED_TRACE(swipe ? "swipe" : "back control");
    auto nav = tabNav(2);
    nav->setSwipeBackEnabled(true);
    ASSERT_TRUE(ui_.selectRow(tab->tableView, 0, 4));
    settle();
    std::weak_ptr<MassageCViewController> centre = std::dynamic_pointer_cast<MassageCViewController>(nav->topViewController());
    ASSERT_FALSE(centre.expired());
    letAnswersIn();
    const auto before = restRequests();
    notices_ = 0;
    holdTheNextLoad(FakeAnswer(200, {}, userJson("小明")), FakeAnswer(200, {}, R"({"point":120})"));

    push_.send(repeated(equalBatch(), kFlood), 0);
    ASSERT_TRUE(waitFor([&] { return notices_ == kFlood; })) << notices_ << " batches handled";
    ASSERT_TRUE(server_.waitForHeld(2));
    EXPECT_EQ(centre.lock()->dataArray().size(), 1u);

    if (swipe) {
      ASSERT_TRUE(ui_.swipeBack());
    } else {
      testsupport::UiDriver front(centre.lock()->view());
      auto back = std::dynamic_pointer_cast<ui::Button>(front.findView([](const ui::View& v) {
        auto b = dynamic_cast<const ui::Button*>(&v);
        return b && b->imageForState(ui::kStateNormal) && b->imageForState(ui::kStateNormal)->name() == "ico_back";
      }));
      ASSERT_TRUE(ui_.tap(back));
    }
    settle();
    EXPECT_EQ(nav->topViewController(), tab);
    releaseTheLoad();
    letAnswersIn();
    // The flood's load and one more after it, which the appearance merged into.
    EXPECT_EQ(restRequests(), before + 6);
    EXPECT_TRUE(centre.expired());
  }
}

// The other ways bytes come in: a fetch answered by a thousand equal batches in one write (the
// first one's acknowledgement ends that connection), and a thousand notices in one write on
// the long connection (each fetch replaces the one before). Neither starts a request per frame.
struct Place {
  const char* name;
  std::size_t notices;          // 103 frames in one write on the long connection
  std::size_t batchesPerFetch;  // 202 frames in the one write answering each fetch
};
void PrintTo(const Place& place, std::ostream* out) { *out << place.name; }

class MyTabFloodPlaceTest : public MyTabFloodTest, public testing::WithParamInterface<Place> {};

TEST_P(MyTabFloodPlaceTest, NoRequestOrToastPerFrame) {
  const Place place = GetParam();
  DescriptorLimit limit(1024);
  ASSERT_TRUE(limit.ok());
  auto tab = loadedTab();
  push_.reply(201, {{repeated(equalBatch(), place.batchesPerFetch)}});
  connectLong();
  const auto before = restRequests();
  holdTheNextLoad(FakeAnswer(200, {}, userJson("小明")), FakeAnswer(200, {}, R"({"point":120})"));

  push_.send(repeated(FakePushServer::frame(103, FakePushServer::u64(kSavedMax)), place.notices), 0);
  ASSERT_TRUE(waitFor([&] { return acknowledged(); })) << push_.frames(203).size() << " acknowledgements";
  ASSERT_TRUE(server_.waitForHeld(2));
  waitFor([] { return false; }, 0.25);  // any later fetch or batch lands
  releaseTheLoad();
  letAnswersIn();

  EXPECT_GE(notices_, 1u);
  EXPECT_LT(notices_, 20u);
  EXPECT_LT(push_.frames(201).size(), 20u);
  EXPECT_EQ(restRequests(), before + (notices_ > 1 ? 6 : 3));
  EXPECT_TRUE(toasts().empty());
  // The long connection, then a short one a read at most.
  EXPECT_LE(push_.connectionCount(), 1 + socketReads());
}

const Place kPlaces[] = {{"TheShortConnectionsFetch", 1, kFlood}, {"NoticesOnTheLongConnection", kFlood, 1}};

INSTANTIATE_TEST_SUITE_P(EachPlace, MyTabFloodPlaceTest, testing::ValuesIn(kPlaces),
                         [](const testing::TestParamInfo<Place>& info) { return std::string(info.param.name); });

}  // namespace
