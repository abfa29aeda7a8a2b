/*
 * Records each call to an entry point under one mutex and answers its callback with the result
 * scripted for that entry. The three process methods log the entry and URL in `calls_`, and
 * `payOrder` logs the order string and scheme in `orders_`. Each then goes through `answer`, which
 * copies the script while holding the lock and runs the callback after releasing it, so a callback
 * may call back into the service without blocking on the mutex. `reset` drops the scripts and both
 * logs.
 */
#include "platform/sdk/AlipayService.h"

#include <thread>

namespace sdk {

AlipayService& AlipayService::defaultService() {
  // A function-local static, built once on first use; C++ makes that first construction
  // thread-safe.
  static AlipayService instance;
  return instance;
}

void AlipayService::processPaymentResult(const std::string& url, AlipayCallback callback) {
  process(Entry::paymentResult, url, callback);
}

void AlipayService::processAuthV2Result(const std::string& url, AlipayCallback callback) {
  process(Entry::authV2Result, url, callback);
}

void AlipayService::processAuthResult(const std::string& url, AlipayCallback callback) {
  process(Entry::authResult, url, callback);
}

void AlipayService::payOrder(const std::string& orderString, const std::string& scheme, AlipayCallback callback) {
  {
    std::lock_guard lock(mutex_);
    // Recorded before answering, so a callback already sees its own order in `orders()`.
    orders_.push_back({orderString, scheme});
  }
  answer(Entry::payOrder, callback);
}

void AlipayService::process(Entry entry, const std::string& url, const AlipayCallback& callback) {
  {
    std::lock_guard lock(mutex_);
    calls_.push_back({entry, url});
  }
  answer(entry, callback);
}

void AlipayService::answer(Entry entry, const AlipayCallback& callback) {
  Script script;
  {
    std::lock_guard lock(mutex_);
    // An entry never scripted keeps the default `Script`, whose empty result means no callback at
    // all.
    if (auto it = scripts_.find(entry); it != scripts_.end()) script = it->second;
  }
  if (!script.result || !callback) return;
  if (script.thread == CallbackThread::calling) {
    callback(*script.result);
    return;
  }
  // The real service answers on a thread of its own; joining keeps tests deterministic.
  std::thread worker([&] { callback(*script.result); });
  // Joined before returning, so the lambda's reference captures of `script` and `callback` are
  // still alive while it runs.
  worker.join();
}

void AlipayService::scriptResult(Entry entry, std::optional<AlipayResult> result, CallbackThread thread) {
  std::lock_guard lock(mutex_);
  // Replaces any earlier script for this entry.
  scripts_[entry] = Script{std::move(result), thread};
}

std::vector<AlipayService::Order> AlipayService::orders() const {
  std::lock_guard lock(mutex_);
  // Returns a copy taken under the lock, so callers never touch `orders_` itself.
  return orders_;
}

std::vector<AlipayService::Call> AlipayService::calls() const {
  std::lock_guard lock(mutex_);
  return calls_;
}

void AlipayService::reset() {
  std::lock_guard lock(mutex_);
  scripts_.clear();
  calls_.clear();
  orders_.clear();
}

}  // namespace sdk
