// Secret values: what runs on from them, the secret names within them, and a URL's password.

#include <algorithm>
#include <utility>

#include "core/net/logmask/Escapes.h"
#include "core/net/logmask/Reader.h"

namespace logmask::detail {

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
      for (int decodings = 1; decodings < kMostDecodings && decoded->find_first_of("=:") == std::string::npos; ++decodings) {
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

}  // namespace logmask::detail
