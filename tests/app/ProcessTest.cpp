// The pelorin binary as a user meets it: its arguments, its home folder and its end. Every
// server it is given is on loopback: the refused port, or the fake servers of the test.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <functional>
#include <iterator>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>
#include <thread>

#include "platform/base/Json.h"
#include "tests/app/AppProcess.h"
#include "tests/support/FakeHttpServer.h"
#include "tests/support/FakePushServer.h"
#include "tests/support/TestEnvironment.h"

namespace {

using apptest::AppProcess;
using testsupport::FakeAnswer;
using testsupport::FakeHttpServer;
using testsupport::FakePushServer;

class ProcessTest : public testsupport::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    scratch_ = home() / "scratch";
    std::filesystem::create_directory(scratch_);
  }

  const std::filesystem::path& scratch() const { return scratch_; }
  std::filesystem::path appHome() const { return home() / "app"; }
  std::vector<std::string> environment(const std::filesystem::path& appHome) const {
    return {"PELORIN_HOME=" + appHome.string(), "PELORIN_PUSH_SIGN_KEY=test-sign-key"};
  }

  // A private home whose settings send every request to `base` (a loopback URL ending in "/").
  void makeHome(const std::filesystem::path& dir, const std::string& base) const {
    std::filesystem::create_directories(dir);
    ::chmod(dir.c_str(), 0700);
    const nlohmann::json settings = {{"VKT_BASEURL", {{"text", base + "v1/"}}},
                                     {"VKT_TUISONGURL", {{"text", base}}},
                                     {"VKT_WEB_WRL", {{"text", base + "h5/"}}},
                                     {"VKT_JINYUAN_WEB_WRL", {{"text", base + "shop"}}}};
    std::ofstream(dir / "settings.json") << settings.dump();
  }
  static std::string refusedBase() {
    return "http://127.0.0.1:" + std::to_string(FakeHttpServer::refusedPort()) + "/";
  }

  static nlohmann::json settingsIn(const std::filesystem::path& dir) {
    std::ifstream in(dir / "settings.json");
    return base::parseJson(std::string(std::istreambuf_iterator<char>(in), {})).value_or(nlohmann::json());
  }
  static std::size_t lines(const std::string& text) { return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')); }

 private:
  std::filesystem::path scratch_;
};

TEST_F(ProcessTest, HelpPrintsTheUsageAndTouchesNothing) {
  for (const std::vector<std::string>& args : {std::vector<std::string>{"--help"}, {"-h"}, {"--stay", "--help"}}) {
    SCOPED_TRACE(args.back());
    AppProcess app(args, environment(appHome()), scratch());
    EXPECT_EQ(app.wait(), 0);
    const std::string out = app.stdoutText();
    EXPECT_EQ(out.rfind("usage: pelorin [--stay]\n", 0), 0u) << out;
    for (const char* part : {"--stay", "PELORIN_HOME", "XDG_DATA_HOME", "PELORIN_RESOURCES", "PELORIN_PUSH_SIGN_KEY",
                             "PELORIN_WECHAT_PAY_APP_ID", "PELORIN_MAP_API_KEY", "Exit status"}) {
      EXPECT_NE(out.find(part), std::string::npos) << part;
    }
    EXPECT_EQ(app.stderrText(), "");
    EXPECT_FALSE(std::filesystem::exists(appHome()));
  }
}

// The environment variables the app's own sources read by name: a getenv of a literal name,
// or a "PELORIN_..." literal handed to a reader (the registration values' table).
std::set<std::string> variablesTheAppReads() {
  const std::regex reader(R"re(getenv\(\s*"([A-Za-z_][A-Za-z0-9_]*)"|"(PELORIN_[A-Z0-9_]+)")re");
  std::set<std::string> names;
  for (const char* folder : {"app", "platform", "core", "account", "stores", "payments", "content", "push"}) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(std::filesystem::path(PELORIN_SOURCE_DIR) / folder)) {
      const auto extension = entry.path().extension();
      if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h")) continue;
      std::ifstream in(entry.path());
      const std::string text((std::istreambuf_iterator<char>(in)), {});
      for (std::sregex_iterator it(text.begin(), text.end(), reader), end; it != end; ++it) {
        names.insert((*it)[1].matched ? (*it)[1].str() : (*it)[2].str());
      }
    }
  }
  return names;
}

// Whether `name` stands in `text` as a word of its own ("HOME" is not named by "PELORIN_HOME").
bool namesVariable(const std::string& text, const std::string& name) {
  const auto isNamePart = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
  for (auto at = text.find(name); at != std::string::npos; at = text.find(name, at + 1)) {
    const bool startsWord = at == 0 || !isNamePart(text[at - 1]);
    const bool endsWord = at + name.size() == text.size() || !isNamePart(text[at + name.size()]);
    if (startsWord && endsWord) return true;
  }
  return false;
}

