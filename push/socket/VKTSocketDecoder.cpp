#include "push/socket/VKTSocketDecoder.h"

#include <nlohmann/json.hpp>

#include "core/app/AppKeys.h"
#include "core/net/LogMask.h"
#include "platform/base/Json.h"
#include "platform/base/Log.h"
#include "platform/base/MainQueue.h"
#include "platform/base/NotificationCenter.h"
#include "platform/base/SettingsStore.h"
#include "platform/base/Text.h"
#include "push/socket/VKTServerAddress.h"
#include "push/socket/VKTShortSocketService.h"
#include "push/store/VKTMessageSqliteEngine.h"

namespace {

using nlohmann::json;

std::uint16_t readU16(const VKTBytes& body) { return static_cast<std::uint16_t>(bigEndian(VKTSocketUtils::int16FromBytes(body))); }

// The longest text of a message stored (its msg, type and time); a longer one is cut.
constexpr std::size_t kMostMessageText = 64 * 1024;

// `text` cut to kMostMessageText bytes at a character's start; true when it was cut.
bool cutToBound(std::string& text) {
  if (text.size() <= kMostMessageText) return false;
  text.resize(base::text::cutLength(text, kMostMessageText));
  return true;
}

// Raised by every short request, so a start posted for an earlier one is skipped.
std::uint64_t& latestShortRequest() {
  static std::uint64_t latest = 0;
  return latest;
}

std::optional<std::uint64_t> nonNegativeInteger(const json& object, const char* key) {
  auto it = object.find(key);
  if (it == object.end() || !it->is_number_unsigned()) return std::nullopt;
  return it->get<std::uint64_t>();
}

}  // namespace

bool VKTSocketDecoder::decodeWithData(const VKTBytes& data, std::int64_t tag) {
  reader_.append(data);
  VKTFrame frame;
  for (;;) {
    switch (reader_.next(frame)) {
      case VKTFrameReader::Status::NeedMore:
        return true;
      case VKTFrameReader::Status::Broken:
        base::log("[VKTSocketDecoder] broken frame header, closing");
        reader_.reset();
        return false;
      case VKTFrameReader::Status::Frame:
        base::log("editionNum:%ld", static_cast<long>(frame.version));
        if (!frame.body) {
          base::log("[VKTSocketDecoder] frame %ld with an unreadable body ignored", static_cast<long>(frame.code));
          continue;
        }
        // Handling may close this connection, which empties the reader and ends the loop.
        handleCode(frame.code, *frame.body);
        break;
    }
  }
}

void VKTSocketDecoder::reset() { reader_.reset(); }

void VKTSocketDecoder::handleCode(std::int64_t code, const VKTBytes& body) {
  auto settings = base::SettingsStore::standard();
  switch (code) {
    case vktframe::kHelloAnswer:
      if (body.size() < 22 || readU16(body) != 0) return;
      settings->setBytes(keys::kSocketSecretKey, VKTBytes(body.begin() + 2, body.begin() + 22));
      settings->synchronize();
      return;
    case vktframe::kNotice: {
      if (body.size() < 8) return;
      const auto msgId = static_cast<std::uint64_t>(bigEndian(VKTSocketUtils::int64FromBytes(body)));
      base::log("msgId:%llu", static_cast<unsigned long long>(msgId));
      openShortConnectionWithMsgbody(json(msgId), vktframe::kFetch);
      return;
    }
    case vktframe::kBatch:
      handleBatch(body);
      return;
    case vktframe::kAcknowledgeAnswer:
      if (body.size() >= 2 && readU16(body) == 0) base::log("接收消息成功");
      return;
    default:
      return;
  }
}

