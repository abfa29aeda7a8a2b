#pragma once
// Loopback cpp-httplib servers that queue every connection opened at once. The packaged
// cpp-httplib (0.11, a compiled library) listens with a backlog of 5: of many connections
// opened together (a screen of pictures, a start-up) some then wait for their SYN to be sent
// again, a second or more. listen() once more on the bound socket raises its backlog.
//
//   httplib::Server server;
//   const int port = testsupport::bindWithFullBacklog(server, "127.0.0.1");
//   std::thread thread([&] { server.listen_after_bind(); });

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <string>

namespace testsupport {

// As server.bind_to_any_port(host), with a backlog of SOMAXCONN (as the system caps it); the
// port, or -1 when it cannot bind or raise the backlog.
inline int bindWithFullBacklog(httplib::Server& server, const std::string& host) {
  auto listener = std::make_shared<int>(-1);
  server.set_socket_options([listener](int socket) {
    httplib::default_socket_options(socket);
    *listener = socket;  // the last one tried is the one bound
  });
  const int port = server.bind_to_any_port(host);
  if (port < 0 || *listener < 0 || ::listen(*listener, SOMAXCONN) != 0) return -1;
  return port;
}

// A socket listening on 127.0.0.1 at a port the system picks, with a full backlog, for a
// test's own one-request server; -1 when it cannot listen. The port goes to `port`.
inline int listenOnLoopback(int& port) {
  const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
      ::listen(listener, SOMAXCONN) != 0 || ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    if (listener >= 0) ::close(listener);
    return -1;
  }
  port = ntohs(address.sin_port);
  return listener;
}

}  // namespace testsupport
