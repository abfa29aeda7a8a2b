// Answers of the platform's REST API and of the push service's HTTP API, mapped the way the
// clients map what the HTTP session hands them, and the records the screens then build from
// them. Input: one byte choosing the client, the status in decimal up to a line break (0: no
// answer, a transport error), a "Token" header line, a "Message" header line, then the body.
// Where the body or a header holds a byte 0x01, a secret is planted in its place, its pieces
// chosen by the 9 bytes after it (fewer at the input's end read as 0): its shape (a name, a
// mark and a value; a URL's password; a bearer token in prose; a JSON pair list), what stands
// before it, the name, what joins the name's two words, what ends it, the fillers before the
// mark, the mark, the fillers after it, and the value's spelling around a marker. No line of
// the mask or of the web bridge may then show 8 bytes of the marker. And every writer's line
// masked again by that writer does not change, and no line meets a fault of the mask's own.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/model/BaseModel.h"
#include "core/net/HttpClient.h"
#include "core/net/LogMask.h"
#include "core/net/RequestHandler.h"
#include "core/web/JavascriptHelper.h"
#include "platform/base/Json.h"
#include "platform/base/SettingsStore.h"
#include "platform/base/Text.h"
#include "push/client/VKTHttpClient.h"
#include "push/store/VKTMessageModel.h"
#include "tests/fuzz/FuzzEnvironment.h"
#include "tests/fuzz/MaskFaults.h"

