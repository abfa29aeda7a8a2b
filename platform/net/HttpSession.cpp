#include "platform/net/HttpSession.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/base/Log.h"
#include "platform/base/Text.h"
#include "platform/base/MainQueue.h"
#include "platform/net/CookieStore.h"
#include "platform/net/Loopback.h"
#include "platform/net/Reachability.h"
#include "platform/net/Url.h"

namespace net {

namespace {

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n')) {
    text.remove_suffix(1);
  }
  return text;
}

// The phone's error codes for libcurl's failures.
TransportError transportError(CURLcode code, const char* detail) {
  TransportError error;
  error.description = detail && *detail ? detail : curl_easy_strerror(code);
  switch (code) {
    case CURLE_OPERATION_TIMEDOUT:
      error.kind = TransportError::Kind::TimedOut;
      error.code = -1001;
      break;
    case CURLE_COULDNT_RESOLVE_HOST:
      error.code = -1003;
      break;
    case CURLE_COULDNT_CONNECT:
      error.code = -1004;
      break;
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_PARTIAL_FILE:
      error.code = -1005;
      break;
    case CURLE_TOO_MANY_REDIRECTS:
      error.code = -1007;
      break;
    case CURLE_URL_MALFORMAT:
      error.code = -1000;
      break;
    case CURLE_UNSUPPORTED_PROTOCOL:
      error.code = -1002;
      break;
    case CURLE_SSL_CONNECT_ERROR:
      error.code = -1200;
      break;
    case CURLE_PEER_FAILED_VERIFICATION:
      error.code = -1202;
      break;
    default:
      error.code = -1;
      break;
  }
  return error;
}

// Only absolute http and https URLs go out: libcurl would take a host from a path that
// failed to resolve ("user/login" to the host "user") and send the token there.
bool isHttpUrl(std::string_view url) {
  for (std::string_view scheme : {"http://", "https://"}) {
    if (url.size() >= scheme.size() && base::text::equalsIgnoringCase(url.substr(0, scheme.size()), scheme)) return true;
  }
  return false;
}

// At most this many connections to one host: the phone's own URL session keeps 4 to 6 a host;
// we take 6. Further requests to the host wait their turn.
constexpr std::size_t kMostConnectionsPerHost = 6;
// And this many in all, idle ones kept for reuse included: four hosts' worth (the REST service,
// the pictures', the push service's and one more), well under the 1,024 descriptors a process
// commonly gets.
constexpr std::size_t kMostConnections = 24;

TransportError notConnected() {
  return TransportError{TransportError::Kind::NotConnected, -1009, "The Internet connection appears to be offline."};
}

struct Origin {
  std::string scheme, host, port;
  bool operator==(const Origin& other) const {
    return base::text::equalsIgnoringCase(scheme, other.scheme) && base::text::equalsIgnoringCase(host, other.host) &&
           port == other.port;
  }
};

// Scheme, host and port of `url`, or of `location` resolved against it, read the way libcurl
// reads the URLs it follows; nullopt when libcurl could not make a URL of them.
std::optional<Origin> originOf(const char* url, const std::string* location = nullptr) {
  CURLU* handle = curl_url();
  if (!handle) return std::nullopt;
  std::optional<Origin> origin;
  bool parsed = curl_url_set(handle, CURLUPART_URL, url, 0) == CURLUE_OK;
  if (parsed && location) {
    parsed = curl_url_set(handle, CURLUPART_URL, location->c_str(), CURLU_URLENCODE | CURLU_ALLOW_SPACE) == CURLUE_OK;
  }
  char* scheme = nullptr;
  char* host = nullptr;
  char* port = nullptr;
  if (parsed && curl_url_get(handle, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
      curl_url_get(handle, CURLUPART_HOST, &host, 0) == CURLUE_OK &&
      curl_url_get(handle, CURLUPART_PORT, &port, CURLU_DEFAULT_PORT) == CURLUE_OK) {
    origin = Origin{scheme, host, port};
  }
  curl_free(scheme);
  curl_free(host);
  curl_free(port);
  curl_url_cleanup(handle);
  return origin;
}

// The key of the connections a request to `origin` waits for: "host:port", the host in lower case.
std::string hostKeyOf(const Origin& origin) {
  std::string host = origin.host;
  for (char& c : host) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return host + ":" + origin.port;
}

}  // namespace

std::optional<std::string> HttpResponse::header(std::string_view name) const {
  for (const auto& [key, value] : headers) {
    if (base::text::equalsIgnoringCase(key, name)) return value;
  }
  return std::nullopt;
}

