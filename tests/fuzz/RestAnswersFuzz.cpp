// Answers of the platform's REST API and of the push service's HTTP API, mapped the way the
// clients map what the HTTP session hands them, and the records the screens then build from
// them. Input: one byte choosing the client, the status in decimal up to a line break (0: no
// answer, a transport error), a "Token" header line, a "Message" header line, then the body.
// Where the body or the message holds a byte 0x01, a secret is planted in its place: a secret
// name, a mark and a marker value, or a URL's user part with the marker for its password,
// spelled as the input's first byte picks; no line may then show 8 bytes of the marker. And a
// text masked again does not change.

#include <algorithm>
#include <cstdint>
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
#include "platform/base/Json.h"
#include "platform/base/SettingsStore.h"
#include "platform/base/Text.h"
#include "push/client/VKTHttpClient.h"
#include "push/store/VKTMessageModel.h"
#include "tests/fuzz/FuzzEnvironment.h"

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

// Names that stay secret whatever letters or escapes come before them, as readers spell them.
// Each stays secret when an escape before it takes its first letters as hexadecimal digits,
// as every decoding does ("%Daccess_token" still holds a token; "%DCREDENTIAL" is no
// credential).
constexpr std::string_view kPlantedNames[] = {
    "password", "access_token", "refreshToken", "clientSecret", "X-Auth-Token", "user[password]", "PASSWD",
    "the_bearer", "%74oken", "\\u0074oken", "&#116;oken", "pass%77ord", "my_credential", "x_api_token"};
// Marks and what may stand around them.
constexpr std::string_view kPlantedMarks[] = {"=",     ":",       " = ",     "\t=",     "\":\"", "\xEF\xBC\x9A",
                                              "\xEF\xBC\x9D", "+%3D+", "%3D",   "\\u003d", "&#61;", "\" : \"",
                                              "]=",    "%253D"};
// URLs' user parts before a password, and what follows it.
constexpr std::pair<std::string_view, std::string_view> kPlantedUserParts[] = {
    {"https://u:", "@h/"}, {"//u:", "@h/p"}, {"https://us\ner:", "@h/"}, {"https%3A%2F%2Fu%3A", "%40h%2F"},
    {"ftp://a b:", "@h"}};
// No mask keeps more of a value than its first two characters.
constexpr std::string_view kMarker = "Q7plantedvalue";
// Of the marker's size, none of its bytes: what the lines show around a value planted.
constexpr std::string_view kNeutral = "##############";

// `text` with its first byte 0x01 replaced by a planted secret whose value is `marker`;
// nothing when it has none.
std::optional<std::string> planted(const std::string& text, std::uint8_t choice, std::string_view marker = kMarker) {
  const std::size_t at = text.find('\x01');
  if (at == std::string::npos) return std::nullopt;
  std::string secret;
  if (choice % 8 == 7) {
    const auto& [user, after] = kPlantedUserParts[(choice / 8) % std::size(kPlantedUserParts)];
    secret = std::string(user) + std::string(marker) + std::string(after);
  } else {
    const std::string_view name = kPlantedNames[choice % std::size(kPlantedNames)];
    const std::string_view mark = kPlantedMarks[(choice / std::size(kPlantedNames)) % std::size(kPlantedMarks)];
    secret = std::string(name) + std::string(mark) + std::string(marker);
  }
  return text.substr(0, at) + secret + text.substr(at + 1);
}

// Whether `line` shows any 8 bytes of the marker.
bool showsMarker(const std::string& line) {
  for (std::size_t at = 0; at + 8 <= kMarker.size(); ++at) {
    if (line.find(kMarker.substr(at, 8)) != std::string::npos) return true;
  }
  return false;
}

// Every line the mask writes of an answer: as JSON received, as a form, a URL, a text, and
// the header block.
std::vector<std::string> linesOf(const net::HttpResponse& response) {
  std::size_t values = 0;
  const auto parsed = base::parseAnswer(response.body, &values);
  const std::string answerLine = logmask::answer(parsed ? &*parsed : nullptr, response.body.size(), values);
  // An answer that parsed is never logged as its length only.
  if (parsed && answerLine == logmask::lengthOnly(response.body.size())) std::abort();
  return {answerLine, logmask::form(response.body), logmask::url(response.body), logmask::text(response.body),
          logmask::headers(response.headers)};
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
  const std::vector<std::string> lines = linesOf(response);
  for (const auto& shown : lines) {
    if (shown.size() > 4096 + std::string("... (more than 4096 bytes)").size() + 20) std::abort();
  }
  for (std::size_t i = 1; i < lines.size(); ++i) {
    if (lines[i].find_first_of("\r\n") != std::string::npos) std::abort();
  }
  // A text's line masked again does not change, unless it is a length or was cut. A JSON
  // line is compared as the value it reads as: its members come in the parsed value's order,
  // which a name written masked or as its length may change.
  const std::string& once = lines[3];
  if (once != logmask::lengthOnly(response.body.size()) && once.find("... (") == std::string::npos) {
    const std::string twice = logmask::text(once);
    const json first = json::parse(once, nullptr, false);
    if (first.is_discarded() ? twice != once : first != json::parse(twice, nullptr, false)) std::abort();
  }
  // A planted secret never shows. Where the lines show bytes of the marker with a value of
  // none of its bytes planted (the input's own, joined to the name planted or to an escape's
  // letter, as "\n" before "tedvalu"), nothing is planted.
  const auto plantedWith = [&](std::string_view marker) {
    net::HttpResponse plantedResponse = response;
    bool plantedAny = false;
    if (auto body = planted(response.body, data[0] >> 1, marker)) {
      plantedResponse.body = *body;
      plantedAny = true;
    }
    for (auto& [name, value] : plantedResponse.headers) {
      if (auto header = planted(value, data[0] >> 1, marker)) {
        value = *header;
        plantedAny = true;
      }
    }
    return plantedAny ? linesOf(plantedResponse) : std::vector<std::string>();
  };
  const std::vector<std::string> neutral = plantedWith(kNeutral);
  if (!showsMarker(input) && !neutral.empty() && std::none_of(neutral.begin(), neutral.end(), showsMarker)) {
    for (const auto& shown : plantedWith(kMarker)) {
      if (showsMarker(shown)) std::abort();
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
