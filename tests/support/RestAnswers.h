#pragma once
// For fixtures of screens that talk to the REST server through the app's HTTP client: how many
// answers the client has delivered (its log lines tell), and a probe request whose answer comes
// in after every answer taken in before it, since the HTTP worker answers in order.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/net/HttpClient.h"
#include "platform/base/MainQueue.h"

namespace testsupport {

inline std::size_t deliveredRestAnswers(const std::vector<std::string>& logLines) {
  std::size_t n = 0;
  for (const auto& line : logLines) n += line.rfind("response code: ", 0) == 0 || line.rfind("Httperror:", 0) == 0;
  return n;
}

// Sends a GET of "probe" and runs the queue until it is answered; false when it is not within 5 s.
inline bool probeAnswered(base::MainQueue& queue) {
  bool done = false;
  auto probe = std::make_shared<HttpClient>();
  probe->setFinishCallbackHandler([&done](const nlohmann::json*, const std::string&, const std::string&) { done = true; });
  probe->setErrorCallbackHandler([&done](const std::string&, const std::string&) { done = true; });
  probe->get("probe", nlohmann::ordered_json::object());
  return queue.runUntil([&] { return done; }, 5);
}

}  // namespace testsupport
