/*
 * Stores push messages in SQLite, one table per user, named t_message_ followed by the user's
 * decimal id; the table for id 0 is created when the store opens. A user id passes through
 * tableNameForUserId before any table name enters SQL text, and an id it rejects turns the write
 * or read into a no-op. A batch runs in one transaction with one prepared insert per table, and a
 * repeated msg_id keeps its first row. Unread counts are cached per table and dropped whenever the
 * connection's total change count moves away from the value noted after the store's own inserts.
 */
#include "push/store/VKTMessageSqliteEngine.h"

#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <map>
#include <mutex>
#include <unordered_map>
#include <utility>

#include "platform/base/AppHome.h"
#include "platform/base/Log.h"

namespace {

constexpr const char* kTablePrefix = "t_message_";

// One unread message into `table`, its values bound in the order msg, msg_id, type, time.
std::string insertSql(const std::string& table) {
  return "INSERT INTO " + table + "(msg,msg_id,type,currentTime,isread) VALUES (?,?,?,?,0);";
}

// Messages of a batch left out for one reason, said in one line for the whole batch: how
// many, and the first one or two, so that a batch of many copies cannot flood the log.
class SkippedMessages {
 public:
  explicit SkippedMessages(const char* reason) : reason_(reason) {}
  // Every call counts, but at most two ids are kept, and an id equal to the last one kept is not
  // kept again. Adding 5, 5, 7, 9 counts 4 and shows "5, 7".
  void add(std::uint64_t msgId, std::string_view table = {}) {
    ++count_;
    if (shown_.size() == 2) return;
    std::string what = std::to_string(msgId);
    if (!table.empty()) what += " in " + std::string(table);
    if (shown_.empty() || shown_.back() != what) shown_.push_back(std::move(what));
  }
  void log() const {
    if (count_ == 0) return;
    std::string first = shown_.front();
    if (shown_.size() > 1) first += ", " + shown_.back();
    // With those four the line ends "5, 7, ..." because more messages were counted than shown.
    base::log("[VKTMessageSqliteEngine] %zu message%s of the batch %s: %s%s", count_, count_ == 1 ? "" : "s", reason_,
              first.c_str(), count_ > shown_.size() ? ", ..." : "");
  }

 private:
  const char* reason_;
  std::size_t count_ = 0;
  std::vector<std::string> shown_;
};

}  // namespace

// A prepared statement that finalizes itself.
struct VKTMessageSqliteEngine::Statement {
  sqlite3_stmt* handle = nullptr;
  Statement(sqlite3* db, const std::string& sql) {
    // The handle stays null when there is no database or the prepare fails; callers test it
    // through operator bool.
    if (db) sqlite3_prepare_v2(db, sql.c_str(), -1, &handle, nullptr);
  }
  ~Statement() { sqlite3_finalize(handle); }
  // The moved-from statement is left null, so only one of the two finalizes the handle.
  Statement(Statement&& other) noexcept : handle(std::exchange(other.handle, nullptr)) {}
  Statement(const Statement&) = delete;
  explicit operator bool() const { return handle != nullptr; }
  void bindText(int index, std::string_view text) {
    // SQLITE_TRANSIENT makes SQLite copy the text, so the viewed string may end right after
    // binding.
    sqlite3_bind_text(handle, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
  }
  void bindText(int index, const std::optional<std::string>& text) {
    if (text) {
      bindText(index, std::string_view(*text));
    } else {
      // An absent value binds NULL. For msg, the NOT NULL column refuses it, so that insert fails
      // with a constraint other than the primary key and is logged.
      sqlite3_bind_null(handle, index);
    }
  }
  // Ids of 2^63 and above keep their bits as negative 64-bit integers.
  void bindId(int index, std::uint64_t id) { sqlite3_bind_int64(handle, index, static_cast<sqlite3_int64>(id)); }
};

std::shared_ptr<VKTMessageSqliteEngine> VKTMessageSqliteEngine::sharedMessageSqliteEngine() {
  static std::mutex mutex;
  static std::shared_ptr<VKTMessageSqliteEngine> shared;
  static std::filesystem::path openedAt;
  std::lock_guard lock(mutex);
  // The store follows the app's home, which moves only between tests.
  const auto file = base::AppHome::documents() / "message.db";
  // A new documents path opens a new store. The previous instance lives on only while someone
  // still holds it.
  if (!shared || file != openedAt) {
    shared = std::make_shared<VKTMessageSqliteEngine>(file);
    openedAt = file;
  }
  return shared;
}

VKTMessageSqliteEngine::VKTMessageSqliteEngine(const std::filesystem::path& file) {
  // A link at the database's name is refused, not followed: the messages stay in the app's own
  // file. SQLite refuses a link anywhere in the path, so the folder is named as it really is
  // (a home below a linked folder, or a Documents folder the user linked elsewhere).
  std::error_code ec;
  // A bare file name has an empty parent, so the current folder is resolved instead.
  const auto folder = std::filesystem::canonical(file.parent_path().empty() ? "." : file.parent_path(), ec);
  // If the folder cannot be resolved (for instance, it does not exist), the path is opened as
  // given.
  const auto path = ec ? file : folder / file.filename();
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW, nullptr) !=
      SQLITE_OK) {
    logError();
  }
  // Runs even when the open failed, in which case exec only logs.
  createTableWithUser_id("0");
}

