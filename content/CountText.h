#pragma once
// The counters' text on the trend cards: the count itself below 1000, "999+" from there on.

#include <string>

inline std::string countText(int count) { return count >= 1000 ? "999+" : std::to_string(count); }
