#pragma once
// The one reading of a text that the mask writes from and checks with: where a name is, what
// stands between it and its mark, which marks count, where its value ends, where a URL's
// password is, and which escapes a decoding reads. The writers mask what it finds; the last
// check runs it again over what they wrote and over each decoding of that.

#include <cstddef>
#include <string>
#include <string_view>

#include "core/net/logmask/Line.h"
#include "core/net/logmask/Names.h"

namespace logmask::detail {

// Where in a text a value stands: its end depends on it.
// A URL inside a query's or fragment's value is part of that value: the context stays.
enum class Context {
  Words,     // words: a value runs to an "&" or the text's end; a quoted one to its closing quote
  Path,      // a URL's path: its ";name=value" parameters end at ";", "/", "?" or "#"
  Query,     // a URL's query: a value ends at "&" or "#" (servers split a query at "&" only)
  Fragment,  // a URL's fragment: a value ends at "&"
};

// A value the reader found: one after a name and a mark, or a URL's password.
struct Field {
  std::size_t value = 0;  // where the value starts
  std::size_t end = 0;    // one past it; for a name's value that is not secret, see Reader::valueEnd
  bool secret = false;    // a secret name's value, or a password
  bool quoted = false;    // after a '"' (see Reader::valueEnd)
  Context context = Context::Words;
};

// Told each field as the reader finds it, in order. A secret value is read past; the reader
// goes on inside any other, where nested names and URLs stand.
class FieldSink {
 public:
  virtual void field(const Field& field) = 0;

 protected:
  ~FieldSink() = default;
};

class Reader {
 public:
  // `startsIn` is the context the text's first byte stands in: a whole URL starts in its path.
  // A `cut` text is the start of a longer one: an authority that runs to its end may hold a
  // password past it.
  // What it reads counts toward `cost`.
  Reader(std::string_view text, Context startsIn, bool cut, Cost* cost = nullptr)
      : text_(text), startsIn_(startsIn), cut_(cut), cost_(cost) {}
  ~Reader() {
    if (cost_) cost_->stepped += steps_;
  }
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;

  void read(FieldSink& sink);
  // Where a value ends: in words at an "&" or, quoted, at its closing quote, "&" and all (and
  // on to the "&" when more of it follows that quote: "ab"cd); elsewhere at its context's end,
  // quotes and all, a closing quote just before that end left out. Amortized, as later
  // values reuse the ends found.
  std::size_t valueEnd(const Field& field);
  // Whether the text is the start of a longer one.
  bool cut() const { return cut_; }

 private:
  std::size_t nameAt(std::size_t at, std::size_t& previousName, FieldSink& sink, Context context);
  std::size_t bearerTokenAt(std::size_t at, FieldSink& sink);
  std::size_t secretValueAt(Field field, Context context, FieldSink& sink);
  bool readsAsWords(const Field& field);
  std::size_t nestedSecretsEnd(std::size_t at, std::size_t end, Context context);
  bool isSchemeBefore(std::size_t value, std::size_t slashes) const;
  void authorityAt(std::size_t at, FieldSink& sink);
  Field valueAfter(std::size_t at, Context context);
  // Past the fillers from `at` before a mark (or after one: see skipFiller).
  std::size_t fillerEnd(std::size_t at, bool beforeMark);
  std::size_t hostAfter(std::size_t at) const;
  std::size_t authorityEnd(std::size_t at) const;

  std::string_view text_;
  Context startsIn_;
  bool cut_;
  Cost* cost_;
  std::size_t steps_ = 0;  // what the scans stepped over, for cost_
  // The last run of fillers before a mark read, from where to where.
  std::size_t fillerFrom_ = 0;
  std::size_t fillerTo_ = 0;
  // The last non-secret value found: a URL at its start runs to its end.
  Field lastValue_;
  bool hasLastValue_ = false;
  // Per context, quoted or not, the last value end found, and the last closing quote: later
  // values reuse them.
  std::size_t knownEnds_[8] = {};
  bool endsKnown_[8] = {};
  std::size_t knownQuote_ = 0;
  bool quoteKnown_ = false;
};

// Whether `c` may stand in a name: letters and digits, and what joins words in names
// ("user[password]", "auth/refresh", "pass%77ord").
bool isNameByte(char c);
// Where a value from `at` ends in `context` (see Reader::valueEnd), unquoted or quoted.
std::size_t valueEndFrom(std::string_view text, Context context, bool quoted, std::size_t at);

// The length of the mark a value follows at `at` ("=", ":", full-width "：" or "＝"), or 0. A
// ":" before "//" ends a URL's scheme, as every reading takes it.
std::size_t markAt(std::string_view text, std::size_t at);

// Whether `value` is what base::mask writes: "***" after at most two bytes of whole characters.
bool isMask(std::string_view value);

// The last check: whether the reader, run again over `text` as it stands and over each of its
// decodings (kMostDecodings at most), finds a secret value that is not a mask, or the text
// still changes after the last; each reading is taken from what the line may read, and one the
// line cannot pay for counts as showing a secret.
bool showsSecret(std::string_view text, Context startsIn, bool cut, Spent& spent);

}  // namespace logmask::detail
