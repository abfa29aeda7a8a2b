#include <sqlite3.h>

#include <map>
#include <nlohmann/json.hpp>

#include "core/app/AppKeys.h"
#include "platform/base/AppHome.h"
#include "platform/base/Json.h"
#include "platform/base/NotificationCenter.h"
#include "push/store/VKTMessageSqliteEngine.h"
#include "tests/push/socket/PushSocketFixture.h"

namespace pushtest {
namespace {

using nlohmann::json;

const Bytes kKey2 = {0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef, 0x00, 0x11,
                     0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xaa, 0xbb};
const char* kKey2Hex = "0123456789abcdef00112233445566778899aabb";

json entry(std::uint64_t id, const std::string& user = "25") {
  return {{"msg", "reply " + std::to_string(id)}, {"msg_id", id}, {"type", "提问通知"},
          {"time", "2024-05-01 10:00:00"}, {"user_id", user}};
}

Bytes batch(std::uint64_t max, std::vector<json> entries) {
  const std::string text = json{{"data", entries}, {"msg_id_max", max}, {"secret_key", kKey2Hex}}.dump();
  return FakePushServer::frame(202, Bytes(text.begin(), text.end()));
}

class MessageExchangeTest : public PushSocketTest {
 protected:
  std::shared_ptr<VKTMessageSqliteEngine> store;
  std::shared_ptr<int> observer = std::make_shared<int>(0);
  int notices = 0;

  void SetUp() override {
    PushSocketTest::SetUp();
    store = VKTMessageSqliteEngine::sharedMessageSqliteEngine();
    store->createTableWithUser_id("25");
    settings().setArray(keys::kShortConnect, {server.address()});
    settings().setBytes(keys::kSocketSecretKey, kKey1);
    base::NotificationCenter::defaultCenter().addObserver(observer, notes::kSocketMsg,
                                                          [this](const base::Notification&) { ++notices; });
    server.reply(203, {{FakePushServer::frame(204, FakePushServer::u16(0))}, true});
  }

  std::vector<std::uint64_t> storedIds(const std::string& user = "25") {
    std::vector<std::uint64_t> ids;
    for (const auto& m : store->selectUnSystemMessageWithUserId(user, 0, 100)) ids.push_back(m.msg_id);
    return ids;
  }

