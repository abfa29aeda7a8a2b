#include "tests/support/FakeHttpServer.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>

#include "platform/base/Text.h"
#include "tests/support/FullBacklog.h"

namespace testsupport {

namespace {

int boundPort(int fd) {
  sockaddr_in address{};
  socklen_t length = sizeof(address);
  if (::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) return -1;
  return ntohs(address.sin_port);
}

int peerPort(int fd) {
  sockaddr_in address{};
  socklen_t length = sizeof(address);
  if (::getpeername(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0 || address.sin_family != AF_INET) return -1;
  return ntohs(address.sin_port);
}

// httplib gives a handler no access to its connection; the socket is found by its two
// ports and shut down, which ends the exchange without a byte of answer.
void shutDownConnection(int localPort, int remotePort) {
  rlimit limit{};
  ::getrlimit(RLIMIT_NOFILE, &limit);
  int maxFd = limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur > 65536 ? 65536 : static_cast<int>(limit.rlim_cur);
  for (int fd = 3; fd < maxFd; ++fd) {
    if (boundPort(fd) == localPort && peerPort(fd) == remotePort) {
      ::shutdown(fd, SHUT_RDWR);
      return;
    }
  }
}

}  // namespace

std::optional<std::string> RecordedRequest::header(const std::string& name) const {
  for (const auto& [key, value] : headers) {
    if (base::text::equalsIgnoringCase(key, name)) return value;
  }
  return std::nullopt;
}

struct FakeHttpServer::Impl {
  httplib::Server server;
  std::thread thread;
  mutable std::mutex mutex;
  mutable std::condition_variable changed;
  using Key = std::pair<std::string, std::string>;
  struct Script {
    // Shared with the requests they answer, so a large body is never copied a request.
    std::vector<std::shared_ptr<const FakeAnswer>> answers;
    std::size_t next = 0;
  };
  std::map<Key, Script> scripts;
  std::vector<RecordedRequest> requests;
  // Held requests per method and path, oldest first, by ticket; released tickets go.
  std::map<Key, std::vector<std::uint64_t>> held;
  std::uint64_t nextTicket = 0;
  std::size_t heldCount = 0;
  bool stopping = false;

  // Blocks until the test releases this request's turn (or the server stops).
  void waitForRelease(const Key& key) {
    std::unique_lock lock(mutex);
    const std::uint64_t ticket = nextTicket++;
    held[key].push_back(ticket);
    ++heldCount;
    changed.notify_all();
    changed.wait(lock, [&] {
      const auto& queue = held[key];
      return stopping || std::find(queue.begin(), queue.end(), ticket) == queue.end();
    });
    std::erase(held[key], ticket);
    --heldCount;
  }

