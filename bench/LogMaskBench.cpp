// An answer's one bounded parse and its log line, end to end, on the largest answers the limits
// let through, some against a plain parse of the same bytes: a wide object, an object held as
// text values (read as JSON again where the line shows them), a push batch holding both, text
// values nested eight deep within a batch's 4 MiB, a 16 MiB answer and a full 4 MiB batch. Each
// case parses the text and writes the line to the (quiet) log, as the clients do; two write the
// line of a 16 MiB answer already parsed, as the request singletons do, one the lines of
// answers whose one text is long and nested, and two the lines of long texts: one escaped four
// times over, one a run of secret names; then answers of 16 KiB to 16 MiB of texts of each
// shape a line may meet, header blocks of 1 MiB, and the web bridge's lines of a 4 MiB text.
// Last, runs of 4 or 8 KiB of one class of the bytes the mask reads specially (fillers, line
// escapes, brackets, marks) before "token: abcdefghij", each beside plain words of the same
// size, as a text, as an answer's text member and as a bridge text; and an answer of 64 texts
// of 48 KB of line escapes beside the same with blanks in their place.

#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "core/net/LogMask.h"
#include "core/web/BridgeLog.h"
#include "platform/base/Json.h"
#include "platform/base/Log.h"
#include "platform/net/Url.h"

namespace {

// An object of members like "member-000001":"value 000001" up to `bytes`.
std::string wideObject(std::size_t bytes) {
  std::string text = "{";
  for (int i = 0; text.size() < bytes; ++i) {
    if (i > 0) text += ',';
    const std::string n = std::to_string(1000000 + i).substr(1);
    text += "\"member-" + n + "\":\"value " + n + "\"";
  }
  return text + "}";
}

// A version answer of 99,990 small members (1.2 MB).
std::string versionAnswer() {
  std::string text = R"({"status":0,"versionNum":100)";
  for (int i = 0; i < 99988; ++i) text += ",\"k" + std::to_string(i) + "\":0";
  return text + "}";
}

// `json` as a JSON text value.
std::string asText(const std::string& json) { return nlohmann::json(json).dump(); }

std::string elevenTexts() {
  const std::string text = asText(versionAnswer());
  std::string body = "{";
  for (int i = 0; i < 11; ++i) body += (i ? ",\"t" : "\"t") + std::to_string(i) + "\":" + text;
  return body + "}";
}

std::string pushBatch() {
  const std::string answer = versionAnswer();
  return R"({"msg_id_max":9,"a":)" + answer + ",\"b\":" + asText(answer) + ",\"c\":" + asText(answer) + "}";
}

// A text value holding a text value, eight levels down, the innermost one long text: each level
// starts within the start the line shows, so each is decoded and read whole.
std::string nestedTexts(std::size_t bytes) {
  std::string text = "[\"" + std::string(bytes, 'x') + "\"]";
  for (int level = 0; level < 8; ++level) text = "[" + asText(text) + "]";
  return text;
}

// A 16 MiB answer within the value allowance: 99,990 members, each value a text of about 150 bytes.
std::string bigAnswer() {
  const std::size_t bytes = 16 << 20;
  const std::string filler((bytes / 99990) - 30, 'v');
  std::string text = R"({"status":0,"versionNum":100)";
  for (int i = 0; i < 99988; ++i) text += ",\"k" + std::to_string(1000000 + i) + "\":\"" + filler + "\"";
  text += R"(,"pad":")";
  if (text.size() + 2 < bytes) text += std::string(bytes - text.size() - 2, 'p');
  return text + "\"}";
}

// The push batch above brought to 4 MiB, the most a batch inflates to, by a text member.
std::string fullPushBatch() {
  std::string text = pushBatch();
  text.pop_back();
  text += R"(,"pad":")";
  if (text.size() + 2 < (4u << 20)) text += std::string((4u << 20) - text.size() - 2, 'p');
  return text + "\"}";
}

