// Inflated push frame bodies handed to the decoder as if a frame had just arrived: the first
// byte picks the frame code (hello answer, notice, batch, acknowledgement answer, another),
// the rest is the body. Batches go through to the real message store in the fuzz home,
// which is then read back the way the message screens read it. The log line of a batch meets
// no fault of the log mask's own.

#include <cstdint>
#include <cstdlib>

#include "push/socket/VKTFrameReader.h"
#include "push/socket/VKTSocketDecoder.h"
#include "push/store/VKTMessageSqliteEngine.h"
#include "tests/fuzz/FuzzEnvironment.h"
#include "tests/fuzz/MaskFaults.h"
#include "tests/fuzz/PushState.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::setUp();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fuzzsupport::NoMaskFault noMaskFault("push_bodies");
  if (size < 1) return 0;
  static constexpr std::int64_t kCodes[] = {vktframe::kBatch, vktframe::kHelloAnswer, vktframe::kNotice,
                                            vktframe::kAcknowledgeAnswer, vktframe::kHello};
  const std::int64_t code = kCodes[data[0] % std::size(kCodes)];
  fuzzsupport::emptyPushState();

  VKTSocketDecoder decoder;
  decoder.handleCode(code, VKTBytes(data + 1, data + size));

  auto store = VKTMessageSqliteEngine::sharedMessageSqliteEngine();
  for (const char* user : {"0", "1"}) {
    const auto unread = store->selectUnreadMessageWithUserId(user);
    const auto page = store->selectUnSystemMessageWithUserId(user, 0, 20);
    if (unread < 0 || page.size() > 20) std::abort();
    for (const auto& message : page) {
      store->setIsReadWithMsg_id(message.msg_id, user);
      store->deletMessage(message.msg_id, user);
    }
  }
  fuzzsupport::drain();
  return 0;
}
