#pragma once
// HttpSession: HTTP over libcurl on one worker thread (the URL-loading queue). A request is
// started from any thread and answered exactly once, on the worker (dataTask) or on the main
// queue (send). An answer can carry a response, a transport error, or both.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace net {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest {
  std::string method = "GET";
  std::string url;
  HeaderList headers;
  std::string body;
  // Bytes of the body sent so far and in all, called as they go out: on the main queue for
  // send(), on the worker for dataTask(). Never after the completion.
  std::function<void(std::int64_t sent, std::int64_t total)> uploadProgress;
  double timeout = 60;          // seconds
  bool handlesCookies = true;   // send stored cookies and store the answer's
};

struct HttpResponse {
  int status = 0;
  HeaderList headers;           // values are the raw bytes the server sent
  std::string body;
  // The first header of that name, compared without case.
  std::optional<std::string> header(std::string_view name) const;
};

struct TransportError {
  enum class Kind { NotConnected, TimedOut, Other };
  Kind kind = Kind::Other;
  int code = -1;                // the phone's codes: -1009 not connected, -1001 timed out, ...
  std::string description;
};

struct HttpResult {
  std::optional<HttpResponse> response;
  std::optional<TransportError> error;
};

class HttpSession {
 public:
  using Completion = std::function<void(HttpResult)>;

  static HttpSession& shared();

  // Completion runs on the session's worker thread.
  void dataTask(HttpRequest request, Completion completion);
  // Completion runs on the main queue.
  void send(HttpRequest request, Completion completion);

  HttpSession();
  ~HttpSession();
  HttpSession(const HttpSession&) = delete;
  HttpSession& operator=(const HttpSession&) = delete;

 private:
  struct Impl;
  Impl* impl_;
};

}  // namespace net
