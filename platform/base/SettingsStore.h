#pragma once
// SettingsStore: the app's flat, persistent key-value map (the phone's user defaults).
// Values are text, number (integer or floating), bool, bytes or an array of texts. A value
// written is visible at once to every later read; every change is written to one file,
// atomically (a temp file of its own, flushed to disk, renamed into place), readable only by
// its owner. A file that is not JSON reads as empty, and a value that cannot be read (of the
// wrong kind, a number no double holds, a lone surrogate, a raw control character, nested
// deeper than kMaxNesting) is left out alone, said once per name; either way the file as it
// was is first kept beside it ("settings.json.unreadable-<UTC time>") and a log line says
// where. A registration domain holds process-only defaults that are never written.
// Thread-safe: the HTTP worker writes too.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace base {

class SettingsStore {
 public:
  using Bytes = std::vector<std::uint8_t>;
  using Array = std::vector<std::string>;
  using Value = std::variant<std::string, std::int64_t, double, bool, Bytes, Array>;

  // Opens (or starts) the store kept in `file`. A missing or corrupt file gives an empty
  // store; a corrupt one is kept aside first (when it cannot be, the store never writes).
  // One that cannot be opened (a link is not followed) or is not a plain file (a pipe) also
  // gives an empty store, and is never written over.
  explicit SettingsStore(std::filesystem::path file);

  // A write goes through a temporary file beside the store named kTempPrefix, the store's
  // name, "-" and six letters or digits: a name of the app's own, never one a user would pick.
  static constexpr const char* kTempPrefix = ".pelorin-tmp-";

  // The app's store, in the app home ("settings.json"); opened on first use.
  static std::shared_ptr<SettingsStore> standard();
  // Tests: replaces the app's store (nullptr: reopen from the app home on next use).
  static void setStandard(std::shared_ptr<SettingsStore> store);

  std::optional<Value> object(const std::string& key) const;
  bool contains(const std::string& key) const { return object(key).has_value(); }

  // Text of a text value, or the decimal text of a number; nullopt otherwise.
  std::optional<std::string> string(const std::string& key) const;
  // Number, bool, or the leading number of a text; 0 otherwise.
  std::int64_t integer(const std::string& key) const;
  double number(const std::string& key) const;
  bool boolean(const std::string& key) const;
  std::optional<Bytes> bytes(const std::string& key) const;
  std::optional<Array> array(const std::string& key) const;

  void set(const std::string& key, Value value);
  void setString(const std::string& key, std::string value) { set(key, Value(std::move(value))); }
  void setInteger(const std::string& key, std::int64_t value) { set(key, Value(value)); }
  void setNumber(const std::string& key, double value) { set(key, Value(value)); }
  void setBool(const std::string& key, bool value) { set(key, Value(value)); }
  void setBytes(const std::string& key, Bytes value) { set(key, Value(std::move(value))); }
  void setArray(const std::string& key, Array value) { set(key, Value(std::move(value))); }
  void remove(const std::string& key);
  // Removes every stored value of the app (the registration domain stays).
  void removeDomain();
  // Process-only defaults, read when no stored value exists; never written.
  void registerDefaults(const std::map<std::string, Value>& defaults);
  // Writes again a change whose write failed; false when it still cannot be written. A set of
  // the value already held, a remove of a name not there and this with nothing unwritten write
  // no file.
  bool synchronize();

  const std::filesystem::path& file() const { return file_; }

 private:
  void load();
  void keepAside(const std::string& content, const char* what);
  bool write();  // caller holds mutex_
  void reportWrite(bool ok, const std::string& failure) const;

  std::filesystem::path file_;
  mutable std::mutex mutex_;
  std::map<std::string, Value> values_;
  std::map<std::string, Value> registered_;
  bool writable_ = true;
  bool unsaved_ = false;  // the file lacks a change (its write failed) or holds values dropped on reading
  mutable bool failing_ = false;
};

}  // namespace base
