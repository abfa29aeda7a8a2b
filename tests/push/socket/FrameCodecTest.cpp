/*
 * Tests for the push socket wire format. Frames carry a 16-byte big-endian header of version,
 * header length, body length and code, then a zlib body. VKTSocketEncoder builds client frames
 * from the stored push token and socket key; VKTFrameReader splits a byte stream back into frames.
 * serverFrame and header build frames independently of the encoder, so the reader is checked
 * against hand-made bytes. The tests also cover hex-to-bytes conversion, splitting and coalescing,
 * size limits and broken bodies.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/app/AppKeys.h"
#include "platform/base/Compression.h"
#include "push/socket/VKTFrameReader.h"
#include "push/socket/VKTSocketEncoder.h"
#include "tests/support/TestEnvironment.h"

namespace {

using Bytes = VKTBytes;

// A 20-byte socket key that the encoder appends after the 8-byte id.
const Bytes kKey = {0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19,
                    0x1a, 0x1b, 0x1c, 0x1d, 0x1e, 0x1f, 0x20, 0x21, 0x22, 0x23};

// Reads four bytes at the given offset as a big-endian 32-bit value.
std::uint32_t be32(const Bytes& b, std::size_t at) {
  return std::uint32_t{b[at]} << 24 | std::uint32_t{b[at + 1]} << 16 | std::uint32_t{b[at + 2]} << 8 | b[at + 3];
}

Bytes concat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A frame as the server builds it, independent of the encoder.
Bytes serverFrame(std::uint32_t code, const Bytes& body, std::uint16_t version = 1, std::uint16_t headerLength = 16) {
  // An empty body adds no bytes, so the body-length field is 0.
  Bytes packed = body.empty() ? Bytes() : base::zlibCompress(body);
  auto size = static_cast<std::uint32_t>(packed.size());
  Bytes frame = {static_cast<std::uint8_t>(version >> 8), static_cast<std::uint8_t>(version),
                 static_cast<std::uint8_t>(headerLength >> 8), static_cast<std::uint8_t>(headerLength),
                 static_cast<std::uint8_t>(size >> 24), static_cast<std::uint8_t>(size >> 16),
                 static_cast<std::uint8_t>(size >> 8), static_cast<std::uint8_t>(size),
                 static_cast<std::uint8_t>(code >> 24), static_cast<std::uint8_t>(code >> 16),
                 static_cast<std::uint8_t>(code >> 8), static_cast<std::uint8_t>(code), 0, 0, 0, 0};
  // Pads the header with zeros up to headerLength, so the body starts right after it.
  frame.resize(headerLength, 0);
  return concat(frame, packed);
}

Bytes header(std::uint16_t headerLength, std::uint32_t bodyLength, std::uint32_t code) {
  Bytes h(16, 0);
  h[1] = 1;
  h[2] = static_cast<std::uint8_t>(headerLength >> 8);
  h[3] = static_cast<std::uint8_t>(headerLength);
  for (int i = 0; i < 4; ++i) {
    h[4 + i] = static_cast<std::uint8_t>(bodyLength >> (24 - 8 * i));
    h[8 + i] = static_cast<std::uint8_t>(code >> (24 - 8 * i));
  }
  return h;
}

class FrameCodecTest : public testsupport::AppTest {
 protected:
  VKTSocketEncoder encoder;

  // The body of an encoded frame, checked against its header.
  Bytes bodyOf(const Bytes& frame, std::uint32_t code) {
    // Checks the fixed header: version 1, header length 16, the body length equal to frame size
    // minus 16, the code, and four zero bytes. Then it inflates the body with a 1 MiB limit.
    EXPECT_GE(frame.size(), 16u);
    EXPECT_EQ(Bytes(frame.begin(), frame.begin() + 4), (Bytes{0x00, 0x01, 0x00, 0x10}));
    EXPECT_EQ(be32(frame, 4), frame.size() - 16);
    EXPECT_EQ(be32(frame, 8), code);
    EXPECT_EQ(be32(frame, 12), 0u);
    if (frame.size() == 16) return {};
    auto body = base::zlibDecompress(std::span(frame).subspan(16), 1 << 20);
    EXPECT_TRUE(body.has_value());
    return body.value_or(Bytes());
  }
};

TEST_F(FrameCodecTest, HelloWithoutTokenIsTheBareHeader) {
  // No token stored: only the header, with code 101 and body length 0.
  EXPECT_EQ(encoder.encodeWithData(nullptr, 101),
            (Bytes{0x00, 0x01, 0x00, 0x10, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x65, 0x00, 0x00, 0x00, 0x00}));
  // An empty token also gives a frame with no body.
  settings().setString(keys::kPushToken, "");
  EXPECT_EQ(encoder.encodeWithData(nullptr, 101).size(), 16u);
}

TEST_F(FrameCodecTest, BodiesInflateToTheExpectedBytes) {
  settings().setString(keys::kPushToken, "0a0BfF7e");
  settings().setBytes(keys::kSocketSecretKey, kKey);
  const Bytes id5 = {0, 0, 0, 0, 0, 0, 0, 5};
  const Bytes idHigh = {0x80, 0, 0, 0, 0, 0, 0, 0x2a};
  struct Case {
    nlohmann::json object;
    std::int32_t code;
    Bytes body;
  } cases[] = {
      {nullptr, 101, {0x0a, 0x0b, 0xff, 0x7e}},
      {5, 201, concat(id5, kKey)},
      {5, 203, concat(id5, kKey)},
      {9223372036854775850ULL, 201, concat(idHigh, kKey)},
      {9223372036854775850ULL, 203, concat(idHigh, kKey)},
      {"5", 201, {}},
      {nullptr, 203, {}},
      {5, 202, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(bodyOf(encoder.encodeWithData(c.object, c.code), c.code), c.body);
  }

  // Without a stored key the id goes alone.
  settings().remove(keys::kSocketSecretKey);
  // Without a key, only the 8-byte id is sent.
  EXPECT_EQ(bodyOf(encoder.encodeWithData(5, 201), 201), id5);
}

TEST_F(FrameCodecTest, BodiesAreZlibAtTheDefaultLevel) {
  settings().setBytes(keys::kSocketSecretKey, kKey);
  auto frame = encoder.encodeWithData(5, 201);
  Bytes expected = base::zlibCompress(concat({0, 0, 0, 0, 0, 0, 0, 5}, kKey));
  EXPECT_EQ(Bytes(frame.begin() + 16, frame.end()), expected);
  // 0x78 0x9c is the zlib header for the default compression level.
  EXPECT_EQ(expected[0], 0x78);
  EXPECT_EQ(expected[1], 0x9c);
}

// The heartbeat is just the version number, 1, as two big-endian bytes.
TEST_F(FrameCodecTest, HeartbeatIsTwoBytes) { EXPECT_EQ(encoder.encodeVersionNumber(), (Bytes{0x00, 0x01})); }

TEST_F(FrameCodecTest, HexTextToBytes) {
  struct Case {
    const char* text;
    Bytes bytes;
  } cases[] = {{"", {}}, {"00ff10", {0x00, 0xff, 0x10}}, {"ABcd", {0xab, 0xcd}}, {"abc", {0xab}}, {"1z0g", {0x01, 0x00}}};
  for (const auto& c : cases) EXPECT_EQ(VKTSocketUtils::dataFromHexString(c.text), c.bytes) << c.text;
  for (const char* hex : {"", "00ff10", "ABcd"}) EXPECT_TRUE(VKTSocketUtils::isHexString(hex)) << hex;
  // isHexString needs an even count of hex digits and nothing else; the empty string counts as
  // hex.
  for (const char* other : {"abc", "1z0g", "local-1", "k1", "0x12", " 12"}) EXPECT_FALSE(VKTSocketUtils::isHexString(other)) << other;
}

TEST_F(FrameCodecTest, AHelloFromATokenThatIsNotHexIsSaidOncePerToken) {
  // The encoder remembers for the whole process which tokens it has warned about, so each run uses
  // a new token.
  static int run = 0;  // a fresh token each run: what was said is remembered for the process
  const std::string token = "local-" + std::to_string(++run), other = token + "x";
  const auto said = [this] {
    std::vector<std::string> lines;
    for (const auto& line : logLines()) {
      if (line.rfind("push: the push token is not hex", 0) == 0) lines.push_back(line);
    }
    return lines;
  };
  settings().setString(keys::kPushToken, "0a0b");
  encoder.encodeWithData(nullptr, 101);
  EXPECT_TRUE(said().empty());

  // The wire stays as it was: each pair read for its leading hex digits.
  settings().setString(keys::kPushToken, token);
  // "local-1" is read as "lo", "ca" and "l-": 0x00, 0xca, 0x00; the last "1" has no pair. Three
  // hellos, but only one warning.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(bodyOf(encoder.encodeWithData(nullptr, 101), 101), (Bytes{0x00, 0xca, 0x00}));
  ASSERT_EQ(said().size(), 1u);
  EXPECT_EQ(said()[0], "push: the push token is not hex (" + std::to_string(token.size()) +
                           " characters); it goes out as 3 bytes read from it pair by pair");
  // The warning gives the token's length, not the token itself.
  EXPECT_EQ(said()[0].find(token), std::string::npos);
  settings().setString(keys::kPushToken, other);
  encoder.encodeWithData(nullptr, 101);
  // A different token gets its own warning.
  EXPECT_EQ(said().size(), 2u);
}

class FrameReaderTest : public ::testing::Test {
 protected:
  VKTFrameReader reader;

  // Pulls frames until next stops returning Frame, leaving any partial data in the buffer.
  std::vector<VKTFrame> drain() {
    std::vector<VKTFrame> frames;
    VKTFrame frame;
    while (reader.next(frame) == VKTFrameReader::Status::Frame) frames.push_back(frame);
    return frames;
  }
};

TEST_F(FrameReaderTest, FrameSplitAtEveryPointIsReadOnce) {
  const Bytes body = {1, 2, 3, 4, 5, 6, 7, 8};
  const Bytes frame = serverFrame(103, body);
  // For every split point, the first part yields nothing, and the rest yields the whole frame once
  // and leaves the buffer empty.
  for (std::size_t cut = 1; cut < frame.size(); ++cut) {
    SCOPED_TRACE(cut);
    reader.reset();
    reader.append(std::span(frame).first(cut));
    EXPECT_TRUE(drain().empty());
    reader.append(std::span(frame).subspan(cut));
    auto frames = drain();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].code, 103);
    EXPECT_EQ(frames[0].body, body);
    EXPECT_EQ(reader.buffered(), 0u);
  }
}

TEST_F(FrameReaderTest, CoalescedFramesAreAllRead) {
  const Bytes third = serverFrame(204, {0, 0});
  // Two whole frames and the first 20 bytes of a third: the two come out, and the third waits for
  // its other bytes.
  Bytes chunk = concat(concat(serverFrame(102, {0, 0, 9}), serverFrame(103, {}, 7)), Bytes(third.begin(), third.begin() + 20));
  reader.append(chunk);
  auto frames = drain();
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[0].code, 102);
  EXPECT_EQ(frames[0].body, (Bytes{0, 0, 9}));
  EXPECT_EQ(frames[1].code, 103);
  EXPECT_EQ(frames[1].version, 7);
  EXPECT_EQ(frames[1].body, Bytes());
  reader.append(std::span(third).subspan(20));
  frames = drain();
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].body, (Bytes{0, 0}));
}

TEST_F(FrameReaderTest, LongerHeaderPutsTheBodyAtItsEnd) {
  // With a header length of 20, the reader skips the extra four bytes before the body.
  reader.append(serverFrame(204, {0, 1}, 1, 20));
  auto frames = drain();
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].body, (Bytes{0, 1}));
}

// A header length under 16, or a body length over 1 MiB, gives Broken. Exactly 1 MiB is allowed,
// and a body not yet fully received gives NeedMore.
TEST_F(FrameReaderTest, BrokenHeadersCloseTheStream) {
  struct Case {
    std::uint16_t headerLength;
    std::uint32_t bodyLength;
    VKTFrameReader::Status status;
  } cases[] = {
      {15, 0, VKTFrameReader::Status::Broken},
      {0, 0, VKTFrameReader::Status::Broken},
      {16, (1u << 20) + 1, VKTFrameReader::Status::Broken},
      {16, 0xffffffffu, VKTFrameReader::Status::Broken},
      {16, 1u << 20, VKTFrameReader::Status::NeedMore},  // allowed, not here yet
      {16, 10, VKTFrameReader::Status::NeedMore},         // truncated: waits, hands nothing
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bodyLength);
    reader.reset();
    reader.append(concat(header(c.headerLength, c.bodyLength, 103), {0x78, 0x9c}));
    VKTFrame frame;
    EXPECT_EQ(reader.next(frame), c.status);
  }
}

TEST_F(FrameReaderTest, InvalidAndOversizedBodiesGiveNoBodyAndReadingGoesOn) {
  // 4 MiB + 1 zero bytes compress to under 1 MiB, so the frame fits the wire limit but inflates
  // past the 4 MiB body limit.
  const Bytes bomb = base::zlibCompress(Bytes((4u << 20) + 1, 0));
  ASSERT_LT(bomb.size(), 1u << 20);
  Bytes atLimit = base::zlibCompress(Bytes(4u << 20, 'a'));
  Bytes truncated = base::zlibCompress(Bytes{1, 2, 3});
  truncated.pop_back();
  const Bytes garbage = {1, 2, 3, 4};

  Bytes stream;
  // Oversize, truncated and garbage bodies, then one exactly at the limit, followed by a good
  // frame.
  for (const Bytes* packed : std::vector<const Bytes*>{&bomb, &truncated, &garbage, &atLimit}) {
    auto h = header(16, static_cast<std::uint32_t>(packed->size()), 202);
    stream = concat(concat(stream, h), *packed);
  }
  stream = concat(stream, serverFrame(204, {0, 0}));
  reader.append(stream);
  auto frames = drain();
  // Each frame is still returned; a body that cannot be inflated within the limit is left without
  // a value, and the frames after it are read normally.
  ASSERT_EQ(frames.size(), 5u);
  EXPECT_FALSE(frames[0].body.has_value());
  EXPECT_FALSE(frames[1].body.has_value());
  EXPECT_FALSE(frames[2].body.has_value());
  ASSERT_TRUE(frames[3].body.has_value());
  EXPECT_EQ(frames[3].body->size(), 4u << 20);
  EXPECT_EQ(frames[4].body, (Bytes{0, 0}));
}

}  // namespace
