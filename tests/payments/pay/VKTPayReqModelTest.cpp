/*
 * Checks how the pay request model reads its fields from JSON. Identifiers come out as text
 * whether they were sent as strings or numbers, and a missing or null field gives no value. The
 * timestamp is taken only when it fits in 32 unsigned bits.
 */
#include "payments/pay/VKTPayReqModel.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace {

using nlohmann::json;
using Text = std::optional<std::string>;

TEST(VKTPayReqModelTest, PassesIdentifiersThroughAsText) {
  const VKTPayReqModel full(json::parse(R"({"appid": "wx01", "partnerid": 1900000109, "prepayid": "wx2017",
    "noncestr": "0123456789", "package": "Sign=WXPay", "timestamp": 1500000000, "sign": "C380BEC2"})"));
  EXPECT_EQ(full.appId, "wx01");
  // The numeric partnerid 1900000109 comes out as its decimal text.
  EXPECT_EQ(full.partnerId, "1900000109");
  EXPECT_EQ(full.prepayId, "wx2017");
  EXPECT_EQ(full.nonce, "0123456789");  // leading zero and all ten digits kept
  EXPECT_EQ(full.package, "Sign=WXPay");
  EXPECT_EQ(full.timeStamp, 1500000000u);
  EXPECT_EQ(full.sign, "C380BEC2");

  // Each case holds one field and every other field is absent, so the other texts are nullopt and
  // the timestamp is 0. Out of range or unreadable timestamps such as 4294967296, -1, "15x" and
  // null also give 0.
  const struct {
    const char* field;  // one field of the "WeiXin" object, as JSON
    Text partnerId;
    Text nonce;
    std::uint32_t timeStamp;
  } cases[] = {
      {R"({"partnerid": "1900000109"})", "1900000109", std::nullopt, 0},
      {R"({"partnerid": 98765432101})", "98765432101", std::nullopt, 0},  // wider than 32 bits
      {R"({"partnerid": null})", std::nullopt, std::nullopt, 0},
      {R"({"noncestr": "abcXYZ"})", std::nullopt, "abcXYZ", 0},
      {R"({"noncestr": "123456789012"})", std::nullopt, "123456789012", 0},
      {R"({"timestamp": "1500000000"})", std::nullopt, std::nullopt, 1500000000u},
      {R"({"timestamp": 4294967295})", std::nullopt, std::nullopt, 4294967295u},
      {R"({"timestamp": 4294967296})", std::nullopt, std::nullopt, 0},
      {R"({"timestamp": -1})", std::nullopt, std::nullopt, 0},
      {R"({"timestamp": "15x"})", std::nullopt, std::nullopt, 0},
      {R"({"timestamp": null})", std::nullopt, std::nullopt, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    const VKTPayReqModel request(json::parse(c.field));
    EXPECT_EQ(request.partnerId, c.partnerId);
    EXPECT_EQ(request.nonce, c.nonce);
    EXPECT_EQ(request.timeStamp, c.timeStamp);
    EXPECT_EQ(request.appId, std::nullopt);
    EXPECT_EQ(request.sign, std::nullopt);
  }
}

}  // namespace