namespace {

using SteadyClock = std::chrono::steady_clock;

struct Transfer {
  std::uint64_t serial = 0;  // its place among the requests in flight
  std::string hostKey;       // "host:port", the connections it waits for
  HttpRequest request;
  HttpSession::Completion completion;
  bool onMainQueue = false;
  bool offline = false;

  SteadyClock::time_point lastActivity;  // the last byte in or out
  // A redirect to another host: where it goes, until the session counts it there; then,
  // while that host's connections are all taken, the request waits inside libcurl with its
  // idle clock stopped, until it has one.
  std::optional<std::string> redirectedTo;
  bool connectedSinceRedirect = false;
  bool awaitingConnection = false;
  curl_off_t uploaded = -1;  // bytes of the body sent, as last reported
  bool idleTimedOut = false;
  bool redirectRefused = false;
  bool tooLarge = false;

  CURL* easy = nullptr;
  curl_slist* headerList = nullptr;
  HttpResponse response;
  bool sawStatus = false;
  char errorBuffer[CURL_ERROR_SIZE] = {};

  ~Transfer() {
    if (headerList) curl_slist_free_all(headerList);
    if (easy) curl_easy_cleanup(easy);
  }

  // The answer's Set-Cookie values go to the store once each response's headers are in,
  // for the URL that answered (a redirect's too).
  void storeCookies() {
    if (!request.handlesCookies) return;
    std::vector<std::string> values;
    for (const auto& [key, value] : response.headers) {
      if (base::text::equalsIgnoringCase(key, "Set-Cookie")) values.push_back(value);
    }
    if (values.empty()) return;
    char* effective = nullptr;
    curl_easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &effective);
    if (auto url = Url::parse(effective ? effective : request.url)) CookieStore::shared().setCookiesFromHeaders(*url, values);
  }

  // A redirect this request may not follow: checked once the redirect's headers are in,
  // before libcurl sends a byte to where it points.
  bool refusesRedirect() const {
    if (response.status < 300 || response.status > 399) return false;
    if (request.redirects == RedirectPolicy::Any && !loopbackOnly()) return false;
    auto location = response.header("Location");
    if (!location) return false;
    char* effective = nullptr;
    curl_easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &effective);
    auto to = originOf(effective ? effective : request.url.c_str(), &*location);
    if (loopbackOnly() && (!to || !mayReach(to->host, "a redirect"))) return true;
    if (request.redirects == RedirectPolicy::Any) return false;
    auto from = originOf(request.url.c_str());
    return !from || !to || *from != *to;
  }

  // libcurl follows a redirect's Location: the host it goes to is noted for the session.
  void noteRedirect() {
    if (response.status < 300 || response.status > 399) return;
    auto location = response.header("Location");
    if (!location) return;
    char* effective = nullptr;
    curl_easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &effective);
    if (auto to = originOf(effective ? effective : request.url.c_str(), &*location)) {
      redirectedTo = hostKeyOf(*to);
      connectedSinceRedirect = false;
    }
  }

  // libcurl has a connection up for the request and is about to send it.
  static int onConnected(void* self, char*, char*, int, int) {
    static_cast<Transfer*>(self)->connectedSinceRedirect = true;
    return CURL_PREREQFUNC_OK;
  }

  std::chrono::duration<double> idleLimit() const { return std::chrono::duration<double>(request.timeout); }

  static size_t onHeader(char* data, size_t size, size_t count, void* self) {
    auto* t = static_cast<Transfer*>(self);
    t->lastActivity = SteadyClock::now();
    std::string_view line(data, size * count);
    if (line.starts_with("HTTP/")) {
      // Each response of the exchange (interim, redirect, final) starts afresh.
      t->response = HttpResponse{};
      t->sawStatus = true;
      std::size_t space = line.find(' ');
      if (space != std::string_view::npos) t->response.status = std::atoi(std::string(line.substr(space + 1, 3)).c_str());
    } else if (trimmed(line).empty()) {
      if (t->refusesRedirect()) {
        t->redirectRefused = true;
        return 0;  // ends the transfer
      }
      t->storeCookies();
      t->noteRedirect();
    } else if ((line[0] == ' ' || line[0] == '\t') && !t->response.headers.empty()) {
      t->response.headers.back().second += " " + std::string(trimmed(line));
    } else if (std::size_t colon = line.find(':'); colon != std::string_view::npos) {
      t->response.headers.emplace_back(std::string(trimmed(line.substr(0, colon))),
                                       std::string(trimmed(line.substr(colon + 1))));
    }
    return size * count;
  }

  static size_t onBody(char* data, size_t size, size_t count, void* self) {
    auto* t = static_cast<Transfer*>(self);
    t->lastActivity = SteadyClock::now();
    const std::size_t received = t->request.bodySink ? t->sunkBytes : t->response.body.size();
    if (size * count > t->request.maxBodyBytes - received) {
      t->tooLarge = true;
      return 0;  // ends the transfer
    }
    if (t->request.bodySink) {
      t->sunkBytes += size * count;
      return t->request.bodySink(std::string_view(data, size * count)) ? size * count : 0;
    }
    t->response.body.append(data, size * count);
    return size * count;
  }
  std::size_t sunkBytes = 0;  // of the body handed to the request's sink

  // Bytes of the request body going out count as activity, and go to the caller's progress.
  // libcurl calls this often; only a change in the bytes sent is passed on.
  static int onProgress(void* self, curl_off_t, curl_off_t, curl_off_t total, curl_off_t sent) {
    auto* t = static_cast<Transfer*>(self);
    if (sent == t->uploaded) return 0;
    t->uploaded = sent;
    t->lastActivity = SteadyClock::now();
    if (!t->request.uploadProgress || total <= 0) return 0;
    if (t->onMainQueue) {
      // Posted from the worker before the completion is, so it runs before it.
      base::MainQueue::shared().post([progress = t->request.uploadProgress, sent, total] { progress(sent, total); });
    } else {
      t->request.uploadProgress(sent, total);
    }
    return 0;
  }

  // Sets the request up on `handle` (a fresh or a reset one), which it then owns.
  bool prepare(CURL* handle) {
    easy = handle;
    if (!easy) return false;
    curl_easy_setopt(easy, CURLOPT_PRIVATE, this);
    curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer);
    // The environment's proxies never apply: requests go where the app sends them.
    curl_easy_setopt(easy, CURLOPT_PROXY, "");
    curl_easy_setopt(easy, CURLOPT_NOPROXY, "*");
