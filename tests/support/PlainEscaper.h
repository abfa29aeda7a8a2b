#pragma once
// What a log line should cost, for the sink's test and bench to measure it against: the line
// formatted in two calls as the sink formats it, then copied with each control byte as \xNN
// up to what a line holds (base::kMostLineBytes). Built as the sink is (pelorin_plain_escaper,
// with the libraries' flags, not the tests' -Og), so the two costs compare like for like.

#include <string>

namespace testsupport {

__attribute__((format(printf, 1, 2))) std::string plainEscaped(const char* format, ...);

}  // namespace testsupport
