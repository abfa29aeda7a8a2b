/*
 * Tests BaseModel's lenient converters, which turn a possibly missing JSON value into numbers,
 * text, arrays, dictionaries, text lists and dates. field looks a key up and returns a pointer
 * that is null when the key is absent or the document is not an object. Every toX takes that
 * pointer, so a record's constructor pairs field with one converter per member, as ShopRecord
 * does. The tables fix each converter's result for every JSON kind, including numbers too big for
 * the target type, nulls and strings that only look numeric.
 */
#include "core/model/BaseModel.h"

#include <gtest/gtest.h>

#include <limits>
#include <nlohmann/json.hpp>

namespace {

using nlohmann::json;

// A record shaped like the collected-store record: JSON keys differ from field names.
struct ShopRecord : BaseModel {
  // Each member reads its own key through field, so a missing key reaches the converter as a null
  // pointer and leaves that converter's empty result.
  explicit ShopRecord(const json& dic)
      : shopName(toString(field(dic, "shopName"))),
        ratio(toInt(field(dic, "ratio"))),
        discount(toFloat(field(dic, "discount"))),
        business(toArray(field(dic, "mainList"))) {}
  std::string shopName;
  int ratio = 0;
  float discount = 0;
  JsonPtr business;
};

TEST(BaseModelTest, ConvertsEveryKindOfValue) {
  const json doc = json::parse(R"({
    "int": 12, "neg": -7, "float": 12.5, "whole": 3.0, "big": 4294967298, "yes": true, "no": false,
    "digits": "12", "text": "abc", "null": null, "array": [1, "a"], "object": {"k": 1}
  })");
  struct Row {
    const char* key;  // "absent" is not in the document
    std::int32_t asInt;
    std::int64_t asLong;
    double asDouble;
    const char* asString;
    const char* array;       // JSON text of toArray, or "" for nothing
    const char* dictionary;  // JSON text of toDictionary, or "" for nothing
  };
  // Strings are never parsed as numbers, so "digits" reads as 0 but as the text "12". Booleans
  // read as 1 and 0. Fractions truncate for the integer converters, so 12.5 gives 12. Null gives
  // an empty array but no dictionary.
  const Row rows[] = {
      {"int", 12, 12, 12, "12", "", ""},
      {"neg", -7, -7, -7, "-7", "", ""},
      {"float", 12, 12, 12.5, "12.5", "", ""},
      {"whole", 3, 3, 3, "3", "", ""},
      {"big", 0, 4294967298, 4294967298.0, "4294967298", "", ""},  // no int holds it
      {"yes", 1, 1, 1, "1", "", ""},
      {"no", 0, 0, 0, "0", "", ""},
      {"digits", 0, 0, 0, "12", "", ""},
      {"text", 0, 0, 0, "abc", "", ""},
      {"null", 0, 0, 0, "", "[]", ""},
      {"absent", 0, 0, 0, "", "", ""},
      {"array", 0, 0, 0, R"([1,"a"])", R"([1,"a"])", ""},
      {"object", 0, 0, 0, R"({"k":1})", "", R"({"k":1})"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.key);
    const json* value = BaseModel::field(doc, row.key);
    EXPECT_EQ(BaseModel::toInt(value), row.asInt);
    EXPECT_EQ(BaseModel::toLong(value), row.asLong);
    EXPECT_EQ(BaseModel::toDouble(value), row.asDouble);
    // toFloat must equal the double result narrowed to float, so 12.5 must come back as 12.5f.
    EXPECT_EQ(BaseModel::toFloat(value), static_cast<float>(row.asDouble));
    EXPECT_EQ(BaseModel::toString(value), row.asString);
    auto array = BaseModel::toArray(value);
    EXPECT_EQ(array ? array->dump() : "", row.array);
    auto dictionary = BaseModel::toDictionary(value);
    EXPECT_EQ(dictionary ? dictionary->dump() : "", row.dictionary);
  }
  // toNumber keeps a number as the same JSON number and gives JSON 0 for numeric-looking text.
  EXPECT_EQ(BaseModel::toNumber(BaseModel::field(doc, "float")), json(12.5));
  EXPECT_EQ(BaseModel::toNumber(BaseModel::field(doc, "digits")), json(0));
  // A document that is not an object yields no field, without throwing.
  EXPECT_EQ(BaseModel::field(json::array({1}), "int"), nullptr);
}