TEST_F(ProcessTest, HelpNamesEveryEnvironmentVariableTheAppReads) {
  const auto names = variablesTheAppReads();
  // The scan finds the readers it should, or it would prove nothing.
  for (const char* known : {"PELORIN_HOME", "XDG_DATA_HOME", "HOME", "PELORIN_RESOURCES", "PELORIN_UPLOAD_URL",
                            "PELORIN_PUSH_SIGN_KEY", "PELORIN_WECHAT_PAY_APP_ID", "PELORIN_MAP_API_KEY"}) {
    EXPECT_EQ(names.count(known), 1u) << known;
  }
  AppProcess app({"--help"}, environment(appHome()), scratch());
  ASSERT_EQ(app.wait(), 0);
  const std::string out = app.stdoutText();
  for (const auto& name : names) EXPECT_TRUE(namesVariable(out, name)) << name << " is read but not in the usage";
  // Read for the app by the libraries, not by name in its sources.
  EXPECT_TRUE(namesVariable(out, "TZ"));
}

TEST_F(ProcessTest, AnUnknownArgumentIsRefusedWithStatus2) {
  // The first argument not understood is named, wherever it stands, --help or not.
  const struct {
    std::vector<std::string> args;
    std::string unknown;
  } cases[] = {{{"--stai"}, "--stai"}, {{"stay"}, "stay"},           {{"--stay", "-x"}, "-x"},
               {{""}, ""},             {{"--STAY"}, "--STAY"},       {{"--bogus", "--help"}, "--bogus"},
               {{"--help", "--bogus"}, "--bogus"}, {{"-h", "-x", "-y"}, "-x"}};
  for (const auto& c : cases) {
    const auto& args = c.args;
    SCOPED_TRACE(c.unknown);
    AppProcess app(args, environment(appHome()), scratch());
    EXPECT_EQ(app.wait(), 2);
    EXPECT_EQ(app.stderrText(), "pelorin: unknown argument '" + c.unknown +
                                    "'\nusage: pelorin [--stay]; pelorin --help tells more\n");
    EXPECT_EQ(app.stdoutText(), "");
    EXPECT_FALSE(std::filesystem::exists(appHome()));
  }
}

TEST_F(ProcessTest, AHomeOthersCouldHavePlantedIsRefusedWithStatus3) {
  // Another user's folder: as root one handed to nobody, otherwise one root owns.
  std::filesystem::path theirs = "/";
  if (::geteuid() == 0) {
    theirs = home() / "theirs";
    makeHome(theirs, refusedBase());
    ::chown(theirs.c_str(), 65534, 65534);
  }
  const auto open = home() / "open";
  makeHome(open, refusedBase());
  ::chmod(open.c_str(), 0777);
  const auto group = home() / "group";
  makeHome(group, refusedBase());
  ::chmod(group.c_str(), 0770);
  // Below a folder others can write: they could swap the home after the start.
  const auto belowOpen = home() / "open-above" / "app";
  makeHome(belowOpen, refusedBase());
  ::chmod(belowOpen.parent_path().c_str(), 0777);
  const auto linkedLock = home() / "linked-lock";
  makeHome(linkedLock, refusedBase());
  std::filesystem::create_symlink(home() / "elsewhere", linkedLock / ".lock");

  const struct {
    std::vector<std::string> env;
    std::string message;
  } cases[] = {
      {environment(theirs), "pelorin: home folder " + theirs.string() + " belongs to another user"},
      {environment(open), "pelorin: home folder " + open.string() + " is writable by group or others (mode 777)"},
      {environment(group), "pelorin: home folder " + group.string() + " is writable by group or others (mode 770)"},
      {{"PELORIN_PUSH_SIGN_KEY=k"}, "pelorin: no home folder: set PELORIN_HOME, XDG_DATA_HOME or HOME"},
      {environment(belowOpen), "pelorin: " + belowOpen.parent_path().string() + ", a folder above the home folder " +
                                   belowOpen.string() + ", is writable by group or others without the sticky bit"},
      {environment(linkedLock), "pelorin: " + (linkedLock / ".lock").string() + " is a link"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    AppProcess app({}, c.env, scratch());
    EXPECT_EQ(app.wait(), 3);
    const std::string err = app.stderrText();
    EXPECT_EQ(err.rfind(c.message, 0), 0u) << err;
    EXPECT_EQ(lines(err), 1u) << err;
    EXPECT_EQ(app.stdoutText(), "");
  }
  // Nothing was read from them nor written to them.
  EXPECT_FALSE(std::filesystem::exists(home() / "elsewhere"));
  for (const auto& dir : {open, group, belowOpen}) {
    EXPECT_FALSE(std::filesystem::exists(dir / ".lock")) << dir;
    EXPECT_EQ(settingsIn(dir).size(), 4u) << dir;
  }
}

// A home of the user's whose Documents folder was left open, something planted at its database's name.
class PlantedHomeTest : public ProcessTest {
 protected:
  // Refused with status 3 and one line naming the database; nothing read from the home.
  void expectRefused(const std::filesystem::path& dir, const std::function<void(const std::filesystem::path&)>& plant,
                     const std::string& message) {
    makeHome(dir, refusedBase());
    std::filesystem::create_directory(dir / "Documents");
    ::chmod((dir / "Documents").c_str(), 0777);
    const auto db = dir / "Documents" / "message.db";
    plant(db);
    AppProcess app({}, environment(dir), scratch());
    EXPECT_EQ(app.wait(), 3);
    const std::string err = app.stderrText();
    EXPECT_EQ(err.rfind("pelorin: " + db.string() + message, 0), 0u) << err;
    EXPECT_EQ(lines(err), 1u) << err;
    EXPECT_EQ(app.stdoutText(), "");
    EXPECT_EQ(settingsIn(dir).size(), 4u);
  }
};

TEST_F(PlantedHomeTest, WhatOthersPlantedInTheHomeIsRefusedWithStatus3) {
  const auto elsewhere = home() / "elsewhere.db";
  std::ofstream(elsewhere) << "not the app's";
  expectRefused(home() / "planted-link", [&](const auto& db) { std::filesystem::create_symlink(elsewhere, db); },
                " is a link");
  std::ifstream in(elsewhere);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "not the app's");
}

