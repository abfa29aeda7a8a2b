// URLs, forms and plain words: masked as the reader reads them, then checked by the reader
// run again.

#include "core/net/logmask/Texts.h"

#include <algorithm>
#include <optional>

#include <nlohmann/json.hpp>

#include "core/net/logmask/Json.h"
#include "core/net/logmask/Reader.h"
#include "platform/base/Json.h"
#include "platform/base/Log.h"
#include "platform/base/Text.h"
#include "platform/net/Url.h"

namespace logmask {

namespace detail {

namespace {

// What a form encoder leaves as it is ("*" among them), escapes, and "+" for a blank.
bool isFormCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || base::text::isAsciiDigit(c) || c == '-' || c == '.' ||
         c == '_' || c == '~' || c == '*' || c == '%' || c == '+';
}

bool startsAsJson(std::string_view text) { return jsonStart(text) != std::string_view::npos; }

bool nestedValue(std::string& out, std::string_view value, bool inForm, bool cutShort, Spent& spent, int level);

// Writes a text as the reader reads it: each secret value masked (a mask left as it is, so a
// line masked again does not change), and with `nested` a URL's or form's value that holds an
// escaped URL, form or JSON masked as such.
class Writer final : public FieldSink {
 public:
  Writer(std::string_view text, Reader& reader, bool formValues, bool nested, Spent& spent, int level,
         std::string& out)
      : text_(text), reader_(reader), formValues_(formValues), nested_(nested), spent_(spent), level_(level),
        out_(out) {}

  void field(const Field& field) override {
    if (field.value < copied_) {
      // Within a value written already; a secret value that runs on past it (a name's value
      // past a URL's password: "//:password=pa@S") is masked to its end too.
      if (field.secret && field.end > copied_) {
        out_ += base::mask(text_.substr(copied_, field.end - copied_));
        copied_ = field.end;
      }
      return;
    }
    if (field.secret) {
      const std::string_view value = text_.substr(field.value, field.end - field.value);
      out_.append(text_.substr(copied_, field.value - copied_));
      out_ += isMask(value) ? std::string(value) : base::mask(value);
      copied_ = field.end;
      return;
    }
    if (!nested_ || (field.context == Context::Words && !formValues_)) return;
    // Values that share an end are the longest one's tails: it alone is tried, so a run of
    // names is read once. What a tail holds that no reading took apart, the check still reads.
    const std::size_t end = reader_.valueEnd(field);
    if (end == triedEnd_) return;
    triedEnd_ = end;
    std::string masked;
    const bool inForm = formValues_ && field.context == Context::Words;
    const bool cutShort = reader_.cut() && end == text_.size();
    if (!nestedValue(masked, text_.substr(field.value, end - field.value), inForm, cutShort, spent_, level_)) return;
    out_.append(text_.substr(copied_, field.value - copied_));
    out_ += masked;
    copied_ = end;
  }
  void finish() { out_.append(text_.substr(copied_)); }

