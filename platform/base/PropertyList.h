#pragma once
// PropertyList: the XML property-list reader for the app's bundle resources. It reads
// dict, array, string, integer, real, true, false, data (base64) and date (ISO 8601, UTC);
// dicts and arrays nested deeper than base::kMaxNesting make a document malformed.
//
//   std::string error;
//   auto table = base::PropertyList::readFile(dir / "JSAPI.plist", &error);
//   if (table && table->isDict()) if (auto* v = table->find("share")) v->intValue();

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace base {

class PlistValue {
 public:
  using Dict = std::map<std::string, PlistValue>;
  using Array = std::vector<PlistValue>;
  using Data = std::vector<std::uint8_t>;
  struct Date {
    double seconds = 0;  // since 1970-01-01 00:00 UTC
    bool operator==(const Date&) const = default;
  };
  using Storage = std::variant<std::string, std::int64_t, double, bool, Data, Date, Array, Dict>;

  PlistValue() : value_(std::string()) {}
  PlistValue(Storage value) : value_(std::move(value)) {}

  bool isString() const { return std::holds_alternative<std::string>(value_); }
  bool isInteger() const { return std::holds_alternative<std::int64_t>(value_); }
  bool isReal() const { return std::holds_alternative<double>(value_); }
  bool isBool() const { return std::holds_alternative<bool>(value_); }
  bool isData() const { return std::holds_alternative<Data>(value_); }
  bool isDate() const { return std::holds_alternative<Date>(value_); }
  bool isArray() const { return std::holds_alternative<Array>(value_); }
  bool isDict() const { return std::holds_alternative<Dict>(value_); }

  // nullptr when the value is of another kind.
  const std::string* string() const { return std::get_if<std::string>(&value_); }
  const Data* data() const { return std::get_if<Data>(&value_); }
  const Array* array() const { return std::get_if<Array>(&value_); }
  const Dict* dict() const { return std::get_if<Dict>(&value_); }
  // A dictionary's entry; nullptr when absent or when this is no dictionary.
  const PlistValue* find(const std::string& key) const;

  // As the phone reads a value as a number: integers and reals (truncated), true as 1,
  // and the leading number of a text; 0 for anything else.
  std::int64_t integerValue() const;
  std::int32_t intValue() const;
  double doubleValue() const;

  const Storage& storage() const { return value_; }
  bool operator==(const PlistValue& other) const { return value_ == other.value_; }

 private:
  Storage value_;
};

class PropertyList {
 public:
  // nullopt for text that is not a well-formed XML property list; `error` tells why.
  static std::optional<PlistValue> parse(std::string_view xml, std::string* error = nullptr);
  // nullopt as well when the file cannot be read.
  static std::optional<PlistValue> readFile(const std::filesystem::path& file, std::string* error = nullptr);
};

}  // namespace base