TEST_F(PlantedHomeTest, WhatAnotherUserOwnsInTheHomeIsRefusedWithStatus3) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can plant a file of another user";
  expectRefused(
      home() / "planted-file",
      [](const auto& db) {
        std::ofstream(db) << "theirs";
        ::chmod(db.c_str(), 0666);
        ASSERT_EQ(::chown(db.c_str(), 65534, 65534), 0);
      },
      " belongs to another user (uid 65534)");
}

TEST_F(ProcessTest, AnUnwritableHomeIsSaidOnceAndStopsWithStatus4) {
  // Read-only to its owner, with or without the lock file of an earlier run; as root the app
  // runs as nobody, for whom the mode holds.
  std::optional<uid_t> user;
  if (::geteuid() == 0) {
    user = 65534;
    ::chmod(home().c_str(), 0711);  // nobody passes through the test's folder to the home
  }
  for (const bool earlierLock : {false, true}) {
    SCOPED_TRACE(earlierLock ? "lock file there" : "no lock file");
    const auto dir = home() / (earlierLock ? "locked-before" : "read-only");
    makeHome(dir, refusedBase());
    if (earlierLock) std::ofstream(dir / ".lock") << "1";
    for (const auto& entry : {dir, dir / "settings.json", dir / ".lock"}) {
      if (user && std::filesystem::exists(entry)) ::chown(entry.c_str(), *user, *user);
    }
    ::chmod(dir.c_str(), 0500);
    AppProcess app({}, environment(dir), scratch(), user);
    EXPECT_EQ(app.wait(), 4);
    EXPECT_EQ(app.stderrText(), "pelorin: nothing can be kept in " + dir.string() + ": Permission denied\n");
    EXPECT_EQ(app.stdoutText(), "");
    ::chmod(dir.c_str(), 0700);
  }
}

TEST_F(ProcessTest, ALockFileSharedWithAnotherFileIsRefusedWithStatus4) {
  const auto dir = appHome();
  makeHome(dir, refusedBase());
  const auto elsewhere = home() / "elsewhere";
  std::ofstream(elsewhere) << "precious";
  std::filesystem::create_hard_link(elsewhere, dir / ".lock");
  AppProcess app({}, environment(dir), scratch());
  EXPECT_EQ(app.wait(), 4);
  EXPECT_EQ(app.stderrText(), "pelorin: " + (dir / ".lock").string() +
                                  " is not a file of its own (a hard link, not a plain file, or another user's); "
                                  "refusing to write in it\n");
  EXPECT_EQ(app.stdoutText(), "");
  std::ifstream in(elsewhere);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "precious");
}

