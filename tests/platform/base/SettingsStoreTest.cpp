#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "platform/base/Json.h"
#include "platform/base/SettingsStore.h"
#include "tests/platform/base/ChildProcess.h"
#include "tests/platform/base/FileWatch.h"
#include "tests/support/TestEnvironment.h"

namespace {

class SettingsStoreTest : public testsupport::AppTest {
 protected:
  std::filesystem::path file() { return home() / "store.json"; }

  static std::string contentOf(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // The copies kept beside the store, by name.
  std::vector<std::filesystem::path> keptAside() {
    std::vector<std::filesystem::path> kept;
    for (const auto& entry : std::filesystem::directory_iterator(home())) {
      if (entry.path().filename().string().starts_with("store.json.unreadable-")) kept.push_back(entry.path());
    }
    std::sort(kept.begin(), kept.end());
    return kept;
  }
  std::size_t logsWith(const std::string& part) {
    const auto lines = logLines();
    return static_cast<std::size_t>(
        std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; }));
  }
  // The manual clock starts at 1700000000.
  static constexpr const char* kStamp = "20231114T221320Z";
};

TEST_F(SettingsStoreTest, ValuesOfEveryKindSurviveReopening) {
  {
    base::SettingsStore store(file());
    store.setString("Token", "abc");
    store.setInteger("msg_id_max", 9007199254740993LL);
    store.setNumber("ratio", 2.5);
    store.setBool("flag", true);
    store.setBytes("socketSecretKey", {0, 1, 0xfe, 0xff});
    store.setArray("longConnect", {"10.0.0.1:8000", "10.0.0.2:8001"});
    store.setString("gone", "x");
    store.remove("gone");
  }
  base::SettingsStore store(file());
  EXPECT_EQ(store.string("Token"), "abc");
  EXPECT_EQ(store.integer("msg_id_max"), 9007199254740993LL);
  EXPECT_DOUBLE_EQ(store.number("ratio"), 2.5);
  EXPECT_TRUE(store.boolean("flag"));
  EXPECT_EQ(store.bytes("socketSecretKey"), (base::SettingsStore::Bytes{0, 1, 0xfe, 0xff}));
  EXPECT_EQ(store.array("longConnect"), (base::SettingsStore::Array{"10.0.0.1:8000", "10.0.0.2:8001"}));
  EXPECT_FALSE(store.contains("gone"));

  struct stat st {};
  ASSERT_EQ(::stat(file().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600);
}

TEST_F(SettingsStoreTest, TextThatIsNotUtf8IsKeptExactly) {
  // A header value taken over as it came (a token from an answer) need not be UTF-8.
  const std::string raw = "t\xFF\xC3(\x80";
  {
    base::SettingsStore store(file());
    store.setString("Token", raw);
    store.setArray("longConnect", {raw, "10.0.0.1:8000"});
    EXPECT_EQ(store.string("Token"), raw);
  }
  base::SettingsStore store(file());
  EXPECT_EQ(store.string("Token"), raw);
  EXPECT_EQ(store.array("longConnect"), (base::SettingsStore::Array{raw, "10.0.0.1:8000"}));
}

TEST_F(SettingsStoreTest, TextAndNumbersConvertAsThePhoneDoes) {
  base::SettingsStore store(file());
  store.setString("user_id", "25abc");
  store.setInteger("n", 12);
  EXPECT_EQ(store.integer("user_id"), 25);
  EXPECT_EQ(store.string("n"), "12");
  EXPECT_EQ(store.integer("missing"), 0);
  EXPECT_EQ(store.string("missing"), std::nullopt);
  EXPECT_EQ(store.array("user_id"), std::nullopt);
}

TEST_F(SettingsStoreTest, RegisteredDefaultsAreReadButNeverStored) {
  {
    base::SettingsStore store(file());
    store.registerDefaults({{"UserAgent", std::string("agent")}});
    EXPECT_EQ(store.string("UserAgent"), "agent");
    store.setString("UserAgent", "stored");
    EXPECT_EQ(store.string("UserAgent"), "stored");
    store.removeDomain();
    EXPECT_EQ(store.string("UserAgent"), "agent");  // the registration domain stays
    store.setString("kept", "1");
  }
  base::SettingsStore store(file());
  EXPECT_FALSE(store.contains("UserAgent"));
  EXPECT_EQ(store.string("kept"), "1");
}

TEST_F(SettingsStoreTest, CorruptFileGivesAnEmptyStoreAndALogLine) {
  for (const char* content : {"{not json", "[1,2]", "", "{\"a\":{\"text\":1},\"b\":{\"text\":\"ok\"}}"}) {
    std::ofstream(file(), std::ios::trunc) << content;
    base::SettingsStore store(file());
    EXPECT_FALSE(store.contains("a")) << content;
    store.setString("c", "written");
    EXPECT_EQ(base::SettingsStore(file()).string("c"), "written") << content;
  }
  EXPECT_EQ(base::SettingsStore(file()).string("b"), "ok");  // a bad value costs only itself
  EXPECT_FALSE(logLines().empty());
}

TEST_F(SettingsStoreTest, AnUnreadableFileIsKeptAsideBeforeStartingEmpty) {
  const std::vector<std::string> contents = {
      R"({"Token":{"text":"abc"},"user_id":{"integer":25},})",  // one trailing comma, added by hand
      "{not json",
      "[1,2]",
      std::string("{\"Token\":{\"text\":\"abc\"}") + std::string(600, '['),
      // Broken inside one value: the structure is broken all the same.
      R"({"Token":{"text":"abc"},"n":{"array":["a",]}})",
      R"({"Token":{"text":"abc"},"n":{"integer":01}})",
      R"({"Token":{"text":"abc"},"n":{"text" "a"}})",
      R"({"Token":{"text":"abc"},"n":{"text":"\q"}})",
      R"({"Token":{"text":"abc"}} {})",
  };
  for (std::size_t i = 0; i < contents.size(); ++i) {
    SCOPED_TRACE(i);
    std::ofstream(file(), std::ios::trunc | std::ios::binary) << contents[i];
    base::SettingsStore store(file());
    EXPECT_FALSE(store.contains("Token"));
    store.setString("Token", "new");

    // One copy per start, all in the same second (the clock does not move): none is lost.
    const auto kept = keptAside();
    ASSERT_EQ(kept.size(), i + 1);
    const auto mine = home() / ("store.json.unreadable-" + std::string(kStamp) + (i ? "-" + std::to_string(i + 1) : ""));
    ASSERT_TRUE(std::filesystem::exists(mine)) << mine;
    EXPECT_EQ(contentOf(mine), contents[i]);
    struct stat st {};
    ASSERT_EQ(::stat(mine.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600);
    EXPECT_EQ(logsWith("kept it as " + mine.string()), 1u);
    EXPECT_EQ(base::SettingsStore(file()).string("Token"), "new");
  }
}

TEST_F(SettingsStoreTest, AValueOutOfItsRangeIsUnreadableAndTheFileIsKept) {
  // Each entry stands on its own: one bad value costs only itself, and the file as it was
  // is kept before the next write leaves that value out.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {R"({"integer":18446744073709551615})", "2^64-1"},
      {R"({"integer":9223372036854775808})", "2^63"},
      {R"({"integer":-9223372036854775809})", "below -2^63"},
      {R"({"integer":1.5})", "a fraction"},
      {R"({"text":12})", "a number for a text"},
  };
  for (const auto& [entry, what] : cases) {
    SCOPED_TRACE(what);
    for (const auto& old : keptAside()) std::filesystem::remove(old);
    const std::string content = R"({"Token":{"text":"abc"},"n":)" + entry + R"(,"max":{"integer":9223372036854775807}})";
    std::ofstream(file(), std::ios::trunc | std::ios::binary) << content;
    base::SettingsStore store(file());
    EXPECT_FALSE(store.contains("n"));
    EXPECT_EQ(store.integer("n"), 0);
    EXPECT_EQ(store.string("Token"), "abc");
    EXPECT_EQ(store.integer("max"), INT64_MAX);
    store.setString("other", "x");
    const auto kept = keptAside();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(contentOf(kept[0]), content);
  }
  EXPECT_EQ(logsWith("dropped the unreadable value of n"), cases.size());
}

TEST_F(SettingsStoreTest, AValueNoParseCanHoldCostsOnlyItself) {
  // A number no double holds, a lone surrogate, bytes that are not UTF-8, a raw control
  // character: the value is dropped, the other entries are read, and the file as it was is kept aside.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {R"("n":{"integer":1e400})", "an integer past the double range"},
      {R"("n":{"integer":-1e400})", "a negative one"},
      {R"("n":{"real":1e309})", "a real just past it"},
      {R"("n":{"real":1e999})", "a real far past it"},
      {R"("n":{"text":"\ud800"})", "a lone high surrogate"},
      {R"("n":{"text":"a\udc00b"})", "a lone low surrogate"},
      {R"("n":{"array":["ok","\ud83d"]})", "a lone surrogate in an array"},
      {"\"n\":{\"text\":\"\xff\xfe\"}", "bytes that are not UTF-8"},
      {"\"n\":{\"text\":\"a\x01" "b\"}", "a raw control character"},
      {"\"n\":{\"array\":[\"ok\",\"a\nb\"]}", "a raw line end in an array's text"},
      {"\"n\":{\"text\":\"" + std::string(1, '\0') + "\"}", "a raw NUL"},
      {"\"n\x1f\":{\"text\":\"x\"},\"n\":{\"text\":\"\t\"}", "a raw tab, and a name with a control character"},
      {R"("n":{"integer":1},"n":{"integer":1e400})", "a name given twice, the last unreadable"},
      {R"("\ud800":{"text":"x"},"n":{"text":"\udfff"})", "a name that cannot be read"},
      // Whole, but nested deeper than any file is read.
      {"\"n\":{\"array\":" + std::string(600, '[') + std::string(600, ']') + "}", "a value nested past the bound"},
      {"\"n\":" + std::string(100000, '[') + std::string(100000, ']'), "one nested far past it"},
  };
  for (const auto& [entry, what] : cases) {
    SCOPED_TRACE(what);
    for (const auto& old : keptAside()) std::filesystem::remove(old);
    const std::string content =
        R"({"Token":{"text":"abc"},)" + entry + R"(,"user_id":{"integer":25},"server":{"text":"http://127.0.0.1/"}})";
    std::ofstream(file(), std::ios::trunc | std::ios::binary) << content;
    base::SettingsStore store(file());
    EXPECT_FALSE(store.contains("n"));
    EXPECT_EQ(store.string("Token"), "abc");
    EXPECT_EQ(store.integer("user_id"), 25);
    EXPECT_EQ(store.string("server"), "http://127.0.0.1/");
    store.setString("other", "x");
    const auto kept = keptAside();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(contentOf(kept[0]), content);
    base::SettingsStore reopened(file());
    EXPECT_EQ(reopened.string("Token"), "abc");
    EXPECT_EQ(reopened.string("other"), "x");
    EXPECT_FALSE(reopened.contains("n"));
  }
  EXPECT_EQ(logsWith("dropped the unreadable value of n"), cases.size());
  EXPECT_EQ(logsWith("dropped an entry whose name cannot be read (\"\\ud800\")"), 1u);
  // The last of a name given twice counts, readable or not.
  std::ofstream(file(), std::ios::trunc) << R"({"n":{"integer":1e400},"n":{"integer":2}})";
  EXPECT_EQ(base::SettingsStore(file()).integer("n"), 2);
  // Zeros after the object (a crash may leave them) end the text, as they always did.
  std::ofstream(file(), std::ios::trunc | std::ios::binary) << R"({"Token":{"text":"abc"}})" << std::string(8, '\0')
                                                            << "x";
  EXPECT_EQ(base::SettingsStore(file()).string("Token"), "abc");
}

