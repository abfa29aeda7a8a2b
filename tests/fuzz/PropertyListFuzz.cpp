// Property-list text (the bundle's command table and other resource files): any bytes must
// give a value or an error, and a value must be readable all the way down.

#include <cstdint>
#include <cstdlib>

#include "platform/base/PropertyList.h"
#include "tests/fuzz/FuzzEnvironment.h"

namespace {

void walk(const base::PlistValue& value, int depth) {
  (void)value.integerValue();
  (void)value.intValue();
  (void)value.doubleValue();
  if (depth > 10000) return;
  if (const auto* array = value.array()) {
    for (const auto& item : *array) walk(item, depth + 1);
  } else if (const auto* dict = value.dict()) {
    for (const auto& [key, item] : *dict) {
      if (value.find(key) != &item) std::abort();
      walk(item, depth + 1);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string error;
  auto value = base::PropertyList::parse(fuzzsupport::text(data, size), &error);
  if (value) {
    walk(*value, 0);
  } else if (error.empty()) {
    std::abort();  // a refusal always says why
  }
  return 0;
}