  void handle(const httplib::Request& request, httplib::Response& response, std::string body) {
    RecordedRequest record;
    record.method = request.method;
    record.target = request.target;
    std::size_t question = request.target.find('?');
    record.path = request.target.substr(0, question);
    if (question != std::string::npos) record.query = request.target.substr(question + 1);
    for (const auto& [key, value] : request.headers) {
      // httplib adds these of its own; they were not sent.
      if (key == "REMOTE_ADDR" || key == "REMOTE_PORT" || key == "LOCAL_ADDR" || key == "LOCAL_PORT") continue;
      record.headers.emplace_back(key, value);
    }
    record.body = std::move(body);

    std::shared_ptr<const FakeAnswer> answer;
    const Key key{record.method, record.path};
    {
      std::lock_guard lock(mutex);
      auto it = scripts.find(key);
      if (it != scripts.end() && !it->second.answers.empty()) {
        auto& script = it->second;
        answer = script.answers[std::min(script.next, script.answers.size() - 1)];
        ++script.next;
      }
      requests.push_back(std::move(record));
    }
    changed.notify_all();
    if (answer && answer->hold) waitForRelease(key);

    if (!answer) {
      response.status = 404;
      return;
    }
    if (answer->delay > 0) {
      // Cut short when the server stops, which then need not wait out the delay.
      std::unique_lock lock(mutex);
      changed.wait_for(lock, std::chrono::duration<double>(answer->delay), [this] { return stopping; });
    }
    if (answer->drop) {
      shutDownConnection(request.local_port, request.remote_port);
      return;
    }
    response.status = answer->status;
    std::string contentType = "text/plain";
    for (const auto& [key, value] : answer->headers) {
      if (base::text::equalsIgnoringCase(key, "Content-Type")) {
        contentType = value;
      } else {
        response.headers.emplace(key, value);
      }
    }
    if (!answer->pieces.empty()) {
      // httplib would gzip a text type whole before sending a byte of it.
      if (contentType == "text/plain") contentType = "application/octet-stream";
      response.set_chunked_content_provider(
          contentType, [this, key, pieces = answer->pieces, interval = answer->interval,
                        piecesHeld = answer->piecesHeld](size_t offset, httplib::DataSink& sink) {
            std::size_t index = 0;
            for (std::size_t sent = 0; index < pieces.size() && sent < offset; ++index) sent += pieces[index].size();
            if (index == pieces.size()) {
              sink.done();
              return true;
            }
            if (index > 0 && piecesHeld) {
              waitForRelease(key);
              std::lock_guard lock(mutex);
              if (stopping) return false;
            } else if (index > 0) {
              std::unique_lock lock(mutex);
              if (changed.wait_for(lock, std::chrono::duration<double>(interval), [this] { return stopping; })) return false;
            }
            return sink.write(pieces[index].data(), pieces[index].size());
          });
    } else if (answer->announcedLength) {
      // The first call sends what there is; the next one fails and the connection closes.
      response.set_content_provider(*answer->announcedLength, contentType,
                                    [body = answer->body](size_t offset, size_t, httplib::DataSink& sink) {
                                      if (offset > 0) return false;
                                      sink.write(body.data(), body.size());
                                      return true;
                                    });
    } else if (contentType.starts_with("image/") && contentType != "image/svg+xml" && !answer->body.empty()) {
      // A picture (which httplib never compresses) is sent from the script itself, so that
      // many large ones at once cost no copy each.
      response.set_content_provider(answer->body.size(), contentType,
                                    [answer](size_t offset, size_t length, httplib::DataSink& sink) {
                                      return sink.write(answer->body.data() + offset, length);
                                    });
    } else if (!answer->body.empty()) {
      response.set_content(answer->body, contentType.c_str());
    }
  }
};

FakeHttpServer::FakeHttpServer() : impl_(std::make_unique<Impl>()) {
  httplib::Server::Handler handler = [impl = impl_.get()](const httplib::Request& request,
                                                           httplib::Response& response) {
    impl->handle(request, response, request.body);
  };
  // Bodies are read raw, so a multipart body is recorded as it was sent.
  httplib::Server::HandlerWithContentReader reader = [impl = impl_.get()](const httplib::Request& request,
                                                                          httplib::Response& response,
                                                                          const httplib::ContentReader& read) {
    std::string body;
    auto append = [&body](const char* data, size_t length) {
      body.append(data, length);
      return true;
    };
    if (!request.is_multipart_form_data()) {
      read(append);
    } else {
      // httplib only hands out a multipart body in parts; it is put together again in
      // the usual layout, which is how the app writes it.
      const std::string type = request.get_header_value("Content-Type");
      const std::size_t at = type.find("boundary=");
      const std::string delimiter = "--" + (at == std::string::npos ? std::string() : type.substr(at + 9));
      bool open = false;
      read(
          [&](const httplib::MultipartFormData& part) {
            if (open) body += "\r\n";
            open = true;
            body += delimiter + "\r\nContent-Disposition: form-data; name=\"" + part.name + "\"";
            if (!part.filename.empty()) body += "; filename=\"" + part.filename + "\"";
            body += "\r\n";
            if (!part.content_type.empty()) body += "Content-Type: " + part.content_type + "\r\n";
            body += "\r\n";
            return true;
          },
          append);
      if (open) body += "\r\n" + delimiter + "--\r\n";
    }
    impl->handle(request, response, std::move(body));
  };
  impl_->server.Get(".*", handler);
  impl_->server.Post(".*", reader);
  impl_->server.Put(".*", reader);
  impl_->server.Patch(".*", reader);
  impl_->server.Delete(".*", reader);
  impl_->server.Options(".*", handler);
  // One request per connection: a stop never waits for an idle keep-alive connection.
  impl_->server.set_keep_alive_max_count(1);
  port_ = bindWithFullBacklog(impl_->server, "127.0.0.1");
  if (port_ < 0) {
    // The server would never run: the test fails here instead of waiting for it forever.
    ADD_FAILURE() << "FakeHttpServer: no loopback port to listen on";
    return;
  }
  impl_->thread = std::thread([impl = impl_.get()] { impl->server.listen_after_bind(); });
  while (!impl_->server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

FakeHttpServer::~FakeHttpServer() {
  {
    std::lock_guard lock(impl_->mutex);
    impl_->stopping = true;
  }
  impl_->changed.notify_all();
  impl_->server.stop();
  if (impl_->thread.joinable()) impl_->thread.join();
}

std::string FakeHttpServer::url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void FakeHttpServer::answer(const std::string& method, const std::string& path, FakeAnswer answer) {
  answerInTurn(method, path, {std::move(answer)});
}

void FakeHttpServer::answerInTurn(const std::string& method, const std::string& path,
                                  std::vector<FakeAnswer> answers) {
  std::vector<std::shared_ptr<const FakeAnswer>> shared;
  for (auto& answer : answers) shared.push_back(std::make_shared<const FakeAnswer>(std::move(answer)));
  std::lock_guard lock(impl_->mutex);
  impl_->scripts[{method, path}] = Impl::Script{std::move(shared), 0};
}

std::size_t FakeHttpServer::heldCount() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->heldCount;
}

bool FakeHttpServer::waitForHeld(std::size_t count, double seconds) const {
  std::unique_lock lock(impl_->mutex);
  return impl_->changed.wait_for(lock, std::chrono::duration<double>(seconds),
                                 [&] { return impl_->heldCount >= count; });
}

void FakeHttpServer::release(const std::string& method, const std::string& path) {
  {
    std::lock_guard lock(impl_->mutex);
    auto& queue = impl_->held[{method, path}];
    if (!queue.empty()) queue.erase(queue.begin());
  }
  impl_->changed.notify_all();
}

std::vector<RecordedRequest> FakeHttpServer::requests() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->requests;
}

bool FakeHttpServer::waitForRequests(std::size_t count, double seconds) const {
  std::unique_lock lock(impl_->mutex);
  return impl_->changed.wait_for(lock, std::chrono::duration<double>(seconds),
                                 [&] { return impl_->requests.size() >= count; });
}

int FakeHttpServer::refusedPort() {
  // Bound for the whole test program and never listening: connects are refused, and no
  // other program (a parallel test run) can take the port the way it could once closed.
  static const int port = [] {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) return -1;
    return boundPort(fd);
  }();
  return port;
}

}  // namespace testsupport