TEST_F(SettingsStoreTest, AnUnreadableValueIsSaidOncePerName) {
  // One bad value repeated many times, then many names with bad values: a line per name, the
  // first few names alone, and one line for the rest.
  std::string content = R"({"Token":{"text":"abc"})";
  for (int i = 0; i < 100000; ++i) content += R"(,"n":{"integer":1e400},"\ud800":{"text":"x"})";
  for (int i = 0; i < 1000; ++i) content += ",\"k" + std::to_string(i) + "\":{\"text\":1}";
  content += R"(,"user_id":{"integer":25}})";
  std::ofstream(file(), std::ios::trunc | std::ios::binary) << content;
  base::SettingsStore store(file());
  EXPECT_EQ(store.string("Token"), "abc");
  EXPECT_EQ(store.integer("user_id"), 25);
  EXPECT_EQ(logsWith("dropped the unreadable value of n"), 1u);
  EXPECT_EQ(logsWith("dropped an entry whose name cannot be read"), 1u);
  EXPECT_EQ(logsWith("dropped the unreadable value of k"), 18u);
  EXPECT_EQ(logsWith("settings: dropped the unreadable values of 982 more names"), 1u);
  EXPECT_LE(logLines().size(), 25u);
  EXPECT_EQ(keptAside().size(), 1u);
}

