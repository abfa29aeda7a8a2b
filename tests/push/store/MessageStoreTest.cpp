/*
 * Exercises the SQLite message store: one table per numeric user id, named t_message_<id>, a
 * shared table t_message_0 whose rows count toward every user's unread total, and paging by
 * unsigned message id from highest to lowest. A user's table must be created before saves for that
 * user land; saves for users without a table, or with ids that name no table, are skipped and
 * logged. Most tests use only the engine's public calls. Some reach its `db` handle to trace
 * statements, write rows behind its back, or lock the file from a second connection. The last two
 * tests build engines on their own paths to check how the file is opened.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <random>

#include "platform/base/AppHome.h"
#include "push/store/VKTMessageSqliteEngine.h"
#include "tests/support/TestEnvironment.h"

namespace {

// Time and type are fixed and only id, user and text vary, so tests can check that the fixed
// fields come back unchanged.
VKTMessageModel message(std::uint64_t id, std::string user, std::string text = "hello") {
  VKTMessageModel m;
  m.msg_id = id;
  m.msg = std::move(text);
  m.time = "2024-05-01 10:00:00";
  m.type = "平台通知";
  m.user_id = std::move(user);
  return m;
}

class MessageStoreTest : public testsupport::AppTest {
 protected:
  std::shared_ptr<VKTMessageSqliteEngine> store;

  void SetUp() override {
    AppTest::SetUp();
    // The engine is a shared instance; the first test checks that asking again returns the same
    // pointer.
    store = VKTMessageSqliteEngine::sharedMessageSqliteEngine();
  }

  std::vector<std::uint64_t> ids(const std::vector<VKTMessageModel>& rows) {
    std::vector<std::uint64_t> out;
    for (const auto& r : rows) out.push_back(r.msg_id);
    return out;
  }

  // Counts the tables in the file through the engine's own query call, with the count aliased to
  // msg_id so the model's id field carries it; -1 means no row came back. A value of 1 means only
  // the shared table exists.
  int tableCount() {
    auto rows = store->selectMessageWithSql("SELECT count(*) AS msg_id FROM sqlite_master WHERE type='table'");
    return rows.empty() ? -1 : static_cast<int>(rows[0].msg_id);
  }
};

TEST_F(MessageStoreTest, OpensMessageDbInDocumentsWithTheSharedTable) {
  EXPECT_TRUE(std::filesystem::exists(base::AppHome::documents() / "message.db"));
  EXPECT_EQ(tableCount(), 1);
  EXPECT_EQ(store, VKTMessageSqliteEngine::sharedMessageSqliteEngine());
  store->createTableWithUser_id("7");
  // Creating the same user's table twice adds one table, so the count goes from 1 to 2.
  store->createTableWithUser_id("7");
  EXPECT_EQ(tableCount(), 2);
}

// User 25 stores ids 1 to 5, and 1 and 2 are marked read (2 twice, which counts once), leaving 3
// unread. The shared row adds 1, giving 4. User "0" counts the shared table once, not twice, and
// users with no table see only the shared 1.
TEST_F(MessageStoreTest, UnreadTotalAddsTheSharedTableOnce) {
  store->createTableWithUser_id("25");
  for (std::uint64_t id = 1; id <= 5; ++id) store->saveMessage("m", "t", id, "提问通知", "25");
  store->setIsReadWithMsg_id(1, "25");
  store->setIsReadWithMsg_id(2, "25");
  store->setIsReadWithMsg_id(2, "25");
  store->saveMessage("all", "t", 100, "平台通知", "0");

  EXPECT_EQ(store->selectUnreadMessageWithUserId("25"), 4);
  EXPECT_EQ(store->selectUnreadMessageWithUserId("0"), 1);
  EXPECT_EQ(store->selectUnreadMessageWithUserId(""), 1);
  EXPECT_EQ(store->selectUnreadMessageWithUserId("26"), 1);  // no table: adds 0
}

TEST_F(MessageStoreTest, TheUnreadTotalAfterEachStoredBatchReadsNoTable) {
  // The "my" tab asks for it after every stored batch: a count over the whole table each
  // time would cost every batch as much as all the messages kept so far.
  store->createTableWithUser_id("25");
  std::vector<VKTMessageModel> first;
  // Every tenth id goes to user "0", so user 25 holds 90 rows and the shared table 10; the unread
  // total is 90 + 10 = 100.
  for (std::uint64_t id = 1; id <= 100; ++id) first.push_back(message(id, id % 10 ? "25" : "0"));
  ASSERT_TRUE(store->saveMessages(first));
  ASSERT_EQ(store->selectUnreadMessageWithUserId("25"), 100);

  std::vector<std::string> statements;
  sqlite3_trace_v2(
      store->db, SQLITE_TRACE_STMT,
      [](unsigned, void* context, void* statement, void*) {
        // sqlite3_sql gives the statement text as prepared, with its parameters unexpanded; that
        // is enough to look for a count.
        static_cast<std::vector<std::string>*>(context)->push_back(sqlite3_sql(static_cast<sqlite3_stmt*>(statement)));
        return 0;
      },
      &statements);
  // `expected` starts at the 90 own rows plus the 10 shared ones.
  std::int64_t expected = 100, shared = 10;
  // Each round user 25 gains two new rows: the batch's first copy of `id` and the single save of
  // id + 200. The second copy and the repeated single save are refused, and user "26" has no
  // table. The shared table gains id + 100, so 25's total rises by 3 and the shared count by 1.
  for (std::uint64_t id = 1000; id < 1010; ++id) {
    // New rows in both tables, a copy of a stored id and one for a user without a table.
    ASSERT_TRUE(store->saveMessages({message(id, "25"), message(id, "25"), message(id + 100, "0"), message(id, "26")}));
    store->saveMessage("one", "t", id + 200, "a", "25");
    store->saveMessage("copy", "t", id + 200, "a", "25");
    expected += 3;
    shared += 1;
    ASSERT_EQ(store->selectUnreadMessageWithUserId("25"), expected);
    ASSERT_EQ(store->selectUnreadMessageWithUserId("0"), shared);
  }
  // A mask of 0 turns tracing off, so later statements are not recorded.
  sqlite3_trace_v2(store->db, 0, nullptr, nullptr);
  // No traced statement counts rows, so the totals after each batch came from what the inserts
  // added.
  for (const auto& sql : statements) EXPECT_EQ(sql.find("count("), std::string::npos) << sql;

  // Any other change is counted anew.
  store->setIsReadWithMsg_id(1000, "25");
  EXPECT_EQ(store->selectUnreadMessageWithUserId("25"), expected - 1);
  store->deletMessage(1001, "25");
  EXPECT_EQ(store->selectUnreadMessageWithUserId("25"), expected - 2);
  // Writes through the engine's handle without going through its calls; the total must still drop,
  // by all shared rows.
  ASSERT_EQ(sqlite3_exec(store->db, "UPDATE t_message_0 SET isread=1;", nullptr, nullptr, nullptr), SQLITE_OK);
  EXPECT_EQ(store->selectUnreadMessageWithUserId("25"), expected - 2 - shared);
}

TEST_F(MessageStoreTest, AMessageReadOrDeletedBeforeTheNextStoreLowersTheUnreadTotal) {
  // The badge asks after every store: a store that added to a total kept from before the
  // mark-read would leave it one too high for good.
  struct Case {
    const char* name;
    // Pointer to the engine call that lowers the total: mark-read or delete.
    void (VKTMessageSqliteEngine::*lower)(std::uint64_t, const std::string&);
    bool batch;
  };
  const Case cases[] = {
      {"read, then one stored", &VKTMessageSqliteEngine::setIsReadWithMsg_id, false},
      {"read, then a batch stored", &VKTMessageSqliteEngine::setIsReadWithMsg_id, true},
      {"deleted, then one stored", &VKTMessageSqliteEngine::deletMessage, false},
      {"deleted, then a batch stored", &VKTMessageSqliteEngine::deletMessage, true},
  };
  // Ids run on across cases, four per case, so the users are "100", "104", "108" and "112", each
  // with a fresh table.
  std::uint64_t id = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string user = std::to_string(100 + id);
    store->createTableWithUser_id(user);
    ASSERT_TRUE(store->saveMessages({message(++id, user), message(++id, user), message(++id, user)}));
    ASSERT_EQ(store->selectUnreadMessageWithUserId(user), 3);  // kept from here on
    (store.get()->*c.lower)(id, user);
    if (c.batch) {
      ASSERT_TRUE(store->saveMessages({message(++id, user)}));
    } else {
      store->saveMessage("one", "t", ++id, "a", user);
    }
    EXPECT_EQ(store->selectUnreadMessageWithUserId(user), 3);
  }
}

TEST_F(MessageStoreTest, PagesRunFromTheHighestId) {
  store->createTableWithUser_id("3");
  std::vector<VKTMessageModel> batch;
  // Ids 10 to 250 in steps of 10, shuffled with a fixed seed so the order of insertion says
  // nothing about the order returned.
  for (std::uint64_t id = 1; id <= 25; ++id) batch.push_back(message(id * 10, "3"));
  std::shuffle(batch.begin(), batch.end(), std::mt19937(4));
  ASSERT_TRUE(store->saveMessages(batch));

  // Page 0 of size 10 starts at the highest id. Page 2 starts at offset 20 and holds the five
  // left; page 3 starts at 30 and is empty. User "4" has no table and gets nothing.
  auto first = store->selectUnSystemMessageWithUserId("3", 0, 10);
  EXPECT_EQ(ids(first), (std::vector<std::uint64_t>{250, 240, 230, 220, 210, 200, 190, 180, 170, 160}));
  EXPECT_EQ(first[0].msg, "hello");
  EXPECT_EQ(first[0].time, "2024-05-01 10:00:00");
  EXPECT_EQ(first[0].type, "平台通知");
  EXPECT_EQ(first[0].isread, 0);
  EXPECT_EQ(ids(store->selectUnSystemMessageWithUserId("3", 2, 10)), (std::vector<std::uint64_t>{50, 40, 30, 20, 10}));
  EXPECT_TRUE(store->selectUnSystemMessageWithUserId("3", 3, 10).empty());
  EXPECT_TRUE(store->selectUnSystemMessageWithUserId("4", 0, 10).empty());
}

TEST_F(MessageStoreTest, DuplicateIdKeepsTheFirstRowAndItsReadFlag) {
  store->createTableWithUser_id("8");
  store->saveMessage("first", "t1", 42, "a", "8");
  store->setIsReadWithMsg_id(42, "8");
  // Refused: id 42 is already stored. The batch then repeats 42 and holds 43 twice, of which only
  // the first copy of 43 is stored.
  store->saveMessage("second", "t2", 42, "b", "8");
  ASSERT_TRUE(store->saveMessages({message(42, "8", "third"), message(43, "8"), message(43, "8", "fourth")}));

  // Expected order is 43 first (the text of its first copy), then 42, with its first text, time
  // and read flag unchanged.
  auto rows = store->selectUnSystemMessageWithUserId("8", 0, 10);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].msg, "hello");
  EXPECT_EQ(rows[1].msg, "first");
  EXPECT_EQ(rows[1].time, "t1");
  EXPECT_EQ(rows[1].isread, 1);
  // The copies not stored are said plainly, never as a failure: the single save's in its own
  // line, the batch's in one line for the batch.
  const auto lines = logLines();
  EXPECT_EQ(std::count(lines.begin(), lines.end(),
                       "[VKTMessageSqliteEngine] message 42 is already stored in t_message_8; its first row is kept"),
            1);
  EXPECT_EQ(std::count(lines.begin(), lines.end(),
                       "[VKTMessageSqliteEngine] 2 messages of the batch already stored (first row kept): 42 in "
                       "t_message_8, 43 in t_message_8"),
            1);
  // No SQLite constraint message reaches the log for these copies.
  for (const auto& line : lines) EXPECT_EQ(line.find("UNIQUE constraint failed"), std::string::npos) << line;
}

TEST_F(MessageStoreTest, ABatchSaysWhatItLeftOutInALineForEachReason) {
  // A few KB on the wire can hold tens of thousands of copies of one message.
  store->createTableWithUser_id("8");
  store->saveMessage("first", "t1", 42, "a", "8");
  store->setIsReadWithMsg_id(42, "8");
  std::vector<VKTMessageModel> batch;
  // The batch: 33000 copies of stored id 42, id 43 twice, 3000 users "x0".."x2999" that are not
  // numbers, and 3000 users "100".."3099" with no table.
  for (int i = 0; i < 33000; ++i) batch.push_back(message(42, "8", "copy"));
  batch.push_back(message(43, "8"));
  batch.push_back(message(43, "8", "copy"));
  for (std::uint64_t i = 0; i < 3000; ++i) batch.push_back(message(1000 + i, "x" + std::to_string(i)));
  for (std::uint64_t i = 0; i < 3000; ++i) batch.push_back(message(5000 + i, std::to_string(100 + i)));
  // Only the lines this batch adds are compared.
  const std::size_t before = logLines().size();

  ASSERT_TRUE(store->saveMessages(batch));

  const auto lines = logLines();
  // One insert statement, then one line per reason in a fixed order, each naming two ids and then
  // "...". The 33001 copies are the 33000 of 42 plus the second 43.
  EXPECT_EQ(std::vector<std::string>(lines.begin() + static_cast<std::ptrdiff_t>(before), lines.end()),
            (std::vector<std::string>{
                "sql:INSERT INTO t_message_8",
                "[VKTMessageSqliteEngine] 3000 messages of the batch skipped (invalid user id): 1000, 1001, ...",
                "[VKTMessageSqliteEngine] 3000 messages of the batch skipped (no table for the user): 5000 in "
                "t_message_100, 5001 in t_message_101, ...",
                "[VKTMessageSqliteEngine] 33001 messages of the batch already stored (first row kept): 42 in "
                "t_message_8, 43 in t_message_8, ...",
            }));
  // What is kept: the first row of each id, its read flag with it.
  auto rows = store->selectUnSystemMessageWithUserId("8", 0, 10);
  ASSERT_EQ(ids(rows), (std::vector<std::uint64_t>{43, 42}));
  EXPECT_EQ(rows[0].msg, "hello");
  EXPECT_EQ(rows[1].msg, "first");
  EXPECT_EQ(rows[1].isread, 1);
  // No table was made for the 3000 users without one: only the shared table and t_message_8 exist.
  EXPECT_EQ(tableCount(), 2);
}

TEST_F(MessageStoreTest, AbsentAndEmptyTexts) {
  store->createTableWithUser_id("9");
  store->saveMessage(std::nullopt, "t", 1, "a", "9");  // refused: msg is NOT NULL
  // An empty text and an absent type are stored; the type reads back as "".
  store->saveMessage("", "t", 2, std::nullopt, "9");
  // A numeric user_id becomes its decimal text, as 9.0 does below, a missing time gives "", a null
  // type gives "", and a non-string text such as 1.5 becomes "1.5".
  auto model = VKTMessageModel::initWithDic(nlohmann::json::parse(R"({"msg":"x","msg_id":3,"type":null,"user_id":9})"));
  EXPECT_EQ(model.user_id, "9");
  EXPECT_EQ(model.time, "");
  EXPECT_EQ(VKTMessageModel::initWithDic(nlohmann::json::parse(R"({"user_id":9.0,"msg":1.5})")).user_id, "9");
  EXPECT_EQ(VKTMessageModel::initWithDic(nlohmann::json::parse(R"({"msg":1.5})")).msg, "1.5");
  ASSERT_TRUE(store->saveMessages({model}));

  auto rows = store->selectUnSystemMessageWithUserId("9", 0, 10);
  // Id 1 was refused, so only 3 and 2 come back, highest first.
  ASSERT_EQ(ids(rows), (std::vector<std::uint64_t>{3, 2}));
  EXPECT_EQ(rows[0].type, "");
  EXPECT_EQ(rows[1].msg, "");
}

TEST_F(MessageStoreTest, ValuesNestedTooDeepGiveNoText) {
  // `depth` arrays, one inside the other, the innermost holding 1; built without recursion.
  auto nested = [](int depth) {
    nlohmann::json root = nlohmann::json::array();
    nlohmann::json* inner = &root;
    // emplace_back returns the new element, so the pointer moves one level in each step; a depth
    // of 3 gives [[[1]]].
    for (int i = 1; i < depth; ++i) inner = &inner->emplace_back(nlohmann::json::array());
    inner->push_back(1);
    return root;
  };
  const struct {
    int depth;
    bool shown;
  } cases[] = {{1, true}, {512, true}, {513, false}, {1'000'000, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.depth);
    auto value = nested(c.depth);
    const std::string text = VKTMessageModel::toString(&value);
    EXPECT_EQ(text, c.shown ? std::string(c.depth, '[') + "1" + std::string(c.depth, ']') : "");
    // The same value as a message's text (moved in: a copy would recurse too).
    nlohmann::json dic = nlohmann::json::object();
    dic["type"] = "平台通知";
    dic["msg"] = std::move(value);
    const auto model = VKTMessageModel::initWithDic(dic);
    // A message's text is what toString gives for the same value, including "" when it is too
    // deep.
    EXPECT_EQ(model.msg, text);
    EXPECT_EQ(model.type, "平台通知");
  }
}

TEST_F(MessageStoreTest, IdsBeyond32And63BitsAreFoundAgain) {
  // The largest 64-bit value is a valid user id and names its own table.
  store->createTableWithUser_id("18446744073709551615");
  const std::string user = "18446744073709551615";
  // `big` and `top` are at or above 2^63 and `wide` is 2^40, so unsigned order is big, top, wide,
  // low.
  const std::uint64_t big = 18446744073709551557ULL, wide = 1ULL << 40;
  store->saveMessage("big", "t", big, "a", user);
  store->saveMessage("wide", "t", wide, "a", user);
  const std::uint64_t top = 1ULL << 63, low = 5;
  store->saveMessage("top", "t", top, "a", user);
  store->saveMessage("low", "t", low, "a", user);
  auto rows = store->selectUnSystemMessageWithUserId(user, 0, 10);
  ASSERT_EQ(ids(rows), (std::vector<std::uint64_t>{big, top, wide, low}));  // highest first, unsigned
  EXPECT_EQ(rows[0].msg, "big");
  // Page 1 of size 2 starts at offset 2: wide, then low.
  EXPECT_EQ(ids(store->selectUnSystemMessageWithUserId(user, 1, 2)), (std::vector<std::uint64_t>{wide, low}));
  store->deletMessage(top, user);
  store->deletMessage(low, user);

  store->setIsReadWithMsg_id(big, user);
  // After top and low are deleted and big is marked read, only wide is unread.
  EXPECT_EQ(store->selectUnreadMessageWithUserId(user), 1);
  store->deletMessage(big, user);
  // Deleting an id that is no longer there changes nothing.
  store->deletMessage(big, user);
  EXPECT_EQ(ids(store->selectUnSystemMessageWithUserId(user, 0, 10)), (std::vector<std::uint64_t>{wide}));
  store->deletMessage(wide, user);
  EXPECT_TRUE(store->selectUnSystemMessageWithUserId(user, 0, 10).empty());
}

// Ids on both sides of 2^63 (stored negative), the edges of each half, and a REAL id as a
// literal too large for 64 bits leaves it.
class MessagePageOrderTest : public MessageStoreTest {
 protected:
  static constexpr const char* kUser = "31";

  void SetUp() override {
    MessageStoreTest::SetUp();
    store->createTableWithUser_id(kUser);
    std::vector<VKTMessageModel> batch;
    const std::uint64_t top = 1ULL << 63;
    // The edges of both halves: 0, 1, 2^63 - 1, 2^63, 2^63 + 1, the largest value and one below
    // it.
    for (std::uint64_t id : {std::uint64_t{0}, std::uint64_t{1}, top - 1, top, top + 1, ~std::uint64_t{0}, ~std::uint64_t{1}}) batch.push_back(message(id, kUser));
    for (std::uint64_t i = 0; i < 9; ++i) batch.push_back(message(top + 1000 + i * 7, kUser));
    for (std::uint64_t i = 0; i < 11; ++i) batch.push_back(message(500 + i * 3, kUser));
    std::shuffle(batch.begin(), batch.end(), std::mt19937(7));
    // Texts follow the shuffled position, so each row can be told apart by text as well as id.
    for (std::size_t i = 0; i < batch.size(); ++i) batch[i].msg = "m" + std::to_string(i);
    ASSERT_TRUE(store->saveMessages(batch));
    // A float literal beyond the signed 64-bit range leaves this row's id a REAL, outside the
    // engine's inserts; with the 27 batch rows that makes 28.
    ASSERT_EQ(sqlite3_exec(store->db, "INSERT INTO t_message_31(msg,msg_id,isread) VALUES ('real',1.8e19,0);", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    total = static_cast<std::int64_t>(batch.size()) + 1;
  }

  // The rows as one sort of the whole table puts them.
  std::vector<std::pair<std::uint64_t, std::string>> sorted(std::int64_t offset, std::int64_t limit) {
    // Negative stored values come first, then each half in descending order, which together is
    // unsigned descending order; the REAL row is positive and larger than any stored integer.
    return pairs(store->selectMessageWithSql("SELECT * FROM t_message_31 order by msg_id < 0 desc, msg_id desc limit " +
                                             std::to_string(offset) + ", " + std::to_string(limit)));
  }
  static std::vector<std::pair<std::uint64_t, std::string>> pairs(const std::vector<VKTMessageModel>& rows) {
    std::vector<std::pair<std::uint64_t, std::string>> out;
    for (const auto& r : rows) out.emplace_back(r.msg_id, r.msg);
    return out;
  }

  std::int64_t total = 0;
};

TEST_F(MessagePageOrderTest, PagesHoldWhatOneSortOfTheWholeTableGives) {
  // All 28 rows are present in the reference sort.
  ASSERT_EQ(sorted(0, 1000).size(), static_cast<std::size_t>(total));
  for (const std::int64_t size : {1, 3, 7, 10, 16, 100}) {
    // Pages run one past the end, so empty pages are compared too.
    for (std::int64_t page = 0; page * size <= total + size; ++page) {
      SCOPED_TRACE("size " + std::to_string(size) + " page " + std::to_string(page));
      EXPECT_EQ(pairs(store->selectUnSystemMessageWithUserId(kUser, page, size)), sorted(page * size, size));
    }
  }
  // Negative offsets and limits follow SQLite's LIMIT rules: a negative limit has no bound, a
  // negative offset acts as 0.
  for (std::int64_t offset = -2; offset <= total + 1; ++offset) {
    for (const std::int64_t limit : {-1, 0, 1, 2, 5, 10, 17}) {
      SCOPED_TRACE("offset " + std::to_string(offset) + " limit " + std::to_string(limit));
      EXPECT_EQ(pairs(store->selectMessagesWithUserId(kUser, offset, limit)), sorted(offset, limit));
    }
  }
}

TEST_F(MessagePageOrderTest, PagesAreReadThroughAnIndexWithNoSort) {
  std::vector<std::string> statements;
  sqlite3_trace_v2(
      store->db, SQLITE_TRACE_STMT,
      [](unsigned, void* context, void* statement, void*) {
        // The expanded text has the bound values written in, so it can be prepared again under
        // EXPLAIN QUERY PLAN; it may be null and must be freed with sqlite3_free.
        char* sql = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(statement));
        static_cast<std::vector<std::string>*>(context)->push_back(sql ? sql : "");
        sqlite3_free(sql);
        return 0;
      },
      &statements);
  // The first page, one across the two halves, the last one and one past the end.
  for (const std::int64_t page : {0, 1, 2, 5}) store->selectUnSystemMessageWithUserId(kUser, page, 10);
  sqlite3_trace_v2(store->db, 0, nullptr, nullptr);

  ASSERT_FALSE(statements.empty());
  for (const auto& sql : statements) {
    SCOPED_TRACE(sql);
    sqlite3_stmt* plan = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(store->db, ("EXPLAIN QUERY PLAN " + sql).c_str(), -1, &plan, nullptr), SQLITE_OK);
    int steps = 0;
    while (sqlite3_step(plan) == SQLITE_ROW) {
      // Column 3 of a query plan row holds its detail text.
      const std::string detail = reinterpret_cast<const char*>(sqlite3_column_text(plan, 3));
      EXPECT_EQ(detail.find("TEMP B-TREE"), std::string::npos) << detail;
      // No step may begin with SCAN, so each must be a search through an index, with no temporary
      // B-tree for sorting.
      EXPECT_NE(detail.rfind("SCAN", 0), 0u) << detail;
      EXPECT_NE(detail.find("INDEX"), std::string::npos) << detail;
      ++steps;
    }
    sqlite3_finalize(plan);
    // Without this, a plan with no rows would pass.
    EXPECT_GT(steps, 0);
  }
}

TEST_F(MessageStoreTest, InvalidUserIdsNameNoTable) {
  // Empty, signed, leading zero, leading space, letters, a decimal, 2^64 (one past the largest)
  // and SQL text all name no table.
  const char* invalid[] = {"", "-1", "01", "+1", " 1", "1a", "1.0", "18446744073709551616", "1 OR 1=1",
                           "0; DROP TABLE t_message_0"};
  for (const char* user : invalid) {
    SCOPED_TRACE(user);
    EXPECT_FALSE(VKTMessageSqliteEngine::tableNameForUserId(user).has_value());
    store->createTableWithUser_id(user);
    store->saveMessage("m", "t", 1, "a", user);
    store->setIsReadWithMsg_id(1, user);
    store->deletMessage(1, user);
    EXPECT_TRUE(store->selectUnSystemMessageWithUserId(user, 0, 10).empty());
  }
  // None of these calls made a table or reached the shared one: one table remains and user "0" has
  // no unread rows.
  EXPECT_EQ(tableCount(), 1);
  EXPECT_EQ(store->selectUnreadMessageWithUserId("0"), 0);
  EXPECT_EQ(VKTMessageSqliteEngine::tableNameForUserId("0"), "t_message_0");
  EXPECT_EQ(VKTMessageSqliteEngine::tableNameForUserId("18446744073709551615"), "t_message_18446744073709551615");
}

TEST_F(MessageStoreTest, BatchSkipsUsersWithoutTablesAndInvalidIds) {
  store->createTableWithUser_id("5");
  // Ids 1 and 5 go to user 5, 2 to user "6" who has no table, 3 to an invalid user and 4 to the
  // shared table.
  ASSERT_TRUE(store->saveMessages({message(1, "5"), message(2, "6"), message(3, "x5"), message(4, "0"), message(5, "5")}));
  EXPECT_EQ(ids(store->selectUnSystemMessageWithUserId("5", 0, 10)), (std::vector<std::uint64_t>{5, 1}));
  // Two own rows plus the shared row 4 make 3, though the page lists only 5 and 1.
  EXPECT_EQ(store->selectUnreadMessageWithUserId("5"), 3);
  EXPECT_EQ(tableCount(), 2);
  const auto lines = logLines();
  EXPECT_EQ(std::count(lines.begin(), lines.end(),
                       "[VKTMessageSqliteEngine] 1 message of the batch skipped (invalid user id): 3"),
            1);
  EXPECT_EQ(std::count(lines.begin(), lines.end(),
                       "[VKTMessageSqliteEngine] 1 message of the batch skipped (no table for the user): 2 in "
                       "t_message_6"),
            1);
}

TEST_F(MessageStoreTest, BatchStoresNothingWhenTheDatabaseFails) {
  store->createTableWithUser_id("5");
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open((base::AppHome::documents() / "message.db").c_str(), &other), SQLITE_OK);
  // A second connection holds an exclusive lock, so the engine's writes fail.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr), SQLITE_OK);

  EXPECT_FALSE(store->saveMessages({message(1, "5"), message(2, "0")}));

  sqlite3_exec(other, "ROLLBACK;", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  // Nothing of the failed batch was kept, the shared row included.
  EXPECT_EQ(store->selectUnreadMessageWithUserId("5"), 0);
  EXPECT_TRUE(store->saveMessages({message(1, "5"), message(2, "0")}));
  // Once the lock is gone the same batch stores one own row and one shared, for a total of 2.
  EXPECT_EQ(store->selectUnreadMessageWithUserId("5"), 2);
}

TEST_F(MessageStoreTest, ADatabaseInAFolderReachedThroughALinkOpens) {
  // A home below a linked folder, or Documents kept on another disk: only the file itself
  // must not be a link.
  const auto real = home() / "real";
  std::filesystem::create_directory(real);
  std::filesystem::create_directory_symlink(real, home() / "linked");
  {
    // The engine is scoped so its file is closed before the file type is checked and the file
    // opened again.
    VKTMessageSqliteEngine engine(home() / "linked" / "message.db");
    engine.createTableWithUser_id("25");
    engine.saveMessage(std::string("hello"), std::string("t"), 1, std::string("1"), "25");
    EXPECT_EQ(engine.selectUnreadMessageWithUserId("25"), 1);
  }
  // symlink_status does not follow links, so this shows a regular file landed in the real folder.
  EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(real / "message.db")));
  VKTMessageSqliteEngine reopened(home() / "linked" / "message.db");
  EXPECT_EQ(reopened.selectUnreadMessageWithUserId("25"), 1);
}

TEST_F(MessageStoreTest, ADatabaseLinkedElsewhereIsNotOpened) {
  // Another database planted behind the store's name: nothing of the app's goes into it.
  const auto elsewhere = home() / "elsewhere.db";
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(elsewhere.c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "CREATE TABLE theirs (x);", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(other);
  const auto linked = home() / "linked.db";
  std::filesystem::create_symlink(elsewhere, linked);

  // The path itself is a link to another database, so the engine does not open it: the saves do
  // nothing and the total is 0.
  VKTMessageSqliteEngine engine(linked);
  engine.createTableWithUser_id("25");
  engine.saveMessage(std::string("secret"), std::string("t"), 1, std::string("1"), "25");
  EXPECT_EQ(engine.selectUnreadMessageWithUserId("25"), 0);

  ASSERT_EQ(sqlite3_open_v2(elsewhere.c_str(), &other, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* count = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(other, "SELECT count(*) FROM sqlite_master WHERE type='table';", -1, &count, nullptr),
            SQLITE_OK);
  ASSERT_EQ(sqlite3_step(count), SQLITE_ROW);
  // The other database still holds only its own table, and the link is left in place.
  EXPECT_EQ(sqlite3_column_int(count, 0), 1);  // only its own table
  sqlite3_finalize(count);
  sqlite3_close(other);
  EXPECT_TRUE(std::filesystem::is_symlink(linked));
}

}  // namespace
