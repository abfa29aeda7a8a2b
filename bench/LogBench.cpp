// The log sink's cost per line (base::log to a sink that drops it) for lines of 4 KiB, 48 KiB
// and 1 MiB of plain words, of control bytes and of line feeds, each beside a plain escaper:
// the line formatted as the sink formats it, then copied with each control byte as \xNN,
// stopping where the sink would cut. Past the cut the sink should cost what it writes, not
// what it was handed.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/base/Log.h"

namespace {

constexpr struct {
  const char* name;
  std::string_view unit;
} kClasses[] = {{"words", "abc def ghi "}, {"control-x01", "\x01"}, {"line-feed", "\n"}};

constexpr struct {
  const char* name;
  std::size_t bytes;
} kSizes[] = {{"4KiB", 4u << 10}, {"48KiB", 48u << 10}, {"1MiB", 1u << 20}};

std::string lineOf(std::string_view unit, std::size_t bytes) {
  std::string line;
  while (line.size() < bytes) line += unit;
  line.resize(bytes);
  return line;
}

// The reference: formatted in two calls as the sink does, then escaped up to kMostLineBytes.
__attribute__((format(printf, 1, 2))) std::string plainEscaped(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list copy;
  va_copy(copy, args);
  const int size = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string line(size > 0 ? static_cast<std::size_t>(size) : 0, '\0');
  if (size > 0) std::vsnprintf(line.data(), line.size() + 1, format, args);
  va_end(args);

  constexpr char kHex[] = "0123456789abcdef";
  std::string out(std::min(line.size() * 4, base::kMostLineBytes), '\0');
  std::size_t written = 0;
  for (const char c : line) {
    const auto byte = static_cast<unsigned char>(c);
    const bool control = byte < 0x20 || byte == 0x7F;
    if (written + (control ? 4 : 1) > out.size()) break;
    if (control) {
      out[written++] = '\\';
      out[written++] = 'x';
      out[written++] = kHex[byte >> 4];
      out[written++] = kHex[byte & 0xF];
    } else {
      out[written++] = c;
    }
  }
  out.resize(written);
  return out;
}

void logRow(benchmark::State& state, std::string_view unit, std::size_t bytes) {
  const std::string line = lineOf(unit, bytes);
  std::size_t shown = 0;
  base::Log::setSink([&shown](const std::string& written) { shown = written.size(); });
  for (auto _ : state) {
    base::log("%s", line.c_str());
    benchmark::DoNotOptimize(shown);
  }
  base::Log::setSink(nullptr);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
  state.counters["shown"] = static_cast<double>(shown);
}

void escaperRow(benchmark::State& state, std::string_view unit, std::size_t bytes) {
  const std::string line = lineOf(unit, bytes);
  for (auto _ : state) benchmark::DoNotOptimize(plainEscaped("%s", line.c_str()));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

// Rows named Log/<class>/<size> and Escaper/<class>/<size>, each beside the other.
const bool registered = [] {
  for (const auto& byteClass : kClasses) {
    for (const auto& size : kSizes) {
      const std::string name = std::string("/") + byteClass.name + "/" + size.name;
      benchmark::RegisterBenchmark(("Log" + name).c_str(), logRow, byteClass.unit, size.bytes)
          ->Unit(benchmark::kMicrosecond);
      benchmark::RegisterBenchmark(("Escaper" + name).c_str(), escaperRow, byteClass.unit, size.bytes)
          ->Unit(benchmark::kMicrosecond);
    }
  }
  return true;
}();

}  // namespace

BENCHMARK_MAIN();