TEST_F(SettingsStoreTest, AFileThatCannotBeKeptAsideIsNeverWrittenOver) {
  const std::string content = "{broken";
  std::ofstream(file(), std::ios::trunc) << content;
  // Every name a copy could take in this second is taken.
  for (int n = 1; n < 100; ++n) {
    std::ofstream(home() / ("store.json.unreadable-" + std::string(kStamp) + (n > 1 ? "-" + std::to_string(n) : "")));
  }
  base::SettingsStore store(file());
  store.setString("Token", "new");
  EXPECT_EQ(store.string("Token"), "new");  // kept for this run
  EXPECT_FALSE(store.synchronize());
  EXPECT_EQ(contentOf(file()), content);
  EXPECT_EQ(logsWith("cannot be kept aside"), 1u);
}

TEST_F(SettingsStoreTest, AFileThatCannotBeOpenedIsNeverWrittenOver) {
  // A link to itself fails every open (ELOOP), root's too, unlike a file of mode 0000.
  std::filesystem::create_symlink(file().filename(), file());
  base::SettingsStore store(file());
  EXPECT_FALSE(store.contains("Token"));
  store.setString("Token", "new");
  EXPECT_EQ(store.string("Token"), "new");  // kept for this run
  EXPECT_FALSE(store.synchronize());
  ASSERT_TRUE(std::filesystem::is_symlink(file()));
  EXPECT_EQ(std::filesystem::read_symlink(file()), file().filename());
  EXPECT_EQ(logsWith("settings: cannot read " + file().string()), 1u);
  EXPECT_EQ(logsWith("will not be written over"), 1u);
}

