#include "platform/base/Json.h"

#include <nlohmann/json.hpp>

namespace base {

namespace {

// The library's own tree builder, handed each event only while the text stays within the
// bounds: returning false stops the parse there.
template <class Json>
class BoundedTreeBuilder {
 public:
  using number_integer_t = typename Json::number_integer_t;
  using number_unsigned_t = typename Json::number_unsigned_t;
  using number_float_t = typename Json::number_float_t;
  using string_t = typename Json::string_t;
  using binary_t = typename Json::binary_t;

  BoundedTreeBuilder(Json& result, std::size_t most) : tree_(result, /*allow_exceptions=*/false), most_(most) {}

  bool null() { return count() && tree_.null(); }
  bool boolean(bool value) { return count() && tree_.boolean(value); }
  bool number_integer(number_integer_t value) { return count() && tree_.number_integer(value); }
  bool number_unsigned(number_unsigned_t value) { return count() && tree_.number_unsigned(value); }
  bool number_float(number_float_t value, const string_t& text) { return count() && tree_.number_float(value, text); }
  bool string(string_t& value) { return count() && tree_.string(value); }
  bool binary(binary_t& value) { return count() && tree_.binary(value); }
  bool start_object(std::size_t size) { return count() && open() && tree_.start_object(size); }
  bool key(string_t& name) { return tree_.key(name); }
  bool end_object() {
    --depth_;
    return tree_.end_object();
  }
  bool start_array(std::size_t size) { return count() && open() && tree_.start_array(size); }
  bool end_array() {
    --depth_;
    return tree_.end_array();
  }
  template <class Exception>
  bool parse_error(std::size_t position, const std::string& token, const Exception& error) {
    return tree_.parse_error(position, token, error);
  }

  std::size_t values() const { return values_; }

 private:
  bool count() { return ++values_ <= most_; }
  bool open() { return ++depth_ <= kMaxNesting; }

  nlohmann::detail::json_sax_dom_parser<Json> tree_;
  std::size_t most_;
  std::size_t values_ = 0;
  int depth_ = 0;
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

std::optional<nlohmann::json> parseAnswer(std::string_view text, std::size_t* values) {
  return parseJson(text, kMaxAnswerValues, values);
}

template std::optional<nlohmann::json> parseJson<nlohmann::json>(std::string_view, std::size_t, std::size_t*);
template std::optional<nlohmann::ordered_json> parseJson<nlohmann::ordered_json>(std::string_view, std::size_t,
                                                                                  std::size_t*);

}  // namespace base
