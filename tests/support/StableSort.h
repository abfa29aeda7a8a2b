#pragma once
// std::stable_sort of strings that each hold a heap block of their own: its buffer comes from
// the library's nothrow operator new and goes back through the program's plain operator
// delete, so a test program that replaces operator new must keep the two one pair.

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace testsupport {

// Whether std::stable_sort puts `count` shuffled strings of 46 bytes (past any small-string
// buffer) back in the order they were made in.
inline bool stableSortsLongStrings(std::size_t count = 4096) {
  std::vector<std::string> inOrder;
  for (std::size_t i = 0; i < count; ++i) {
    char number[24];  // room for any std::size_t: 20 digits and the NUL
    std::snprintf(number, sizeof number, "%08zu", i);
    inOrder.push_back(std::string("a string past the small-string size, ") + number + "!");
  }
  std::vector<std::string> strings = inOrder;
  std::shuffle(strings.begin(), strings.end(), std::mt19937(7));
  std::stable_sort(strings.begin(), strings.end());
  return strings == inOrder;
}

}  // namespace testsupport