#if LIBCURL_VERSION_NUM >= 0x075500
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
#endif
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 16L);
    if (request.acceptsContentCoding) {
      curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    } else {
      // Nothing is asked for; and libcurl would still undo a gzip transfer coding it is sent
      // unasked, which this stops (chunked framing is still taken off).
      curl_easy_setopt(easy, CURLOPT_HTTP_CONTENT_DECODING, 0L);
    }
    // The idle timeout is kept by the worker; libcurl only bounds the connect.
    if (request.timeout > 0) curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request.timeout * 1000));
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.maxBodyBytes));
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &Transfer::onProgress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, this);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Transfer::onHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::onBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
#if LIBCURL_VERSION_NUM >= 0x075000
    curl_easy_setopt(easy, CURLOPT_PREREQFUNCTION, &Transfer::onConnected);
    curl_easy_setopt(easy, CURLOPT_PREREQDATA, this);
#endif

    if (request.method == "GET") {
      curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    } else if (request.method == "HEAD") {
      curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    } else {
      if (request.method == "POST") {
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
      } else {
        curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, request.method.c_str());
      }
      if (request.method == "POST" || !request.body.empty()) {
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.body.data());
      }
    }

    bool hasCookieHeader = false;
    for (const auto& [name, value] : request.headers) {
      // libcurl writes the body's length itself, and leaves it out when a redirect turns
      // a POST into a GET; a length of our own would stay and leave the server waiting.
      if (base::text::equalsIgnoringCase(name, "Content-Length")) continue;
      hasCookieHeader = hasCookieHeader || base::text::equalsIgnoringCase(name, "Cookie");
      // "Name;" is libcurl's way to send a header with an empty value.
      std::string line = value.empty() ? name + ";" : name + ": " + value;
      headerList = curl_slist_append(headerList, line.c_str());
    }
    if (request.handlesCookies && !hasCookieHeader) {
      if (auto url = Url::parse(request.url)) {
        std::string cookies = CookieStore::shared().cookieHeader(*url);
        if (!cookies.empty()) headerList = curl_slist_append(headerList, ("Cookie: " + cookies).c_str());
      }
    }
    headerList = curl_slist_append(headerList, "Expect:");  // no 100-continue round trip
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headerList);
    return true;
  }
};

}  // namespace

