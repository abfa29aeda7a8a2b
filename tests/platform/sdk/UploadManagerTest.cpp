/*
 * Drives UploadManager against a local fake HTTP server. Each test scripts the server's answer,
 * starts one putFile through the start helper, and lets finish run the main queue until the single
 * completion arrives. The completion and the progress callback both write into one Outcome, which
 * looping tests reset before each case. The checks cover the exact multipart body, rising
 * progress, how each kind of failure is reported, that the token never reaches the log, that
 * redirects and unreadable files send nothing, and where the upload URL comes from.
 */
#include "platform/sdk/UploadManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/base/Json.h"
#include "platform/base/Text.h"
#include "tests/support/FakeHttpServer.h"
#include "tests/support/TestEnvironment.h"

namespace {

using testsupport::FakeAnswer;

// The token contains the word expectTokenNeverLogged searches for, so any log line that includes
// the token fails that check.
constexpr const char* kToken = "Zq9xSECRET-token:abc=";
// This is the upload key; the progress callback and the completion must both hand it back
// unchanged.
constexpr const char* kKey = "1700000000000_57";

// Holds everything the callbacks of one upload record. It is reset to its defaults between cases
// so one upload's results never count toward the next.
struct Outcome {
  int calls = 0;
  bool onMain = false;
  sdk::UploadResponseInfo info;
  std::string key;
  nlohmann::json body;
  // Every percentage the progress callback reported, in arrival order.
  std::vector<double> progress;
};

class UploadManagerTest : public testsupport::AppTest {
 protected:
  // Every call writes the same path, so a later call replaces the file written by an earlier one.
  std::filesystem::path writeFile(const std::string& bytes) {
    auto path = home() / "Documents" / "theFirstImage.png";
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  // Starts the upload; `finish` runs the queue until the completion has come.
  void start(sdk::UploadManager& manager, const std::filesystem::path& path) {
    sdk::UploadOptions options;
    options.progress = [this](const std::string& key, double percent) {
      EXPECT_EQ(key, kKey);
      outcome_.progress.push_back(percent);
    };
    manager.putFile(
        path, kKey, kToken,
        [this](const sdk::UploadResponseInfo& info, const std::string& key, const nlohmann::json& body) {
          ++outcome_.calls;
          // Recorded here and checked in finish: the completion must arrive on the main thread.
          outcome_.onMain = queue().isMainThread();
          outcome_.info = info;
          outcome_.key = key;
          outcome_.body = body;
        },
        options);
  }
  void finish() {
    // Runs the queue for up to 10 seconds waiting for the first completion. If the wait fails,
    // finish stops before its other checks.
    ASSERT_TRUE(queue().runUntil([&] { return outcome_.calls > 0; }, 10));
    // The queue keeps running for 0.1 seconds more under a condition that never holds, so a
    // duplicate completion would have time to arrive and push calls to 2.
    queue().runUntil([] { return false; }, 0.1);  // time for a second call, which must not come
    EXPECT_EQ(outcome_.calls, 1);
    EXPECT_TRUE(outcome_.onMain);
    EXPECT_EQ(outcome_.key, kKey);
  }
  void expectTokenNeverLogged() {
    for (const auto& line : logLines()) EXPECT_EQ(line.find("SECRET"), std::string::npos) << line;
  }

  testsupport::FakeHttpServer server_;
  // Built from the fake server's URL, so every upload made through the shared manager goes to
  // server_.
  sdk::UploadManager manager_{server_.url("/upload/")};
  Outcome outcome_;
};

TEST_F(UploadManagerTest, PostsTokenKeyAndFileAsOneFormAndSucceedsOn200) {
  server_.answer("POST", "/upload/", {200, {{"Content-Type", "application/json"}}, R"({"hash":"Fh8x","key":"1700000000000_57"})"});
  // The length 17 is passed explicitly so the embedded zero byte and the CRLF sequences stay in
  // the string; the body check below shows they reach the server byte for byte.
  const std::string bytes("\x89PNG\r\n\x1a\n\0\r\n--tail", 17);
  const auto path = writeFile(bytes);
  start(manager_, path);
  std::ofstream(path, std::ios::binary) << "a later pick";  // the upload already holds its bytes
  finish();

  EXPECT_TRUE(outcome_.info.isOK());
  EXPECT_EQ(outcome_.info.statusCode, 200);
  EXPECT_EQ(outcome_.body["hash"], "Fh8x");

  const auto requests = server_.requests();
  ASSERT_EQ(requests.size(), 1u);
  const auto& request = requests[0];
  EXPECT_EQ(request.method, "POST");
  const std::string type = request.header("Content-Type").value_or("");
  const std::string prefix = "multipart/form-data; boundary=";
  ASSERT_EQ(type.rfind(prefix, 0), 0u) << type;
  // The delimiter is two dashes plus the boundary taken from the header, so the expected body can
  // be built whatever boundary the manager picks.
  const std::string d = "--" + type.substr(prefix.size());
  // The body has three parts in fixed order: token, key, then the file with the key as its
  // filename. Each part ends with CRLF, and the closing delimiter carries two trailing dashes.
  EXPECT_EQ(request.body, d + "\r\nContent-Disposition: form-data; name=\"token\"\r\n\r\n" + kToken + "\r\n" + d +
                              "\r\nContent-Disposition: form-data; name=\"key\"\r\n\r\n" + kKey + "\r\n" + d +
                              "\r\nContent-Disposition: form-data; name=\"file\"; filename=\"" + kKey +
                              "\"\r\nContent-Type: application/octet-stream\r\n\r\n" + bytes + "\r\n" + d + "--\r\n");
  EXPECT_FALSE(request.header("Cookie").has_value());

  ASSERT_FALSE(outcome_.progress.empty());
  // Progress must end at exactly 1.0, never fall, and never start below 0.
  EXPECT_EQ(outcome_.progress.back(), 1.0);
  EXPECT_TRUE(std::is_sorted(outcome_.progress.begin(), outcome_.progress.end()));
  EXPECT_GE(outcome_.progress.front(), 0.0);
  expectTokenNeverLogged();
}

TEST_F(UploadManagerTest, ProgressRisesThroughALargeFileToOne) {
  server_.answer("POST", "/upload/", {200, {}, "{}"});
  // 3 << 20 is 3 MiB, large enough that progress is reported more than once before the end.
  start(manager_, writeFile(std::string(3 << 20, 'x')));
  finish();
  EXPECT_TRUE(outcome_.info.isOK());
  ASSERT_GE(outcome_.progress.size(), 2u);
  EXPECT_LT(outcome_.progress.front(), 1.0);
  EXPECT_EQ(outcome_.progress.back(), 1.0);
  // adjacent_find with greater_equal finds the first pair where a value is not below the next one.
  // Finding none means every value is above the one before it.
  EXPECT_EQ(std::adjacent_find(outcome_.progress.begin(), outcome_.progress.end(), std::greater_equal<>()),
            outcome_.progress.end());  // strictly rising
}

// ",0" as many times as an answer may hold values: with the rest, one too many.
std::string manyZeros() {
  std::string zeros;
  for (std::size_t i = 0; i < base::kMaxAnswerValues; ++i) zeros += ",0";
  return zeros;
}

TEST_F(UploadManagerTest, FailuresCompleteOnceWithWhatWentWrong) {
  struct Case {
    const char* name;
    std::optional<FakeAnswer> answer;  // none: nothing listens
    int status;
    std::string error;
    bool hasBody;
  };
  // Each case gives the status and error the completion must report. A 401 whose JSON carries an
  // error passes that text on; other failures report the status or "no JSON answer". hasBody says
  // whether the body reached the caller as a JSON object, which still happens on failure when it
  // parsed, as for the 201.
  const Case cases[] = {
      {"expired token", FakeAnswer(401, {}, R"({"error":"expired token"})"), 401, "expired token", true},
      {"server error", FakeAnswer(500, {}, "Internal Server Error"), 500, "status 500", false},
      {"created is no success", FakeAnswer(201, {}, "{}"), 201, "status 201", true},
      {"200 with a page", FakeAnswer(200, {}, "<html>upload ok</html>"), 200, "no JSON answer", false},
      {"200 empty", FakeAnswer(200, {}, ""), 200, "no JSON answer", false},
      {"200 with a list", FakeAnswer(200, {}, R"([{"key":"1700000000000_57"}])"), 200, "no JSON answer", false},
      {"200 cut short", FakeAnswer(200, {}, R"({"key":"1700000000000_57")"), 200, "no JSON answer", false},
      {"nested too deeply",
       FakeAnswer(401, {}, R"({"error":"expired token","deep":)" + std::string(512, '[') + std::string(512, ']') + "}"),
       401, "status 401", false},
      {"more values than any real answer",
       FakeAnswer(200, {}, R"({"key":"1700000000000_57","pad":[0)" + manyZeros() + "]}"), 200, "no JSON answer", false},
      {"dropped", FakeAnswer::dropped(), 0, "", false},
      {"refused", std::nullopt, 0, "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Resets the record so each case starts with zero calls and no progress.
    outcome_ = {};
    // With no scripted answer, the manager points at a port where nothing listens, so the
    // connection is refused.
    sdk::UploadManager manager(c.answer ? server_.url("/upload/")
                                        : "http://127.0.0.1:" + std::to_string(testsupport::FakeHttpServer::refusedPort()) + "/");
    if (c.answer) server_.answer("POST", "/upload/", *c.answer);
    start(manager, writeFile("png bytes"));
    finish();
    EXPECT_FALSE(outcome_.info.isOK());
    EXPECT_EQ(outcome_.info.statusCode, c.status);
    if (c.error.empty()) {
      // Transport failures have no fixed wording, so the check only requires that some error text
      // is reported.
      EXPECT_FALSE(outcome_.info.error.empty());
    } else {
      EXPECT_EQ(outcome_.info.error, c.error);
    }
    EXPECT_EQ(outcome_.body.is_object(), c.hasBody);
  }
  // Checked once, after all cases, over the log lines of every failure.
  expectTokenNeverLogged();
}

// A long text of three-byte characters, starting one byte later in the second case: a cut
// at any byte count ends inside a character in one of them.
std::string longChinese() {
  // 20,000 repetitions of four three-byte characters make 240,000 bytes.
  std::string text;
  for (int i = 0; i < 20'000; ++i) text += "令牌过期";
  return text;
}

TEST_F(UploadManagerTest, TheServersErrorTextReachesTheCallerNotTheLog) {
  // Below the log mask, a failure's line holds no word of the service's: the caller logs them.
  const std::string cases[] = {
      "expired " + std::string(1 << 20, 'x') + "\n" + "upload 1700000000000_57: done",
      longChinese(),
      "e" + longChinese(),
      "token=SECRETvalue1 expired",
  };
  for (const auto& error : cases) {
    SCOPED_TRACE(error.substr(0, 40));
    outcome_ = {};
    // Counts the log lines before the upload, so only the lines this upload adds are compared.
    const std::size_t before = logLines().size();
    // The error text goes into the answer's JSON error field, so the newline and the multibyte
    // characters reach the manager escaped and intact.
    server_.answer("POST", "/upload/", FakeAnswer(401, {}, nlohmann::json{{"error", error}}.dump()));
    start(manager_, writeFile("png bytes"));
    finish();
    EXPECT_FALSE(outcome_.info.isOK());
    EXPECT_EQ(outcome_.info.error, error);  // the caller still has all of it
    const auto all = logLines();
    std::vector<std::string> lines(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
    // Exactly one line is logged, with the key and the status but none of the server's text, even
    // when that text itself looks like a log line.
    EXPECT_EQ(lines, std::vector<std::string>{"upload 1700000000000_57: failed (status 401)"});
  }
}

TEST_F(UploadManagerTest, ARedirectToAnotherHostFailsAndSendsTheTokenNowhere) {
  testsupport::FakeHttpServer elsewhere;
  elsewhere.answer("POST", "/upload/", FakeAnswer(200, {}, "{}"));
  // A 307 keeps the method and the body, so following it would send the whole form, token
  // included, to the other server; the upload must fail instead.
  server_.answer("POST", "/upload/", FakeAnswer(307, {{"Location", elsewhere.url("/upload/")}}, ""));
  start(manager_, writeFile("png bytes"));
  finish();
  EXPECT_FALSE(outcome_.info.isOK());
  EXPECT_TRUE(elsewhere.requests().empty());
}

TEST_F(UploadManagerTest, AnUnreadableFileFailsWithoutARequest) {
  // A path that does not exist and a directory, neither of which can be read as a file.
  for (const auto& path : {home() / "Documents" / "missing.png", home()}) {
    SCOPED_TRACE(path.string());
    outcome_ = {};
    start(manager_, path);
    EXPECT_EQ(outcome_.calls, 0);  // never within the call
    finish();
    EXPECT_FALSE(outcome_.info.isOK());
    EXPECT_EQ(outcome_.info.statusCode, 0);
    EXPECT_EQ(outcome_.info.error, "cannot read the file");
    // Nothing was parsed, so the body stays null rather than becoming an object.
    EXPECT_TRUE(outcome_.body.is_null());
    EXPECT_TRUE(outcome_.progress.empty());
  }
  // Checked after both cases: neither one reached the server.
  EXPECT_TRUE(server_.requests().empty());
}

TEST_F(UploadManagerTest, TheUploadUrlComesFromTheEnvironmentElseTheConfigFile) {
  ::unsetenv("PELORIN_UPLOAD_URL");
  // With the variable unset, the URL comes from the config file; the test only requires it to be
  // an https URL.
  const std::string placeholder = sdk::UploadManager::configuredUploadUrl();
  EXPECT_EQ(placeholder.rfind("https://", 0), 0u) << placeholder;
  ::setenv("PELORIN_UPLOAD_URL", "http://127.0.0.1:9/up", 1);
  EXPECT_EQ(sdk::UploadManager::configuredUploadUrl(), "http://127.0.0.1:9/up");
  ::setenv("PELORIN_UPLOAD_URL", "", 1);  // set but empty: the file still holds
  EXPECT_EQ(sdk::UploadManager::configuredUploadUrl(), placeholder);
  ::unsetenv("PELORIN_UPLOAD_URL");
}

}  // namespace
