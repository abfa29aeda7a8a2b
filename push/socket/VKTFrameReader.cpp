/*
 * Buffers one connection's bytes and cuts complete frames out of them: append adds a chunk, next
 * reads the header at the read offset and steps past each whole frame, and reset empties
 * everything.
 */
#include "push/socket/VKTFrameReader.h"

#include "platform/base/Compression.h"

void VKTFrameReader::append(std::span<const std::uint8_t> bytes) {
  // Taken bytes are dropped before the buffer grows, so it never holds more than one
  // partial frame plus the new chunk.
  if (start_ > 0) {
    buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(start_));
    start_ = 0;
  }
  buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
}

VKTFrameReader::Status VKTFrameReader::next(VKTFrame& frame) {
  const std::span<const std::uint8_t> data(buffer_.data() + start_, buffer_.size() - start_);
  if (data.size() < vktframe::kHeaderLength) return Status::NeedMore;
  // The header length sits at offset 2 and the body length at offset 4; with 16 and 10, total is
  // 26, so next waits until 26 bytes lie past start_.
  const auto headerLength = static_cast<std::uint16_t>(bigEndian(VKTSocketUtils::int16FromBytes(data.subspan(2))));
  const auto bodyLength = static_cast<std::uint32_t>(bigEndian(VKTSocketUtils::int32FromBytes(data.subspan(4))));
  // Checked before waiting for the body, so an oversized announced body is refused without
  // buffering it.
  if (headerLength < vktframe::kHeaderLength || bodyLength > vktframe::kMaxBodyLength) return Status::Broken;
  const std::size_t total = std::size_t{headerLength} + bodyLength;
  if (data.size() < total) return Status::NeedMore;

  frame.version = static_cast<std::uint16_t>(bigEndian(VKTSocketUtils::int16FromBytes(data)));
  frame.code = static_cast<std::uint32_t>(bigEndian(VKTSocketUtils::int32FromBytes(data.subspan(8))));
  const auto compressed = data.subspan(headerLength, bodyLength);
  if (compressed.empty()) {
    frame.body = VKTBytes();
  } else {
    // Inflation is capped at kMaxInflatedLength, so a small compressed body cannot expand without
    // bound.
    frame.body = base::zlibDecompress(compressed, vktframe::kMaxInflatedLength);
  }
  start_ += total;
  // When every byte is consumed the buffer is cleared here, so the next append has nothing to
  // erase.
  if (start_ == buffer_.size()) reset();
  return Status::Frame;
}

void VKTFrameReader::reset() {
  buffer_.clear();
  start_ = 0;
}
