// The log sink's cost per line (base::log to a sink that drops it) for lines of 4 KiB, 48 KiB
// and 1 MiB of plain words, of control bytes and of line feeds, each beside a plain escaper:
// the line formatted as the sink formats it, then copied with each control byte as \xNN,
// stopping where the sink would cut. Past the cut the sink should cost what it writes, not
// what it was handed.

#include <benchmark/benchmark.h>

#include <string>
#include <string_view>

#include "platform/base/Log.h"
#include "tests/support/PlainEscaper.h"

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
  for (auto _ : state) benchmark::DoNotOptimize(testsupport::plainEscaped("%s", line.c_str()));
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