TEST_F(SettingsStoreTest, WhatIsNotAPlainFileOfItsOwnIsLeftAsItIs) {
  // Planted at the store's name: a pipe (a read would wait for a writer forever), a link to
  // a settings file elsewhere, or a file far larger than the app writes. None is read nor
  // written through; the store starts empty.
  constexpr std::uintmax_t kHuge = (64u << 20) + 1;
  const auto elsewhere = home() / "elsewhere.json";
  const std::string theirs = R"({"Token":{"text":"theirs"}})";
  const struct {
    const char* what;
    std::function<void()> plant;
    std::function<bool()> stillThere;
  } cases[] = {
      {"a pipe", [&] { ASSERT_EQ(::mkfifo(file().c_str(), 0600), 0); },
       [&] { return std::filesystem::is_fifo(std::filesystem::symlink_status(file())); }},
      {"a link to a file elsewhere", [&] { std::filesystem::create_symlink(elsewhere, file()); },
       [&] { return std::filesystem::is_symlink(file()) && std::filesystem::read_symlink(file()) == elsewhere; }},
      // Sparse: no disk taken. Read whole it would cost its size in memory, and a copy aside.
      {"a file past 64 MiB", [&] {
         std::ofstream(file()).close();
         std::filesystem::resize_file(file(), kHuge);
       },
       [&] { return std::filesystem::file_size(file()) == kHuge; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(file());
    std::ofstream(elsewhere, std::ios::trunc) << theirs;
    c.plant();
    base::SettingsStore store(file());
    EXPECT_FALSE(store.contains("Token"));
    store.setString("Token", "mine");
    EXPECT_EQ(store.string("Token"), "mine");  // kept for this run
    EXPECT_FALSE(store.synchronize());
    EXPECT_TRUE(c.stillThere());
    EXPECT_EQ(contentOf(elsewhere), theirs);
    EXPECT_TRUE(keptAside().empty());
  }
  EXPECT_EQ(logsWith("settings: cannot read " + file().string()), 3u);
}

TEST_F(SettingsStoreTest, AFailingWriteIsSaidOnceWithItsReason) {
  // The store's folder is a plain file: nothing can be written beside it, root or not.
  std::ofstream(home() / "plain") << "x";
  base::SettingsStore store(home() / "plain" / "settings.json");
  for (int i = 0; i < 10; ++i) store.setInteger("n" + std::to_string(i), i);
  EXPECT_FALSE(store.synchronize());
  EXPECT_EQ(store.integer("n9"), 9);
  EXPECT_EQ(logsWith("settings:"), 1u);
  EXPECT_EQ(logsWith("Not a directory"), 1u);
}

TEST_F(SettingsStoreTest, AChangeThatChangesNothingWritesNoFile) {
  using Value = base::SettingsStore::Value;
  const struct {
    const char* what;
    Value value, other;
  } cases[] = {
      {"text", std::string("abc"), std::string("abd")},
      {"integer", std::int64_t{7}, std::int64_t{8}},
      {"real", 2.5, 2.75},
      {"a real's sign", 0.0, -0.0},
      {"bool", true, false},
      {"bytes", base::SettingsStore::Bytes{0, 1, 0xff}, base::SettingsStore::Bytes{0, 1}},
      {"array", base::SettingsStore::Array{"a", "b"}, base::SettingsStore::Array{"a", "b", ""}},
      {"a text for an integer", std::string("7"), std::int64_t{7}},
  };
  base::SettingsStore store(file());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    store.set("k", c.value);
    testsupport::FileWatch watch(file());
    store.set("k", Value(c.value));
    EXPECT_FALSE(watch.replaced());
    store.set("k", c.other);
    EXPECT_TRUE(watch.replaced());
  }
  testsupport::FileWatch watch(file());
  store.remove("absent");
  EXPECT_TRUE(store.synchronize());
  EXPECT_FALSE(watch.replaced());
  base::SettingsStore(file()).removeDomain();  // emptied by another store of the file
  testsupport::FileWatch emptied(file());
  base::SettingsStore reopened(file());
  EXPECT_FALSE(reopened.contains("k"));
  reopened.removeDomain();
  EXPECT_TRUE(reopened.synchronize());
  EXPECT_FALSE(emptied.replaced());
}

TEST_F(SettingsStoreTest, AnEqualValueIsWrittenWhileTheFileLacksIt) {
  // Until a change reaches the file, an equal value or a synchronize writes it again.
  std::ofstream(home() / "dir") << "x";  // the store's folder is a plain file: every write fails
  const auto inDir = home() / "dir" / "store.json";
  base::SettingsStore store(inDir);
  store.setString("Token", "abc");
  EXPECT_FALSE(store.synchronize());
  std::filesystem::remove(home() / "dir");
  store.setString("Token", "abc");
  EXPECT_EQ(base::SettingsStore(inDir).string("Token"), "abc");
  {
    testsupport::FileWatch watch(inDir);
    store.setString("Token", "abc");
    EXPECT_FALSE(watch.replaced());
  }
  std::filesystem::remove_all(home() / "dir");
  std::ofstream(home() / "dir") << "x";
  store.setString("Token", "def");
  std::filesystem::remove(home() / "dir");
  EXPECT_TRUE(store.synchronize());
  EXPECT_EQ(base::SettingsStore(inDir).string("Token"), "def");

  // A file read with a value dropped is written at the next set, equal or not: a start that
  // changes nothing would otherwise keep it aside once more.
  const std::string content = R"({"Token":{"text":"abc"},"n":{"integer":1e400}})";
  std::ofstream(file(), std::ios::trunc | std::ios::binary) << content;
  {
    base::SettingsStore dropped(file());
    dropped.setString("Token", "abc");
  }
  base::SettingsStore again(file());
  EXPECT_EQ(again.string("Token"), "abc");
  EXPECT_EQ(keptAside().size(), 1u);
}

TEST_F(SettingsStoreTest, EntriesOfAFileWrittenElsewhereAreRead) {
  // Each entry's kind and value are read from the file's own objects (a sanitizer build
  // catches any read of a value already gone).
  std::ofstream(file(), std::ios::trunc) << R"({"":{"":0},"Token":{"text":"abc"},"n":{"integer":7}})";
  base::SettingsStore store(file());
  EXPECT_FALSE(store.contains(""));
  EXPECT_EQ(store.string("Token"), "abc");
  EXPECT_EQ(store.integer("n"), 7);
}

TEST_F(SettingsStoreTest, ConcurrentWritersLoseNothing) {
  base::SettingsStore store(file());
  auto writer = [&](const std::string& prefix) {
    for (int i = 0; i < 200; ++i) store.setInteger(prefix + std::to_string(i), i);
  };
  std::thread a(writer, "a"), b(writer, "b");
  a.join();
  b.join();
  base::SettingsStore reopened(file());
  for (int i = 0; i < 200; ++i) {
    ASSERT_EQ(reopened.integer("a" + std::to_string(i)), i);
    ASSERT_EQ(reopened.integer("b" + std::to_string(i)), i);
  }
}

TEST_F(SettingsStoreTest, APlantedLinkBesideTheFileIsNotFollowed) {
  const auto target = home() / "elsewhere";
  std::ofstream(target) << "precious";
  std::filesystem::create_symlink(target, file().string() + ".tmp");

  base::SettingsStore store(file());
  store.setString("Token", "abc");
  EXPECT_TRUE(store.synchronize());

  std::ifstream in(target);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "precious");
  EXPECT_TRUE(std::filesystem::is_symlink(file().string() + ".tmp"));
  EXPECT_EQ(base::SettingsStore(file()).string("Token"), "abc");
  EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(file())));
  // No temporary file is left beside the store; only the planted link.
  int beside = 0;
  for (const auto& entry : std::filesystem::directory_iterator(home())) {
    beside += entry.path().filename().string().starts_with("store.json.") ? 1 : 0;
  }
  EXPECT_EQ(beside, 1);
}

