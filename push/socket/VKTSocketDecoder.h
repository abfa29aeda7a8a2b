#pragma once
// VKTSocketDecoder: the receiving half of a push connection. It cuts frames out of the
// bytes the connection delivers (keeping partial ones for the next read) and handles them
// by code, whichever connection they came on:
//   102  hello answer: status 0 stores the socket key;
//   103  notice: fetch (201) over a new short connection;
//   202  batch: store the new messages (one transaction), then save the new key and the
//        highest id, acknowledge (203) over a new short connection and announce them;
//   204  acknowledgement answer: logged.
// One decoder per service start; reset() when its connection is replaced or closed.

#include <cstdint>
#include <nlohmann/json_fwd.hpp>

#include "push/socket/VKTFrameReader.h"

class VKTSocketDecoder {
 public:
  // Handles every complete frame received so far. False when the stream is broken (a header
  // length below 16 or a body above 1 MiB): the caller closes the connection.
  bool decodeWithData(const VKTBytes& data, std::int64_t tag);
  void reset();

  void handleCode(std::int64_t code, const VKTBytes& body);
  // Sends one frame (201 or 203, the message id as `object`) over a new short connection
  // to a random server of "shortConnect"; nothing without a usable entry.
  void openShortConnectionWithMsgbody(const nlohmann::json& object, std::int32_t code);
  void postNoti();

 private:
  void handleBatch(const VKTBytes& body);
  VKTFrameReader reader_;
};