VKTMessageSqliteEngine::~VKTMessageSqliteEngine() { sqlite3_close_v2(db); }

std::optional<std::string> VKTMessageSqliteEngine::tableNameForUserId(std::string_view userId) {
  // Rejects "" and leading zeros other than "0" itself, so each user has exactly one table name.
  if (userId.empty() || (userId.size() > 1 && userId.front() == '0')) return std::nullopt;
  std::uint64_t id = 0;
  auto [end, error] = std::from_chars(userId.data(), userId.data() + userId.size(), id);
  // Signs, other characters and values above 2^64 - 1 are rejected, so only the prefix and decimal
  // digits reach SQL text: "42" gives t_message_42, while "12a" and "007" give none.
  if (error != std::errc() || end != userId.data() + userId.size()) return std::nullopt;
  return kTablePrefix + std::to_string(id);
}

void VKTMessageSqliteEngine::logError() { base::log("%s", db ? sqlite3_errmsg(db) : "message store not open"); }

bool VKTMessageSqliteEngine::exec(const char* sql) {
  if (db && sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK) return true;
  logError();
  return false;
}

void VKTMessageSqliteEngine::createTableWithUser_id(const std::string& userId) {
  auto table = tableNameForUserId(userId);
  if (!table) {
    base::log("[VKTMessageSqliteEngine] invalid user id, no table");
    return;
  }
  const std::string sql = "CREATE TABLE IF NOT EXISTS " + *table +
                          " (msg_id UNSIGNED BIG INT PRIMARY KEY,msg text NOT NULL,type text,currentTime text,isread integer);";
  exec(sql.c_str());
}

void VKTMessageSqliteEngine::saveMessage(const std::optional<std::string>& msg, const std::optional<std::string>& time,
                                         std::uint64_t msgId, const std::optional<std::string>& type,
                                         const std::string& userId) {
  auto table = tableNameForUserId(userId);
  if (!table) {
    base::log("[VKTMessageSqliteEngine] message %llu skipped: invalid user id", static_cast<unsigned long long>(msgId));
    return;
  }
  base::log("sql:INSERT INTO %s", table->c_str());
  Statement insert(db, insertSql(*table));
  if (!insert) return logError();
  insert.bindText(1, msg);
  insert.bindId(2, msgId);
  insert.bindText(3, type);
  insert.bindText(4, time);
  // Drops a stale cache before the insert. Otherwise noteStored would take this insert's change
  // count as its stamp and hide an earlier unnoticed change.
  checkUnreadInStep();
  if (sqlite3_step(insert.handle) == SQLITE_DONE) return noteStored(*table, 1);
  // A repeated msg_id is reported as kept; any other failure, including a NULL msg, is logged as
  // an error.
  if (sqlite3_extended_errcode(db) != SQLITE_CONSTRAINT_PRIMARYKEY) return logError();
  logKept(msgId, *table);
}

