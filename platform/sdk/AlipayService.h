#pragma once
// The Alipay SDK's handling of the URLs the Alipay app opens us with: each entry point reads
// the URL and hands a result dictionary ({"resultStatus": "9000", ...}) to its callback.
// A stand-in: tests script the result of each entry point and the thread the callback runs on.
//
//   auto& alipay = sdk::AlipayService::defaultService();
//   alipay.scriptResult(sdk::AlipayService::Entry::paymentResult, {{"resultStatus", "9000"}});
//   alipay.processPaymentResult(url, [](const sdk::AlipayResult& r) { ... });
//   alipay.scriptResult(sdk::AlipayService::Entry::payOrder, sdk::AlipayResult{{"resultStatus", "6001"}});
//   alipay.payOrder(orderString, "quoril", [](const sdk::AlipayResult& r) { ... });

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace sdk {

using AlipayResult = std::map<std::string, std::string>;
using AlipayCallback = std::function<void(const AlipayResult& result)>;

class AlipayService {
 public:
  static AlipayService& defaultService();

  // The payment result carried by a "safepay" URL.
  void processPaymentResult(const std::string& url, AlipayCallback callback);
  // The authorisation result, second version ("safepay" URLs).
  void processAuthV2Result(const std::string& url, AlipayCallback callback);
  // The authorisation result ("platformapi" URLs).
  void processAuthResult(const std::string& url, AlipayCallback callback);
  // Starts a payment: the order string (made and signed by the server) goes to the Alipay
  // app, which comes back through the app's URL scheme; the result reaches `callback`.
  void payOrder(const std::string& orderString, const std::string& scheme, AlipayCallback callback);

  // --- Tests ---
  enum class Entry { paymentResult, authV2Result, authResult, payOrder };
  // `calling`: inside the call, on the caller's thread. `other`: on a thread of its own,
  // finished before the call returns.
  enum class CallbackThread { calling, other };
  struct Call {
    Entry entry;
    std::string url;
    bool operator==(const Call&) const = default;
  };
  // Every later call of `entry` calls back with `result`; nullopt: no callback (the default).
  void scriptResult(Entry entry, std::optional<AlipayResult> result, CallbackThread thread = CallbackThread::calling);
  std::vector<Call> calls() const;
  // The payments started, in order.
  struct Order {
    std::string orderString;
    std::string scheme;
    bool operator==(const Order&) const = default;
  };
  std::vector<Order> orders() const;
  void reset();

 private:
  AlipayService() = default;
  void process(Entry entry, const std::string& url, const AlipayCallback& callback);
  void answer(Entry entry, const AlipayCallback& callback);

  struct Script {
    std::optional<AlipayResult> result;
    CallbackThread thread = CallbackThread::calling;
  };
  mutable std::mutex mutex_;
  std::map<Entry, Script> scripts_;
  std::vector<Call> calls_;
  std::vector<Order> orders_;
};

}  // namespace sdk
