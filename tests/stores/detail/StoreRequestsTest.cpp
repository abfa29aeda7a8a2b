/*
 * Checks how the store detail model reads JSON, and tests the four store requests made through
 * VKTBindCardHandel::shared() against a fake HTTP server. The fixture points the base URL at that
 * server. collect, bind, info and scan each wrap one request in a Call, and whatever the
 * callback's signature, it fills one Seen record. run() starts the call, checks that the callback
 * has not fired yet, then pumps the test queue until it has. The tests compare what was sent, what
 * the caller saw on success and on each kind of failure, and what reached the log.
 */
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>

#include "core/app/AppKeys.h"
#include "stores/detail/VKTBindCardHandel.h"
#include "stores/detail/VKTShopInfoModel.h"
#include "tests/support/FakeHttpServer.h"
#include "tests/support/RequestChecks.h"
#include "tests/support/TestEnvironment.h"

namespace {

using nlohmann::json;
using testsupport::FakeAnswer;
using Texts = std::vector<std::string>;

// With every key present, each one lands in its own field. "business" mixes a string and a number
// and comes back as two texts, so array items are turned into text one by one.
TEST(VKTShopInfoModelTest, ReadsEveryKeyThroughItsConverter) {
  const VKTShopInfoModel full(json::parse(R"({
    "id": 12, "shopName": "一号店", "companyName": "公司", "tel": "010-1,010-2", "logo": "l", "cardColor": "#123456",
    "headImg": "h", "cardBgimg": "bg", "shopHours": "9-21", "address": "路1号", "cardNo": "6222 0001",
    "shareNum": 4, "collectionNum": 5, "isOpenCard": 1, "cardId": 77, "isCollection": 1, "status": 2,
    "lon": 116.5, "lat": "39.25", "business": ["咖啡", 3], "area": null, "pointRate": "0.05",
    "shareUrl": "http://s", "paymentType": 3})"));
  EXPECT_EQ(full.shopId, 12);
  EXPECT_EQ(full.shopName, "一号店");
  EXPECT_EQ(full.companyName, "公司");
  EXPECT_EQ(full.tel, "010-1,010-2");
  EXPECT_EQ(full.logo, "l");
  EXPECT_EQ(full.cardColor, "#123456");
  EXPECT_EQ(full.headerImg, "h");
  EXPECT_EQ(full.cardBgImg, "bg");
  EXPECT_EQ(full.shopHours, "9-21");
  EXPECT_EQ(full.address, "路1号");
  EXPECT_EQ(full.cardNostring, "6222 0001");
  EXPECT_EQ(full.shareNum, 4);
  EXPECT_EQ(full.collectionNum, 5);
  EXPECT_EQ(full.isOpenCard, 1);
  EXPECT_EQ(full.cardId, 77);
  EXPECT_EQ(full.isCollection, 1);
  EXPECT_EQ(full.status, 2);
  EXPECT_FLOAT_EQ(full.lon, 116.5f);
  EXPECT_FLOAT_EQ(full.lat, 39.25f);  // a coordinate written as text still counts
  EXPECT_EQ(full.business, (Texts{"咖啡", "3"}));
  // A null array reads as an empty list, while an absent one, as with business below, stays
  // nullopt.
  EXPECT_EQ(full.area, Texts{});
  EXPECT_EQ(full.pointRate, "0.05");
  EXPECT_EQ(full.shareUrl, "http://s");
  EXPECT_EQ(full.paymentType, 3);

  // Values of the wrong kind fall back to defaults. Unlike "lat" above, an id or card id written
  // as text gives 0, as do a null "lon" and an array "lat". Absent keys give "" or nullopt.
  const VKTShopInfoModel loose(json::parse(R"({"id": "12", "lon": null, "lat": [1], "cardId": "7"})"));
  EXPECT_EQ(loose.shopId, 0);
  EXPECT_EQ(loose.lon, 0);
  EXPECT_EQ(loose.lat, 0);
  EXPECT_EQ(loose.cardId, 0);
  EXPECT_EQ(loose.cardNostring, "");
  EXPECT_EQ(loose.business, std::nullopt);
}

// What a caller's callback saw, whatever its shape.
struct Seen {
  bool called = false;
  std::string result;  // JSON text or decimal int; "nothing" for no result
  bool success = false;
  // This is optional because the bind callback passes an optional message. The other callbacks
  // pass a plain string, which always sets it.
  std::optional<std::string> message;
};

class StoreRequestsTest : public testsupport::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    settings().setString(keys::kBaseUrl, server_.url("/v1/"));
  }

  using Call = std::function<void(Seen&)>;
  // The collect callback hands back a card id, kept here as decimal text so that every case
  // compares results as strings. s is captured by reference, so the Seen must outlive the queue
  // run, which run() ensures.
  static Call collect(int type, int shopId) {
    return [=](Seen& s) {
      VKTBindCardHandel::shared().loadCollectStoreRequestWithType(type, shopId, [&s](int id, bool ok, const std::string& m) {
        s = {true, std::to_string(id), ok, m};
      });
    };
  }
  // Binding reports no result, so result stays empty on success and on failure alike.
  static Call bind(int cardId, std::string cardNo) {
    return [=](Seen& s) {
      VKTBindCardHandel::shared().loadBindCardRequestWithCardId(
          cardId, cardNo, [&s](bool ok, const std::optional<std::string>& m) { s = {true, "", ok, m}; });
    };
  }
  // Shared by the two JSON endpoints: a null result pointer is recorded as "nothing", anything
  // else as its dump.
  static request::JsonCallback into(Seen& s) {
    return [&s](const json* r, bool ok, const std::string& m) { s = {true, r ? r->dump() : "nothing", ok, m}; };
  }
  static Call info(int shopId) {
    return [=](Seen& s) { VKTBindCardHandel::shared().loadshopInfoRequestWithShopId(shopId, into(s)); };
  }
  static Call scan(std::string content) {
    return [=](Seen& s) { VKTBindCardHandel::shared().loadScanRequestWithContent(content, into(s)); };
  }

  Seen run(const Call& call) {
    Seen seen;
    call(seen);
    EXPECT_FALSE(seen.called);  // never before the answer
    // Pumps the queue until the callback has run, with 10 as the limit. A request that never
    // answers leaves called false, and the tests assert on that.
    queue().runUntil([&] { return seen.called; }, 10);
    return seen;
  }

  testsupport::FakeHttpServer server_;
};

