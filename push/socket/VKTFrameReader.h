#pragma once
// The push service's frame format and the reader that cuts frames out of a byte stream.
//
// A frame is a 16-byte header of big-endian integers (version, header length, body length,
// handle code, reserved) followed by the body as a zlib stream; an empty body is sent as no
// bytes at all. The heartbeat is the version field alone (00 01).
//
// One reader belongs to one connection: it keeps what it has received, hands out every
// complete frame and keeps the rest, so frames split over reads or sharing a read both work.
//
//   reader.append(chunk);
//   VKTFrame frame;
//   while (reader.next(frame) == VKTFrameReader::Status::Frame) handle(frame);

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "push/socket/VKTSocketUtils.h"

namespace vktframe {

inline constexpr std::uint16_t kVersion = 1;
inline constexpr std::uint16_t kHeaderLength = 16;
// Larger announced bodies mean a broken stream; larger inflated bodies an invalid frame.
inline constexpr std::uint32_t kMaxBodyLength = 1u << 20;
inline constexpr std::size_t kMaxInflatedLength = 4u << 20;

inline constexpr std::int32_t kHello = 101;
inline constexpr std::int32_t kHelloAnswer = 102;
inline constexpr std::int32_t kNotice = 103;
inline constexpr std::int32_t kFetch = 201;
inline constexpr std::int32_t kBatch = 202;
inline constexpr std::int32_t kAcknowledge = 203;
inline constexpr std::int32_t kAcknowledgeAnswer = 204;

}  // namespace vktframe

struct VKTFrame {
  std::uint16_t version = 0;
  std::int64_t code = 0;
  // The inflated body; nullopt when the body is not a valid zlib stream or inflates past
  // the limit (the frame is then ignored).
  std::optional<VKTBytes> body;
};

class VKTFrameReader {
 public:
  enum class Status {
    Frame,     // `frame` holds the next frame
    NeedMore,  // no complete frame yet
    Broken     // a header length below 16 or a body above the limit: close the connection
  };

  void append(std::span<const std::uint8_t> bytes);
  Status next(VKTFrame& frame);
  void reset();
  std::size_t buffered() const { return buffer_.size() - start_; }

 private:
  VKTBytes buffer_;
  std::size_t start_ = 0;  // bytes before it are already taken
};