void VKTSocketDecoder::handleBatch(const VKTBytes& body) {
  const std::string_view text(reinterpret_cast<const char*>(body.data()), body.size());
  // One parse, bounded as it goes: a few compressed KB can spell millions of values.
  std::size_t values = 0;
  const auto parsed = base::parseAnswer(text, &values);
  if (values > base::kMaxAnswerValues) {
    base::log(">>>>jsonMsg: (%zu bytes) refused: more than %zu JSON values", text.size(), base::kMaxAnswerValues);
    return;
  }
  if (!parsed || !parsed->is_object()) return;
  const json& object = *parsed;
  base::log(">>>>jsonMsg:%s", logmask::answer(&object, text.size(), values).c_str());

  auto settings = base::SettingsStore::standard();
  const auto batchMax = nonNegativeInteger(object, "msg_id_max");
  if (!batchMax) {
    base::log("[VKTSocketDecoder] batch without msg_id_max ignored");
    return;
  }
  const auto savedMax = static_cast<std::uint64_t>(settings->integer(keys::kMsgIdMax));
  if (*batchMax < savedMax) return;

  std::vector<VKTMessageModel> fresh;
  std::size_t cutMessages = 0;
  if (auto data = object.find("data"); data != object.end() && data->is_array()) {
    for (const auto& entry : *data) {
      if (!entry.is_object()) continue;
      auto model = VKTMessageModel::initWithDic(entry);
      if (model.msg_id <= savedMax) continue;
      // Each text is cut in a statement of its own: a server may fill any of them.
      int textsCut = cutToBound(model.msg);
      textsCut += cutToBound(model.type);
      textsCut += cutToBound(model.time);
      cutMessages += textsCut > 0;
      fresh.push_back(std::move(model));
    }
  }
  if (cutMessages > 0) {
    base::log("[VKTSocketDecoder] %zu message%s of the batch stored with a text cut to %zu bytes", cutMessages,
              cutMessages == 1 ? "" : "s", kMostMessageText);
  }
  // Stored first: a batch the store could not take is neither recorded nor acknowledged,
  // so the server offers it again.
  if (!VKTMessageSqliteEngine::sharedMessageSqliteEngine()->saveMessages(fresh)) {
    base::log("[VKTSocketDecoder] batch not stored, not acknowledged");
    return;
  }

  VKTBytes key;
  if (auto it = object.find("secret_key"); it != object.end() && it->is_string()) {
    const std::string& text = it->get_ref<const std::string&>();
    // A key past the bound is not kept: the batch counts as one without a key.
    if (text.size() > keys::kMostServerText) {
      base::log("[VKTSocketDecoder] the batch's secret_key has %zu characters, more than %zu; not kept", text.size(),
                keys::kMostServerText);
    } else {
      key = VKTSocketUtils::dataFromHexString(text);
      VKTSocketUtils::logIfNotHex("the batch's secret_key", text, key.size());
    }
  }
  settings->setBytes(keys::kSocketSecretKey, std::move(key));
  settings->setInteger(keys::kMsgIdMax, static_cast<std::int64_t>(*batchMax));
  settings->synchronize();
  openShortConnectionWithMsgbody(json(*batchMax), vktframe::kAcknowledge);
  postNoti();
}

void VKTSocketDecoder::openShortConnectionWithMsgbody(const nlohmann::json& object, std::int32_t code) {
  auto list = base::SettingsStore::standard()->array(keys::kShortConnect);
  if (!list) return;
  auto entry = VKTServerAddress::pickRandom(*list);
  if (!entry || entry->empty()) return;
  auto address = VKTServerAddress::parse(*entry);
  if (!address) {
    // The server's entry as it came: it may be anything.
    base::log("[VKTSocketDecoder] short server entry without a port: %s", logmask::text(*entry).c_str());
    return;
  }
  // The exchange under way is cut off at once, as ever.
  VKTShortSocketService::sharedInstance()->stopService();
  // The new one starts once this turn of the main queue is done. Frames of one read (a
  // thousand equal batches in one write) each ask for one, and none of them could connect
  // before the next stopped it: only the last of the turn opens a connection.
  const std::uint64_t request = ++latestShortRequest();
  base::MainQueue::shared().post([request, host = address->host, port = address->port, object = json(object), code] {
    if (request != latestShortRequest()) return;
    auto service = VKTShortSocketService::sharedInstance();
    service->stopService();
    service->startServiceWithHost(host, port);
    service->callBackFinished = [object, code](bool, const std::string&) {
      VKTShortSocketService::sharedInstance()->asyncSendPacket(object, code);
    };
  });
}

void VKTSocketDecoder::postNoti() { base::NotificationCenter::defaultCenter().post(notes::kSocketMsg); }