// One row per endpoint. bind sends the card number percent-encoded, with its space as %20 and
// cardNo before cardId. scan encodes the URL's reserved characters and the UTF-8 bytes of its last
// letter. A card id of 0 in the answer still counts as success, with result "0".
TEST_F(StoreRequestsTest, SendsEachEndpointWithItsFields) {
  const struct {
    Call call;
    const char* method;
    const char* path;
    const char* answer;
    const char* sent;  // the query of a GET, the body of a POST
    const char* result;
  } cases[] = {
      {collect(1, 12), "POST", "/v1/user/collect", R"({"cardId":31})", "type=1&shopId=12", "31"},
      {collect(0, 12), "POST", "/v1/user/collect", R"({"cardId":0})", "type=0&shopId=12", "0"},
      {bind(31, "6222 0001"), "POST", "/v1/user/editCard", R"({"x":1})", "cardNo=6222%200001&cardId=31", ""},
      {info(12), "GET", "/v1/shop/info", R"({"id":12})", "id=12", R"({"id":12})"},
      {scan("http://a.b/?s=1&t=二"), "POST", "/v1/common/scan", R"({"action":"showMessage","data":"hi"})",
       "content=http%3A%2F%2Fa.b%2F%3Fs%3D1%26t%3D%E4%BA%8C", R"({"action":"showMessage","data":"hi"})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sent);
    server_.answer(c.method, c.path, {200, {}, c.answer});
    // The server keeps requests from earlier rows, so the count is taken first and expectSentOnce
    // looks only at what this case sent.
    const std::size_t before = server_.requests().size();
    const Seen seen = run(c.call);
    ASSERT_TRUE(seen.called);
    EXPECT_TRUE(seen.success);
    EXPECT_EQ(seen.result, c.result);
    EXPECT_EQ(seen.message, "连接成功！");
    testsupport::expectSentOnce(server_, before, c.method, c.path, c.sent);
  }
}

TEST_F(StoreRequestsTest, CollectReadsTheCardIdLoosely) {
  const std::pair<const char*, int> cases[] = {
      {"{}", 0}, {R"({"cardId":"7"})", 7}, {R"({"cardId":null})", 0}, {R"({"cardId":9.0})", 9}};
  for (const auto& [body, id] : cases) {
    SCOPED_TRACE(body);
    server_.answer("POST", "/v1/user/collect", {200, {}, body});
    const Seen seen = run(collect(1, 12));
    EXPECT_EQ(seen.result, std::to_string(id));
    EXPECT_TRUE(seen.success);
  }
}

// Each failure kind is tried on each endpoint. A 406 passes its Message header on, a body that is
// not JSON gives the load-failed text, and a dropped connection gives the network text. On
// failure, collect still gives 0, bind gives no result, and the JSON endpoints give an empty
// object rather than "nothing".
TEST_F(StoreRequestsTest, FailuresReachEveryCallerWithTheEmptyResult) {
  const struct {
    FakeAnswer answer;
    const char* message;
  } failures[] = {
      {{406, {{"Message", "卡号有误"}}, ""}, "卡号有误"},
      {{200, {}, "not json"}, "加载失败,请重新尝试"},
      {FakeAnswer::dropped(), "网络不给力哟!"},
  };
  const struct {
    Call call;
    const char* method;
    const char* path;
    const char* result;
  } endpoints[] = {
      {collect(1, 12), "POST", "/v1/user/collect", "0"},
      {bind(31, "6222"), "POST", "/v1/user/editCard", ""},
      {info(12), "GET", "/v1/shop/info", "{}"},
      {scan("x"), "POST", "/v1/common/scan", "{}"},
  };
  for (const auto& failure : failures) {
    for (const auto& endpoint : endpoints) {
      SCOPED_TRACE(std::string(endpoint.path) + " " + failure.message);
      server_.answer(endpoint.method, endpoint.path, failure.answer);
      const Seen seen = run(endpoint.call);
      ASSERT_TRUE(seen.called);
      EXPECT_FALSE(seen.success);
      EXPECT_EQ(seen.result, endpoint.result);
      EXPECT_EQ(seen.message, failure.message);
    }
  }
}

TEST_F(StoreRequestsTest, CardNumbersStayOutOfTheLog) {
  // The answer echoes the card number too, so neither the request line nor the logged answer may
  // show it in full.
  server_.answer("POST", "/v1/user/editCard", {200, {}, R"({"cardNo":"62220009"})"});
  run(bind(31, "62220009"));
  for (const auto& line : logLines()) EXPECT_EQ(line.find("62220009"), std::string::npos) << line;
}

}  // namespace