namespace {

using nlohmann::json;

// A record as the screens build one: every converter over every field of an object.
struct AnyRecord : BaseModel {
  explicit AnyRecord(const json& dic) {
    for (const auto& [key, value] : dic.items()) {
      const json* field = BaseModel::field(dic, key);
      if (field != &value) std::abort();
      (void)toNumber(field);
      (void)toInt(field);
      (void)toLong(field);
      (void)toFloat(field);
      (void)toDouble(field);
      (void)toString(field);
      (void)toArray(field);
      (void)toTextArray(field);
      (void)toDictionary(field);
      (void)dateToNumber(toDate(field));
      (void)VKTHttpClient::textOf(field);
    }
    (void)VKTMessageModel::initWithDic(dic);
  }
};

void readRecords(const json* answer) {
  if (!answer) return;
  auto any = [](const json*, bool, const std::string&) {};
  request::WholeAnswer{}.succeed(any, answer, "");
  request::ListUnder{"data"}.succeed(any, answer, "");
  request::ValueUnder{"data"}.succeed(any, answer, "");
  request::ArrayUnder{"data"}.succeed(any, answer, "");
  request::Logged<request::WholeAnswer>{}.succeed(any, answer, "");
  request::IntUnder{"data"}.succeed([](int, bool, const std::string&) {}, answer, "");
  request::SuccessOnly{}.succeed([](bool, const std::optional<std::string>&) {}, answer, "");
  request::RecordsUnder<AnyRecord>{"data"}.succeed([](auto, bool, const std::string&) {}, answer, "");
  if (answer->is_object()) AnyRecord record(*answer);
  if (answer->is_array()) {
    for (const auto& item : *answer) {
      if (item.is_object()) AnyRecord record(item);
    }
  }
}

// Where a planted value stands, which decides what may end it: anywhere (a URL's path too,
// where ";" and "/" end it), in a query (or words), or in words alone (past a blank or a
// quote, which end any URL; only "&" ends a value there).
enum class Place { Anywhere, Query, Words };

// What stands before a planted name, where that puts its value, and whether it ends a value
// that a URL holds open before it (at a control byte, or a blank that no mark precedes).
struct Lead {
  std::string_view text;
  Place place;
  bool endsValue;
};
constexpr Lead kLeads[] = {{"", Place::Anywhere, false},
                           {"{", Place::Anywhere, false},
                           {" ", Place::Words, false},
                           {"x {", Place::Words, true},
                           {"\n", Place::Words, true},
                           {"{\"", Place::Words, true},
                           {"note: ", Place::Words, true},
                           {"\t", Place::Words, true},
                           {"?a=1&", Place::Query, true},
                           {"https://h/p?a=1&", Place::Query, true},
                           {"https://h/cb?iss=https://id.example&", Place::Query, true}};
// Taken when the lead chosen would put a value where its spelling ends it: a line break ends
// a URL, where a blank after a mark would be read as that mark's filler.
constexpr Lead kWordsLead = kLeads[4];
// Taken before a name that letters or an escape before it would make another one.
constexpr Lead kNameStart = kLeads[1];
// Taken before words a blank divides when the lead chosen ends no value: a URL's value open
// before them would take the first word, and leave the others no secret name.
constexpr Lead kValueEnd = kLeads[4];

// Secret names as readers spell them, some of two words: `wordStart` when letters before it
// would make it another name ("barcode", "Spass word"); the others stay secret whatever
// letters or escapes come before them ("%Daccess_token" still holds a token).
struct Name {
  std::string_view first;
  std::string_view second;
  bool wordStart = false;
};
constexpr Name kNames[] = {{"password", ""},       {"pass", "word", true}, {"api", "key", true},  {"X-Auth", "Token"},
                           {"access", "token"},    {"client", "Secret"},   {"XAuth", ""},         {"HTTPCookie", ""},
                           {"code", "", true},     {"cardNo", "", true},   {"PASSWD", ""},        {"refreshToken", ""},
                           {"the_bearer", ""},     {"%74oken", ""},        {"\\u0074oken", ""},   {"\\x74oken", ""},
                           {"&#116;oken", ""},     {"pass%77ord", ""},     {"my_credential", ""}, {"x_api_token", ""},
                           {"user[password]", ""}, {"passwd", ""},         {"token", ""}};
// What joins a name's two words; the first four are blanks, which a bearer token follows too,
// and the first two end a URL.
constexpr std::string_view kJoiners[] = {" ", "\t", "\xC2\xA0", "\xE3\x80\x80", "", "+", "_", "-", "%20"};
constexpr std::size_t kBlanks = 4;
constexpr std::size_t kEndingUrl = 2;
// What ends a name: nothing, or empty or index brackets.
constexpr std::string_view kEndings[] = {"", "[]", "[0]"};
// What may stand between a name and its mark, as texts, JSON and escapes spell it.
constexpr std::string_view kBeforeMark[] = {
    "",      " ",         "  ",   "\t",       "\"",           " \"",   "'",      "\\\"", "}", ")",   "}\"",
    "\\t\"", "\\u0001\"", "\x02", "\xC2\xA0", "\xE3\x80\x80", "&quot", "&quot;", "%22",  "+", "\r\n"};
constexpr std::string_view kMarks[] = {"=",     ":",     "\xEF\xBC\x9A", "\xEF\xBC\x9D", "%3D",     "%3A",  "\\u003d",
                                       "\\x3d", "&#61;", "&#x3D;",       "&equals;",     "&colon;", "%253D"};
// What may stand between a mark and its value.
constexpr std::string_view kAfterMark[] = {"",  " ",   "  ",  "\"",    " \"", "'", "\\\"", "\xC2\xA0", "\xE3\x80\x80",
                                           "+", "%20", "%22", "&quot;"};
// A value's spelling around the marker, and where it may stand: a ";" or "/" in it ends it in
// a URL's path, a blank or "#" in a URL; a quoted one runs past an "&" in words, and an "&"
// ends one that its closing quote has not.
struct Spelling {
  std::string_view before;
  std::string_view after;
  Place place;
};
constexpr Spelling kSpellings[] = {{"", "", Place::Anywhere},       {"ab", "", Place::Anywhere},
                                   {"ab=", "", Place::Anywhere},    {"pa@", "", Place::Anywhere},
                                   {"%41", "", Place::Anywhere},    {"\xE4\xBD\xA0", "", Place::Anywhere},
                                   {"ab;", "", Place::Query},       {"4/", "", Place::Query},
                                   {"ab?", "", Place::Query},       {"ab ", "", Place::Words},
                                   {"ab#", "", Place::Words},       {"\"ab&", "\"", Place::Words},
                                   {"\"abcdefgh\"", "&b=2", Place::Words}};
// URLs' user parts before a password, and what follows it.
constexpr std::pair<std::string_view, std::string_view> kUserParts[] = {
    {"https://u:", "@h/"}, {"//u:", "@h/p"}, {"https://us\ner:", "@h/"}, {"https%3A%2F%2Fu%3A", "%40h%2F"},
    {"ftp://a b:", "@h"}};
// A password's spelling around the marker: up to the authority's last "@".
constexpr std::pair<std::string_view, std::string_view> kPasswords[] = {{"", ""}, {"pa@", ""}, {"", "@x"}, {"p:w", ""}};
// No mask keeps more of a value than its first two characters.
constexpr std::string_view kMarker = "Q7plantedvalue";
// Of the marker's size, none of its bytes: what the lines show around a value planted.
constexpr std::string_view kNeutral = "##############";

// The bytes after a 0x01 that choose a planted secret's pieces.
enum Choice { kShape, kLead, kName, kJoiner, kEnding, kBefore, kMark, kAfter, kValue, kChoices };

template <class T, std::size_t N>
const T& pick(const T (&list)[N], std::uint8_t choice) {
  return list[choice % N];
}

// Whether a byte may run into a name after it: a name's own, or one that starts an escape.
bool joinsName(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         std::string_view("-._[]%\\&#+").find(c) != std::string_view::npos;
}

struct Planted {
  std::string text;
  // A JSON pair list ("[[\"passwd\",\"S\"]]") is a secret only where it is read as JSON.
  bool asJsonOnly = false;
};

std::string visible(std::string_view text);

// `text` with its first byte 0x01 and the bytes choosing its pieces replaced by a planted
// secret whose value is `marker`; nothing when it has none. `pieces`, when given, tells them
// one by one, for the report of a secret that shows.
std::optional<Planted> planted(const std::string& text, std::string_view marker = kMarker,
                               std::string* pieces = nullptr) {
  const std::size_t at = text.find('\x01');
  if (at == std::string::npos) return std::nullopt;
  std::uint8_t choice[kChoices] = {};
  const std::size_t chosen = std::min<std::size_t>(kChoices, text.size() - at - 1);
  std::copy_n(text.begin() + static_cast<std::ptrdiff_t>(at + 1), chosen, choice);
  Planted out;
  out.text = text.substr(0, at);
  const auto add = [&](std::string_view piece) {
    out.text += piece;
    if (pieces) *pieces += "[" + visible(piece) + "]";
  };
  const Name& name = pick(kNames, choice[kName]);
  const bool wordsEndUrl = choice[kJoiner] % std::size(kJoiners) < kEndingUrl;
  // A name that letters or an escape before it would make another starts after a bracket.
  const auto addLead = [&](const Lead& lead, bool wordStart, bool endValue) {
    if (endValue && !lead.endsValue) return add(kValueEnd.text);
    // A backslash before any name makes an escape of its first letter ("\\token").
    const bool joins = at > 0 && (wordStart ? joinsName(text[at - 1]) : text[at - 1] == '\\');
    add(!lead.text.empty() || !joins ? lead.text : kNameStart.text);
  };
  const auto addName = [&] {
    add(name.first);
    if (!name.second.empty()) {
      add(pick(kJoiners, choice[kJoiner]));
      add(name.second);
    }
    add(pick(kEndings, choice[kEnding]));
  };

  switch (choice[kShape] % 8) {
    case 5: {  // a URL's password
      const auto& [user, after] = pick(kUserParts, choice[kName]);
      const auto& [before, rest] = pick(kPasswords, choice[kValue]);
      add(pick(kLeads, choice[kLead]).text);
      add(user);
      add(before);
      add(marker);
      add(rest);
      add(after);
      break;
    }
    case 6:  // a bearer token in prose
      addLead(pick(kLeads, choice[kLead]), true, choice[kJoiner] % kBlanks < kEndingUrl);
      add("Bearer");
      add(kJoiners[choice[kJoiner] % kBlanks]);
      add(marker);
      break;
    case 7:  // a JSON pair list
      add("[[\"");
      // JSON decodes its own escapes only: a name a page's reference spells is no name there.
      if (name.first.starts_with("&#")) {
        add("password");
      } else {
        addName();
      }
      add("\",\"");
      add(marker);
      add("\"]]");
      out.asJsonOnly = true;
      break;
    default: {  // a name, a mark and a value
      const Spelling& spelling = pick(kSpellings, choice[kValue]);
      const Lead& lead = pick(kLeads, choice[kLead]);
      addLead(lead.place < spelling.place ? kWordsLead : lead, name.wordStart, !name.second.empty() && wordsEndUrl);
      addName();
      add(pick(kBeforeMark, choice[kBefore]));
      add(pick(kMarks, choice[kMark]));
      add(pick(kAfterMark, choice[kAfter]));
      add(spelling.before);
      add(marker);
      add(spelling.after);
    }
  }
  out.text += std::string_view(text).substr(at + 1 + chosen);
  return out;
}

// Whether `text` starts as a URL the app builds: a scheme's, a host's or a query's.
bool startsAsUrl(std::string_view text) {
  return text.starts_with("http://") || text.starts_with("https://") || text.starts_with("//") ||
         text.starts_with("?");
}

// Whether `line` shows any 8 bytes of the marker.
bool showsMarker(const std::string& line) {
  for (std::size_t at = 0; at + 8 <= kMarker.size(); ++at) {
    if (line.find(kMarker.substr(at, 8)) != std::string::npos) return true;
  }
  return false;
}

// `text` with its control bytes and backslashes escaped, for the report of a failed check.
std::string visible(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\\') {
      out += "\\\\";
    } else if (byte < 0x20 || byte == 0x7F) {
      out += std::string("\\x") + kHex[byte >> 4] + kHex[byte & 15];
    } else {
      out += c;
    }
  }
  return out;
}