  // Sends a fetch for `id` the way a notice does and waits for the batch to be handled.
  void fetch(std::uint64_t id) {
    const std::size_t handled = logCount(">>>>jsonMsg:");
    VKTSocketDecoder().openShortConnectionWithMsgbody(json(id), 201);
    ASSERT_TRUE(waitFor([&] { return logCount(">>>>jsonMsg:") == handled + 1; }));
  }
};

TEST_F(MessageExchangeTest, NoticeFetchBatchStoreAcknowledge) {
  settings().setString(keys::kPushToken, "0a0b");
  settings().remove(keys::kSocketSecretKey);
  store->createTableWithUser_id("26");
  server.reply(101, {{FakePushServer::frame(102, FakePushServer::helloBody(0, kKey1))}});
  server.reply(201, {{batch(12, {entry(5), entry(12, "26"), entry(9), entry(10, "0")})}});
  startLong();
  ASSERT_TRUE(waitFor([&] { return settings().bytes(keys::kSocketSecretKey) == kKey1; }));

  server.send(FakePushServer::frame(103, FakePushServer::u64(7)), 0);
  ASSERT_TRUE(waitFor([&] { return logCount("接收消息成功") == 1; }));

  auto fetches = server.frames(201);
  ASSERT_EQ(fetches.size(), 1u);
  EXPECT_EQ(fetches[0].connection, 1u);
  EXPECT_EQ(fetches[0].body, FakePushServer::concat({FakePushServer::u64(7), kKey1}));
  auto acks = server.frames(203);
  ASSERT_EQ(acks.size(), 1u);
  EXPECT_EQ(acks[0].connection, 2u);
  EXPECT_EQ(acks[0].body, FakePushServer::concat({FakePushServer::u64(12), kKey2}));

  EXPECT_EQ(settings().bytes(keys::kSocketSecretKey), kKey2);
  EXPECT_EQ(settings().integer(keys::kMsgIdMax), 12);
  EXPECT_EQ(storedIds("25"), (std::vector<std::uint64_t>{9, 5}));
  EXPECT_EQ(storedIds("26"), (std::vector<std::uint64_t>{12}));
  EXPECT_EQ(store->selectUnreadMessageWithUserId("25"), 3);  // with the shared table's
  auto rows = store->selectUnSystemMessageWithUserId("25", 0, 1);
  EXPECT_EQ(rows[0].msg, "reply 9");
  EXPECT_EQ(rows[0].type, "提问通知");
  EXPECT_EQ(notices, 1);
  EXPECT_TRUE(longService()->isRunning());

  // The socket key never reaches the log.
  for (const auto& line : logLines()) EXPECT_EQ(line.find(kKey2Hex), std::string::npos) << line;
}

TEST_F(MessageExchangeTest, SavedMaximumDecidesWhatIsStoredAndAcknowledged) {
  struct Case {
    const char* name;
    std::uint64_t batchMax;
    std::vector<std::uint64_t> ids;
    bool acknowledged;
    std::vector<std::uint64_t> stored;
  } cases[] = {
      {"higher", 12, {5, 9, 12}, true, {12}},
      {"equal", 9, {5, 9}, true, {}},
      {"lower", 8, {5, 10}, false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    store->createTableWithUser_id("25");
    settings().setInteger(keys::kMsgIdMax, 9);
    settings().setBytes(keys::kSocketSecretKey, kKey1);
    std::vector<json> entries;
    for (auto id : c.ids) entries.push_back(entry(id));
    server.reply(201, {{batch(c.batchMax, entries)}});
    const std::size_t acks = server.frames(203).size();
    const int noticesBefore = notices;

    fetch(1);
    if (c.acknowledged) {
      ASSERT_TRUE(waitFor([&] { return server.frames(203).size() == acks + 1; }));
      EXPECT_EQ(server.frames(203).back().body, FakePushServer::concat({FakePushServer::u64(c.batchMax), kKey2}));
      EXPECT_EQ(settings().integer(keys::kMsgIdMax), static_cast<std::int64_t>(c.batchMax));
      EXPECT_EQ(settings().bytes(keys::kSocketSecretKey), kKey2);
      EXPECT_EQ(notices, noticesBefore + 1);
    } else {
      settle();
      EXPECT_EQ(server.frames(203).size(), acks);
      EXPECT_EQ(settings().integer(keys::kMsgIdMax), 9);
      EXPECT_EQ(settings().bytes(keys::kSocketSecretKey), kKey1);
      EXPECT_EQ(notices, noticesBefore);
    }
    EXPECT_EQ(storedIds(), c.stored);
    for (auto id : c.stored) store->deletMessage(id, "25");
  }
}

TEST_F(MessageExchangeTest, ASecretKeyThatIsNotHexIsSaidOnceAndKeptAsRead) {
  static int run = 0;  // a fresh key each run: what was said is remembered for the process
  const std::string key = "k" + std::to_string(++run);
  const std::string text = json{{"data", json::array({entry(12)})}, {"msg_id_max", 12}, {"secret_key", key}}.dump();
  server.reply(201, {{FakePushServer::frame(202, Bytes(text.begin(), text.end()))}});
  fetch(1);
  ASSERT_TRUE(waitFor([&] { return server.frames(203).size() == 1; }));
  EXPECT_EQ(settings().bytes(keys::kSocketSecretKey), (Bytes{0x00}));
  EXPECT_EQ(server.frames(203)[0].body, FakePushServer::concat({FakePushServer::u64(12), Bytes{0x00}}));
  const std::string said = "push: the batch's secret_key is not hex (" + std::to_string(key.size()) +
                           " characters); it goes out as 1 byte read from it pair by pair";
  EXPECT_EQ(logCount(said), 1u);

  // The same key again is not said again.
  server.reply(201, {{FakePushServer::frame(202, Bytes(text.begin(), text.end()))}});
  fetch(1);
  ASSERT_TRUE(waitFor([&] { return server.frames(203).size() == 2; }));
  EXPECT_EQ(logCount(said), 1u);
}

TEST_F(MessageExchangeTest, TextsPast64KiBAreStoredCutAndTheBatchLoggedByItsStart) {
  std::string han;
  for (int i = 0; i < 1000000; ++i) han += "中";  // 3 MB, a few KB compressed
  json whole = entry(5), wide = entry(6), longType = entry(7), allLong = entry(8);
  whole["msg"] = std::string(65536, 'a');
  wide["msg"] = han;
  longType["type"] = std::string(100000, 't');
  // Each of the three past the bound in one message: each is cut, not only the first.
  allLong["msg"] = std::string(70000, 'm');
  allLong["type"] = std::string(80000, 'y');
  allLong["time"] = std::string(90000, '9');
  server.reply(201, {{batch(12, {whole, wide, longType, allLong, entry(12)})}});
  fetch(1);
  ASSERT_TRUE(waitFor([&] { return server.frames(203).size() == 1; }));
  EXPECT_EQ(server.frames(203)[0].body, FakePushServer::concat({FakePushServer::u64(12), kKey2}));
  EXPECT_EQ(settings().integer(keys::kMsgIdMax), 12);
  EXPECT_EQ(notices, 1);

  std::map<std::uint64_t, VKTMessageModel> rows;
  for (auto& m : store->selectUnSystemMessageWithUserId("25", 0, 100)) rows[m.msg_id] = m;
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[5].msg, std::string(65536, 'a'));
  EXPECT_EQ(rows[6].msg, han.substr(0, 65535));  // 21,845 whole characters
  EXPECT_EQ(rows[6].type, "提问通知");
  EXPECT_EQ(rows[7].type, std::string(65536, 't'));
  EXPECT_EQ(rows[7].msg, "reply 7");
  for (const auto& [text, letter] : {std::pair{&rows[8].msg, 'm'}, {&rows[8].type, 'y'}, {&rows[8].time, '9'}}) {
    EXPECT_EQ(text->size(), 65536u) << letter;
    EXPECT_TRUE(*text == std::string(65536, letter)) << letter;
  }
  EXPECT_EQ(rows[12].msg, "reply 12");
  EXPECT_EQ(logCount("[VKTSocketDecoder] 3 messages of the batch stored with a text cut to 65536 bytes"), 1u);
  for (const auto& line : logLines()) EXPECT_LT(line.size(), 4200u) << line.substr(0, 100);
}

TEST_F(MessageExchangeTest, ASecretKeyPastTheBoundIsNotKept) {
  const struct {
    std::size_t length;
    bool kept;
  } cases[] = {{512, true}, {514, false}, {2000000, false}};
  std::uint64_t id = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.length);
    id += 10;
    const std::string key(c.length, 'a');
    const std::string text =
        json{{"data", json::array({entry(id)})}, {"msg_id_max", id}, {"secret_key", key}}.dump();
    server.reply(201, {{FakePushServer::frame(202, Bytes(text.begin(), text.end()))}});
    const std::size_t acks = server.frames(203).size();
    fetch(1);
    ASSERT_TRUE(waitFor([&] { return server.frames(203).size() == acks + 1; }));
    // The messages are stored and acknowledged as ever; a key not kept is no key at all.
    EXPECT_EQ(storedIds().front(), id);
    const Bytes keyBytes = c.kept ? Bytes(c.length / 2, 0xaa) : Bytes();
    EXPECT_EQ(settings().bytes(keys::kSocketSecretKey), keyBytes);
    EXPECT_EQ(server.frames(203).back().body, FakePushServer::concat({FakePushServer::u64(id), keyBytes}));
    EXPECT_EQ(logCount("[VKTSocketDecoder] the batch's secret_key has " + std::to_string(c.length) +
                       " characters, more than 512; not kept"),
              c.kept ? 0u : 1u);
  }
}

