#include "core/net/logmask/Reader.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "platform/base/Log.h"
#include "platform/base/Text.h"
#include "platform/net/Url.h"

namespace logmask::detail {

namespace {

// A set of bytes looked up in one step: find_first_of looks each byte up in its set with a call.
class ByteSet {
 public:
  constexpr explicit ByteSet(std::string_view bytes) {
    for (const char c : bytes) has_[static_cast<unsigned char>(c)] = true;
  }
  // Where the first byte of the set stands in `text` from `at`, or its size.
  std::size_t firstIn(std::string_view text, std::size_t at = 0) const {
    while (at < text.size() && !has_[static_cast<unsigned char>(text[at])]) ++at;
    return at;
  }
  bool has(char c) const { return has_[static_cast<unsigned char>(c)]; }

 private:
  bool has_[256] = {};
};

// A name: letters and digits, and what joins words in names ("user[password]", "auth/refresh",
// "pass%77ord"). A joining blank (joiningBlankAt) joins two names into one (see nameAt).
bool isNameByte(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '-' && c <= '9') || c == '_' || c == '[' ||
         c == ']' || c == '%';
}

bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool isControl(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }

// The length of a blank of Unicode's at `at` (no-break, ideographic, zero-width and the
// other spaces, the byte-order mark, the line breaks), or 0.
std::size_t unicodeBlankAt(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  if (lead < 0xC2) return 0;
  const std::string_view next = text.substr(at, 3);
  if (next.starts_with("\xC2\xA0") || next.starts_with("\xC2\x85")) return 2;
  if (next.size() < 3) return 0;
  const auto second = static_cast<unsigned char>(next[1]);
  const auto third = static_cast<unsigned char>(next[2]);
  if (lead == 0xE2 && second == 0x80 && (third <= 0x8B || third == 0xA8 || third == 0xA9 || third == 0xAF)) return 3;
  if (next == "\xE2\x81\x9F" || next == "\xE3\x80\x80" || next == "\xEF\xBB\xBF" || next == "\xE1\x9A\x80") return 3;
  return 0;
}

std::size_t escapedFillerAt(std::string_view text, std::size_t at);
std::size_t escapeAt(std::string_view text, std::size_t at, std::uint32_t& value);
std::size_t escapedMarkAt(std::string_view text, std::size_t at);

// The letters of the one-letter backslash escapes, and the control bytes they stand for.
constexpr std::string_view kControlEscapes = "nrtbfv0";
constexpr std::string_view kControlBytes("\n\r\t\b\f\v\0", 7);

// The length of a line's escape of a control byte at `at` ("\\t", "\\x01", "\\u0085"), which
// is filler before a mark as the control byte is; or 0.
std::size_t lineEscapeAt(std::string_view text, std::size_t at) {
  if (text[at] != '\\' || at + 1 >= text.size()) return 0;
  if (kControlEscapes.find(text[at + 1]) != std::string_view::npos) return 2;
  std::uint32_t value = 0;
  const std::size_t length = escapeAt(text, at, value);
  return length && (value < 0x20 || value == 0x7F || value == 0x85) ? length : 0;
}

// Past what may stand between a name and its mark: blanks, quotes, backslashes, "+", control
// bytes and a line's escapes of them, Unicode's blanks and brackets ("(token): ",
// "{\"token\" : "); or between a mark and its value: the same but brackets, control bytes and
// line breaks, and read through the decoder too ("%20", "&quot;": a decoding's filler). A
// value starts at a control byte or line break, and so, on a line masked again, at the
// backslash of the escape the line shows it as ("\t", "\x01", "\u2028"): it starts at the
// same place in both.
std::size_t skipFiller(std::string_view text, std::size_t at, bool beforeMark, std::size_t& steps) {
  const std::string_view filler = beforeMark ? " \"'\\+()<>{}[]" : " \"'\\+";
  for (; at < text.size(); ++steps) {
    if (!beforeMark && text[at] == '\\' && at + 1 < text.size() &&
        std::string_view("nrtxubf").find(text[at + 1]) != std::string_view::npos) {
      break;
    }
    if (const std::size_t escaped = beforeMark ? lineEscapeAt(text, at) : escapedFillerAt(text, at)) {
      at += escaped;
    } else if (filler.find(text[at]) != std::string_view::npos || (beforeMark && isControl(text[at]))) {
      ++at;
    } else if (const std::size_t blank = unicodeBlankAt(text, at); blank && (beforeMark || !lineBreakAt(text, at))) {
      at += blank;
    } else {
      break;
    }
  }
  return at;
}

}  // namespace

