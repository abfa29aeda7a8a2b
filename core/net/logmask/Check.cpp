// The last check: the reader run again over what a writer wrote, and over its decodings.

#include <string>

#include "core/net/logmask/Escapes.h"
#include "core/net/logmask/Reader.h"
#include "platform/base/Text.h"

namespace logmask::detail {

bool isMask(std::string_view value) {
  if (value.size() < 3 || value.size() > 5 || !value.ends_with("***")) return false;
  return base::text::isValidUtf8(value.substr(0, value.size() - 3));
}

namespace {

// Whether any secret value the reader finds is not a mask.
class Check final : public FieldSink {
 public:
  void field(const Field& field) override {
    if (field.secret && !isMask(text_.substr(field.value, field.end - field.value))) shows = true;
  }
  explicit Check(std::string_view text) : text_(text) {}
  bool shows = false;

 private:
  std::string_view text_;
};

}  // namespace

bool showsSecret(std::string_view text, Context startsIn, bool cut, Spent& spent) {
  std::string decoded;
  for (int decodings = 0;; ++decodings) {
    // Each reading is one of the text as it stands or as a decoding gave it.
    if (!spent.take(text.size())) return true;
    Check check(text);
    Reader(text, startsIn, cut, spent.cost).read(check);
    if (check.shows) return true;
    auto next = decodedOnce(text);
    if (!next) return false;
    if (decodings == kMostDecodings) return true;
    decoded = std::move(*next);
    text = decoded;
  }
}

}  // namespace logmask::detail