TEST_F(MessageExchangeTest, FirstBatchStoresEveryIdAboveZero) {
  server.reply(201, {{batch(18446744073709551610ULL, {entry(0), entry(1), entry(18446744073709551610ULL)})}});
  fetch(1);
  ASSERT_TRUE(waitFor([&] { return server.frames(203).size() == 1; }));
  EXPECT_EQ(server.frames(203)[0].body, FakePushServer::concat({FakePushServer::u64(18446744073709551610ULL), kKey2}));
  auto ids = storedIds();
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(ids, (std::vector<std::uint64_t>{1, 18446744073709551610ULL}));
}

TEST_F(MessageExchangeTest, DatabaseFailureStoresSavesAndAcknowledgesNothing) {
  server.reply(201, {{batch(12, {entry(5), entry(12)})}});
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open((base::AppHome::documents() / "message.db").c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr), SQLITE_OK);

  fetch(1);
  settle();
  EXPECT_TRUE(server.frames(203).empty());
  EXPECT_FALSE(settings().contains(keys::kMsgIdMax));
  EXPECT_EQ(settings().bytes(keys::kSocketSecretKey), kKey1);
  EXPECT_EQ(notices, 0);

  // The server offers the batch again once the store can take it.
  sqlite3_exec(other, "ROLLBACK;", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  fetch(1);
  ASSERT_TRUE(waitFor([&] { return server.frames(203).size() == 1; }));
  EXPECT_EQ(storedIds(), (std::vector<std::uint64_t>{12, 5}));
  EXPECT_EQ(notices, 1);
}