// Stops the run, saying which check failed over which text with which lines.
[[noreturn]] void fail(std::string_view what, std::string_view text, std::string_view line,
                       std::string_view again = {}) {
  std::fprintf(stderr, "rest_answers: %.*s\n  text:  %s\n  line:  %s\n", static_cast<int>(what.size()), what.data(),
               visible(text).c_str(), visible(line).c_str());
  if (!again.empty()) std::fprintf(stderr, "  again: %s\n", visible(again).c_str());
  std::abort();
}

// The line of a text as the JSON answer it parses to; the answer's parse when it has one.
std::string answerLine(const std::string& text, std::optional<json>* parsedOut = nullptr) {
  std::size_t values = 0;
  auto parsed = base::parseAnswer(text, &values);
  std::string line = logmask::answer(parsed ? &*parsed : nullptr, text.size(), values);
  if (parsedOut) *parsedOut = std::move(parsed);
  return line;
}

// Every line the mask writes of a text: as JSON received, as a form, a URL and a text; and
// the web bridge's line of it alone and, `asArgument`, as a call's argument.
struct Lines {
  std::string answer;
  std::string form;
  std::string url;
  std::string text;
  std::string bridge;
  std::string bridgeCall;
};

Lines linesOf(const std::string& text, bool asArgument) {
  std::optional<json> parsed;
  Lines lines{answerLine(text, &parsed),
              logmask::form(text),
              logmask::url(text),
              logmask::text(text),
              JavascriptHelper::textForLog(text),
              asArgument ? JavascriptHelper::textForLog("f(" + text + ",1)") : std::string()};
  // An answer that parsed is never logged as its length only.
  if (parsed && lines.answer == logmask::lengthOnly(text.size())) {
    fail("answer: a parsed answer as its length", text, lines.answer);
  }
  return lines;
}

