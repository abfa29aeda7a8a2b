#include "platform/base/Json.h"

#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace base {

namespace {

// Builds the tree from the parser's events with the library's public interface, and stops
// the parse (by returning false) at the first value past the bounds. A repeated name keeps
// its last value, as the library's own parse does.
template <class Json>
class BoundedTreeBuilder final : public nlohmann::json_sax<Json> {
 public:
  using number_integer_t = typename Json::number_integer_t;
  using number_unsigned_t = typename Json::number_unsigned_t;
  using number_float_t = typename Json::number_float_t;
  using string_t = typename Json::string_t;
  using binary_t = typename Json::binary_t;

  BoundedTreeBuilder(Json& result, std::size_t most) : root_(result), most_(most) {}

  bool null() override { return count() && add(nullptr); }
  bool boolean(bool value) override { return count() && add(value); }
  bool number_integer(number_integer_t value) override { return count() && add(value); }
  bool number_unsigned(number_unsigned_t value) override { return count() && add(value); }
  bool number_float(number_float_t value, const string_t&) override { return count() && add(value); }
  // Texts and names are copied: the parser reuses its buffer, grown already, for the next one.
  bool string(string_t& value) override { return count() && add(value); }
  // JSON text holds no binary values; only the binary formats send this.
  bool binary(binary_t&) override { return false; }
  bool start_object(std::size_t) override { return count() && open(Json::object()); }
  bool key(string_t& name) override {
    member_ = &(*open_.back())[name];
    return true;
  }
  bool end_object() override { return close(); }
  bool start_array(std::size_t) override { return count() && open(Json::array()); }
  bool end_array() override { return close(); }
  bool parse_error(std::size_t, const std::string&, const typename Json::exception&) override { return false; }

  std::size_t values() const { return values_; }

 private:
  bool count() { return ++values_ <= most_; }

  // Where the value just read goes: the whole tree, the next element of the array open, or
  // the member whose name came last.
  template <class Value>
  Json* add(Value&& value) {
    if (open_.empty()) {
      root_ = Json(std::forward<Value>(value));
      return &root_;
    }
    Json& parent = *open_.back();
    if (parent.is_array()) return &parent.emplace_back(std::forward<Value>(value));
    *member_ = Json(std::forward<Value>(value));
    return member_;
  }
  bool open(Json container) {
    if (open_.size() >= static_cast<std::size_t>(kMaxNesting)) return false;
    open_.push_back(add(std::move(container)));
    return true;
  }
  bool close() {
    open_.pop_back();
    return true;
  }

  Json& root_;
  std::size_t most_;
  std::size_t values_ = 0;
  std::vector<Json*> open_;  // the arrays and objects not closed yet, outermost first
  Json* member_ = nullptr;
};

}  // namespace

template <class Json>
std::optional<Json> parseJson(std::string_view text, std::size_t most, std::size_t* values) {
  Json value;
  BoundedTreeBuilder<Json> builder(value, most);
  const bool parsed = Json::sax_parse(text.begin(), text.end(), &builder);
  if (values) *values = builder.values();
  if (!parsed) return std::nullopt;
  return value;
}

std::optional<nlohmann::json> parseAnswer(std::string_view text, std::size_t* values, std::size_t most) {
  // The library reads a raw NUL as the end of the text: what follows it would go unread.
  if (text.find('\0') != std::string_view::npos) {
    if (values) *values = 0;
    return std::nullopt;
  }
  return parseJson(text, most, values);
}

template std::optional<nlohmann::json> parseJson<nlohmann::json>(std::string_view, std::size_t, std::size_t*);
template std::optional<nlohmann::ordered_json> parseJson<nlohmann::ordered_json>(std::string_view, std::size_t,
                                                                                  std::size_t*);

}  // namespace base
