// The web bridge's texts as the log shows them: cut at their commas, each piece masked.

#include "core/web/BridgeLog.h"

#include <algorithm>
#include <cstring>

#include <nlohmann/json.hpp>

#include "core/net/LogMask.h"
#include "platform/base/Text.h"

namespace bridgelog {

namespace {

constexpr std::size_t npos = std::string_view::npos;

// Where the JSON a piece starting at `from` holds after its quotes begins, as the log mask
// reads JSON's start (past JSON's blanks); npos when it holds none.
std::size_t jsonAt(std::string_view text, std::size_t from) {
  const std::size_t quotes = text.find_first_not_of(" '\"", from);
  if (quotes == npos) return npos;
  const std::size_t start = logmask::jsonStart(text.substr(quotes));
  return start == npos ? npos : quotes + start;
}

// One past the bracket that closes the JSON array or object starting at `at`, counting
// brackets outside its strings; npos when none closes it within `text`. For JSON that parses,
// it is where the JSON library ends it.
std::size_t closingBracket(std::string_view text, std::size_t at) {
  const char* const start = text.data();
  const char* const end = start + text.size();
  std::size_t depth = 0;
  for (const char* p = start + at; p < end; ++p) {
    const char c = *p;
    if (c == '{' || c == '[') {
      ++depth;
    } else if (c == '}' || c == ']') {
      if (--depth == 0) return static_cast<std::size_t>(p - start) + 1;
    } else if (c == '"') {
      // The string ends at a quote after an even run of backslashes.
      for (;;) {
        p = static_cast<const char*>(std::memchr(p + 1, '"', static_cast<std::size_t>(end - p - 1)));
        if (!p) return npos;
        const char* escapes = p;
        while (escapes[-1] == '\\') --escapes;
        if ((p - escapes) % 2 == 0) break;
      }
    }
  }
  return npos;
}

}  // namespace

Enclosed enclosedEnd(std::string_view text, std::size_t from, std::size_t mostRead) {
  // Only what the search may read is looked at: a piece that may close past it reads as one
  // that does not close, whose end is not known.
  const std::string_view within = text.substr(0, from + std::min(mostRead, text.size() - from));
  const bool more = within.size() < text.size();
  if (const std::size_t json = jsonAt(within, from); json != npos) {
    const std::size_t close = closingBracket(within, json);
    if (close == npos) return {true, npos, within.size() - from, more};
    // The JSON library reads it again: what does not parse as JSON there never closes. A line
    // that may not read it twice does not know.
    const std::size_t read = close - from + (close - json);
    if (read > mostRead) return {true, npos, close - from, true};
    const bool parses = nlohmann::json::accept(within.data() + json, within.data() + close);
    return {true, parses ? close : npos, read, false};
  }
  const std::size_t first = within.find_first_not_of(' ', from);
  if (first == npos || (within[first] != '\'' && within[first] != '"')) {
    return {false, from, (first == npos ? within.size() : first + 1) - from, false};
  }
  const std::size_t close = within.find(within[first], first + 1);
  if (close == npos) return {true, npos, within.size() - from, more};
  return {true, close + 1, close + 1 - from, false};
}

namespace {

// What a bridge line may still read of its text, as one line of the log mask may
// (logmask::kMostRead): its own searches and decodings, and each text the mask reads, counted.
class Reads {
 public:
  explicit Reads(logmask::Cost* cost) : cost_(cost) {}

  std::size_t left() const { return left_; }
  // Counts `bytes` read, and takes them from what is left: what was read is read, never refused.
  void count(std::size_t bytes) {
    if (cost_) cost_->readBytes += bytes;
    left_ -= std::min(bytes, left_);
  }

  // `text` as the log mask shows it; its length when the line may not read it whole.
  std::string masked(std::string_view text) {
    if (text.size() > left_) return logmask::lengthOnly(text.size());
    logmask::Cost cost;
    std::string line = logmask::text(text, &cost);
    if (cost_) {
      cost_->textBytes += cost.textBytes;
      cost_->values += cost.values;
      cost_->stepped += cost.stepped;
      cost_->faults += cost.faults;
    }
    count(cost.readBytes);
    return line;
  }

