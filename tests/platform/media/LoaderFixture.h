#pragma once
// The image loader's tests: a fresh app home, the loopback server, views and the pictures
// they load, and the large pictures the budget tests share.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/media/ImageCache.h"
#include "platform/media/ImageCodec.h"
#include "platform/media/ImageLoader.h"
#include "tests/platform/media/Allocations.h"
#include "tests/platform/media/JpegSamples.h"
#include "tests/support/FakeHttpServer.h"
#include "tests/support/TestEnvironment.h"

namespace loadertest {

// A phone's 108 MP photo, 12000 x 9000, made once for the program. Less noisy than one as
// uploaded (about 22 MB, not 41), so that each decode of it costs a test less time.
inline const std::string& photo108() {
  static const std::string photo = jpegsamples::photo(12000, 9000, 5);
  return photo;
}

// The most the loader may hold for pictures at once, bitmaps and bodies together.
inline constexpr long long kPictureBudget = 300LL << 20;

using testsupport::FakeAnswer;

// A JPEG grown to `size` bytes by comment segments (4 to 65,537 bytes each) after its start.
inline std::string padded(const std::string& jpeg, std::size_t size) {
  std::string file = jpeg.substr(0, 2);
  file.reserve(size);
  for (std::size_t left = size - jpeg.size(); left > 0;) {
    const std::size_t whole = 0x10001;
    const std::size_t segment = left <= whole ? left : left - whole >= 4 ? whole : left - 4;
    file += "\xFF\xFE";
    file += static_cast<char>((segment - 2) >> 8);
    file += static_cast<char>((segment - 2) & 0xFF);
    file.append(segment - 4, 'c');
    left -= segment;
  }
  return file + jpeg.substr(2);
}

inline std::string pngOf(int width, int height) {
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4, 0x7F);
  media::Bitmap bitmap(ui::Size{double(width), double(height)}, width, height, media::Bitmap::PixelFormat::rgba,
                       std::move(pixels));
  return *media::encodePNG(bitmap);
}

class ImageLoaderTest : public testsupport::AppTest {
 protected:
  std::shared_ptr<ui::ImageView> newView() { return std::make_shared<ui::ImageView>(ui::Rect(0, 0, 70, 70)); }

  // The loaded picture on the view (nullptr while it shows something else).
  static std::shared_ptr<media::Bitmap> bitmapOn(const ui::ImageView& view) {
    return std::dynamic_pointer_cast<media::Bitmap>(view.image());
  }

  // Loads and waits for the completion, `seconds` at most (a bound on a hang, roomy enough for
  // a loaded sanitizer run); returns what it reported.
  std::shared_ptr<media::Bitmap> load(const std::shared_ptr<ui::ImageView>& view, const std::string& url,
                                      double seconds = 60, std::optional<media::DecodeTarget> shown = std::nullopt) {
    bool done = false;
    std::shared_ptr<media::Bitmap> reported;
    media::setImageWithURL(view, url, placeholder_, [&](std::shared_ptr<media::Bitmap> image) {
      EXPECT_TRUE(queue().isMainThread());
      done = true;
      reported = std::move(image);
    }, shown);
    EXPECT_TRUE(queue().runUntil([&] { return done; }, seconds));
    return reported;
  }

  // As load(), for a picture whose answer the server holds: once its GET waits at the server,
  // the answer is let go.
  std::shared_ptr<media::Bitmap> loadHeld(const std::shared_ptr<ui::ImageView>& view, const std::string& path) {
    bool done = false;
    std::shared_ptr<media::Bitmap> reported;
    media::setImageWithURL(view, server_.url(path), placeholder_, [&](std::shared_ptr<media::Bitmap> image) {
      EXPECT_TRUE(queue().isMainThread());
      done = true;
      reported = std::move(image);
    });
    runInSlicesUntil([&] { return done || server_.heldCount() > 0; }, 60);
    EXPECT_EQ(server_.heldCount(), 1u);
    server_.release("GET", path);
    EXPECT_TRUE(queue().runUntil([&] { return done; }, 60));
    return reported;
  }

  media::ImageCache& cache() { return media::ImageCache::shared(); }

  testsupport::FakeHttpServer server_;
  ui::ImagePtr placeholder_ = ui::Image::named("head_moren");
  std::string png_ = pngOf(6, 4);
  std::string jpeg_ = jpegsamples::encode(48, 32, 3, true);
};

}  // namespace loadertest
