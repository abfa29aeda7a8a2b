#pragma once
// VKTMessageSqliteEngine: the message store. One SQLite file ("message.db" in the app's
// Documents folder) with one table per user, "t_message_<id>", and the shared table
// "t_message_0" whose unread rows count for everyone. Every operation runs on the caller's
// (main) thread and reports nothing but its result.
//
// A user id names a table only when it is a canonical non-negative decimal integer of at
// most 64 bits; any other id is refused and logged. Values always go in as bound parameters.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "push/store/VKTMessageModel.h"

struct sqlite3;

class VKTMessageSqliteEngine {
 public:
  // The store of the app's current home, opened (and its shared table created) on first use.
  static std::shared_ptr<VKTMessageSqliteEngine> sharedMessageSqliteEngine();

  explicit VKTMessageSqliteEngine(const std::filesystem::path& file);
  ~VKTMessageSqliteEngine();
  VKTMessageSqliteEngine(const VKTMessageSqliteEngine&) = delete;
  VKTMessageSqliteEngine& operator=(const VKTMessageSqliteEngine&) = delete;

  void createTableWithUser_id(const std::string& userId);
  // One unread message into the user's table. An absent text is stored as NULL (refused
  // for msg); a msg_id already there is refused and the stored row stays.
  void saveMessage(const std::optional<std::string>& msg, const std::optional<std::string>& time,
                   std::uint64_t msgId, const std::optional<std::string>& type, const std::string& userId);
  // A fetched batch, each message unread in its user's table, in one transaction. Messages
  // of an invalid user id, of a user without a table, or already stored are skipped, each
  // kind said in one log line for the batch. False on a database error: then nothing of the
  // batch is stored.
  bool saveMessages(const std::vector<VKTMessageModel>& messages);

  // Unread rows of the shared table plus, for a user id other than "" and "0", the user's.
  // Each table is counted once; the engine's own inserts then keep the count, so the total
  // asked after every stored batch reads no table. Only rows this connection changes are
  // seen: any other insert, update or delete on it (a row marked read or deleted, DML run
  // on `db`) makes the next call count again, but a write from another connection, a table
  // dropped and made again, or a transaction on `db` rolled back after one of the engine's
  // inserts leaves the total stale. The app writes the file through this engine alone (one
  // process a home), so none of those happens.
  std::int64_t selectUnreadMessageWithUserId(const std::string& userId);
  // One page of the user's messages, highest msg_id first; pages count from 0.
  std::vector<VKTMessageModel> selectUnSystemMessageWithUserId(const std::string& userId, std::int64_t pageNum,
                                                               std::int64_t pageSize);
  // The user's messages from `offset` on (counted in the same order), at most `limit` of them.
  std::vector<VKTMessageModel> selectMessagesWithUserId(const std::string& userId, std::int64_t offset,
                                                        std::int64_t limit);
  // Runs a query and reads its rows as records; empty when it fails.
  std::vector<VKTMessageModel> selectMessageWithSql(const std::string& sql);
  void deletMessage(std::uint64_t msgId, const std::string& userId);
  void setIsReadWithMsg_id(std::uint64_t msgId, const std::string& userId);

  // "t_message_<id>" for a valid user id.
  static std::optional<std::string> tableNameForUserId(std::string_view userId);

  sqlite3* db = nullptr;

 private:
  struct Statement;
  enum class Existence { Exists, Missing, Failed };
  Existence tableExists(const std::string& table);
  std::int64_t countUnread(const std::string& table);
  // Forgets the kept counts when the database changed since they were last in step.
  void checkUnreadInStep();
  // Adds rows the engine itself just stored to a kept count.
  void noteStored(const std::string& table, std::int64_t rows);
  // Unread rows by table. This connection is the file's only writer (one process a home),
  // so its change counter (rows changed, not tables made or dropped) tells whether anything
  // but the engine's inserts wrote since.
  std::unordered_map<std::string, std::int64_t> unread_;
  std::int64_t unreadInStepAt_ = -1;  // sqlite3_total_changes64 when `unread_` was in step
  // The rows of a query; nullopt when it fails.
  std::optional<std::vector<VKTMessageModel>> readRows(Statement& statement);
  void execute(const std::string& sql, std::uint64_t msgId);
  bool exec(const char* sql);
  void logError();
  static void logKept(std::uint64_t msgId, const std::string& table);  // a copy of a stored id
};
