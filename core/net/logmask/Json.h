#pragma once
// JSON lines: written from a parsed value, secrets masked, each name and text value masked as
// what it reads as.

#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "core/net/logmask/Line.h"

namespace logmask::detail {

// A text that reads as JSON, parsed with what the line has left of its allowance and of what
// it may read, and written masked; false, with nothing written, when it does not parse or
// would pass either.
bool addJson(Shown& out, std::string_view text, Spent& spent, int level);

// A JSON text's line as text() writes it: as answer() would, but reading as much as any line
// of one text may (kMostRead), whatever its size, so that its line masked again reads as much.
std::string textAnswer(const nlohmann::json* value, std::size_t textBytes, std::size_t valuesRead, Cost* cost);

}  // namespace logmask::detail