 private:
  std::size_t left_ = logmask::kMostRead;
  logmask::Cost* cost_;
};

// Whether `text` ends with the first value of a pair whose first is a secret name
// ('[["token"', "['password'"): the pair's value is in the next piece.
bool endsInSecretPairName(std::string_view text) {
  while (text.ends_with(' ')) text.remove_suffix(1);
  if (text.size() < 2) return false;
  const std::size_t open = text.rfind(text.back(), text.size() - 2);
  return open != npos && logmask::opensPair(text, open + 1, text.size() - 1) &&
         logmask::isSecretField(text.substr(open + 1, text.size() - open - 2));
}

// One piece of a bridge text for the log: the quotes, brackets and blanks around it as they
// are, what lies between masked as what it reads as (logmask::text). A percent-escaped one
// (the photo list, a share's title, JSON from encodeURIComponent) that would log its length
// only is masked, and shown, decoded when that shows more of it, is UTF-8 and the line may
// still read it. `endsInMask` tells whether what it shows ends with a masked value, is its
// length only, or is cut before its end: each may hide a value that runs on past the piece.
std::string maskedPiece(std::string_view piece, Reads& reads, bool* endsInMask = nullptr, bool* isLength = nullptr,
                        bool quotesRead = false) {
  if (endsInMask) *endsInMask = false;
  if (isLength) *isLength = false;
  // What stands around it stays as it is: the blanks and quotes that open it (blanks alone
  // when `quotesRead`); at its end, blanks, ")", "'" and as many double quotes as opened it.
  // A double quote past those is the text's own, for the mask to read ('password: "ab&cd"').
  const std::size_t begin = piece.find_first_not_of(quotesRead ? " " : " '\"");
  if (begin == npos) return std::string(piece);
  const auto opened = static_cast<std::size_t>(std::count(piece.begin(), piece.begin() + begin, '"'));
  std::size_t last = piece.size();
  for (std::size_t quotes = 0; last > begin; --last) {
    const char c = piece[last - 1];
    if (c == '"' && quotes < opened) {
      ++quotes;
    } else if (c != ' ' && c != ')' && c != '\'') {
      break;
    }
  }
  if (last <= begin) return std::string(piece);
  const std::string_view text = piece.substr(begin, last - begin);
  const std::string length = logmask::lengthOnly(text.size());
  std::string masked = reads.masked(text);
  if (masked == length && text.find('%') != npos && text.size() <= reads.left()) {
    reads.count(text.size());
    const std::string decoded = logmask::percentDecoded(text);
    if (decoded != text && decoded.size() <= reads.left()) {
      reads.count(decoded.size());  // the UTF-8 check
      if (base::text::isValidUtf8(decoded)) {
        std::string maskedDecoded = reads.masked(decoded);
        if (maskedDecoded != logmask::lengthOnly(decoded.size())) masked = std::move(maskedDecoded);
      }
    }
  }
  if (endsInMask) {
    *endsInMask = masked.ends_with("***") || masked == length || masked.ends_with("... " + length) ||
                  endsInSecretPairName(piece);
  }
  if (isLength) *isLength = masked == length;
  return std::string(piece.substr(0, begin)) + masked + std::string(piece.substr(last));
}

// The line of a bridge text, reading what `reads` allows.
std::string lineOf(std::string_view text, bool* runsOn, Reads& reads) {
  std::string shown;
  std::string_view separator;
  std::size_t from = 0;
  // What the line did not read ends it, with the text's size; a value may run on into it.
  auto unread = [&] {
    if (runsOn) *runsOn = true;
    return shown + "... " + logmask::lengthOnly(text.size());
  };
  for (;;) {
    const Enclosed enclosed = enclosedEnd(text, from, reads.left());
    reads.count(enclosed.read);
    if (enclosed.pastReach) return unread();
    // A piece that never closes runs to the text's end.
    const std::size_t after = enclosed.encloses ? std::min(enclosed.end, text.size()) : from;
    const std::size_t reach = after + std::min(reads.left(), text.size() - after);
    std::size_t cut = after;
    while (cut < reach && text[cut] != ',' && text[cut] != '(') ++cut;
    reads.count(cut - after);
    if (cut == reach && reach < text.size()) return unread();
    // What runs on past a closing quote may be the value of a name within it
    // ("\"password\"=..."): the piece is read whole where that leaves what it encloses as it
    // came. Else what it encloses is masked on its own, so that no mask takes its closing
    // quote, and what runs on past it as a piece that encloses nothing; but when what it
    // encloses logs its length, or (quoted) alone ends in no masked value, the rest goes with
    // it: where its value ends is not known, or it is part of a value the whole reading
    // masked; and when (quoted) it ends in a masked value, the rest is masked as that value's.
    const std::string_view enclosure = text.substr(from, after - from);
    const bool quoted = enclosed.encloses && jsonAt(text, from) == npos;
    // Only blanks and a call's ")" past it are no run-on.
    const bool runsPast = enclosed.encloses && text.substr(after, cut - after).find_first_not_of(" )") != npos;
    std::string inside;
    std::string runOn;
    bool endsInMask = false;
    bool wholeRead = false;
    if (quoted && runsPast) {
      // Its quotes are read with it: the one that opens it closes within it.
      std::string whole = maskedPiece(text.substr(from, cut - from), reads, &endsInMask, nullptr, true);
      wholeRead = whole.starts_with(enclosure);
      if (wholeRead) runOn = std::move(whole);
    }
    if (!wholeRead) {
      bool insideEndsInMask = false;
      bool insideIsLength = false;
      if (enclosed.encloses) inside = maskedPiece(enclosure, reads, &insideEndsInMask, &insideIsLength);
      if (runsPast && (insideIsLength || (quoted && !insideEndsInMask))) {
        inside = maskedPiece(text.substr(from), reads);
        cut = text.size();
        endsInMask = true;
      } else if (runsPast && quoted) {
        // A value that ran to the closing quote may run on past it: the rest is its.
        runOn = "***";
        cut = text.size();
        endsInMask = true;
      } else {
        runOn = maskedPiece(text.substr(after, cut - after), reads, &endsInMask);
      }
    }
    if (endsInMask && cut < text.size()) {
      runOn = maskedPiece(text.substr(wholeRead ? from : after), reads, &endsInMask);
      cut = text.size();
    }
    shown += separator;
    shown += inside;
    shown += runOn;
    if (runsOn) *runsOn = endsInMask || shown.size() > logmask::kMostShown;
    if (cut == text.size() || shown.size() > logmask::kMostShown) break;
    separator = text.substr(cut, 1);
    from = cut + 1;
  }
  return base::text::startAndSize(shown, logmask::kMostShown, text.size());
}

std::string lineOnce(std::string_view text, bool* runsOn, logmask::Cost* cost) {
  Reads reads(cost);
  const std::string line = lineOf(text, runsOn, reads);
  const std::string length = logmask::lengthOnly(text.size());
  if (line == length || line.ends_with("... " + length)) return line;
  // Read again, a line shows the same, so that one logged twice does not change: a line
  // whose pieces would read otherwise (a value masked past a bracket that then starts a
  // piece, a decoded piece's commas) logs the text's length. The line, 4 KiB at most, is
  // read within an allowance of its own.
  Reads again(cost);
  if (lineOf(line, nullptr, again) == line) return line;
  if (runsOn) *runsOn = true;
  return length;
}

}  // namespace

std::string forLog(std::string_view text, bool* runsOn, logmask::Cost* cost) noexcept {
  bool done = false;
  std::string line = logmask::guarded(text.size(), cost, [&] {
    std::string once = lineOnce(text, runsOn, cost);
    done = true;
    return once;
  });
  // A line that met a fault is the text's length: a value may run on past what it shows.
  if (!done && runsOn) *runsOn = true;
  return line;
}

}  // namespace bridgelog