// What a client does with an answer before its callback: one bounded parse, and the line
// written from the value it gave (to the quiet log).
void parseAndLog(benchmark::State& state, const std::string& text) {
  base::Log::setQuiet(true);
  for (auto _ : state) {
    std::size_t values = 0;
    auto parsed = base::parseAnswer(text, &values);
    if (!parsed) state.SkipWithError("refused");
    base::log("response text: %s", logmask::answer(parsed ? &*parsed : nullptr, text.size(), values).c_str());
    benchmark::DoNotOptimize(parsed);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
  state.counters["MB"] = static_cast<double>(text.size()) / 1e6;
}

void plainParse(benchmark::State& state, const std::string& text) {
  for (auto _ : state) benchmark::DoNotOptimize(nlohmann::json::parse(text));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_WideObject(benchmark::State& state) { parseAndLog(state, wideObject(1 << 20)); }
void BM_PlainParseWideObject(benchmark::State& state) { plainParse(state, wideObject(1 << 20)); }

// A request singleton's line on the main queue: the answer it was handed, already parsed.
void BM_LineOfParsedAnswer(benchmark::State& state) {
  base::Log::setQuiet(true);
  const auto answer = nlohmann::json::parse(wideObject(16 << 20));
  for (auto _ : state) base::log("%s", logmask::parsed(answer).c_str());
}

// The same line when the answer's first text is a form of 16 MiB: only the start the line
// shows is read to tell whether it is one; the secret value is found to its end (one memchr).
void BM_LineOfParsedLongForm(benchmark::State& state) {
  base::Log::setQuiet(true);
  const nlohmann::json answer = {{"orderInfo", "partner=1&sign=" + std::string(16 << 20, 'x')}};
  for (auto _ : state) base::log("%s", logmask::parsed(answer).c_str());
}

// The lines of three answers whose one text is long: plain words of 16 MiB with "=" in them,
// a URL whose query value is a percent-escaped URL of 16 MiB, a form whose value is
// percent-escaped JSON of 16 MiB. Each line shows 4 KiB at most and reads what it shows.
void BM_LinesOfParsedLongNestedTexts(benchmark::State& state) {
  base::Log::setQuiet(true);
  std::string plain;
  while (plain.size() < (16u << 20)) plain += "x=1, y=2 ";
  const nlohmann::json answers[] = {
      {{"msg", plain}},
      {{"url", "https://a.example/go?next=https%3A%2F%2Fb.example%2Fcb%3Fq%3D" + std::string(16 << 20, 'q')}},
      {{"orderInfo", "biz=1&data=%7B%22q%22%3A%22" + std::string(16 << 20, 'q') + "%22%7D"}}};
  for (auto _ : state) {
    for (const auto& answer : answers) base::log("%s", logmask::parsed(answer).c_str());
  }
}

// The line of a text of 16 MiB whose query value is a URL percent-escaped four times: its
// shown start is read as it stands and as each of its decodings shows it.
void BM_LineOfTextDecodedFourLevels(benchmark::State& state) {
  base::Log::setQuiet(true);
  std::string inner = "https://b.example/cb?q=" + std::string(16 << 20, 'q');
  std::string escaped = inner.substr(0, 24);
  for (int level = 0; level < 4; ++level) escaped = net::percentEncode(escaped, "");
  const std::string text = "https://a.example/login?next=" + escaped + inner.substr(24);
  for (auto _ : state) base::log("%s", logmask::text(text).c_str());
}

// The line of a form of 16 MiB that is one long run of secret names, each with its mark and
// its value: every name the start shows is read by its words and its value masked.
void BM_LineOfManyNamesWithMarks(benchmark::State& state) {
  base::Log::setQuiet(true);
  std::string text;
  while (text.size() < (16u << 20)) text += "x_access_token=abcdefgh12&apiKey=abcdefgh12&";
  text += "n=1";
  for (auto _ : state) base::log("%s", logmask::text(text).c_str());
}

// An answer of `bytes` made of one 4 KB text again and again, of each shape: plain words, a
// text that starts as JSON and never closes (each logs its length), a text escaped five times
// over, a long camel-case name before a mark. Parse included, each line should stay near the
// plain one's at every size: a line reads 64 KiB at most, whatever its shape.
std::string answerOf(const std::string& text, std::size_t bytes) {
  nlohmann::json answer = nlohmann::json::array();
  while (answer.size() * (text.size() + 3) < bytes) answer.push_back(text);
  return answer.dump();
}

const std::string& shapedText(int shape) {
  static const std::string texts[] = {
      std::string(4096, 'w'),
      "{" + std::string(4095, 'a'),
      [] {
        std::string text = "token=" + std::string(4000, 'x');
        for (int i = 0; i < 5; ++i) text = net::percentEncode(text, "");
        return text.substr(0, 4096);
      }(),
      [] {
        std::string camel;
        while (camel.size() < 4094) camel += "aB";
        return camel + "=1";
      }()};
  return texts[shape];
}

void BM_ShapedAnswer(benchmark::State& state) {
  parseAndLog(state, answerOf(shapedText(static_cast<int>(state.range(0))), static_cast<std::size_t>(state.range(1))));
}

// A header block of 1 MiB, of plain values or of values escaped five times.
void BM_HeaderBlock(benchmark::State& state) {
  base::Log::setQuiet(true);
  net::HeaderList headers;
  for (std::size_t size = 0; size < (1u << 20); size += 4096 + 11) {
    headers.emplace_back("X-Value", shapedText(state.range(0) ? 2 : 0));
  }
  for (auto _ : state) base::log("%s", logmask::headers(headers).c_str());
}

// The web bridge's line of a 4 MiB text: one piece of plain words, or one JSON piece. Either
// line reads 64 KiB at most, so the JSON piece should cost about what the words do.
void BM_BridgeText(benchmark::State& state) {
  std::string text;
  if (state.range(0)) {
    text = wideObject(4 << 20);
  } else {
    while (text.size() < (4u << 20)) text += "plain words ";
  }
  for (auto _ : state) benchmark::DoNotOptimize(bridgelog::forLog(text));
  state.counters["MB"] = static_cast<double>(text.size()) / 1e6;
}

void BM_VersionAnswer(benchmark::State& state) { parseAndLog(state, versionAnswer()); }
void BM_ElevenTexts(benchmark::State& state) { parseAndLog(state, elevenTexts()); }
void BM_PushBatch(benchmark::State& state) { parseAndLog(state, pushBatch()); }
void BM_NestedTexts(benchmark::State& state) { parseAndLog(state, nestedTexts((4 << 20) - 4096)); }
void BM_Answer16MiB(benchmark::State& state) { parseAndLog(state, bigAnswer()); }
void BM_PlainParseAnswer16MiB(benchmark::State& state) { plainParse(state, bigAnswer()); }
void BM_PushBatch4MiB(benchmark::State& state) { parseAndLog(state, fullPushBatch()); }
void BM_PlainParsePushBatch4MiB(benchmark::State& state) { plainParse(state, fullPushBatch()); }

// The mark and value each run comes before.
constexpr std::string_view kMarked = "token: abcdefghij";

// The classes a run is made of, each a unit repeated; plain words first, the row each other
// one is read against.
struct ByteClass {
  const char* name;
  std::string_view unit;
};
constexpr ByteClass kByteClasses[] = {
    {"plain-words", "abc def ghi "},
    {"control-x01", "\x01"},
    {"line-break", "\n"},
    {"crlf", "\r\n"},
    {"escaped-line-break", "\\n"},
    {"escaped-x01", "\\x01"},
    {"percent-20", "%20"},
    {"ref-quot", "&quot;"},
    {"quote", "\""},
    {"backslash", "\\"},
    {"blank", " "},
    {"nbsp", "\xC2\xA0"},
    {"ideographic-space", "\xE3\x80\x80"},
    {"plus", "+"},
    {"paren", "("},
    {"square-bracket", "["},
    {"curly-bracket", "{"},
    {"mark-equals", "="},
    {"mark-colon", ":"},
    {"mark-fullwidth-colon", "\xEF\xBC\x9A"},
    {"mark-fullwidth-equals", "\xEF\xBC\x9D"},
};

// Whole units of the class, then the mark: `bytes` at most, so that the mark is read.
std::string runBeforeMark(std::string_view unit, std::size_t bytes) {
  std::string text;
  while (text.size() + unit.size() + kMarked.size() <= bytes) text += unit;
  return text += kMarked;
}

// How a run reaches the mask: as a text, as the text member of an answer (parse and line, as
// the clients write it) and as a bridge text.
enum class Way { text, answer, bridge };
constexpr struct {
  const char* name;
  Way way;
} kWays[] = {{"text", Way::text}, {"answer", Way::answer}, {"bridge", Way::bridge}};

// One bounded parse of a received body and its line, as the clients write it.
std::string answerLine(const std::string& body) {
  std::size_t values = 0;
  const auto parsed = base::parseAnswer(body, &values);
  return logmask::answer(parsed ? &*parsed : nullptr, body.size(), values);
}

void runBeforeMarkRow(benchmark::State& state, std::string_view unit, Way way) {
  const std::string text = runBeforeMark(unit, static_cast<std::size_t>(state.range(0)));
  const std::string body = nlohmann::json{{"msg", text}}.dump();
  for (auto _ : state) {
    switch (way) {
      case Way::text:
        benchmark::DoNotOptimize(logmask::text(text));
        break;
      case Way::answer:
        benchmark::DoNotOptimize(answerLine(body));
        break;
      case Way::bridge:
        benchmark::DoNotOptimize(bridgelog::forLog(text));
        break;
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

// An answer of 64 texts, each 8 KiB of a class before the mark (a control byte is 6 bytes of
// the answer: 3 MB in all), beside the same with each unit as blanks of its length in the
// answer: parse and line.
void answerOf64Texts(benchmark::State& state, std::string_view unit, bool asBlanks) {
  const std::size_t units = 8192 / unit.size();
  const std::string blanks(nlohmann::json(std::string(unit)).dump().size() - 2, ' ');
  if (asBlanks) unit = blanks;
  nlohmann::json texts = nlohmann::json::array();
  for (int i = 0; i < 64; ++i) texts.push_back(runBeforeMark(unit, units * unit.size()));
  const std::string body = texts.dump();
  for (auto _ : state) benchmark::DoNotOptimize(answerLine(body));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * body.size()));
  state.counters["MB"] = static_cast<double>(body.size()) / 1e6;
}

// Rows named RunBeforeMark/<way>/<class>/<bytes>, each way's classes beside its plain words.
const bool registeredRunRows = [] {
  for (const auto& way : kWays) {
    for (const auto& byteClass : kByteClasses) {
      const std::string name = std::string("RunBeforeMark/") + way.name + "/" + byteClass.name;
      benchmark::RegisterBenchmark(name.c_str(), runBeforeMarkRow, byteClass.unit, way.way)
          ->Arg(4096)
          ->Arg(8192)
          ->Unit(benchmark::kMicrosecond);
    }
  }
  for (const auto& byteClass : kByteClasses) {
    for (const bool asBlanks : {false, true}) {
      const std::string name =
          std::string("RunBeforeMark/answer64/") + byteClass.name + (asBlanks ? "/as-blanks" : "");
      benchmark::RegisterBenchmark(name.c_str(), answerOf64Texts, byteClass.unit, asBlanks)
          ->Unit(benchmark::kMillisecond);
    }
  }
  return true;
}();

}  // namespace

BENCHMARK(BM_WideObject)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainParseWideObject)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VersionAnswer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ElevenTexts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PushBatch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NestedTexts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Answer16MiB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainParseAnswer16MiB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PushBatch4MiB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainParsePushBatch4MiB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LineOfParsedAnswer)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LineOfParsedLongForm)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LinesOfParsedLongNestedTexts)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LineOfTextDecodedFourLevels)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LineOfManyNamesWithMarks)->Unit(benchmark::kMicrosecond);
// Shapes: 0 plain, 1 each text its length, 2 escaped five times, 3 a camel-case run.
BENCHMARK(BM_ShapedAnswer)
    ->ArgsProduct({{0, 1, 2, 3}, {16 << 10, 1 << 20, 16 << 20}})
    ->ArgNames({"shape", "bytes"})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BridgeText)->Arg(0)->Arg(1)->ArgName("json")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HeaderBlock)->Arg(0)->Arg(1)->ArgName("escaped")->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