void VKTMessageSqliteEngine::logKept(std::uint64_t msgId, const std::string& table) {
  base::log("[VKTMessageSqliteEngine] message %llu is already stored in %s; its first row is kept",
            static_cast<unsigned long long>(msgId), table.c_str());
}

VKTMessageSqliteEngine::Existence VKTMessageSqliteEngine::tableExists(const std::string& table) {
  Statement query(db, "SELECT 1 FROM sqlite_master WHERE type='table' AND name=?;");
  // Failure is kept apart from Missing so that the batch rolls back instead of skipping the user's
  // messages.
  if (!query) return Existence::Failed;
  query.bindText(1, std::string_view(table));
  switch (sqlite3_step(query.handle)) {
    case SQLITE_ROW: return Existence::Exists;
    case SQLITE_DONE: return Existence::Missing;
    default: return Existence::Failed;
  }
}

bool VKTMessageSqliteEngine::saveMessages(const std::vector<VKTMessageModel>& messages) {
  // An empty batch succeeds without opening a transaction.
  if (messages.empty()) return true;
  // One prepared insert per table of the batch; none for a user without a table.
  struct Target {
    std::optional<Statement> insert;
    std::int64_t stored = 0;
  };
  std::unordered_map<std::string, Target> inserts;
  SkippedMessages invalid("skipped (invalid user id)"), noTable("skipped (no table for the user)"),
      kept("already stored (first row kept)");
  // Clearing the map finalizes every prepared insert before the rollback.
  auto fail = [&] {
    logError();
    inserts.clear();
    sqlite3_exec(db, "ROLLBACK;", nullptr, nullptr, nullptr);
    return false;
  };
  // IMMEDIATE takes the write lock at the start, so no insert of the batch waits on it halfway
  // through.
  if (!exec("BEGIN IMMEDIATE;")) return false;
  checkUnreadInStep();
  for (const auto& message : messages) {
    auto table = tableNameForUserId(message.user_id);
    if (!table) {
      invalid.add(message.msg_id);
      continue;
    }
    auto it = inserts.find(*table);
    if (it == inserts.end()) {
      // The entry is created with no statement. If the table is missing it stays that way, so the
      // user's later messages are skipped without asking again.
      it = inserts.try_emplace(*table).first;
      switch (tableExists(*table)) {
        case Existence::Failed: return fail();
        case Existence::Missing: break;
        case Existence::Exists:
          // Logged once per statement: the batch runs it for each of the user's messages.
          base::log("sql:INSERT INTO %s", table->c_str());
          it->second.insert.emplace(db, insertSql(*table));
          if (!*it->second.insert) return fail();
          break;
      }
    }
    if (!it->second.insert) {
      noTable.add(message.msg_id, *table);
      continue;
    }
    Statement& insert = *it->second.insert;
    // Resets the statement from its previous step before its four values are bound again.
    sqlite3_reset(insert.handle);
    insert.bindText(1, std::string_view(message.msg));
    insert.bindId(2, message.msg_id);
    insert.bindText(3, std::string_view(message.type));
    insert.bindText(4, std::string_view(message.time));
    const int status = sqlite3_step(insert.handle);
    if (status == SQLITE_DONE) {
      ++it->second.stored;
      continue;
    }
    // A msg_id already stored, or twice in the batch, keeps its first row: said as such, not
    // as SQLite's constraint error, which reads as a failure.
    if ((status & 0xff) == SQLITE_CONSTRAINT) {
      if (sqlite3_extended_errcode(db) == SQLITE_CONSTRAINT_PRIMARYKEY) {
        kept.add(message.msg_id, *table);
      } else {
        logError();
      }
      continue;
    }
    // Any other failure rolls back the whole batch, so none of its rows stay stored.
    return fail();
  }
  std::vector<std::pair<std::string, std::int64_t>> stored;
  // Counts are copied out because clearing the map finalizes the statements before COMMIT.
  for (const auto& [table, target] : inserts) stored.emplace_back(table, target.stored);
  inserts.clear();
  if (!exec("COMMIT;")) return fail();
  // Cached counts grow only after the commit succeeded. Three messages for user 5, one of them
  // already stored, add 2 to t_message_5 and log one id as kept.
  for (const auto& [table, rows] : stored) noteStored(table, rows);
  for (const auto* skipped : {&invalid, &noTable, &kept}) skipped->log();
  return true;
}