struct HttpSession::Impl {
  CURLM* multi = nullptr;
  std::mutex mutex;
  std::deque<std::unique_ptr<Transfer>> incoming;
  std::vector<CURL*> spareHandles;  // reset handles of finished transfers, used again
  std::map<CURL*, std::unique_ptr<Transfer>> active;
  // Requests waiting for a connection, per host in the order sent, and the transfers out.
  struct Host {
    std::deque<std::unique_ptr<Transfer>> waiting;
    std::size_t open = 0;  // transfers out, the redirected ones waiting inside libcurl included
    std::deque<Transfer*> redirected;  // those, in the order they came
    std::optional<std::uint64_t> readyAt;  // its key in `ready`
  };
  std::map<std::string, Host> hosts;
  // The oldest waiting request of each host with a connection to spare, by serial: the next
  // to go is the oldest of all, so requests start in the order sent.
  std::map<std::uint64_t, std::string> ready;
  bool stopping = false;
  mutable std::mutex outMutex;
  std::uint64_t nextSerial = 0;
  std::map<std::uint64_t, std::string> out;  // enqueued and not yet delivered, named
  std::thread worker;

  void deliver(std::unique_ptr<Transfer> transfer, HttpResult result) {
    if (transfer->onMainQueue) {
      base::MainQueue::shared().post(
          [completion = std::move(transfer->completion), result = std::move(result)]() mutable { completion(std::move(result)); });
    } else {
      transfer->completion(std::move(result));
    }
    // Only now out of flight: the answer is on the main queue or handled.
    std::lock_guard lock(outMutex);
    out.erase(transfer->serial);
  }

  // Answers at once what cannot go out; queues the rest behind their host's earlier requests.
  void admit(std::unique_ptr<Transfer> transfer) {
    if (!isHttpUrl(transfer->request.url)) {
      deliver(std::move(transfer), HttpResult{std::nullopt, TransportError{TransportError::Kind::Other, -1002, "unsupported URL"}});
      return;
    }
    if (transfer->offline) {
      deliver(std::move(transfer), HttpResult{std::nullopt, notConnected()});
      return;
    }
    const auto origin = originOf(transfer->request.url.c_str());
    if (origin && origin->host.size() > kMostHostBytes) {
      base::log("net: request refused, its host of %zu bytes is longer than a DNS name", origin->host.size());
      deliver(std::move(transfer), HttpResult{std::nullopt, TransportError{TransportError::Kind::Other, -1000, "bad URL"}});
      return;
    }
    if (loopbackOnly()) {
      if (!origin || !mayReach(origin->host, "a request")) {
        deliver(std::move(transfer), HttpResult{std::nullopt, TransportError{TransportError::Kind::Other, -1004,
                                                                              "not on loopback (PELORIN_LOOPBACK_ONLY)"}});
        return;
      }
    }
    // A URL libcurl cannot read waits with the others of its kind and fails when it starts.
    if (origin) transfer->hostKey = hostKeyOf(*origin);
    const std::string key = transfer->hostKey;
    hosts[key].waiting.push_back(std::move(transfer));
    updateReady(key);
  }

  // Puts the host's oldest waiting request in `ready` when the host has a connection to spare.
  void updateReady(const std::string& key) {
    auto found = hosts.find(key);
    if (found == hosts.end()) return;
    Host& host = found->second;
    if (host.readyAt) ready.erase(*host.readyAt);
    host.readyAt.reset();
    if (!host.waiting.empty() && host.open < kMostConnectionsPerHost) {
      host.readyAt = host.waiting.front()->serial;
      ready.emplace(*host.readyAt, key);
    } else if (host.waiting.empty() && host.open == 0) {
      hosts.erase(found);
    }
  }

  // Starts waiting requests, oldest first, while connections are to spare.
  void startWaiting() {
    while (active.size() < kMostConnections && !ready.empty()) {
      const std::string key = ready.begin()->second;
      Host& host = hosts[key];
      std::unique_ptr<Transfer> transfer = std::move(host.waiting.front());
      host.waiting.pop_front();
      if (start(std::move(transfer))) ++host.open;
      updateReady(key);
    }
  }

