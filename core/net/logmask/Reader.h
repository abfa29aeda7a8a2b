#pragma once
// The one reading of a text that the mask writes from and checks with: where a name is, what
// stands between it and its mark, which marks count, where its value ends, where a URL's
// password is, and which escapes a decoding reads. The writers mask what it finds; the last
// check runs it again over what they wrote and over each decoding of that.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "core/net/logmask/Line.h"

namespace logmask::detail {

// Where in a text a value stands: its end depends on it.
enum class Context {
  Plain,     // words: a value runs to an "&" or the text's end
  Path,      // a URL's path: its ";name=value" parameters end at ";", "/", "?" or "#"
  Query,     // a URL's query: a value ends at "&" or "#" (servers split a query at "&" only)
  Fragment,  // a URL's fragment: a value ends at "&"
};

// A value the reader found: one after a name and a mark, or a URL's password.
struct Field {
  std::size_t value = 0;  // where the value starts
  std::size_t end = 0;    // one past it; for a name's value that is not secret, see Reader::valueEnd
  bool secret = false;    // a secret name's value, or a password
  bool quoted = false;    // after a '"': it ends at the next one that no backslash escapes too
  Context context = Context::Plain;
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
  Reader(std::string_view text, Context startsIn, bool cut) : text_(text), startsIn_(startsIn), cut_(cut) {}

  void read(FieldSink& sink);
  // Where the value of a name that is not secret ends; amortized, as later values reuse the end found.
  std::size_t valueEnd(const Field& field);

 private:
  std::size_t nameAt(std::size_t at, std::size_t& previousName, FieldSink& sink, Context context);
  void authorityAt(std::size_t at, FieldSink& sink);
  Field valueAfter(std::size_t at, Context context) const;
  std::size_t hostAfter(std::size_t at) const;
  std::size_t authorityEnd(std::size_t at) const;

  std::string_view text_;
  Context startsIn_;
  bool cut_;
  // Per context, the last value end found, and the last closing quote: later values reuse them.
  std::size_t knownEnds_[4] = {0, 0, 0, 0};
  bool endsKnown_[4] = {false, false, false, false};
  std::size_t knownQuote_ = 0;
  bool quoteKnown_ = false;
};

// The length of the mark a value follows at `at` ("=", ":", full-width "：" or "＝"), or 0. A
// ":" before "//" ends a URL's scheme, as every reading takes it.
std::size_t markAt(std::string_view text, std::size_t at);

// Whether `value` is what base::mask writes: "***" after at most two bytes of whole characters.
bool isMask(std::string_view value);

// `text` with one level of the escapes a server, a page or a browser decodes: percent escapes
// ("+" a blank), backslash escapes, numeric character references (leading zeros and all) and
// the named ones of ASCII punctuation, in one pass; nothing when it holds none.
std::optional<std::string> decodedOnce(std::string_view text);

// The last check: whether the reader, run again over `text` as it stands and over each of up
// to four decodings of it, finds a secret value that is not a mask, or the text still changes
// after the fourth; each reading is taken from what the line may read, and one the line cannot
// pay for counts as showing a secret.
bool showsSecret(std::string_view text, Context startsIn, bool cut, Spent& spent);

}  // namespace logmask::detail