// Batches whose parse would cost far more than any real one: nested past 512 levels, or
// holding more JSON values than any real batch (a few compressed KB can spell millions).
TEST_F(MessageExchangeTest, BatchesNestedTooDeepOfTooManyValuesOrHoldingANulAreRefusedWhole) {
  // "data" holds a good entry, then `rest`, the batch's bulk.
  auto bulkyBatch = [](const std::string& rest) {
    std::string text = R"({"msg_id_max":12,"secret_key":")" + std::string(kKey2Hex) + R"(","data":[)" + entry(12).dump() + ",";
    text += rest + "]}";
    return FakePushServer::frame(202, Bytes(text.begin(), text.end()));
  };
  auto nested = [](int depth) { return std::string(depth - 2, '[') + std::string(depth - 2, ']'); };
  auto zeros = [](std::size_t n) {
    std::string text = "[0";
    for (std::size_t i = 1; i < n; ++i) text += ",0";
    return text + "]";
  };
  const struct {
    const char* name;
    std::string rest;
    bool stored;
  } cases[] = {
      {"nested 50000 levels", nested(50000), false},
      {"nested 513 levels", nested(513), false},
      {"more values than the bound", zeros(base::kMaxAnswerValues), false},
      // The library would read the batch up to the NUL and take it.
      {"a NUL after its end", std::string("0]}\0[", 5), false},
      {"nested 512 levels", nested(512), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server.reply(201, {{bulkyBatch(c.rest)}});
    const std::size_t frames = logCount("editionNum:");
    VKTSocketDecoder().openShortConnectionWithMsgbody(json(1), 201);
    // At least: an accepted batch's acknowledgement answer may land in the same pass.
    ASSERT_TRUE(waitFor([&] { return logCount("editionNum:") > frames; }));
    if (!c.stored) {
      settle();
      EXPECT_TRUE(server.frames(203).empty());
      EXPECT_FALSE(settings().contains(keys::kMsgIdMax));
      EXPECT_EQ(settings().bytes(keys::kSocketSecretKey), kKey1);
      EXPECT_TRUE(storedIds().empty());
      EXPECT_EQ(notices, 0);
    } else {
      ASSERT_TRUE(waitFor([&] { return server.frames(203).size() == 1; }));
      EXPECT_EQ(storedIds(), (std::vector<std::uint64_t>{12}));
      EXPECT_EQ(notices, 1);
    }
  }
  EXPECT_EQ(logCount(">>>>jsonMsg: ("), 1u);  // the refusal, in one line
}

TEST_F(MessageExchangeTest, ANewNoticeCutsOffTheRunningFetch) {
  server.reply(201, {{}});  // the first fetch gets no answer
  VKTSocketDecoder().openShortConnectionWithMsgbody(json(3), 201);
  ASSERT_TRUE(waitFor([&] { return server.frames(201).size() == 1; }));

  server.reply(201, {{batch(12, {entry(12)})}});
  VKTSocketDecoder().handleCode(103, FakePushServer::u64(4));
  ASSERT_TRUE(waitFor([&] { return server.frames(203).size() == 1; }));
  EXPECT_EQ(server.frames(201)[1].body, FakePushServer::concat({FakePushServer::u64(4), kKey1}));
  EXPECT_EQ(server.frames(201)[1].connection, 1u);
  EXPECT_EQ(storedIds(), (std::vector<std::uint64_t>{12}));
  ASSERT_TRUE(waitFor([&] { return server.openConnections() == 0; }));  // the cut-off one too
}

TEST_F(MessageExchangeTest, AThousandBatchesInOneReadStartOneShortConnection) {
  settings().setInteger(keys::kMsgIdMax, 12);
  auto service = VKTShortSocketService::sharedInstance();
  // After each batch's announcement the short service is looked at again, as the queue gets
  // there: each new connection object it holds then is a connection started.
  std::size_t starts = 0;
  std::shared_ptr<VKTSocketConnection> last;
  const auto look = [&] {
    if (service->connection && service->connection != last) ++starts;
    last = service->connection;
  };
  auto watcher = std::make_shared<int>(0);
  base::NotificationCenter::defaultCenter().addObserver(watcher, notes::kSocketMsg,
                                                        [&](const base::Notification&) { queue().post(look); });
  std::vector<Bytes> frames(1000, batch(12, {}));
  VKTSocketDecoder decoder;
  ASSERT_TRUE(decoder.decodeWithData(FakePushServer::concat(std::move(frames)), 0));
  EXPECT_EQ(notices, 1000);
  ASSERT_TRUE(waitFor([&] { return logCount("接收消息成功") == 1; }));
  look();
  EXPECT_EQ(starts, 1u);
  EXPECT_EQ(server.connectionCount(), 1u);
  ASSERT_EQ(server.frames(203).size(), 1u);
  EXPECT_EQ(server.frames(203)[0].body, FakePushServer::concat({FakePushServer::u64(12), kKey2}));
  base::NotificationCenter::defaultCenter().removeObserver(watcher.get());
}

TEST_F(MessageExchangeTest, NoUsableShortServerSendsNothing) {
  const std::vector<std::vector<std::string>> lists = {{}, {""}, {"127.0.0.1"}, {"127.0.0.1:0"}, {"127.0.0.1:99999"}};
  for (const auto& list : lists) {
    settings().setArray(keys::kShortConnect, list);
    VKTSocketDecoder().openShortConnectionWithMsgbody(json(1), 201);
  }
  settings().remove(keys::kShortConnect);
  VKTSocketDecoder().openShortConnectionWithMsgbody(json(1), 201);
  settle();
  EXPECT_EQ(server.connectionCount(), 0u);
  EXPECT_FALSE(VKTShortSocketService::sharedInstance()->isRunning());
}

TEST_F(MessageExchangeTest, AnUnusableShortServerEntryIsLoggedMasked) {
  const struct {
    std::string entry;
    std::string line;
  } cases[] = {
      {"https://push:SECRETvalue1@127.0.0.1/", "https://push:SE***@127.0.0.1/"},
      {"127.0.0.1?token=SECRETvalue1", "127.0.0.1?token=SE***"},
  };
  const std::string prefix = "[VKTSocketDecoder] short server entry without a port: ";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    settings().setArray(keys::kShortConnect, {c.entry});
    const std::size_t before = logLines().size();
    VKTSocketDecoder().openShortConnectionWithMsgbody(json(1), 201);
    const auto all = logLines();
    ASSERT_EQ(all.size(), before + 1);
    EXPECT_EQ(all.back(), prefix + c.line);
  }
  settings().remove(keys::kShortConnect);
}

