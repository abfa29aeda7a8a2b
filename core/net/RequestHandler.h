#pragma once
// Request singletons: one class per feature, one shared instance, one operation per
// endpoint. Every endpoint reads the same way: say what the caller gets, guard if the
// endpoint guards, send.
//
//   class StoreCollectHandler : public RequestHandler<StoreCollectHandler> {
//    public:
//     void getStoreListWithUserId(int userId, int page, int limit, request::JsonCallback handler) {
//       const request::ListUnder result{"shopList"};
//       if (request::guardUserId(userId, result, handler)) return;
//       request::send(request::Get, "user/shopList", {{"user_id", userId}, {"page", page}, {"limit", limit}},
//                     result, std::move(handler));
//     }
//   };
//   StoreCollectHandler::shared().getStoreListWithUserId(1, 1, 10, [](const nlohmann::json* list, bool ok,
//                                                                     const std::string& message) { ... });
//
// The caller's callback runs on the main queue with (result, success, message): on success
// the result the kind takes from the answer and "连接成功！"; on failure the kind's empty
// result and the client's failure message, after which the client shows its toast.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "core/net/HttpClient.h"

template <class Handler>
class RequestHandler {
 public:
  // Made on first use (thread-safe) and kept for the life of the process.
  static Handler& shared() {
    static Handler* instance = new Handler();
    return *instance;
  }
};

namespace request {

enum Method { Get, Post };

// (result, success, message). The result is valid during the call; nullptr is nothing.
using JsonCallback = std::function<void(const nlohmann::json* result, bool success, const std::string& message)>;
using IntCallback = std::function<void(int result, bool success, const std::string& message)>;
template <class Record>
using RecordsCallback =
    std::function<void(std::vector<std::shared_ptr<Record>> result, bool success, const std::string& message)>;
// (success, message); message is nullopt where an endpoint passes none.
using DoneCallback = std::function<void(bool success, const std::optional<std::string>& message)>;

// What the caller gets. Each kind knows its result on success and its empty result.

// The whole answer object; an empty object on failure (nothing after a 204).
struct WholeAnswer {
  using Callback = JsonCallback;
  void succeed(const Callback& callback, const nlohmann::json* answer, const std::string& message) const;
  void fail(const Callback& callback, const std::string& message) const;
};

// The value under `key`, whatever its type (nothing when missing); an empty array on failure.
struct ListUnder {
  using Callback = JsonCallback;
  std::string key;
  void succeed(const Callback& callback, const nlohmann::json* answer, const std::string& message) const;
  void fail(const Callback& callback, const std::string& message) const;
};

// The value under `key` (nothing when missing); nothing on failure.
struct ValueUnder {
  using Callback = JsonCallback;
  std::string key;
  void succeed(const Callback& callback, const nlohmann::json* answer, const std::string& message) const;
  void fail(const Callback& callback, const std::string& message) const;
};

// The int value under `key` (a text's leading digits, 0 when missing); 0 on failure.
struct IntUnder {
  using Callback = IntCallback;
  std::string key;
  void succeed(const Callback& callback, const nlohmann::json* answer, const std::string& message) const;
  void fail(const Callback& callback, const std::string& message) const;
};

// The array under `key`; nothing when it is missing, null or no array; an empty array on
// failure.
struct ArrayUnder {
  using Callback = JsonCallback;
  std::string key;
  void succeed(const Callback& callback, const nlohmann::json* answer, const std::string& message) const;
  void fail(const Callback& callback, const std::string& message) const;
};

// Success only; `passMessage` false hands nullopt on success.
struct SuccessOnly {
  using Callback = DoneCallback;
  bool passMessage = true;
  void succeed(const Callback& callback, const nlohmann::json* answer, const std::string& message) const;
  void fail(const Callback& callback, const std::string& message) const;
};

namespace detail {
// Writes an answer to the log, its secret fields masked: its first 4 KiB, as the mask shows a line.
void logAnswer(const nlohmann::json* answer);
// Calls `each` with every object of the array under `key`.
void forEachObjectUnder(const nlohmann::json* answer, const std::string& key,
                        const std::function<void(const nlohmann::json&)>& each);
// Calls `each` with every object of `list` when it is an array.
void forEachObject(const nlohmann::json* list, const std::function<void(const nlohmann::json&)>& each);
}  // namespace detail

// `kind`, with the answer written to the log before the caller hears of it.
template <class Kind>
struct Logged {
  using Callback = typename Kind::Callback;
  Kind kind;
  void succeed(const Callback& callback, const nlohmann::json* answer, const std::string& message) const {
    detail::logAnswer(answer);
    kind.succeed(callback, answer, message);
  }
  void fail(const Callback& callback, const std::string& message) const { kind.fail(callback, message); }
};

// Records built with `Record(const nlohmann::json& dic)` from every object of a list result
// (nothing, or no array, gives none), for a screen that turns a page into its rows.
template <class Record>
std::vector<std::shared_ptr<Record>> recordsOf(const nlohmann::json* list) {
  std::vector<std::shared_ptr<Record>> records;
  detail::forEachObject(list, [&](const nlohmann::json& dic) { records.push_back(std::make_shared<Record>(dic)); });
  return records;
}

// Records built with `Record(const nlohmann::json& dic)` from the array under `key`; an
// empty array on failure. Elements that are not objects are skipped.
template <class Record>
struct RecordsUnder {
  using Callback = RecordsCallback<Record>;
  std::string key;
  void succeed(const Callback& callback, const nlohmann::json* answer, const std::string& message) const {
    std::vector<std::shared_ptr<Record>> records;
    detail::forEachObjectUnder(answer, key, [&](const nlohmann::json& dic) { records.push_back(std::make_shared<Record>(dic)); });
    callback(std::move(records), true, message);
  }
  void fail(const Callback& callback, const std::string& message) const { callback({}, false, message); }
};

// Builds a client, sends one form request to `path` and answers `callback` through `kind`.
template <class Kind>
void send(Method method, const std::string& path, const HttpClient::Params& params, Kind kind,
          typename Kind::Callback callback) {
  auto client = std::make_shared<HttpClient>();
  client->setRequestContentType(HttpClient::kForm);
  auto shared = std::make_shared<typename Kind::Callback>(std::move(callback));
  client->setFinishCallbackHandler([kind, shared](const nlohmann::json* answer, const std::string&, const std::string& message) {
    kind.succeed(*shared, answer, message);
  });
  client->setErrorCallbackHandler([kind, shared](const std::string&, const std::string& message) { kind.fail(*shared, message); });
  if (method == Get) {
    client->get(path, params);
  } else {
    client->post(path, params);
  }
}

// Answers at once, synchronously, with the kind's empty result, NO and `message`; sends nothing.
template <class Kind>
void failNow(const Kind& kind, const typename Kind::Callback& callback, const std::string& message) {
  kind.fail(callback, message);
}

// The user-scoped guard: user id 0 answers at once with (empty, NO, "尚未登录"). Returns
// whether it answered.
inline constexpr const char* kNotLoggedIn = "尚未登录";
template <class Kind>
bool guardUserId(int userId, const Kind& kind, const typename Kind::Callback& callback) {
  if (userId != 0) return false;
  failNow(kind, callback, kNotLoggedIn);
  return true;
}

}  // namespace request