// Whether a line says what it did masked again: the same bytes, or JSON that reads as the
// same value (its members come in the parsed value's order, which a name written masked or
// as its length may change).
bool sameLine(const std::string& once, const std::string& twice) {
  if (once == twice) return true;
  const json first = json::parse(once, nullptr, false);
  return !first.is_discarded() && first == json::parse(twice, nullptr, false);
}

// Each writer's line of `text`, masked again by that writer, does not change, unless it is a
// length only or was cut.
void checkMaskedAgain(const std::string& text, const Lines& lines) {
  const auto again = [&](std::string_view writer, const std::string& once, auto write) {
    if (once == logmask::lengthOnly(text.size()) || once.find("... (") != std::string::npos) return;
    const std::string twice = write(once);
    if (!sameLine(once, twice)) fail(std::string(writer) + ": masked again changes", text, once, twice);
  };
  again("text", lines.text, [](const std::string& line) { return logmask::text(line); });
  again("url", lines.url, [](const std::string& line) { return logmask::url(line); });
  again("form", lines.form, [](const std::string& line) { return logmask::form(line); });
  again("answer", lines.answer, [](const std::string& line) { return answerLine(line); });
  again("bridge", lines.bridge, [](const std::string& line) { return JavascriptHelper::textForLog(line); });
}