std::size_t markAt(std::string_view text, std::size_t at) {
  if (at >= text.size()) return 0;
  if (text[at] == '=') return 1;
  if (text[at] == ':') return text.substr(at + 1, 2) == "//" ? 0 : 1;
  const std::string_view rest = text.substr(at, 3);
  return rest == "\xEF\xBC\x9A" || rest == "\xEF\xBC\x9D" ? 3 : 0;
}

namespace {

// Where a URL gives way to the words around it: a blank, a control byte, a quote or angle
// bracket around it, or a backslash (no URL holds one raw; a line escapes a control byte, and
// JSON a quote, with one).
bool endsUrl(char c) { return c == ' ' || c == '\\' || c == '"' || c == '<' || c == '>' || isControl(c); }

// What ends a value in each context. A quoted one in a URL holds its quotes: no '"' ends it.
bool endsValue(Context context, bool quoted, char c) {
  const bool endsUrlValue = endsUrl(c) && !(quoted && c == '"');
  switch (context) {
    case Context::Words: return c == '&';
    case Context::Path: return c == ';' || c == '/' || c == '?' || c == '#' || endsUrlValue;
    case Context::Query: return c == '&' || c == '#' || endsUrlValue;
    case Context::Fragment: return c == '&' || endsUrlValue;
  }
  return false;
}

// Whether a quoted value in words runs on past its closing quote: more of it follows at once
// ("password=\"ab\"cd&..."), as a server reads a form's value.
bool runsOnAfterQuote(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '%' || c == '*' ||
         c == '_' || c == '-' || c == '~';
}

// Where a quoted value closes: at the next '"' that no backslash escapes.
std::size_t closingQuoteFrom(std::string_view text, std::size_t at) {
  for (at = text.find('"', at); at != std::string_view::npos && text[at - 1] == '\\'; at = text.find('"', at + 1)) {
  }
  return std::min(at, text.size());
}

std::size_t valueEndFrom(std::string_view text, Context context, bool quoted, std::size_t at) {
  while (at < text.size() && !endsValue(context, quoted, text[at])) ++at;
  return at;
}

// Whether `text` may hold a bearer token with no mark before it: "Bearer" in any case, then
// a joining blank.
bool mayHoldBearer(std::string_view text) {
  for (std::size_t at = text.find_first_of("bB"); at != std::string_view::npos; at = text.find_first_of("bB", at + 1)) {
    if (base::text::equalsIgnoringCase(text.substr(at, 6), "bearer") && at + 6 < text.size() &&
        joiningBlankAt(text, at + 6)) {
      return true;
    }
  }
  return false;
}

bool isTokenCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~' || c == '+' || c == '/';
}