TEST_F(MessageExchangeTest, ShortServerClosingBeforeAnsweringEndsSilently) {
  server.reply(201, {{}, true});
  VKTSocketDecoder().openShortConnectionWithMsgbody(json(3), 201);
  ASSERT_TRUE(waitFor([&] { return logCount("didDisconnectWithError") == 1; }));
  EXPECT_FALSE(VKTShortSocketService::sharedInstance()->isRunning());
  EXPECT_EQ(notices, 0);
}

TEST_F(MessageExchangeTest, AnswersWithOtherStatusesOrShortBodiesChangeNothing) {
  VKTSocketDecoder decoder;
  decoder.handleCode(102, FakePushServer::helloBody(1, kKey2));
  Bytes shortAnswer = FakePushServer::helloBody(0, kKey2);
  shortAnswer.pop_back();
  decoder.handleCode(102, shortAnswer);
  decoder.handleCode(204, FakePushServer::u16(1));
  decoder.handleCode(204, {0});
  decoder.handleCode(103, {0, 0, 0, 0, 0, 0, 1});
  decoder.handleCode(202, {'[', ']'});
  decoder.handleCode(202, {'{', '}'});
  decoder.handleCode(999, FakePushServer::u64(1));
  settle();
  EXPECT_EQ(settings().bytes(keys::kSocketSecretKey), kKey1);
  EXPECT_EQ(server.connectionCount(), 0u);
  EXPECT_EQ(logCount("接收消息成功"), 0u);
  decoder.handleCode(204, FakePushServer::u16(0));
  EXPECT_EQ(logCount("接收消息成功"), 1u);
}

}  // namespace
}  // namespace pushtest
