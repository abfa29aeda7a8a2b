#include "core/net/logmask/Reader.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "core/net/logmask/Escapes.h"
#include "platform/base/Log.h"
#include "platform/base/Text.h"
#include "platform/net/Url.h"

namespace logmask::detail {

namespace {

bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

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
    if (!beforeMark && startsControlEscape(text, at)) break;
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

bool isNameByte(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '-' && c <= '9') || c == '_' || c == '[' ||
         c == ']' || c == '%';
}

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

std::size_t valueEndFrom(std::string_view text, Context context, bool quoted, std::size_t at) {
  while (at < text.size() && !endsValue(context, quoted, text[at])) ++at;
  return at;
}

void Reader::read(FieldSink& sink) {
  if (cost_) cost_->readBytes += text_.size();
  // A text with no mark, no "//", no pair's comma and no bearer token holds no field.
  static constexpr ByteSet kMayStartField("=:/,\xEF");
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
    if (mark < text_.size() && text_[mark] == ',' && opensPair(text_, start, end) &&
        isSecretName(text_.substr(start, end - start))) {
      return secretValueAt(valueAfter(mark + 1, context), context, sink);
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

// Whether a value reads as words, not as a token: it starts with a character past ASCII, which
// no token holds, or with a word of prose. That first word ends where ASCII does too: a token
// keeps its secret whatever is glued to it ("S。", "Sé", "S\",\"t\":\"é"), as a word does its prose ("ok。").
bool Reader::readsAsWords(const Field& field) {
  const std::size_t end = valueEnd(field);
  std::size_t at = field.value;
  while (at < end && !wordBreakAt(text_, at) && static_cast<unsigned char>(text_[at]) < 0x80) ++at;
  steps_ += at - field.value;
  const bool startsPastAscii = at == field.value && at < end && !wordBreakAt(text_, at);
  return startsPastAscii || isPlainWord(text_.substr(field.value, at - field.value));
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

}  // namespace logmask::detail

namespace logmask {

bool opensPair(std::string_view text, std::size_t start, std::size_t end) {
  if (start < 2 || end >= text.size()) return false;
  const char quote = text[start - 1];
  if ((quote != '"' && quote != '\'') || text[end] != quote) return false;
  const std::size_t open = text.find_last_not_of(' ', start - 2);
  return open != std::string_view::npos && text[open] == '[';
}

}  // namespace logmask

