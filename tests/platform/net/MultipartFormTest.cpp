/*
 * Checks the exact bytes of a multipart body and how upload progress is reported. Each part opens
 * with "--" plus the boundary. Quotes and CR/LF in names are percent-encoded so they stay inside
 * the quoted value. A file given an empty content type falls back to application/octet-stream, and
 * the body closes with the boundary followed by "--". The upload test POSTs 1 << 20 = 1048576
 * bytes to a fake server.
 */
#include "platform/net/MultipartForm.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/net/HttpSession.h"
#include "tests/support/FakeHttpServer.h"
#include "tests/support/TestEnvironment.h"

namespace {

TEST(MultipartFormTest, QuotesAndLineEndsInNamesCannotStartANewHeader) {
  net::MultipartForm form;
  form.addField("a\"b", "v");
  form.addFile("f", "x\"\r\nContent-Type: text/html", "", "data");
  const std::string d = "--" + form.boundary();
  EXPECT_EQ(form.contentType(), "multipart/form-data; boundary=" + form.boundary());
  EXPECT_EQ(form.body(), d + "\r\nContent-Disposition: form-data; name=\"a%22b\"\r\n\r\nv\r\n" + d +
                             "\r\nContent-Disposition: form-data; name=\"f\"; filename=\"x%22%0D%0AContent-Type: text/html\"\r\n"
                             "Content-Type: application/octet-stream\r\n\r\ndata\r\n" +
                             d + "--\r\n");
}

class UploadProgressTest : public testsupport::AppTest {};

// Reports must never fall and must reach the full body size before the completion runs. done is
// atomic because the polling loop reads it while the worker writes it. The loop waits at most 1000
// × 10 ms, about ten seconds.
TEST_F(UploadProgressTest, BytesSentRiseToTheBodySizeBeforeTheCompletionOnTheWorker) {
  testsupport::FakeHttpServer server;
  server.answer("POST", "/up", {200});
  net::HttpSession session;
  net::HttpRequest request;
  request.method = "POST";
  request.url = server.url("/up");
  request.body = std::string(1 << 20, 'z');
  std::vector<std::int64_t> sent;  // the worker's only: the completion comes after every report
  std::atomic<bool> done = false;
  std::int64_t lastBeforeCompletion = -1;
  request.uploadProgress = [&](std::int64_t bytes, std::int64_t total) {
    EXPECT_EQ(total, 1 << 20);
    EXPECT_FALSE(done.load());
    sent.push_back(bytes);
  };
  session.dataTask(std::move(request), [&](net::HttpResult result) {
    lastBeforeCompletion = sent.empty() ? -1 : sent.back();
    done = true;
  });
  for (int i = 0; i < 1000 && !done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(done);
  EXPECT_EQ(lastBeforeCompletion, 1 << 20);
  EXPECT_TRUE(std::is_sorted(sent.begin(), sent.end()));
}

}  // namespace