// Integer converters give 0, not a clamped or wrapped value, for numbers outside the target type,
// including infinities and NaN. In range they truncate toward zero, so -2.9 gives -2. Example:
// 2147483648 is one past int32, so toInt gives 0 while toLong keeps it; 9223372036854775808 is
// past int64 and gives 0 for both.
TEST(BaseModelTest, NumbersTheFieldCannotHoldReadAsZero) {
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    json value;
    std::int32_t asInt;
    std::int64_t asLong;
  } rows[] = {
      {json::parse("1e20"), 0, 0},
      {json::parse("-1e20"), 0, 0},
      {json::parse("1e300"), 0, 0},
      {json(inf), 0, 0},
      {json(-inf), 0, 0},
      {json(std::numeric_limits<double>::quiet_NaN()), 0, 0},
      {json::parse("-1"), -1, -1},
      {json::parse("-2.9"), -2, -2},
      {json::parse("2147483647"), 2147483647, 2147483647},
      {json::parse("2147483647.9"), 2147483647, 2147483647},
      {json::parse("2147483648"), 0, 2147483648},
      {json::parse("2147483648.0"), 0, 2147483648},
      {json::parse("-2147483648"), -2147483648, -2147483648},
      {json::parse("-2147483649"), 0, -2147483649},
      {json::parse("4294967298"), 0, 4294967298},
      {json::parse("9223372036854775807"), 0, 9223372036854775807},
      {json::parse("9223372036854775808"), 0, 0},
      {json::parse("18446744073709551615"), 0, 0},
      {json::parse("9.3e18"), 0, 0},
      {json::parse("-9223372036854775808.0"), 0, std::numeric_limits<std::int64_t>::min()},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.value.dump());
    EXPECT_EQ(BaseModel::toInt(&row.value), row.asInt);
    EXPECT_EQ(BaseModel::toLong(&row.value), row.asLong);
  }
  // A record reads such a number as it reads a text in its place.
  ShopRecord huge(json::parse(R"({"ratio": 1e20})"));
  EXPECT_EQ(huge.ratio, ShopRecord(json::parse(R"({"ratio": "x"})")).ratio);
}

// Each entry comes out as toString renders it, so null gives "" and true gives "1". Null gives an
// empty list; any other non-array gives no value.
TEST(BaseModelTest, TextArraysTakeEachEntryAsText) {
  const json doc = json::parse(R"({"mixed": ["a", 12, 2.5, null, true], "null": null, "text": "a", "object": {}})");
  using Texts = std::vector<std::string>;
  EXPECT_EQ(BaseModel::toTextArray(BaseModel::field(doc, "mixed")), (Texts{"a", "12", "2.5", "", "1"}));
  EXPECT_EQ(BaseModel::toTextArray(BaseModel::field(doc, "null")), Texts{});
  EXPECT_EQ(BaseModel::toTextArray(BaseModel::field(doc, "text")), std::nullopt);
  EXPECT_EQ(BaseModel::toTextArray(BaseModel::field(doc, "object")), std::nullopt);
  EXPECT_EQ(BaseModel::toTextArray(BaseModel::field(doc, "absent")), std::nullopt);
}

// toDate divides milliseconds by 1000, so 1500 gives 1.5 seconds; zero, negative, text or absent
// values give no date. dateToNumber multiplies back as a double, and gives integer 0 for no date.
TEST(BaseModelTest, ReadsDatesAsMilliseconds) {
  const json doc = json::parse(R"({"t": 1500000000000, "zero": 0, "neg": -5, "text": "1500000000000", "half": 1500})");
  EXPECT_EQ(BaseModel::toDate(BaseModel::field(doc, "t")), 1500000000.0);  // 2017-07-14 02:40:00 UTC
  EXPECT_EQ(BaseModel::toDate(BaseModel::field(doc, "half")), 1.5);
  for (const char* key : {"zero", "neg", "text", "absent"}) {
    EXPECT_FALSE(BaseModel::toDate(BaseModel::field(doc, key))) << key;
  }
  EXPECT_EQ(BaseModel::dateToNumber(1500000000.25), json(1500000000250.0));
  const json absent = BaseModel::dateToNumber(std::nullopt);
  EXPECT_TRUE(absent.is_number_integer());
  EXPECT_EQ(absent, json(0));
}

// The text "5" leaves ratio at 0, the number 12 becomes the text "12", a null list becomes an
// empty array, and unknown keys are ignored. An empty object leaves business a null pointer.
TEST(BaseModelTest, BuildsRecordsFromLooseValues) {
  ShopRecord loose(json::parse(R"({"ratio": "5", "shopName": 12, "mainList": null, "extra": 1})"));
  EXPECT_EQ(loose.ratio, 0);
  EXPECT_EQ(loose.shopName, "12");
  ASSERT_TRUE(loose.business);
  EXPECT_TRUE(loose.business->is_array());
  EXPECT_TRUE(loose.business->empty());

  ShopRecord empty(json::object());
  EXPECT_EQ(empty.shopName, "");
  EXPECT_EQ(empty.ratio, 0);
  EXPECT_EQ(empty.discount, 0);
  EXPECT_FALSE(empty.business);

  ShopRecord full(json::parse(R"({"ratio": 8, "shopName": "小店", "discount": 9.5, "mainList": [{"a": 1}]})"));
  EXPECT_EQ(full.ratio, 8);
  EXPECT_EQ(full.shopName, "小店");
  EXPECT_EQ(full.discount, 9.5f);
  ASSERT_TRUE(full.business);
  EXPECT_EQ(full.business->dump(), R"([{"a":1}])");
}

}  // namespace