// A writer in a process of its own: the store named in PELORIN_CHILD_FILE, names of the
// prefix in PELORIN_CHILD_PREFIX, each written many times with a value larger than one write.
[[maybe_unused]] const bool settingsWriterRole = testsupport::registerChildRole("SettingsWriter", [] {
  const std::string prefix = testsupport::childVariable("PELORIN_CHILD_PREFIX");
  const std::string filler(8192, 'x');
  base::SettingsStore store(testsupport::childVariable("PELORIN_CHILD_FILE"));
  for (int i = 0; i < 60; ++i) store.setString(prefix + std::to_string(i % 5), filler + std::to_string(i));
});

TEST_F(SettingsStoreTest, ProcessesWritingOneStoreNeverLeaveAnUnreadableFile) {
  base::SettingsStore(file()).setString("seed", "1");
  std::vector<std::unique_ptr<testsupport::ChildProcess>> writers;
  for (const std::string prefix : {"a", "b"}) {
    writers.push_back(std::make_unique<testsupport::ChildProcess>(
        "the settings writer " + prefix, "SettingsWriter",
        std::vector<std::pair<std::string, std::string>>{{"PELORIN_CHILD_FILE", file().string()},
                                                         {"PELORIN_CHILD_PREFIX", prefix}},
        home() / ("writer-" + prefix + ".out")));
  }
  // Read while they write, up to a bound far past their time (each writes for well under a second).
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  const auto anyRunning = [&] {
    return std::count_if(writers.begin(), writers.end(), [](const auto& w) { return w->running(); }) > 0;
  };
  int reads = 0, unreadable = 0;
  while (anyRunning() && std::chrono::steady_clock::now() < deadline) {
    std::ifstream in(file(), std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    auto doc = base::parseJson(content.str());
    ++reads;
    if (!doc || !doc->is_object() || !doc->contains("seed")) ++unreadable;
  }
  for (const auto& writer : writers) EXPECT_TRUE(writer->finish(0));
  EXPECT_GT(reads, 0);
  EXPECT_EQ(unreadable, 0) << "of " << reads << " reads";
}

}  // namespace
