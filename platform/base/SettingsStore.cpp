#include "platform/base/SettingsStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "platform/base/AppHome.h"
#include "platform/base/Digest.h"
#include "platform/base/FileIo.h"
#include "platform/base/Json.h"
#include "platform/base/Log.h"
#include "platform/base/MainQueue.h"
#include "platform/base/Text.h"

namespace base {

namespace {

using nlohmann::json;

// Far past any file the app writes (a few KB; the push lists are capped): a larger one is not
// the app's, and reading it whole could cost the process its memory.
constexpr std::size_t kMostSettingsBytes = 64 << 20;

std::mutex standardMutex;
std::shared_ptr<SettingsStore> standardStore;

std::optional<SettingsStore::Bytes> fromHex(const std::string& text) {
  if (text.size() % 2) return std::nullopt;
  SettingsStore::Bytes out;
  out.reserve(text.size() / 2);
  auto nibble = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  for (std::size_t i = 0; i < text.size(); i += 2) {
    int hi = nibble(text[i]), lo = nibble(text[i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    out.push_back(static_cast<std::uint8_t>(hi << 4 | lo));
  }
  return out;
}

SettingsStore::Bytes bytesOf(const std::string& value) { return SettingsStore::Bytes(value.begin(), value.end()); }

// A text as JSON: itself when it is UTF-8, else its bytes in hex under "textbytes" (a
// header value taken over as it came need not be UTF-8, and JSON text must be).
json encodeText(const std::string& value) {
  if (text::isValidUtf8(value)) return value;
  return {{"textbytes", base::lowerHex(bytesOf(value))}};
}

std::optional<std::string> decodeText(const json& v) {
  if (v.is_string()) return v.get<std::string>();
  if (v.is_object() && v.size() == 1 && v.contains("textbytes") && v["textbytes"].is_string()) {
    if (auto bytes = fromHex(v["textbytes"].get<std::string>())) return std::string(bytes->begin(), bytes->end());
  }
  return std::nullopt;
}

// Each value is stored with its kind, so a text "1" and a number 1 stay apart.
json encode(const SettingsStore::Value& value) {
  return std::visit(
      [](const auto& v) -> json {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::string>) {
          return {{"text", encodeText(v)}};
        } else if constexpr (std::is_same_v<T, std::int64_t>) {
          return {{"integer", v}};
        } else if constexpr (std::is_same_v<T, double>) {
          return {{"real", v}};
        } else if constexpr (std::is_same_v<T, bool>) {
          return {{"bool", v}};
        } else if constexpr (std::is_same_v<T, SettingsStore::Bytes>) {
          return {{"bytes", base::lowerHex(v)}};
        } else {
          json array = json::array();
          for (const auto& item : v) array.push_back(encodeText(item));
          return {{"array", std::move(array)}};
        }
      },
      value);
}

std::optional<SettingsStore::Value> decode(const json& entry) {
  if (!entry.is_object() || entry.size() != 1) return std::nullopt;
  // From a named iterator: the pair that items() yields is a temporary.
  const auto it = entry.begin();
  const std::string& kind = it.key();
  const json& v = it.value();
  if (kind == "text") {
    if (auto text = decodeText(v)) return *text;
    return std::nullopt;
  }
  // A number past the 64-bit range is unreadable, not wrapped (2^64-1 would read as -1).
  if (kind == "integer" && v.is_number_integer()) {
    if (v.is_number_unsigned() && v.get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX)) return std::nullopt;
    return v.get<std::int64_t>();
  }
  if (kind == "real" && v.is_number()) return v.get<double>();
  if (kind == "bool" && v.is_boolean()) return v.get<bool>();
  if (kind == "bytes" && v.is_string()) {
    if (auto bytes = fromHex(v.get<std::string>())) return *bytes;
    return std::nullopt;
  }
  if (kind == "array" && v.is_array()) {
    SettingsStore::Array array;
    for (const auto& item : v) {
      auto text = decodeText(item);
      if (!text) return std::nullopt;
      array.push_back(std::move(*text));
    }
    return array;
  }
  return std::nullopt;
}

void syncFolder(const std::filesystem::path& dir) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// A copy of `content` beside `file`, named with the time (UTC), never over another file.
std::optional<std::filesystem::path> writeAside(const std::filesystem::path& file, const std::string& content) {
  const auto seconds = static_cast<std::time_t>(MainQueue::shared().now());
  std::tm utc{};
  ::gmtime_r(&seconds, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
  for (int n = 1; n < 100; ++n) {
    std::filesystem::path aside = file.string() + ".unreadable-" + stamp + (n > 1 ? "-" + std::to_string(n) : "");
    int fd = ::open(aside.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) return std::nullopt;
    bool ok = writeAll(fd, content) && ::fsync(fd) == 0;
    const int error = errno;
    ok = ::close(fd) == 0 && ok;
    if (ok) return aside;
    ::unlink(aside.c_str());
    errno = error;
    return std::nullopt;
  }
  errno = EEXIST;
  return std::nullopt;
}

// The members of a JSON object as raw text, its structure checked and nothing more: strings,
// numbers, literals, brackets, colons and commas in their places. What a value means (a number
// no double holds, a lone surrogate, bytes that are not UTF-8, a raw control character, nesting
// deeper than a parse allows) is left to each member alone, so that such a value costs only
// itself. One pass, no recursion: the parse of a member refuses its nesting past kMaxNesting.
class ObjectScanner {
 public:
  struct Member {
    std::string_view key;  // with its quotes
    std::string_view value;
  };

  explicit ObjectScanner(std::string_view text) : text_(text) {}

  std::optional<std::vector<Member>> members() {
    if (text_.starts_with("\xEF\xBB\xBF")) pos_ = 3;  // a byte order mark, skipped as the parser does
    skipSpace();
    if (!eat('{')) return std::nullopt;
    std::vector<Member> out;
    skipSpace();
    if (!eat('}')) {
      do {
        skipSpace();
        const std::size_t keyStart = pos_;
        if (!string()) return std::nullopt;
        const std::string_view key = text_.substr(keyStart, pos_ - keyStart);
        skipSpace();
        if (!eat(':')) return std::nullopt;
        skipSpace();
        const std::size_t valueStart = pos_;
        if (!value()) return std::nullopt;
        out.push_back({key, text_.substr(valueStart, pos_ - valueStart)});
        skipSpace();
      } while (eat(','));
      if (!eat('}')) return std::nullopt;
    }
    skipSpace();
    // The parser ends the text at a NUL byte; what follows one (zeros a crash left) was never read.
    if (pos_ != text_.size() && text_[pos_] != '\0') return std::nullopt;
    return out;
  }

 private:
  // One value of a member of the outer object (which is the first level).
  bool value() {
    std::vector<char> open;  // the closing brackets still due, innermost last
    while (true) {
      skipSpace();
      if (pos_ < text_.size() && (text_[pos_] == '{' || text_[pos_] == '[')) {
        const char close = text_[pos_++] == '{' ? '}' : ']';
        skipSpace();
        if (!eat(close)) {
          open.push_back(close);
          if (close == '}' && !memberName()) return false;
          continue;
        }
      } else if (!string() && !number() && !literal()) {
        return false;
      }
      // After a value: closing brackets, then a comma before the next one, or the end.
      while (true) {
        if (open.empty()) return true;
        skipSpace();
        if (eat(open.back())) {
          open.pop_back();
        } else if (eat(',')) {
          if (open.back() == '}' && !memberName()) return false;
          break;
        } else {
          return false;
        }
      }
    }
  }

  bool memberName() {
    skipSpace();
    if (!string()) return false;
    skipSpace();
    return eat(':');
  }

  bool string() {
    if (!eat('"')) return false;
    while (pos_ < text_.size()) {
      const auto c = static_cast<unsigned char>(text_[pos_++]);
      if (c == '"') return true;
      // A raw control character ends nothing: the parse of its member refuses it, as it does
      // a byte that is not UTF-8, so it costs that value alone.
      if (c != '\\') continue;
      if (pos_ >= text_.size()) return false;
      const char escaped = text_[pos_++];
      if (escaped == 'u') {
        for (int i = 0; i < 4; ++i) {
          if (pos_ >= text_.size() || !std::isxdigit(static_cast<unsigned char>(text_[pos_++]))) return false;
        }
      } else if (std::string_view("\"\\/bfnrt").find(escaped) == std::string_view::npos) {
        return false;
      }
    }
    return false;
  }

  bool number() {
    const std::size_t start = pos_;
    eat('-');
    if (eat('0')) {
    } else if (!digits()) {
      pos_ = start;
      return false;
    }
    if (eat('.') && !digits()) return false;
    if (eat('e') || eat('E')) {
      if (!eat('+')) eat('-');
      if (!digits()) return false;
    }
    return true;
  }

  bool digits() {
    const std::size_t start = pos_;
    while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') ++pos_;
    return pos_ > start;
  }

  bool literal() {
    for (std::string_view word : {"true", "false", "null"}) {
      if (text_.substr(pos_).starts_with(word)) {
        pos_ += word.size();
        return true;
      }
    }
    return false;
  }

  void skipSpace() {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t' || text_[pos_] == '\n' || text_[pos_] == '\r')) ++pos_;
  }
  bool eat(char c) {
    if (pos_ < text_.size() && text_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }

  std::string_view text_;
  std::size_t pos_ = 0;
};

// Equal as stored: a real by its bits, so -0.0 replaces 0.0 and a NaN its equal.
bool sameValue(const SettingsStore::Value& a, const SettingsStore::Value& b) {
  const auto* x = std::get_if<double>(&a);
  const auto* y = std::get_if<double>(&b);
  if (x && y) return std::memcmp(x, y, sizeof *x) == 0;
  return a == b;
}

std::string numberText(double d) {
  std::ostringstream out;
  out.precision(17);
  out << d;
  return out.str();
}

}  // namespace

SettingsStore::SettingsStore(std::filesystem::path file) : file_(std::move(file)) { load(); }

std::shared_ptr<SettingsStore> SettingsStore::standard() {
  std::lock_guard lock(standardMutex);
  if (!standardStore) standardStore = std::make_shared<SettingsStore>(AppHome::path() / "settings.json");
  return standardStore;
}

void SettingsStore::setStandard(std::shared_ptr<SettingsStore> store) {
  std::lock_guard lock(standardMutex);
  standardStore = std::move(store);
}

void SettingsStore::load() {
  // Not through a link, and without waiting on a pipe planted at the name.
  const int fd = ::open(file_.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0 && (errno == ENOENT || errno == ENOTDIR)) return;  // nothing there yet
  struct stat st {};
  std::optional<std::string> read;
  std::string why;
  if (fd < 0 || ::fstat(fd, &st) != 0) {
    why = std::strerror(errno);
  } else if (!S_ISREG(st.st_mode)) {
    why = "not a plain file";
  } else if (static_cast<std::uintmax_t>(st.st_size) > kMostSettingsBytes) {
    why = "larger than 64 MiB";
  } else if (!(read = readAll(fd, kMostSettingsBytes))) {
    why = errno == EFBIG ? "larger than 64 MiB" : std::strerror(errno);
  }
  if (fd >= 0) ::close(fd);
  if (!read) {
    // There but not to be read (its mode, a link, not a plain file, its size): left as it is, never written over.
    writable_ = false;
    log("settings: cannot read %s (%s); starting empty, and it will not be written over", file_.c_str(), why.c_str());
    return;
  }
  const std::string content = std::move(*read);
  if (content.find_first_not_of(" \t\r\n") == std::string::npos) return;  // nothing to lose
  // Only a broken structure costs the whole file; each value is read on its own.
  const auto members = ObjectScanner(content).members();
  if (!members) {
    keepAside(content, "is unreadable; starting empty");
    return;
  }
  // Each name dropped is said once, however often the file repeats it, and only the first few
  // names are said one by one.
  constexpr std::size_t kNamedDrops = 20;
  std::set<std::pair<bool, std::string>> dropped;  // (readable, the name or its raw text)
  const auto drop = [&dropped](bool readable, std::string name, const auto& say) {
    if (dropped.emplace(readable, std::move(name)).second && dropped.size() <= kNamedDrops) say();
  };
  for (const auto& member : *members) {
    const auto name = parseJson(member.key);
    if (!name || !name->is_string()) {
      drop(false, std::string(member.key), [&member] {
        log("settings: dropped an entry whose name cannot be read (%.*s)",
            static_cast<int>(std::min<std::size_t>(member.key.size(), 80)), member.key.data());
      });
      continue;
    }
    const std::string key = name->get<std::string>();
    const auto entry = parseJson(member.value);
    // A name given twice: the last entry counts, as when the file was read whole.
    if (auto value = entry ? decode(*entry) : std::nullopt) {
      values_[key] = std::move(*value);
    } else {
      values_.erase(key);
      drop(true, key, [&key] { log("settings: dropped the unreadable value of %s", key.c_str()); });
    }
  }
  if (dropped.size() > kNamedDrops) {
    log("settings: dropped the unreadable values of %zu more names", dropped.size() - kNamedDrops);
  }
  // The next write leaves the dropped values out: the file as it was is kept first.
  if (!dropped.empty()) keepAside(content, "has unreadable values; the others are read");
}

void SettingsStore::keepAside(const std::string& content, const char* what) {
  const auto kept = writeAside(file_, content);
  // The file differs from the store until the next write, which is then made even for an
  // equal value: a start that changes nothing would keep the same file aside again.
  unsaved_ = true;
  if (kept) {
    log("settings: %s %s; kept it as %s", file_.c_str(), what, kept->c_str());
  } else {
    // Nothing is written over a file that could not be kept.
    writable_ = false;
    log("settings: %s %s, and it cannot be kept aside (%s); it will not be written over", file_.c_str(), what,
        std::strerror(errno));
  }
}

void SettingsStore::reportWrite(bool ok, const std::string& failure) const {
  // Said once when writing starts to fail, not once per change.
  if (!ok && !failing_) log("settings: %s; changes are kept in memory only", failure.c_str());
  if (ok && failing_) log("settings: %s written again", file_.c_str());
  failing_ = !ok;
}

bool SettingsStore::write() {
  unsaved_ = true;
  if (!writable_) return false;
  json doc = json::object();
  for (const auto& [key, value] : values_) doc[key] = encode(value);
  // Keys are the app's own; should one not be UTF-8, it is written replaced, never thrown on.
  const std::string text = doc.dump(-1, ' ', false, json::error_handler_t::replace);

  std::error_code ec;
  const auto dir = file_.parent_path();
  if (!dir.empty() && !std::filesystem::exists(dir, ec)) {
    std::filesystem::create_directories(dir, ec);
    ::chmod(dir.c_str(), 0700);
  }
  // A name of its own in the same folder: another process writing the same store cannot
  // tear this write, and a link planted there is never followed (mkstemp creates with O_EXCL).
  std::string tmp = (dir / (kTempPrefix + file_.filename().string() + "-XXXXXX")).string();
  int fd = ::mkostemp(tmp.data(), O_CLOEXEC);
  if (fd < 0) {
    reportWrite(false, "cannot write beside " + file_.string() + ": " + std::strerror(errno));
    return false;
  }
  ::fchmod(fd, 0600);
  bool ok = writeAll(fd, text) && ::fsync(fd) == 0;
  int error = ok ? 0 : errno;
  if (::close(fd) != 0 && ok) ok = false, error = errno;
  if (ok && ::rename(tmp.c_str(), file_.c_str()) != 0) ok = false, error = errno;
  if (!ok) {
    ::unlink(tmp.c_str());
    reportWrite(false, "cannot write " + file_.string() + ": " + std::strerror(error));
    return false;
  }
  reportWrite(true, "");
  unsaved_ = false;
  // The rename itself lasts only once the folder is on disk.
  syncFolder(dir.empty() ? std::filesystem::path(".") : dir);
  return true;
}

std::optional<SettingsStore::Value> SettingsStore::object(const std::string& key) const {
  std::lock_guard lock(mutex_);
  if (auto it = values_.find(key); it != values_.end()) return it->second;
  if (auto it = registered_.find(key); it != registered_.end()) return it->second;
  return std::nullopt;
}

std::optional<std::string> SettingsStore::string(const std::string& key) const {
  auto value = object(key);
  if (!value) return std::nullopt;
  if (auto* s = std::get_if<std::string>(&*value)) return *s;
  if (auto* i = std::get_if<std::int64_t>(&*value)) return std::to_string(*i);
  if (auto* d = std::get_if<double>(&*value)) return numberText(*d);
  if (auto* b = std::get_if<bool>(&*value)) return std::string(*b ? "1" : "0");
  return std::nullopt;
}

std::int64_t SettingsStore::integer(const std::string& key) const {
  auto value = object(key);
  if (!value) return 0;
  if (auto* i = std::get_if<std::int64_t>(&*value)) return *i;
  if (auto* d = std::get_if<double>(&*value)) return text::doubleToInt64(*d);
  if (auto* b = std::get_if<bool>(&*value)) return *b ? 1 : 0;
  if (auto* s = std::get_if<std::string>(&*value)) return text::longLongValue(*s);
  return 0;
}

double SettingsStore::number(const std::string& key) const {
  auto value = object(key);
  if (!value) return 0;
  if (auto* i = std::get_if<std::int64_t>(&*value)) return static_cast<double>(*i);
  if (auto* d = std::get_if<double>(&*value)) return *d;
  if (auto* b = std::get_if<bool>(&*value)) return *b ? 1 : 0;
  if (auto* s = std::get_if<std::string>(&*value)) return text::doubleValue(*s);
  return 0;
}

bool SettingsStore::boolean(const std::string& key) const { return number(key) != 0; }

std::optional<SettingsStore::Bytes> SettingsStore::bytes(const std::string& key) const {
  auto value = object(key);
  if (!value) return std::nullopt;
  if (auto* b = std::get_if<Bytes>(&*value)) return *b;
  return std::nullopt;
}

std::optional<SettingsStore::Array> SettingsStore::array(const std::string& key) const {
  auto value = object(key);
  if (!value) return std::nullopt;
  if (auto* a = std::get_if<Array>(&*value)) return *a;
  return std::nullopt;
}

void SettingsStore::set(const std::string& key, Value value) {
  std::lock_guard lock(mutex_);
  // A value equal to the one held writes nothing (a frame that changes nothing costs no file).
  if (auto [it, added] = values_.try_emplace(key, std::move(value)); !added) {
    if (sameValue(it->second, value) && !unsaved_) return;
    it->second = std::move(value);
  }
  write();
}

void SettingsStore::remove(const std::string& key) {
  std::lock_guard lock(mutex_);
  if (values_.erase(key) || unsaved_) write();
}

void SettingsStore::removeDomain() {
  std::lock_guard lock(mutex_);
  if (values_.empty() && !unsaved_) return;
  values_.clear();
  write();
}

void SettingsStore::registerDefaults(const std::map<std::string, Value>& defaults) {
  std::lock_guard lock(mutex_);
  for (const auto& [key, value] : defaults) registered_[key] = value;
}

bool SettingsStore::synchronize() {
  // Every change is written as it is made: only one whose write failed is written again.
  std::lock_guard lock(mutex_);
  if (!writable_) return false;
  return !unsaved_ || write();
}

}  // namespace base
