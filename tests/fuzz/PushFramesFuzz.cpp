// Push frames as a peer sends them, cut at read sizes the input chooses. The first 8 bytes
// are the read sizes (each plus one, taken in turn); the rest is the byte stream.
//
// The reader must hand out the same frames whether the stream comes in one read or in many,
// and the decoder must take any stream (its batches go to the real message store), its log
// lines meeting no fault of the log mask's own.

#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "push/socket/VKTFrameReader.h"
#include "push/socket/VKTSocketDecoder.h"
#include "tests/fuzz/FuzzEnvironment.h"
#include "tests/fuzz/MaskFaults.h"
#include "tests/fuzz/PushState.h"

namespace {

struct Read {
  std::vector<VKTFrame> frames;
  bool broken = false;
};

void takeFrames(VKTFrameReader& reader, Read& read) {
  VKTFrame frame;
  for (;;) {
    switch (reader.next(frame)) {
      case VKTFrameReader::Status::NeedMore:
        return;
      case VKTFrameReader::Status::Broken:
        read.broken = true;
        return;
      case VKTFrameReader::Status::Frame:
        read.frames.push_back(frame);
        break;
    }
  }
}

bool same(const VKTFrame& a, const VKTFrame& b) { return a.version == b.version && a.code == b.code && a.body == b.body; }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::setUp();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fuzzsupport::NoMaskFault noMaskFault("push_frames");
  constexpr std::size_t kSizes = 8;
  if (size < kSizes) return 0;
  const std::span<const std::uint8_t> sizes(data, kSizes);
  const std::span<const std::uint8_t> stream(data + kSizes, size - kSizes);
  fuzzsupport::emptyPushState();

  Read whole;
  VKTFrameReader wholeReader;
  wholeReader.append(stream);
  takeFrames(wholeReader, whole);

  Read pieces;
  VKTFrameReader pieceReader;
  VKTSocketDecoder decoder;
  bool decoderOpen = true;
  std::size_t at = 0;
  for (std::size_t i = 0; at < stream.size(); ++i) {
    const std::size_t n = std::min<std::size_t>(sizes[i % kSizes] + 1u, stream.size() - at);
    const auto chunk = stream.subspan(at, n);
    at += n;
    if (!pieces.broken) {
      pieceReader.append(chunk);
      takeFrames(pieceReader, pieces);
    }
    if (decoderOpen) decoderOpen = decoder.decodeWithData(VKTBytes(chunk.begin(), chunk.end()), 0);
  }

  if (whole.broken != pieces.broken || whole.frames.size() != pieces.frames.size()) std::abort();
  for (std::size_t i = 0; i < whole.frames.size(); ++i) {
    if (!same(whole.frames[i], pieces.frames[i])) std::abort();
  }
  if (decoderOpen == whole.broken) std::abort();  // the decoder closes exactly on a broken stream
  fuzzsupport::drain();
  return 0;
}