 private:
  std::string_view text_;
  Reader& reader_;
  bool formValues_;
  bool nested_;
  Spent& spent_;
  int level_;
  std::string& out_;
  std::size_t copied_ = 0;
  std::size_t triedEnd_ = std::string_view::npos;
};

Context startsIn(Reading reading) { return reading == Reading::Url ? Context::Path : Context::Words; }

// `text` read as `reading` over what the line may read of it, and masked into `masked`: its
// first kMostWindow bytes at most, so that the check's readings of it fit too (as it stands
// and a decoding or two); `cut` when that ends before the text. False, and the line ends, when
// it may read none of it.
bool maskedWindow(std::string& masked, bool& cut, std::string_view text, Reading reading, Written written,
                  Spent& spent, int level) {
  const std::size_t window = base::text::cutLength(text, std::min(kMostWindow, spent.readLeft / 4));
  if ((window == 0 && !text.empty()) || !spent.take(window)) {
    spent.end();
    return false;
  }
  cut = window < text.size();
  const std::string_view read = text.substr(0, window);
  Reader reader(read, startsIn(reading), cut, spent.cost);
  masked.reserve(masked.size() + read.size());
  Writer writer(read, reader, reading == Reading::Form, written != Written::Nested, spent, level, masked);
  reader.read(writer);
  writer.finish();
  return true;
}

// `value` without a percent escape that the text's window cut ("%2" of "%22"): its byte is not
// there to show, and escaped again it would read as the text's own ("%252").
std::string_view withoutCutEscape(std::string_view value) {
  const std::size_t size = value.size();
  if (size >= 1 && value[size - 1] == '%') return value.substr(0, size - 1);
  if (size >= 2 && value[size - 2] == '%' && base::text::hexDigitValue(value[size - 1]) >= 0) {
    return value.substr(0, size - 2);
  }
  return value;
}

// A value one level down masked into `out` as the URL, form or JSON it holds percent-escaped
// (escaped again, but for "*", so its masks read as such; as it came when masking changed
// nothing of it); false when it holds none of them, and the reader reads on within it, JSON
// as it stands among them. JSON that the text's own window `cutShort` cannot parse is read as
// words, as the start of a longer text is: its sender sent it whole. Its check is the text's
// own, whose first decoding reads it: read here too, the two would pass what a line may read
// wherever its JSON holds an escape of its own.
bool nestedValue(std::string& out, std::string_view value, bool inForm, bool cutShort, Spent& spent, int level) {
  if (cutShort) value = withoutCutEscape(value);
  if (value.find('%') == std::string_view::npos || !spent.take(value.size())) return false;
  spent.read(value.size());
  const std::string decoded = percentDecoded(value);
  if (decoded == value) return false;
  const Reading reading = readingOf(decoded, kMostWindow);
  std::string inner;
  if (reading == Reading::Plain) return false;
  const bool json = reading == Reading::Json;
  Shown asJson(kMostWindow);
  if (json && addJson(asJson, decoded, spent, level)) {
    inner = asJson.bytes();
  } else if (json && !cutShort) {
    return false;
  } else if (json) {
    bool cut = false;
    if (!maskedWindow(inner, cut, decoded, Reading::Plain, Written::Nested, spent, level)) return false;
    if (cut) inner += "... " + lengthOnly(decoded.size());
  } else if (!maskText(inner, decoded, reading, Written::Nested, spent, level)) {
    // A secret escaped twice still shows once decoded. In a form its length is escaped as a
    // form's value, so the line still reads as a form.
    out = inForm ? net::percentEncode(lengthOnly(value.size()), "-._~*") : lengthOnly(value.size());
    return true;
  }
  out = inner == decoded ? std::string(value) : net::percentEncode(inner, "-._~*");
  return true;
}

}  // namespace

bool readsAsForm(std::string_view text, std::size_t shown) {
  const bool cut = text.size() > shown;
  text = text.substr(0, shown);
  if (text.empty()) return true;
  for (;;) {
    std::size_t end = text.find('&');
    std::string_view pair = text.substr(0, end);
    std::size_t eq = pair.find('=');
    if (eq == 0 || (eq == std::string_view::npos && (end != std::string_view::npos || !cut))) return false;
    for (std::size_t i = 0; i < pair.size(); ++i) {
      if (i != eq && !isFormCharacter(pair[i])) return false;
    }
    if (end == std::string_view::npos) return true;
    text.remove_prefix(end + 1);
  }
}

Reading readingOf(std::string_view text, std::size_t shown) {
  if (startsAsJson(text)) return Reading::Json;
  // Only what stands before the first mark decides, which no mask ever takes: a line masked
  // again reads as the text did.
  const std::string_view start = text.substr(0, shown);
  for (std::size_t at = 0; at < start.size(); ++at) {
    if (start[at] == '?' || start[at] == '#' || start.substr(at, 3) == "://") return Reading::Url;
    if (start[at] == '=') return readsAsForm(text, shown) ? Reading::Form : Reading::Plain;
    if (markAt(start, at)) return Reading::Plain;
  }
  return Reading::Plain;
}

bool maskText(std::string& out, std::string_view text, Reading reading, Written written, Spent& spent, int level) {
  std::string masked;
  bool cut = false;
  if (!maskedWindow(masked, cut, text, reading, written, spent, level)) return false;
  // The check reads the text as the line shows it: a tab before "oken" shows "\token".
  const std::string shown = written == Written::Nested ? masked : escapedLineBreaks(masked, written == Written::InJson);
  if (showsSecret(shown, startsIn(reading), cut, spent)) return false;
  out += written == Written::OnALine ? shown : masked;
  if (cut) out += "... " + lengthOnly(text.size());
  return true;
}

}  // namespace detail

std::size_t jsonStart(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t\r\n");
  return first != std::string_view::npos && (text[first] == '{' || text[first] == '[') ? first : std::string_view::npos;
}

using namespace detail;

namespace {

// The line of a text read as `reading`: its length when it shows a secret still. It may read
// as much as any line, whatever the text's size, so that the line masked again reads as much
// (its escapes make it longer).
std::string textLine(std::string_view text, Reading reading, Cost* cost) {
  Spent spent(kMostRead, cost);
  std::string masked;
  if (!maskText(masked, text, reading, Written::OnALine, spent, 0)) return lengthOnly(text.size());
  Shown out = lineStart(true);
  out.add(masked);
  return shownLine(out, text.size());
}

}  // namespace

std::string form(std::string_view text, Cost* cost) noexcept {
  return guarded(text.size(), cost, [&] {
    if (!readsAsForm(text, kMostWindow)) return lengthOnly(text.size());
    return textLine(text, Reading::Form, cost);
  });
}

std::string url(std::string_view text, Cost* cost) noexcept {
  return guarded(text.size(), cost, [&] { return textLine(text, Reading::Url, cost); });
}

std::string text(std::string_view text, Cost* cost) noexcept {
  return guarded(text.size(), cost, [&] {
    const Reading reading = readingOf(text, kMostWindow);
    if (reading != Reading::Json) return textLine(text, reading, cost);
    std::size_t values = 0;
    const auto value = base::parseAnswer(text, &values);
    if (cost) cost->readBytes += text.size();
    return textAnswer(value ? &*value : nullptr, text.size(), values, cost);
  });
}

}  // namespace logmask