void VKTMessageSqliteEngine::checkUnreadInStep() {
  // total_changes64 counts every row this connection changed, so a delete, a read mark or caller
  // SQL moves it.
  const std::int64_t changes = db ? sqlite3_total_changes64(db) : 0;
  if (changes == unreadInStepAt_) return;
  unread_.clear();
  unreadInStepAt_ = changes;
}

void VKTMessageSqliteEngine::noteStored(const std::string& table, std::int64_t rows) {
  // Only tables already cached grow, while the others are counted afresh on their next query. The
  // new stamp includes these inserts, so a cached 4 plus 2 stored reads 6 without a query.
  if (auto it = unread_.find(table); it != unread_.end()) it->second += rows;
  unreadInStepAt_ = sqlite3_total_changes64(db);
}

std::int64_t VKTMessageSqliteEngine::countUnread(const std::string& table) {
  checkUnreadInStep();
  if (auto it = unread_.find(table); it != unread_.end()) return it->second;
  Statement query(db, "SELECT count(msg_id) as msg_count FROM " + table + " where isread=0");
  if (!query) {
    logError();
    return 0;
  }
  // A failed count returns 0 and is not cached.
  if (sqlite3_step(query.handle) != SQLITE_ROW) return 0;
  return unread_[table] = sqlite3_column_int64(query.handle, 0);
}

std::int64_t VKTMessageSqliteEngine::selectUnreadMessageWithUserId(const std::string& userId) {
  // The shared table always counts. An empty, "0" or rejected user id gets nothing more, so 3
  // shared plus 2 in t_message_42 gives 5 for user 42.
  std::int64_t total = countUnread(std::string(kTablePrefix) + "0");
  if (userId.empty() || userId == "0") return total;
  if (auto table = tableNameForUserId(userId)) total += countUnread(*table);
  return total;
}

std::vector<VKTMessageModel> VKTMessageSqliteEngine::selectUnSystemMessageWithUserId(const std::string& userId,
                                                                                     std::int64_t pageNum,
                                                                                     std::int64_t pageSize) {
  std::int64_t offset = 0;
  // Pages start at 0: page 2 of 20 skips 40 rows. A product that overflows gives no rows.
  if (__builtin_mul_overflow(pageNum, pageSize, &offset)) return {};
  return selectMessagesWithUserId(userId, offset, pageSize);
}

