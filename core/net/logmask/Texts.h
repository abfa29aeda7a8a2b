#pragma once
// The writers of a text: a URL, a form or plain words masked as the reader reads them, and
// JSON within them read again.

#include <cstddef>
#include <string>
#include <string_view>

#include "core/net/logmask/Line.h"

namespace logmask::detail {

// What a text reads as: JSON when it starts as JSON; else a URL when a "://", "?" or "#"
// comes before any mark, a form when an "=" is the first mark and it is a strict form; else
// plain words. Only its first `shown` bytes are looked at.
enum class Reading { Json, Url, Form, Plain };
Reading readingOf(std::string_view text, std::size_t shown);
// Pairs of escaped names and values joined by "&", as the form encoder writes them, as far as
// its first `shown` bytes.
bool readsAsForm(std::string_view text, std::size_t shown);

// Where a masked text is written: within a JSON line, or on a plain line of its own, each of
// which escapes its control bytes and line breaks (so the check reads it escaped, as the line
// shows it), or one level down within another text's value.
enum class Written { InJson, OnALine, Nested };

// `text`, read as `reading` (no JSON), masked and checked into `out`: its first kMostWindow
// bytes at most, then "... (N bytes)" when there is more. But where it is Nested, a value of a
// URL or form that holds a URL, form or JSON percent-escaped is masked as such.
// False when the check finds a secret still shown, or the line cannot read that much: the
// text then logs its length.
bool maskText(std::string& out, std::string_view text, Reading reading, Written written, Spent& spent, int level);

}  // namespace logmask::detail