  // Hands the request to libcurl; false when it could not (it is then answered).
  bool start(std::unique_ptr<Transfer> transfer) {
    CURL* handle = nullptr;
    if (spareHandles.empty()) {
      handle = curl_easy_init();
    } else {
      handle = spareHandles.back();
      spareHandles.pop_back();
    }
    if (!transfer->prepare(handle) || curl_multi_add_handle(multi, transfer->easy) != CURLM_OK) {
      deliver(std::move(transfer), HttpResult{std::nullopt, TransportError{TransportError::Kind::Other, -1, "cannot start"}});
      return false;
    }
    CURL* easy = transfer->easy;
    // The idle clock starts now that the request has its connection, not when it was sent:
    // a wait behind slow answers is no silence of its own.
    transfer->lastActivity = SteadyClock::now();
    active.emplace(easy, std::move(transfer));
    return true;
  }

  // A transfer no longer counts at its host: its connection is free for a redirected request
  // waiting there inside libcurl, the oldest first, or else for the host's next request.
  void release(Transfer& transfer) {
    auto found = hosts.find(transfer.hostKey);
    if (found == hosts.end()) return;
    Host& host = found->second;
    std::erase(host.redirected, &transfer);
    --host.open;
    if (!host.redirected.empty() && host.open - host.redirected.size() < kMostConnectionsPerHost) {
      // libcurl hands it the connection now: its clock starts, as a queued request's does.
      stopWaiting(*host.redirected.front());
      host.redirected.pop_front();
    }
    updateReady(transfer.hostKey);
  }

  static void stopWaiting(Transfer& transfer) {
    transfer.awaitingConnection = false;
    transfer.lastActivity = SteadyClock::now();
  }

  // Counts each request libcurl followed to another host at that host, not the one it left;
  // one that finds the host's connections all taken waits inside libcurl, with no clock.
  void followRedirects() {
    for (auto& [easy, transfer] : active) {
      Transfer& t = *transfer;
      if (t.redirectedTo && *t.redirectedTo != t.hostKey) {
        const std::string to = *t.redirectedTo;
        release(t);
        t.awaitingConnection = false;
        t.hostKey = to;
        Host& host = hosts[to];
        if (!t.connectedSinceRedirect && host.open - host.redirected.size() >= kMostConnectionsPerHost) {
          t.awaitingConnection = true;
          host.redirected.push_back(&t);
        }
        ++host.open;
        updateReady(to);
      }
      t.redirectedTo.reset();
      if (t.awaitingConnection && t.connectedSinceRedirect) {
        std::erase(hosts[t.hostKey].redirected, &t);
        stopWaiting(t);
      }
    }
  }

  // Takes the handle of a finished transfer for a later one; a few are kept.
  void recycle(Transfer& transfer) {
    if (spareHandles.size() >= 8) return;  // the transfer cleans it up
    curl_easy_reset(transfer.easy);
    spareHandles.push_back(transfer.easy);
    transfer.easy = nullptr;
  }

  // Ends the transfers that have been idle past their timeout.
  void expireIdle() {
    const auto now = SteadyClock::now();
    std::vector<CURL*> idle;
    for (const auto& [easy, transfer] : active) {
      if (transfer->request.timeout > 0 && !transfer->awaitingConnection && now - transfer->lastActivity >= transfer->idleLimit()) {
        idle.push_back(easy);
      }
    }
    for (CURL* easy : idle) {
      active[easy]->idleTimedOut = true;
      finish(easy, CURLE_OPERATION_TIMEDOUT);
    }
  }

  // How long the worker may sleep: until the first idle deadline, a second at most.
  int pollMilliseconds() const {
    const auto now = SteadyClock::now();
    std::chrono::duration<double> wait = std::chrono::seconds(1);
    for (const auto& [easy, transfer] : active) {
      if (transfer->request.timeout > 0 && !transfer->awaitingConnection) {
        wait = std::min<std::chrono::duration<double>>(wait, transfer->lastActivity + transfer->idleLimit() - now);
      }
    }
    return std::max(1, static_cast<int>(std::ceil(wait.count() * 1000)));
  }

  void finish(CURL* easy, CURLcode code) {
    auto it = active.find(easy);
    if (it == active.end()) return;
    std::unique_ptr<Transfer> transfer = std::move(it->second);
    active.erase(it);
    curl_multi_remove_handle(multi, easy);

    HttpResult result;
    if (transfer->redirectRefused) {
      // Nothing of the redirect is handed on: the request failed where it was sent.
      result.error = TransportError{TransportError::Kind::RedirectRefused, -1, "redirect to another origin refused"};
    } else if (transfer->tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
      result.error = TransportError{TransportError::Kind::TooLarge, -1103, "response body too large"};
    } else {
      long status = 0;
      curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
      if (transfer->sawStatus && status > 0) {
        transfer->response.status = static_cast<int>(status);
        result.response = std::move(transfer->response);
      }
      if (transfer->idleTimedOut) {
        result.error = TransportError{TransportError::Kind::TimedOut, -1001, "The request timed out."};
      } else if (code != CURLE_OK) {
        result.error = transportError(code, transfer->errorBuffer);
      }
    }
    recycle(*transfer);
    // The connection is free for the host's next request (or, idle, for another host's).
    release(*transfer);
    deliver(std::move(transfer), std::move(result));
  }