TEST_F(ProcessTest, ASettingsPipeDoesNotHoldTheStartUp) {
  // A pipe at the settings' name: read as a file that cannot be read, never written over.
  const auto dir = appHome();
  std::filesystem::create_directories(dir);
  ::chmod(dir.c_str(), 0700);
  ASSERT_EQ(::mkfifo((dir / "settings.json").c_str(), 0600), 0);
  AppProcess app({}, environment(dir), scratch());
  // With no settings the start-up seeds the production servers; the app's loopback guard
  // refuses them before any name lookup, and nothing else is reached for.
  app.expectOffLoopbackRefusals();
  EXPECT_EQ(app.wait(), 0);
  const std::string err = app.stderrText();
  EXPECT_NE(err.find("settings: cannot read " + (dir / "settings.json").string() + " (not a plain file)"),
            std::string::npos)
      << err;
  EXPECT_TRUE(std::filesystem::is_fifo(dir / "settings.json"));
  std::multiset<std::string> refused;
  std::istringstream lines(err);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind(net::kOffLoopbackLine, 0) == 0) refused.insert(line);
  }
  const auto refusal = [](const char* host) {
    return std::string(net::kOffLoopbackLine) + " a request to " + host + " (PELORIN_LOOPBACK_ONLY)";
  };
  EXPECT_EQ(refused, (std::multiset<std::string>{refusal("api.pelorin.com"), refusal("push.pelorin.com")})) << err;
}

// A push service of the test's own: the token and server-list requests answered, the long
// connection on the fake push server.
class StayingProcessTest : public ProcessTest {
 protected:
  FakeHttpServer http;
  FakePushServer push;

  void SetUp() override {
    ProcessTest::SetUp();
    const nlohmann::json token = {{"status", 0}, {"msg", "ok"}, {"data", {{"pushToken", "pt-1"}}}};
    const nlohmann::json lists = {{"status", 0}, {"msg", "ok"}, {"data", {{"long", {push.address()}}, {"short", {push.address()}}}}};
    http.answer("POST", "/apns/device/mobile", {200, {}, token.dump()});
    http.answer("POST", "/apns/dns", {200, {}, lists.dump()});
    makeHome(appHome(), http.url("/"));
  }

  bool waitFor(const std::function<bool()>& done, double seconds = 20.0) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
  }
};

TEST_F(StayingProcessTest, OnePelorinPerHomeAndSignalsEndItCleanly) {
  const struct {
    int signal;
    const char* name;
  } cases[] = {{SIGTERM, "Terminated"}, {SIGINT, "Interrupt"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t hellos = push.frames(101).size();
    AppProcess first({"--stay"}, environment(appHome()), scratch());
    ASSERT_TRUE(waitFor([&] { return push.frames(101).size() == hellos + 1; })) << first.stderrText();
    ASSERT_EQ(push.openConnections(), 1u);

    AppProcess second({}, environment(appHome()), scratch());
    EXPECT_EQ(second.wait(), 5);
    EXPECT_EQ(second.stderrText(), "pelorin: home folder " + appHome().string() +
                                       " is in use by another pelorin (process " + std::to_string(first.pid()) +
                                       ")\n");
    EXPECT_TRUE(first.running());

    first.signal(c.signal);
    EXPECT_EQ(first.wait(), 0) << first.stderrText();
    EXPECT_NE(first.stderrText().find(std::string("pelorin: ") + c.name + "; closing the push connection"),
              std::string::npos);
    EXPECT_TRUE(waitFor([&] { return push.openConnections() == 0; }, 5.0));
    const auto settings = settingsIn(appHome());
    EXPECT_EQ(settings["pushToken"], nlohmann::json({{"text", "pt-1"}}));
    EXPECT_EQ(settings["longConnect"], nlohmann::json({{"array", {push.address()}}}));
    struct stat st {};
    ASSERT_EQ(::stat((appHome() / "settings.json").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600);
  }
}

// Without --stay the run waits for a start-up answer that comes late, and keeps it.
TEST_F(StayingProcessTest, ALateRegistrationAnswerIsWaitedForAndKept) {
  const nlohmann::json token = {{"status", 0}, {"msg", "ok"}, {"data", {{"pushToken", "0a0b"}}}};
  http.answer("POST", "/apns/device/mobile", FakeAnswer::held({200, {}, token.dump()}));
  AppProcess app({}, environment(appHome()), scratch());
  ASSERT_TRUE(http.waitForHeld(1, 20.0)) << app.stderrText();
  // Held past the first second and the quiet period, which alone used to end the run.
  std::this_thread::sleep_for(std::chrono::seconds(3));
  EXPECT_TRUE(app.running());
  http.release("POST", "/apns/device/mobile");
  EXPECT_EQ(app.wait(), 0) << app.stderrText();
  EXPECT_EQ(settingsIn(appHome())["pushToken"], nlohmann::json({{"text", "0a0b"}}));
  EXPECT_NE(app.stdoutText(), "");
  EXPECT_EQ(app.stderrText().find("start-up cut off"), std::string::npos);
}

}  // namespace