std::string line(const std::string& input, std::size_t& at) {
  const auto end = input.find('\n', at);
  std::string out = input.substr(at, end == std::string::npos ? std::string::npos : end - at);
  at = end == std::string::npos ? input.size() : end + 1;
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::setUp();
  base::SettingsStore::standard()->setString("VKT_BASEURL", "http://127.0.0.1:9/v1/");
  base::SettingsStore::standard()->setString("VKT_TUISONGURL", "http://127.0.0.1:9/");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fuzzsupport::NoMaskFault noMaskFault("rest_answers");
  if (size < 1) return 0;
  const bool pushService = data[0] & 1;
  const std::string input = fuzzsupport::text(data + 1, size - 1);
  std::size_t at = 0;
  net::HttpResponse response;
  response.status = base::text::intValue(line(input, at));
  if (const auto token = line(input, at); !token.empty()) response.headers.emplace_back("Token", token);
  if (const auto message = line(input, at); !message.empty()) response.headers.emplace_back("Message", message);
  response.body = input.substr(at);

  // No line passes its 4 KiB and its size, and no plain line holds a line break.
  const Lines lines = linesOf(response.body, false);
  const std::string headerLine = logmask::headers(response.headers);
  for (const std::string* shown : {&lines.answer, &lines.form, &lines.url, &lines.text, &headerLine}) {
    if (shown->size() > 4096 + std::string("... (more than 4096 bytes)").size() + 20) {
      fail("a line past its 4 KiB", input, *shown);
    }
  }
  for (const std::string* shown : {&lines.form, &lines.url, &lines.text, &headerLine}) {
    if (shown->find_first_of("\r\n") != std::string::npos) fail("a line break in a plain line", input, *shown);
  }
  // A body that has a secret planted is checked masked again as planted, below.
  if (response.body.find('\x01') == std::string::npos) checkMaskedAgain(response.body, lines);

  // A planted secret never shows: not in the lines of the body, nor in the header block, nor
  // in the bridge's lines of each text planted. Where those show bytes of the marker with a
  // value of none of its bytes planted (the input's own, joined to the name planted or to an
  // escape's letter, as "\n" before "tedvalu"), nothing is planted: that value is planted only
  // where the marker shows. The lines of a body planted, masked again, do not change either.
  std::string plantedTexts;  // for the report of a secret that shows
  const auto plantedLines = [&](std::string_view marker) {
    std::vector<std::pair<std::string_view, std::string>> shown;  // each line with its writer
    net::HttpResponse plantedResponse = response;
    bool headersPlanted = false;
    bool headersAsWords = true;  // a header's value is read as words, never as JSON
    for (auto& [name, value] : plantedResponse.headers) {
      auto header = planted(value, marker);
      if (!header) continue;
      value = std::move(header->text);
      if (marker == kMarker) plantedTexts += name + ": " + value + "\n";
      headersPlanted = true;
      if (header->asJsonOnly) {
        headersAsWords = false;
        continue;
      }
      shown.emplace_back("bridge", JavascriptHelper::textForLog(value));
      shown.emplace_back("bridge call", JavascriptHelper::textForLog("f(" + value + ",1)"));
    }
    if (headersPlanted && headersAsWords) shown.emplace_back("headers", logmask::headers(plantedResponse.headers));
    if (auto body = planted(response.body, marker)) {
      if (marker == kMarker) plantedTexts += body->text;
      const Lines bodyLines = linesOf(body->text, true);
      if (marker == kMarker) checkMaskedAgain(body->text, bodyLines);
      if (!body->asJsonOnly) shown.emplace_back("form", bodyLines.form);
      // The app hands url() the URLs it builds: a body is read as one only where it starts as one.
      if (!body->asJsonOnly && startsAsUrl(body->text)) shown.emplace_back("url", bodyLines.url);
      // An answer line that is no length is one of JSON that parsed.
      if (!body->asJsonOnly || bodyLines.answer != logmask::lengthOnly(body->text.size())) {
        shown.insert(shown.end(), {{"answer", bodyLines.answer},
                                   {"text", bodyLines.text},
                                   {"bridge", bodyLines.bridge},
                                   {"bridge call", bodyLines.bridgeCall}});
      }
    }
    return shown;
  };
  const auto withMarker = plantedLines(kMarker);
  const auto lineShowsMarker = [](const auto& line) { return showsMarker(line.second); };
  const auto showing = std::find_if(withMarker.begin(), withMarker.end(), lineShowsMarker);
  if (showing != withMarker.end() && !showsMarker(input)) {
    const auto neutral = plantedLines(kNeutral);
    if (std::none_of(neutral.begin(), neutral.end(), lineShowsMarker)) {
      std::string pieces;
      for (const auto& [name, value] : response.headers) {
        if (std::string header; planted(value, kMarker, &header)) pieces += name + " " + header + " ";
      }
      if (std::string body; planted(response.body, kMarker, &body)) pieces += "body " + body;
      fail(std::string(showing->first) + ": a planted secret shows, planted " + pieces, plantedTexts, showing->second);
    }
  }

  bool answered = false;
  if (pushService) {
    auto client = std::make_shared<VKTHttpClient>();
    client->finishCallbackHandler = [&](const json& data, const std::string&, const std::string&) {
      answered = true;
      readRecords(&data);
    };
    client->errorCallbackHandler = [&](const std::string&, const std::string&) { answered = true; };
    if (response.status == 0) {
      client->performFailedCallback(std::nullopt, net::TransportError{});
    } else {
      client->performSuccessfulCallback(response);
    }
    fuzzsupport::drain();
    if (answered == (response.status == 999)) std::abort();  // exactly one answer, none for 999
  } else {
    auto client = std::make_shared<HttpClient>();
    client->setFinishCallbackHandler([&](const json* result, const std::string&, const std::string&) {
      answered = true;
      readRecords(result);
    });
    client->setErrorCallbackHandler([&](const std::string&, const std::string&) { answered = true; });
    if (response.status == 200 || response.status == 204) {
      client->performSuccessfulCallback(response);
    } else if (response.status == 0) {
      client->performFailedCallback(std::nullopt, net::TransportError{});
    } else {
      client->performFailedCallback(response, std::nullopt);
    }
    fuzzsupport::drain();
    if (!answered) std::abort();
  }
  return 0;
}