  void run() {
    for (;;) {
      std::deque<std::unique_ptr<Transfer>> fresh;
      {
        std::lock_guard lock(mutex);
        if (stopping) break;
        fresh.swap(incoming);
      }
      for (auto& t : fresh) admit(std::move(t));
      startWaiting();

      int running = 0;
      curl_multi_perform(multi, &running);
      followRedirects();
      int left = 0;
      while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
        if (message->msg == CURLMSG_DONE) finish(message->easy_handle, message->data.result);
      }
      expireIdle();
      startWaiting();
      curl_multi_poll(multi, nullptr, 0, pollMilliseconds(), nullptr);
    }
    for (auto& [easy, transfer] : active) curl_multi_remove_handle(multi, easy);
    active.clear();  // unanswered requests at shutdown are dropped with the session
    ready.clear();
    hosts.clear();
  }

  void enqueue(HttpRequest request, Completion completion, bool onMainQueue) {
    auto transfer = std::make_unique<Transfer>();
    // The phone answers at once when it knows it has no network.
    transfer->offline = Reachability::forInternetConnection()->currentStatus() == NetworkStatus::NotReachable;
    transfer->request = std::move(request);
    transfer->completion = std::move(completion);
    transfer->onMainQueue = onMainQueue;
    {
      // Named without a user's password or the query, which may carry what the log must not show.
      std::string url = transfer->request.url.substr(0, transfer->request.url.find_first_of("?#"));
      if (const auto host = url.find("://"); host != std::string::npos) {
        const auto at = url.find('@', host + 3);
        if (at != std::string::npos && at < url.find('/', host + 3)) url.erase(host + 3, at + 1 - (host + 3));
      }
      std::lock_guard lock(outMutex);
      transfer->serial = nextSerial++;
      out.emplace(transfer->serial, transfer->request.method + " " + url);
    }
    {
      std::lock_guard lock(mutex);
      incoming.push_back(std::move(transfer));
    }
    curl_multi_wakeup(multi);
  }
};

HttpSession& HttpSession::shared() {
  static HttpSession session;
  return session;
}

HttpSession::HttpSession() : impl_(new Impl) {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  impl_->multi = curl_multi_init();
  // The session's own queue keeps to these; libcurl's hold too where a redirect takes a
  // request to another host, and its cache of idle connections stays within the total.
  curl_multi_setopt(impl_->multi, CURLMOPT_MAX_HOST_CONNECTIONS, static_cast<long>(kMostConnectionsPerHost));
  curl_multi_setopt(impl_->multi, CURLMOPT_MAX_TOTAL_CONNECTIONS, static_cast<long>(kMostConnections));
  curl_multi_setopt(impl_->multi, CURLMOPT_MAXCONNECTS, static_cast<long>(kMostConnections));
  impl_->worker = std::thread([impl = impl_] { impl->run(); });
}

HttpSession::~HttpSession() {
  {
    std::lock_guard lock(impl_->mutex);
    impl_->stopping = true;
  }
  curl_multi_wakeup(impl_->multi);
  if (impl_->worker.joinable()) impl_->worker.join();
  impl_->incoming.clear();
  for (CURL* handle : impl_->spareHandles) curl_easy_cleanup(handle);
  curl_multi_cleanup(impl_->multi);
  delete impl_;
}

void HttpSession::dataTask(HttpRequest request, Completion completion) {
  impl_->enqueue(std::move(request), std::move(completion), false);
}

void HttpSession::send(HttpRequest request, Completion completion) {
  impl_->enqueue(std::move(request), std::move(completion), true);
}

std::size_t HttpSession::inFlight() const {
  std::lock_guard lock(impl_->outMutex);
  return impl_->out.size();
}

std::vector<std::string> HttpSession::requestsInFlight() const {
  std::lock_guard lock(impl_->outMutex);
  std::vector<std::string> names;
  for (const auto& [serial, name] : impl_->out) names.push_back(name);
  return names;
}

}  // namespace net