// A word as prose writes it, no token: up to 16 ASCII letters, lower-case but for its first
// ("authentication", "Please"). A token mixes cases or holds digits ("QzXwVbNmKjPh", "eyJ...").
bool isPlainWord(std::string_view word) {
  while (word.ends_with('.')) word.remove_suffix(1);
  if (word.empty() || word.size() > 16 || !isAsciiLetter(word[0])) return false;
  return std::all_of(word.begin() + 1, word.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

// The length of what parts two words of prose at `at` (a blank, a tab, a line break, NBSP or
// U+3000), or 0.
std::size_t wordBreakAt(std::string_view text, std::size_t at) {
  if (text[at] == '\n' || text[at] == '\r') return 1;
  return text[at] == '+' ? 0 : joiningBlankAt(text, at);
}

}  // namespace

void Reader::read(FieldSink& sink) {
  if (cost_) cost_->readBytes += text_.size();

  // A text with no mark, no "//" and no bearer token holds no field.
  static constexpr ByteSet kMayStartField("=:/\xEF");
  if (kMayStartField.firstIn(text_) == text_.size() && !mayHoldBearer(text_)) return;
  Context context = startsIn_;
  std::size_t urlUntil = std::string_view::npos;      // where a URL that starts a words' value ends
  std::size_t previousName = std::string_view::npos;  // a name only joining blanks have followed
  std::size_t at = 0;
  for (; at < text_.size(); ++steps_) {
    if (at >= urlUntil) {
      context = Context::Words;
      urlUntil = std::string_view::npos;
    }
    const char c = text_[at];
    if (c == '/' && at + 1 < text_.size() && text_[at + 1] == '/') {
      const std::size_t host = hostAfter(at);
      authorityAt(host, sink);
      // A URL starts in words; one inside a URL's value is part of that value. One that a
      // words' value starts with ends with that value.
      if (context == Context::Words) {
        context = Context::Path;
        if (hasLastValue_ && lastValue_.context == Context::Words && isSchemeBefore(lastValue_.value, at)) {
          urlUntil = valueEnd(lastValue_);
        }
      }
      at = host;
      previousName = std::string_view::npos;
      continue;
    }
    if (isNameByte(c)) {
      at = nameAt(at, previousName, sink, context);
      continue;
    }
    if (context == Context::Path && c == '?') {
      context = Context::Query;
    } else if ((context == Context::Path || context == Context::Query) && c == '#') {
      context = Context::Fragment;
    } else if (context != Context::Words && endsUrl(c)) {
      context = Context::Words;
      urlUntil = std::string_view::npos;
    }
    if (const std::size_t blank = joiningBlankAt(text_, at)) {
      at += blank;
      continue;
    }
    previousName = std::string_view::npos;
    ++at;
  }
}

// Whether what stands from a value's start to the "//" at `slashes` is a URL's scheme or nothing.
bool Reader::isSchemeBefore(std::size_t value, std::size_t slashes) const {
  if (value > slashes) return false;
  std::string_view scheme = text_.substr(value, slashes - value);
  if (scheme.empty()) return true;
  if (!scheme.ends_with(':')) return false;
  scheme.remove_suffix(1);
  return !scheme.empty() && isAsciiLetter(scheme[0]) &&
         std::all_of(scheme.begin(), scheme.end(), [](char c) {
           return isAsciiLetter(c) || base::text::isAsciiDigit(c) || c == '+' || c == '-' || c == '.';
         });
}

// A bearer token after a name that ends in "Bearer" ("X-Bearer") and a joining blank, wherever
// it stands: secret when it has kShortestKeptSecret bytes or more of a token's characters and
// is no word of prose ("The Bearer of this card", "Missing Bearer authentication" hold none).
// Returns where reading goes on, or 0.
std::size_t Reader::bearerTokenAt(std::size_t at, FieldSink& sink) {
  const std::size_t blank = at < text_.size() ? joiningBlankAt(text_, at) : 0;
  if (!blank) return 0;
  const std::size_t start = at + blank;
  std::size_t end = start;
  while (end < text_.size() && isTokenCharacter(text_[end])) ++end;
  while (end < text_.size() && text_[end] == '=') ++end;
  // A word of prose is no token: "Missing Bearer authentication".
  if (end - start < base::kShortestKeptSecret || isPlainWord(text_.substr(start, end - start))) return 0;
  Field field;
  field.value = start;
  field.end = end;
  field.secret = true;
  sink.field(field);
  return end;
}

// The name at `at`: when a mark follows, its value goes to `sink`. Returns where reading goes
// on: past a secret value, past the mark of any other (its value may hold names of its own),
// or past the name.
std::size_t Reader::nameAt(std::size_t at, std::size_t& previousName, FieldSink& sink, Context context) {
  const std::size_t start = at;
  while (at < text_.size() && isNameByte(text_[at]) && !(text_[at] == '/' && text_.substr(at, 2) == "//")) ++at;
  const std::size_t end = at;
  steps_ += end - start;
  const std::size_t mark = fillerEnd(end, true);
  const std::size_t markLength = markAt(text_, mark);
  if (!markLength) {
    if (end - start >= 6 && base::text::equalsIgnoringCase(text_.substr(end - 6, 6), "bearer")) {
      if (const std::size_t token = bearerTokenAt(end, sink)) return token;
    }
    // The second value of a pair whose first is a secret name: [["token", "..."]].
    if (const std::size_t comma = pairCommaAfter(start, end, mark);
        comma != std::string_view::npos && isSecretName(text_.substr(start, end - start))) {
      return secretValueAt(valueAfter(comma + 1, context), context, sink);
    }
    // Words with only joining blanks between are one name, a phrase ("pass word", "Your API
    // key is"): it starts at the first.
    if (previousName == std::string_view::npos) previousName = start;
    return end;
  }
  const std::size_t joined = std::exchange(previousName, std::string_view::npos);
  Field field = valueAfter(mark + markLength, context);
  const std::string_view phrase =
      joined != std::string_view::npos ? text_.substr(joined, end - joined) : std::string_view();
  field.secret = isSecretName(text_.substr(start, end - start)) || (!phrase.empty() && isSecretName(phrase));
  // A phrase with a secret word before its last ("Access token received: S", "password 2: S")
  // names a secret when a token follows; words follow an error's ("Token expired: please log
  // in again").
  if (!field.secret && !phrase.empty() && holdsSecretWord(phrase) && !readsAsWords(field)) field.secret = true;
  if (!field.secret) {
    sink.field(field);
    lastValue_ = field;
    hasLastValue_ = true;
    return mark + markLength;
  }
  return secretValueAt(field, context, sink);
}

// A secret value and what runs on from it; returns where reading goes on, past it.
std::size_t Reader::secretValueAt(Field field, Context context, FieldSink& sink) {
  field.secret = true;
  for (;;) {
    field.end = valueEnd(field);
    // A value that holds a URL's "//" takes that URL's authority with it, blanks and line
    // breaks and all, and runs on from there as a value does.
    if (const std::size_t slashes = text_.substr(field.value, field.end - field.value).find("//");
        slashes != std::string_view::npos) {
      const std::size_t authority = authorityEnd(hostAfter(field.value + slashes));
      if (authority > field.end) field.end = valueEndFrom(text_, context, field.quoted, authority);
    }
    field.end = nestedSecretsEnd(field.value, field.end, context);
    sink.field(field);
    // A mark right after the value, past fillers alone, follows a name the value ran into
    // ("?token=ab_api_key\t=S"): what follows that mark is a secret's value too.
    const std::size_t next = fillerEnd(field.end, true);
    const std::size_t nextMark = next > field.end ? markAt(text_, next) : 0;
    if (!nextMark) return field.end;
    field = valueAfter(next + nextMark, context);
    field.secret = true;
  }
}

// Where a secret value from `at` to `end` ends once the secret names and marks within it are
// read: each starts a value of its own, which may run past `end` ("sign=password=\"ab&cd\"").
std::size_t Reader::nestedSecretsEnd(std::size_t at, std::size_t end, Context context) {
  std::size_t previousName = std::string_view::npos;  // a name only joining blanks have followed
  for (; at < end; ++steps_) {
    if (!isNameByte(text_[at])) {
      const std::size_t blank = joiningBlankAt(text_, at);
      if (!blank) previousName = std::string_view::npos;
      at += blank ? blank : 1;
      continue;
    }
    // A backslash escape before it is the name's, as a decoding reads it ("\\u0074oken").
    const std::size_t start = at > 0 && text_[at - 1] == '\\' ? at - 1 : at;
    while (at < text_.size() && isNameByte(text_[at])) ++at;
    steps_ += at - start;
    const std::size_t joined = std::exchange(previousName, start);
    std::size_t mark = fillerEnd(at, true);
    // Escaped fillers too ("password&quot;%3D..."), as a decoding reads them.
    while (const std::size_t escaped = mark < text_.size() ? escapedFillerAt(text_, mark) : 0) {
      mark = fillerEnd(mark + escaped, true);
    }
    std::size_t markLength = markAt(text_, mark);
    // Escaped too, as a decoding reads it: what was masked here the check reads no more.
    // A backslash read as filler may start one ("\\u003d").
    std::size_t escapedMark = mark;
    if (!markLength && mark > at && text_[mark - 1] == '\\') --escapedMark;
    if (!markLength) markLength = escapedMarkAt(text_, escapedMark);
    std::size_t valueFrom = (markLength && escapedMark != mark ? escapedMark : mark) + markLength;
    std::string_view name = text_.substr(start, at - start);
    auto decoded = decodedOnce(name);
    // An escaped mark that the name's bytes took ("pass%77ord%3D...", "%253D" decoded as often
    // as the check decodes) ends the name there.
    if (!markLength && decoded) {
      for (int decodings = 1; decodings < 4 && decoded->find_first_of("=:") == std::string::npos; ++decodings) {
        auto next = decodedOnce(*decoded);
        if (!next) break;
        decoded = std::move(next);
      }
      const std::size_t cut = decoded->find_first_of("=:");
      if (cut == std::string::npos) continue;
      decoded->resize(cut);
      valueFrom = at;
    } else if (!markLength) {
      continue;
    }
    const auto secret = [](std::string_view words, const std::optional<std::string>& wordsDecoded) {
      return isSecretName(words) || (wordsDecoded && isSecretName(*wordsDecoded));
    };
    const std::string_view phrase =
        joined != std::string_view::npos ? text_.substr(joined, at - joined) : std::string_view();
    if (!secret(name, decoded) && !(joined != std::string_view::npos && secret(phrase, decodedOnce(phrase)))) {
      continue;
    }
    const Field nested = valueAfter(valueFrom, context);
    std::size_t nestedEnd = valueEnd(nested);
    // Its closing quote too: the secret value ends past it.
    if (nested.quoted && nestedEnd < text_.size() && text_[nestedEnd] == '"') ++nestedEnd;
    end = std::max(end, nestedEnd);
    at = valueFrom;
    previousName = std::string_view::npos;
  }
  return end;
}

std::size_t Reader::fillerEnd(std::size_t at, bool beforeMark) {
  // A name within a run of fillers (the "x01" of "\\x01\\x01...", the "n" of "\\n\\n...") ends
  // at one of the run's own steps, from which the run reaches the same end: read once, not from
  // each such name.
  if (beforeMark && at >= fillerFrom_ && at < fillerTo_) {
    ++steps_;
    return fillerTo_;
  }
  const std::size_t end = skipFiller(text_, at, beforeMark, steps_);
  if (beforeMark) {
    fillerFrom_ = at;
    fillerTo_ = end;
  }
  return end;
}

// Whether a value reads as words, not as a token: its first word is a word of prose, or holds
// a character past ASCII, which no token does.
bool Reader::readsAsWords(const Field& field) {
  const std::size_t end = valueEnd(field);
  std::size_t at = field.value;
  bool pastAscii = false;
  while (at < end && !wordBreakAt(text_, at)) pastAscii |= static_cast<unsigned char>(text_[at++]) >= 0x80;
  steps_ += at - field.value;
  return pastAscii || isPlainWord(text_.substr(field.value, at - field.value));
}

// Where the comma of a pair stands when the name from `start` to `end` is the first value of one
// ("[\"token\", ", "['password',"), its quotes and blanks read to `fillerEnd`; or npos.
std::size_t Reader::pairCommaAfter(std::size_t start, std::size_t end, std::size_t fillerEnd) const {
  if (start < 2 || fillerEnd >= text_.size() || text_[fillerEnd] != ',') return std::string_view::npos;
  const char quote = text_[start - 1];
  if ((quote != '"' && quote != '\'') || end >= text_.size() || text_[end] != quote) return std::string_view::npos;
  std::size_t open = start - 2;
  while (open > 0 && text_[open] == ' ') --open;
  return text_[open] == '[' ? fillerEnd : std::string_view::npos;
}

// The value that starts past the fillers after a mark ending at `at`; its end not yet known.
Field Reader::valueAfter(std::size_t at, Context context) {
  Field field;
  field.context = context;
  field.end = std::string_view::npos;
  field.value = fillerEnd(at, false);
  field.quoted = text_.substr(at, field.value - at).find('"') != std::string_view::npos;
  return field;
}

// Where the host after the "//" at `at` starts: past any further slashes, which browsers skip
// ("https:///u:pw@h").
std::size_t Reader::hostAfter(std::size_t at) const {
  return std::min(text_.find_first_not_of('/', at), text_.size());
}

// Where the authority starting at `at` ends: at its path, query or fragment.
std::size_t Reader::authorityEnd(std::size_t at) const {
  return std::min(text_.find_first_of("/?#", at), text_.size());
}

// The authority at `at`, just past "//": its password, if it has one, goes to `sink`. It runs
// to its path, query or fragment: browsers drop the tabs and line breaks in it, and quotes,
// blanks and backslashes (a line's escapes of those) are a password's as much as any byte.
// The authority is then read as words like the rest: its user part may hold a name and a value.
void Reader::authorityAt(std::size_t at, FieldSink& sink) {
  const std::size_t end = authorityEnd(at);
  const std::string_view authority = text_.substr(at, end - at);
  const std::size_t sign = authority.rfind('@');
  // An authority that runs to the end of a text read in part may have its "@" past it.
  const bool open = sign == std::string_view::npos && cut_ && end == text_.size();
  const std::size_t colon = authority.substr(0, open ? authority.size() : sign).find(':');
  if ((sign == std::string_view::npos && !open) || colon == std::string_view::npos) return;
  Field field;
  field.value = at + colon + 1;
  field.end = open ? end : at + sign;
  field.secret = true;
  field.context = Context::Path;
  field.end = nestedSecretsEnd(field.value, field.end, Context::Path);
  sink.field(field);
}

std::size_t Reader::valueEnd(const Field& field) {
  if (field.end != std::string_view::npos) return field.end;
  // The first end at or past a value's start is the first past any later start before it.
  auto endFrom = [&](Context context, bool quoted, std::size_t at) {
    const std::size_t index = static_cast<std::size_t>(context) * 2 + (quoted ? 1 : 0);
    if (!endsKnown_[index] || knownEnds_[index] < at) {
      knownEnds_[index] = valueEndFrom(text_, context, quoted, at);
      endsKnown_[index] = true;
      steps_ += knownEnds_[index] - at;
    }
    return knownEnds_[index];
  };
  if (!field.quoted) return endFrom(field.context, false, field.value);
  if (field.context == Context::Words) {
    if (!quoteKnown_ || knownQuote_ < field.value) {
      knownQuote_ = closingQuoteFrom(text_, field.value);
      quoteKnown_ = true;
    }
    const std::size_t close = knownQuote_;
    // A quote that never closes quotes nothing: the value ends as any other.
    if (close == text_.size()) return endFrom(Context::Words, false, field.value);
    if (close + 1 < text_.size() && runsOnAfterQuote(text_[close + 1])) return endFrom(Context::Words, false, close + 1);
    return close;
  }
  const std::size_t end = endFrom(field.context, true, field.value);
  return end > field.value && text_[end - 1] == '"' ? end - 1 : end;
}

bool isMask(std::string_view value) {
  if (value.size() < 3 || value.size() > 5 || !value.ends_with("***")) return false;
  return base::text::isValidUtf8(value.substr(0, value.size() - 3));
}

namespace {

// How many digits of `base` (10 or 16) stand at `at`, their number in `value` (held at a
// value past every character once it passes one).
std::size_t digitsAt(std::string_view text, std::size_t at, std::size_t most, int base, std::uint32_t& value) {
  value = 0;
  std::size_t read = 0;
  for (; read < most && at + read < text.size(); ++read) {
    const char c = text[at + read];
    const int digit = base == 16 ? base::text::hexDigitValue(c) : base::text::isAsciiDigit(c) ? c - '0' : -1;
    if (digit < 0) break;
    const auto next = value * static_cast<std::uint32_t>(base) + static_cast<std::uint32_t>(digit);
    value = std::min<std::uint32_t>(next, 0x110000);
  }
  return read;
}

// The length of a numeric character reference at `at` ("&#61;", "&#x3D;", "&#0000116;"), with
// its value. A value the mask replaced (by its mask or its length) may have taken the "&" of
// a reference after it, so "#116;" reads as one too, its ";" then required.
std::size_t numericReferenceAt(std::string_view text, std::size_t at, std::uint32_t& value) {
  const bool ampersand = text.substr(at, 2) == "&#";
  if (!ampersand && text[at] != '#') return 0;
  std::size_t i = at + (ampersand ? 2 : 1);
  const bool hex = i < text.size() && (text[i] == 'x' || text[i] == 'X');
  if (hex) ++i;
  const std::size_t digits = digitsAt(text, i, std::string_view::npos, hex ? 16 : 10, value);
  if (digits == 0) return 0;
  i += digits;
  if (i < text.size() && text[i] == ';') {
    ++i;
  } else if (!ampersand) {
    return 0;
  }
  return i - at;
}

// The named references of ASCII punctuation and blanks, as pages write them; the first few
// are read without their ";" too, as browsers read them.
struct NamedReference {
  std::string_view name;
  std::uint32_t value;
};
constexpr NamedReference kNamedReferences[] = {
    {"amp", '&'},     {"lt", '<'},       {"gt", '>'},       {"quot", '"'},    {"nbsp", 0xA0},    {"AMP", '&'},
    {"LT", '<'},      {"GT", '>'},       {"QUOT", '"'},     {"apos", '\''},   {"excl", '!'},     {"num", '#'},
    {"dollar", '$'},  {"percnt", '%'},   {"lpar", '('},     {"rpar", ')'},    {"ast", '*'},      {"midast", '*'},
    {"plus", '+'},    {"comma", ','},    {"period", '.'},   {"sol", '/'},     {"colon", ':'},    {"semi", ';'},
    {"equals", '='},  {"quest", '?'},    {"commat", '@'},   {"lsqb", '['},    {"lbrack", '['},   {"bsol", '\\'},
    {"rsqb", ']'},    {"rbrack", ']'},   {"Hat", '^'},      {"lowbar", '_'},  {"UnderBar", '_'}, {"grave", '`'},
    {"lcub", '{'},    {"lbrace", '{'},   {"verbar", '|'},   {"vert", '|'},    {"rcub", '}'},     {"rbrace", '}'},
    {"Tab", '\t'},    {"NewLine", '\n'}, {"hyphen", '-'},   {"dash", '-'},    {"tilde", '~'}};
constexpr std::size_t kWithoutSemicolon = 9;  // the first ones

std::size_t namedReferenceAt(std::string_view text, std::size_t at, std::uint32_t& value) {
  if (text[at] != '&') return 0;
  for (std::size_t i = 0; i < std::size(kNamedReferences); ++i) {
    const auto& [name, character] = kNamedReferences[i];
    if (text.substr(at + 1, name.size()) != name) continue;
    const bool semicolon = text.substr(at + 1 + name.size(), 1) == ";";
    if (!semicolon && i >= kWithoutSemicolon) continue;
    value = character;
    return 1 + name.size() + (semicolon ? 1 : 0);
  }
  return 0;
}

// The length of one escape at `at` that a decoding reads (a percent escape, a character
// reference, "\\u" with four hexadecimal digits or "\\x" with two), with the character it
// stands for; or 0.
std::size_t escapeAt(std::string_view text, std::size_t at, std::uint32_t& value) {
  const char c = text[at];
  if (c == '%') {
    const auto byte = net::percentEscapeAt(text, at);
    value = byte ? static_cast<unsigned char>(*byte) : 0;
    return byte ? 3 : 0;
  }
  if (c == '&' || c == '#') {
    const std::size_t length = numericReferenceAt(text, at, value);
    return length ? length : namedReferenceAt(text, at, value);
  }
  if (c != '\\' || at + 1 >= text.size()) return 0;
  const std::size_t digits = text[at + 1] == 'u' ? 4 : text[at + 1] == 'x' ? 2 : 0;
  return digits && digitsAt(text, at + 2, digits, 16, value) == digits ? 2 + digits : 0;
}

// The length of a mark at `at` escaped once or more, as the check's decodings read it ("%3D",
// "&#61;", "\\u003d", "%253D"), or 0.
std::size_t escapedMarkAt(std::string_view text, std::size_t at) {
  constexpr std::size_t kLongest = 12;  // "&#x0003D;" and "%25253D" fit
  if (at >= text.size() || std::string_view("%\\&#").find(text[at]) == std::string_view::npos) return 0;
  // The longest: "&#x3D;" reads as "=" without its ";" too, which would then start the value.
  for (std::size_t length = std::min(kLongest, text.size() - at); length >= 3; --length) {
    std::string decoded(text.substr(at, length));
    for (int decodings = 0; decodings < 4; ++decodings) {
      auto next = decodedOnce(decoded);
      if (!next) break;
      decoded = std::move(*next);
    }
    if (decoded == "=" || decoded == ":") return length;
  }
  return 0;
}

// The length of an escape at `at` that a decoding reads as a filler after a mark ("%20",
// "%22", "&quot;", "&#39;": a blank, a quote, a backslash or "+"), or 0.
std::size_t escapedFillerAt(std::string_view text, std::size_t at) {
  if (text[at] != '%' && text[at] != '&' && text[at] != '#') return 0;
  std::uint32_t value = 0;
  const std::size_t length = escapeAt(text, at, value);
  const bool filler = value == ' ' || value == '"' || value == '\'' || value == '\\' || value == '+';
  return length && filler ? length : 0;
}

// The bytes a decoding may start at: with none of them a text decodes to itself.
constexpr ByteSet kEscapeStarts("%+\\&#");

}  // namespace

std::optional<std::string> decodedOnce(std::string_view text) {
  const std::size_t first = kEscapeStarts.firstIn(text);
  if (first == text.size()) return std::nullopt;
  std::string decoded(text.substr(0, first));
  decoded.reserve(text.size());
  bool changed = false;
  auto addCharacter = [&](std::uint32_t value) {
    // A character no UTF-8 holds (a surrogate, or past U+10FFFF) reads as a blank.
    if ((value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF) value = ' ';
    base::text::appendUtf8(decoded, value);
    changed = true;
  };
  for (std::size_t i = first; i < text.size(); ++i) {
    const char c = text[i];
    std::uint32_t value = 0;
    if (!kEscapeStarts.has(c)) {
      // The bytes up to the next escape, at once.
      const std::size_t next = kEscapeStarts.firstIn(text, i);
      decoded.append(text.substr(i, next - i));
      i = next - 1;
    } else if (std::size_t length = escapeAt(text, i, value)) {
      // A percent escape stands for a byte, any other for a character.
      if (c == '%') {
        decoded += static_cast<char>(value);
        changed = true;
      } else {
        addCharacter(value);
      }
      i += length - 1;
    } else if (c == '+') {
      decoded += ' ';
      changed = true;
    } else if (c == '\\' && i + 1 < text.size()) {
      // Any other backslash escape stands for its character.
      const char next = text[++i];
      const std::size_t control = kControlEscapes.find(next);
      decoded += control == std::string_view::npos ? next : kControlBytes[control];
      changed = true;
    } else {
      decoded += c;
    }
  }
  if (!changed) return std::nullopt;
  return decoded;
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
  constexpr int kMostDecodings = 4;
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

namespace logmask {

std::size_t jsonStart(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t\r\n");
  return first != std::string_view::npos && (text[first] == '{' || text[first] == '[') ? first : std::string_view::npos;
}

std::string percentDecoded(std::string_view text, bool plusIsBlank) {
  std::string decoded;
  decoded.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (const auto byte = net::percentEscapeAt(text, i)) {
      decoded += *byte;
      i += 2;
    } else {
      decoded += plusIsBlank && text[i] == '+' ? ' ' : text[i];
    }
  }
  return decoded;
}

}  // namespace logmask