std::vector<VKTMessageModel> VKTMessageSqliteEngine::selectMessagesWithUserId(const std::string& userId,
                                                                              std::int64_t offset,
                                                                              std::int64_t limit) {
  auto table = tableNameForUserId(userId);
  if (!table) return {};
  // Ids of 2^63 and above are stored as negative integers; they are the highest of all. So
  // the order is the negative ids, highest first, then the others, highest first: two ranges
  // of the primary key's index, neither sorted nor scanned whole. (msg_id is never NULL:
  // every insert sets it.)
  static constexpr const char* kRanges[] = {"msg_id < 0", "msg_id >= 0"};
  std::vector<VKTMessageModel> rows;
  // A negative offset reads as 0.
  std::int64_t skip = std::max<std::int64_t>(offset, 0);
  for (const char* range : kRanges) {
    // A negative limit reads to the end, as SQLite's LIMIT does.
    const std::int64_t want = limit < 0 ? -1 : limit - static_cast<std::int64_t>(rows.size());
    // The negative ids alone filled the limit, so the second range is not read.
    if (want == 0) break;
    Statement query(db, "SELECT * FROM " + *table + " WHERE " + range + " ORDER BY msg_id DESC LIMIT ?, ?");
    if (!query) {
      logError();
      return {};
    }
    sqlite3_bind_int64(query.handle, 1, skip);
    // Binds LIMIT's offset then its row count.
    sqlite3_bind_int64(query.handle, 2, want);
    auto part = readRows(query);
    if (!part) return {};
    if (!part->empty()) {
      // Rows came back, so the offset was used up within this range.
      skip = 0;
    } else if (skip > 0) {
      // The offset lies past this range: what is left of it counts in the next one.
      Statement count(db, "SELECT count(*) FROM " + *table + " WHERE " + range);
      if (!count || sqlite3_step(count.handle) != SQLITE_ROW) {
        logError();
        return {};
      }
      // With 3 negative ids, offset 5 and limit 10, the first range gives nothing, and the second
      // skips 2 and reads up to 10. With offset 1 instead, the first gives 2 rows and the second
      // reads 8 from its start.
      skip = std::max<std::int64_t>(skip - sqlite3_column_int64(count.handle, 0), 0);
    }
    for (auto& row : *part) rows.push_back(std::move(row));
  }
  return rows;
}

std::vector<VKTMessageModel> VKTMessageSqliteEngine::selectMessageWithSql(const std::string& sql) {
  // Runs the caller's SQL text as given. A failure and an empty result both come back as no rows.
  Statement query(db, sql);
  if (!query) {
    logError();
    return {};
  }
  return readRows(query).value_or(std::vector<VKTMessageModel>{});
}

std::optional<std::vector<VKTMessageModel>> VKTMessageSqliteEngine::readRows(Statement& statement) {
  std::map<std::string, int> columns;
  // Columns are found by name, so SELECT * and any column order work; a missing column reads as
  // empty text or 0.
  for (int i = 0; i < sqlite3_column_count(statement.handle); ++i) columns[sqlite3_column_name(statement.handle, i)] = i;
  auto text = [&](const char* name) -> std::string {
    auto it = columns.find(name);
    if (it == columns.end()) return {};
    const auto* value = sqlite3_column_text(statement.handle, it->second);
    return value ? std::string(reinterpret_cast<const char*>(value), sqlite3_column_bytes(statement.handle, it->second))
                 : std::string();
  };
  auto integer = [&](const char* name) -> std::int64_t {
    auto it = columns.find(name);
    return it == columns.end() ? 0 : sqlite3_column_int64(statement.handle, it->second);
  };
  std::vector<VKTMessageModel> rows;
  int status;
  while ((status = sqlite3_step(statement.handle)) == SQLITE_ROW) {
    VKTMessageModel model;
    model.msg = text("msg");
    // Casting back restores ids of 2^63 and above from their negative stored form.
    model.msg_id = static_cast<std::uint64_t>(integer("msg_id"));
    model.type = text("type");
    model.time = text("currentTime");
    model.isread = integer("isread");
    rows.push_back(std::move(model));
  }
  // A step error part way discards the rows already read.
  if (status != SQLITE_DONE) {
    logError();
    return std::nullopt;
  }
  return rows;
}

void VKTMessageSqliteEngine::execute(const std::string& sql, std::uint64_t msgId) {
  Statement statement(db, sql);
  if (!statement) return logError();
  statement.bindId(1, msgId);
  // An id with no row is not an error. The unread cache still notices the change through
  // total_changes64.
  if (sqlite3_step(statement.handle) != SQLITE_DONE) logError();
}

void VKTMessageSqliteEngine::deletMessage(std::uint64_t msgId, const std::string& userId) {
  // A rejected user id deletes nothing.
  if (auto table = tableNameForUserId(userId)) execute("DELETE FROM " + *table + " WHERE msg_id = ?;", msgId);
}

void VKTMessageSqliteEngine::setIsReadWithMsg_id(std::uint64_t msgId, const std::string& userId) {
  if (auto table = tableNameForUserId(userId)) execute("update " + *table + " set isread=1 where msg_id = ?", msgId);
}
