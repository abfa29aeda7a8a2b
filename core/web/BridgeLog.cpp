// The web bridge's texts as the log shows them: cut at their commas, each piece masked.

#include "core/web/BridgeLog.h"

#include <algorithm>
#include <iterator>

#include <nlohmann/json.hpp>

#include "core/net/LogMask.h"
#include "platform/base/Text.h"

namespace bridgelog {

namespace {

// The bytes of a text as the JSON library reads them, noting how far it has read.
class ReadCounter {
 public:
  using iterator_category = std::forward_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = const char&;

  ReadCounter(const char* at, const char* start, std::size_t* read) : at_(at), start_(start), read_(read) {}
  reference operator*() const {
    *read_ = std::max(*read_, static_cast<std::size_t>(at_ - start_) + 1);
    return *at_;
  }
  ReadCounter& operator++() {
    ++at_;
    return *this;
  }
  ReadCounter operator++(int) {
    ReadCounter before = *this;
    ++at_;
    return before;
  }
  bool operator==(const ReadCounter& other) const { return at_ == other.at_; }

 private:
  const char* at_;
  const char* start_;
  std::size_t* read_;
};

// Takes every value and keeps none: only where the value ends is wanted.
struct IgnoreValues : nlohmann::json_sax<nlohmann::json> {
  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool start_object(std::size_t) override { return true; }
  bool key(string_t&) override { return true; }
  bool end_object() override { return true; }
  bool start_array(std::size_t) override { return true; }
  bool end_array() override { return true; }
  bool parse_error(std::size_t, const std::string&, const nlohmann::json::exception&) override { return false; }
};

// One past the bracket that closes the JSON array or object starting at `at`, as the JSON
// library reads it (the bridge cuts its texts at every comma, JSON's own included); npos when
// the text holds no whole one there. The library stops at the closing bracket, reading
// nothing past it.
std::size_t jsonEnd(std::string_view text, std::size_t at) {
  const char* start = text.data() + at;
  std::size_t read = 0;
  IgnoreValues values;
  const bool whole = nlohmann::json::sax_parse(ReadCounter(start, start, &read),
                                               ReadCounter(text.data() + text.size(), start, &read), &values,
                                               nlohmann::json::input_format_t::json, /*strict=*/false);
  return whole ? at + read : std::string_view::npos;
}

// Where the JSON a piece starting at `from` holds after its quotes begins, as the log mask
// reads JSON's start (past JSON's blanks); npos when it holds none.
std::size_t jsonAt(std::string_view text, std::size_t from) {
  const std::size_t quotes = text.find_first_not_of(" '\"", from);
  if (quotes == std::string_view::npos) return std::string_view::npos;
  const std::size_t start = logmask::jsonStart(text.substr(quotes));
  return start == std::string_view::npos ? std::string_view::npos : quotes + start;
}

}  // namespace

Enclosed enclosedEnd(std::string_view text, std::size_t from) {
  if (const std::size_t json = jsonAt(text, from); json != std::string_view::npos) return {true, jsonEnd(text, json)};
  const std::size_t first = text.find_first_not_of(' ', from);
  if (first == std::string_view::npos || (text[first] != '\'' && text[first] != '"')) return {false, from};
  const std::size_t close = text.find(text[first], first + 1);
  return {true, close == std::string_view::npos ? close : close + 1};
}

namespace {

// One piece of a bridge text for the log: the quotes, brackets and blanks around it as they
// are, what lies between masked as what it reads as (logmask::text). A percent-escaped one
// (the photo list, a share's title, JSON from encodeURIComponent) that would log its length
// only is masked, and shown, decoded when that shows more of it and is UTF-8. `endsInMask`
// tells whether what it shows ends with a masked value, or is its length only: either may
// hide a value that runs on past the piece.
std::string maskedPiece(std::string_view piece, bool* endsInMask = nullptr) {
  const std::size_t begin = piece.find_first_not_of(" '\"");
  const std::size_t last = piece.find_last_not_of(" '\")");
  if (begin == std::string_view::npos || last == std::string_view::npos || last < begin) return std::string(piece);
  const std::string_view text = piece.substr(begin, last + 1 - begin);
  std::string masked = logmask::text(text);
  if (masked == logmask::lengthOnly(text.size()) && text.find('%') != std::string_view::npos) {
    if (const std::string decoded = logmask::percentDecoded(text); decoded != text && base::text::isValidUtf8(decoded)) {
      std::string maskedDecoded = logmask::text(decoded);
      if (maskedDecoded != logmask::lengthOnly(decoded.size())) masked = std::move(maskedDecoded);
    }
  }
  if (endsInMask) *endsInMask = masked.ends_with("***") || masked == logmask::lengthOnly(text.size());
  return std::string(piece.substr(0, begin)) + masked + std::string(piece.substr(last + 1));
}

}  // namespace

std::string forLog(std::string_view text, bool* runsOn) {
  std::string shown;
  std::size_t from = 0;
  for (;;) {
    const Enclosed enclosed = enclosedEnd(text, from);
    std::size_t cut = std::min(enclosed.end, text.size());
    while (cut < text.size() && text[cut] != ',' && text[cut] != '(') ++cut;
    bool endsInMask = false;
    std::string piece = maskedPiece(text.substr(from, cut - from), &endsInMask);
    endsInMask = endsInMask && !enclosed.encloses;
    if (endsInMask && cut < text.size()) {
      piece = maskedPiece(text.substr(from));
      cut = text.size();
    }
    if (runsOn) *runsOn = endsInMask;
    shown += piece;
    if (cut == text.size() || shown.size() > logmask::kMostShown) break;
    // Pieces past what a line may read are not read: the line ends with the text's size.
    if (cut >= logmask::kMostRead) return shown + "... " + logmask::lengthOnly(text.size());
    shown += text[cut];
    from = cut + 1;
  }
  return base::text::startAndSize(shown, logmask::kMostShown, text.size());
}

}  // namespace bridgelog
