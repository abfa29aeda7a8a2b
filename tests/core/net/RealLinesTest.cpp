// Real texts of the app's servers, pages and errors, each with the whole line the log shows for
// it (tests/core/net/lines/*.jsonl), so that a change to a rule of the mask shows as a diff of
// those lines. PELORIN_UPDATE_LINES=1 writes what the mask gives now into the files' "line".

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/net/LogMask.h"
#include "core/web/BridgeLog.h"
#include "tests/support/MaskedLines.h"

namespace {

const std::filesystem::path kLinesDir = PELORIN_LINES_DIR;

// One entry: {"text", "line", "via"?, "secret"?, "reformatted"?}, kept whole to be written back.
struct Entry {
  int lineNo = 0;
  nlohmann::ordered_json value;
};

bool updating() {
  const char* update = std::getenv("PELORIN_UPDATE_LINES");
  return update && std::string_view(update) == "1";
}

// A text as one readable JSON string: control bytes escaped, bytes that are no UTF-8 shown as U+FFFD.
std::string shown(const std::string& text) {
  return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::vector<Entry> readEntries(const std::filesystem::path& path) {
  std::vector<Entry> entries;
  std::ifstream in(path);
  EXPECT_TRUE(in) << "cannot read " << path;
  std::string row;
  for (int lineNo = 1; std::getline(in, row); ++lineNo) {
    if (row.empty()) continue;
    auto value = nlohmann::ordered_json::parse(row, nullptr, false);
    if (value.is_discarded() || !value.is_object() || !value.contains("text") || !value["text"].is_string()) {
      ADD_FAILURE() << path.filename().string() << ":" << lineNo << ": no {\"text\": ...} object: " << row;
      continue;
    }
    entries.push_back({lineNo, std::move(value)});
  }
  return entries;
}

// What the entry's writer logs for its text.
std::string lineOf(const std::string& via, const std::string& text) {
  if (via == "text") return logmask::text(text);
  if (via == "url") return logmask::url(text);
  if (via == "form") return logmask::form(text);
  if (via == "answer") return maskedlines::json(text);
  if (via == "bridge") return bridgelog::forLog(text);
  ADD_FAILURE() << "no writer is called " << via;
  return {};
}

// The bytes of an entry's secrets that its line may not show: each whole, and each run of eight
// of their bytes (a mask keeps two).
std::vector<std::string> secretsOf(const nlohmann::ordered_json& entry) {
  std::vector<std::string> secrets;
  if (!entry.contains("secret")) return secrets;
  const auto& secret = entry["secret"];
  if (secret.is_string()) secrets.push_back(secret.get<std::string>());
  if (secret.is_array())
    for (const auto& one : secret)
      if (one.is_string()) secrets.push_back(one.get<std::string>());
  return secrets;
}

std::string shownSecret(const std::string& line, const std::vector<std::string>& secrets) {
  for (const auto& secret : secrets) {
    if (secret.size() <= 8) {
      if (line.find(secret) != std::string::npos) return secret;
      continue;
    }
    for (std::size_t at = 0; at + 8 <= secret.size(); ++at)
      if (line.find(secret.substr(at, 8)) != std::string::npos) return secret.substr(at, 8);
  }
  return {};
}

// Whether `text` holds what every line escapes: a control byte, DEL, U+0085, U+2028 or U+2029.
bool holdsEscaped(std::string_view text) {
  for (const unsigned char c : text)
    if (c < 0x20 || c == 0x7f) return true;
  for (const std::string_view escaped : {"\u0085", "\u2028", "\u2029"})
    if (text.find(escaped) != std::string_view::npos) return true;
  return false;
}

// Writes each entry's text through its writer and compares the whole line with the file's; one
// failure an entry, telling all that is wrong with it. In update mode the lines got replace the
// file's, every other member and the order kept.
void checkFile(const std::string& name, bool secrets) {
  const std::filesystem::path path = kLinesDir / name;
  std::vector<Entry> entries = readEntries(path);
  ASSERT_FALSE(entries.empty()) << path;
  const std::size_t faultsBefore = logmask::faults();
  std::set<std::pair<std::string, std::string>> seen;
  for (auto& entry : entries) {
    const auto& value = entry.value;
    const std::string text = value["text"].get<std::string>();
    const std::string via = value.value("via", std::string("text"));
    const std::string expected = value.value("line", std::string());
    const std::vector<std::string> secretBytes = secretsOf(value);
    const std::string got = lineOf(via, text);

    std::vector<std::string> wrong;
    if (!seen.emplace(via, text).second) wrong.push_back("the same text and writer as an entry above");
    // In update mode the line got is what gets recorded: only what is wrong with it is told.
    if (!updating() && !value.contains("line"))
      wrong.push_back("no \"line\" recorded (run with PELORIN_UPDATE_LINES=1)");
    else if (!updating() && got != expected)
      wrong.push_back("the line differs");
    if (secrets) {
      if (secretBytes.empty()) wrong.push_back("no \"secret\" named");
      if (const auto bytes = shownSecret(got, secretBytes); !bytes.empty())
        wrong.push_back("the line shows the secret's bytes " + shown(bytes));
      if (const auto bytes = shownSecret(expected, secretBytes); !updating() && !bytes.empty())
        wrong.push_back("the expected line shows the secret's bytes " + shown(bytes));
    } else {
      if (!secretBytes.empty()) wrong.push_back("an everyday text names a secret");
      const bool reformatted = value.value("reformatted", false);
      if (via == "text" && !reformatted && !holdsEscaped(text) && got != text)
        wrong.push_back("an everyday text is not shown whole");
    }
    if (!wrong.empty()) {
      std::string message = name + ":" + std::to_string(entry.lineNo) + " (via " + via + ")\n";
      message += "  text:     " + shown(text) + "\n";
      message += "  expected: " + shown(expected) + "\n";
      message += "  got:      " + shown(got);
      for (const auto& what : wrong) message += "\n  - " + what;
      ADD_FAILURE() << message;
    }
    if (updating()) {
      // "line" right after "text", whatever it was before.
      nlohmann::ordered_json updated = {{"text", text}, {"line", got}};
      for (const auto& [key, member] : value.items())
        if (key != "text" && key != "line") updated[key] = member;
      entry.value = std::move(updated);
    }
  }
  EXPECT_EQ(logmask::faults(), faultsBefore) << "the mask met a fault of its own";
  if (!updating()) return;
  const std::filesystem::path written = path.string() + ".new";
  {
    std::ofstream out(written, std::ios::binary | std::ios::trunc);
    for (const auto& entry : entries)
      out << entry.value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    ASSERT_TRUE(out.flush()) << "cannot write " << written;
  }
  std::filesystem::rename(written, path);
}

TEST(RealLinesTest, EverydayTextsAreShownAsTheyAre) { checkFile("everyday.jsonl", false); }

TEST(RealLinesTest, SecretsAreMaskedWhereverTheyStand) { checkFile("secrets.jsonl", true); }

}  // namespace
