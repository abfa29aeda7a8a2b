/*
 * Tests the scanner screen on its own, with its success block replaced so that answers are
 * recorded as JSON text. The tests cover geometry per screen size and the sweep of the scan line.
 * They check that a single request is in flight at a time, and that the next code is sent only
 * three seconds after the answer. They also cover masking of logged code text, stopping for a code
 * with no text, recovery from a failed request, a denied or absent camera, decoding real pictures,
 * and release after a pop.
 */
#include <gtest/gtest.h>

#include "platform/media/Camera.h"
#include "stores/scan/VKTScanViewController.h"
#include "tests/platform/media/CodePicture.h"
#include "tests/stores/StoreFixture.h"

namespace {

using media::CodeFormat;
using media::MetadataObject;
using storetest::FakeAnswer;

constexpr const char* kScanPath = "/v1/common/scan";
// A code well inside the hole of a 375 x 667 screen, in metadata coordinates.
const ui::Rect kInHole(0.35, 0.3, 0.1, 0.1);

class ScannerTest : public storetest::StoreTest {
 protected:
  std::shared_ptr<VKTScanViewController> open() {
    // The window is built only when `nav_` is empty. GeometryScalesWithTheScreen resets `nav_` so
    // that each screen size gets a fresh window.
    if (!nav_) showWindowWithPlainRoot();
    auto scanner = std::make_shared<VKTScanViewController>();
    // The block records answers instead of opening pages, so the tests can count answers and read
    // their text.
    scanner->ScanCodeSuncessBlock = [this](VKTScanViewController&, const nlohmann::json& answer) {
      answers_.push_back(answer.dump());
    };
    nav_->pushViewController(scanner, true);
    settle(1.0);
    return scanner;
  }
  std::size_t scans() const {
    std::size_t n = 0;
    for (const auto& r : server_.requests()) n += r.path == kScanPath;
    return n;
  }
  // A camera picture with these codes; the delegate hears of it on the queue.
  void show(const std::vector<MetadataObject>& objects) {
    media::Camera::showFrame(objects);
    // The delegate hears of the frame on the queue, so the queue is run until idle before the
    // caller checks anything.
    queue().runUntilIdle();
  }
  void showCode(const std::string& text) { show({{CodeFormat::qrCode, text, kInHole}}); }
  // Nothing more arrives at the server for a moment.
  void quietly() { queue().runUntil([] { return false; }, 0.2); }
  std::string sentContent() const { return server_.requests().back().body; }

  std::vector<std::string> answers_;
};

TEST_F(ScannerTest, GeometryScalesWithTheScreen) {
  const struct {
    double w, h;
  } screens[] = {{375, 667}, {320, 568}};
  for (const auto& s : screens) {
    SCOPED_TRACE(s.w);
    ui::Screen::setMainSize({s.w, s.h});
    nav_.reset();
    auto scanner = open();
    // The frame top scales with width: 170 at 375, and 170 × 320 / 375 ≈ 145.07 at 320.
    const double t = 170 * s.w / 375;
    EXPECT_DOUBLE_EQ(VKTScanViewController::frameTop(), t);
    EXPECT_EQ(scanner->maskView->frame(), ui::Rect(0, 64, s.w, s.h - 64));
    const auto& outlines = scanner->maskView->layer().mask->bezierPath.subpaths();
    ASSERT_EQ(outlines.size(), 2u);
    EXPECT_TRUE(outlines[1].reversed);
    // The hole is inset 55 points on each side and sits 5 points below the frame top. Its y is
    // relative to the mask view, which starts at 64. For 375 × 667 that gives (55, 111, 265, 265).
    EXPECT_EQ(outlines[1].outline.rect, ui::Rect(55, t + 5 - 64, s.w - 110, s.w - 110));
    EXPECT_EQ(scanner->scanImageView->frame(), ui::Rect(50, t, s.w - 100, s.w - 100));
    // The rect of interest swaps the axes and divides by the screen size. For 375 × 667 that gives
    // (175 / 667, 55 / 375, 265 / 667, 265 / 375).
    EXPECT_EQ(scanner->output()->rectOfInterest(),
              ui::Rect((t + 5) / s.h, 55 / s.w, (s.w - 110) / s.h, (s.w - 110) / s.w));
    EXPECT_EQ(scanner->session()->sessionPreset(), media::SessionPreset::hd1920x1080);
  }
  // The last screen size set, 320 wide, is still in force after the loop.
  EXPECT_NEAR(VKTScanViewController::frameTop(), 145.07, 0.01);
}

TEST_F(ScannerTest, TheLineTurnsAtTheFrameBottomAndTop) {
  auto scanner = open();
  scanner->stopScanCodeReading();
  scanner->num = 0;
  scanner->upOrdown = false;
  scanner->startScanCodeReading();
  // The line moves 2 points per tick. After 132 ticks it sits at 170 + 264, where it turns back
  // up.
  queue().advance(132 * VKTScanViewController::kLineInterval + 0.001);
  EXPECT_EQ(scanner->num, 132);
  EXPECT_TRUE(scanner->upOrdown);
  EXPECT_EQ(scanner->line->frame(), ui::Rect(50, 170 + 264, 275, 12));
  queue().advance(VKTScanViewController::kLineInterval);
  // After turning, each tick lowers `num` by one.
  EXPECT_EQ(scanner->num, 131);
}

TEST_F(ScannerTest, OneCodeAtATimeAndTheNextThreeSecondsAfterTheAnswer) {
  server_.answerInTurn("POST", kScanPath,
                       {FakeAnswer::held({200, {}, R"({"action":"changeEnvironment"})"}),
                        {200, {}, R"({"action":"changeEnvironment"})"}});
  auto scanner = open();
  // Two codes in one frame send only the first.
  show({{CodeFormat::qrCode, "first", kInHole}, {CodeFormat::code128, "second", kInHole}});
  ASSERT_TRUE(server_.waitForHeld(1));
  EXPECT_EQ(sentContent(), "content=first");
  // While the request is out, a cover is shown and the camera session is stopped, so a further
  // code sends nothing.
  EXPECT_TRUE(scanner->requestCover->superview());
  EXPECT_FALSE(scanner->session()->isRunning());
  showCode("again");
  quietly();
  EXPECT_EQ(scans(), 1u);

  server_.release("POST", kScanPath);
  waitFor([&] { return answers_.size() == 1; });
  EXPECT_EQ(answers_[0], R"({"action":"changeEnvironment"})");
  EXPECT_FALSE(scanner->requestCover->superview());
  EXPECT_TRUE(scanner->session()->isRunning());
  // At 2.9 seconds after the answer, a code is still ignored. After another 0.2 seconds it is
  // sent.
  queue().advance(2.9);
  showCode("again");
  quietly();
  EXPECT_EQ(scans(), 1u);
  queue().advance(0.2);
  showCode("again");
  ASSERT_TRUE(server_.waitForRequests(2));
  EXPECT_EQ(sentContent(), "content=again");
}

TEST_F(ScannerTest, ACodesTextIsLoggedMasked) {
  server_.answer("POST", kScanPath, {200, {}, R"({"action":"changeEnvironment"})"});
  open();
  showCode("https://pay.example/q?id=7&token=SECRETvalue1");
  waitFor([&] { return answers_.size() == 1; });
  std::vector<std::string> codes;
  for (const auto& line : logLines()) {
    EXPECT_EQ(line.find("SECRETvalue1"), std::string::npos) << line;
    // Code log lines begin with nine dashes. Exactly one is expected, with the token value cut
    // after two characters and masked.
    if (line.rfind("---------", 0) == 0) codes.push_back(line);
  }
  EXPECT_EQ(codes, std::vector<std::string>{"---------https://pay.example/q?id=7&token=SE***"});
}

TEST_F(ScannerTest, ACodeWithoutTextStopsReadingForGood) {
  auto scanner = open();
  // A code without text stops the session and its line timer, and even 5 seconds later a new code
  // sends nothing.
  show({{CodeFormat::qrCode, std::nullopt, kInHole}});
  EXPECT_FALSE(scanner->session()->isRunning());
  EXPECT_FALSE(scanner->lineTimer);
  queue().advance(5);
  showCode("later");
  quietly();
  EXPECT_EQ(scans(), 0u);
}

TEST_F(ScannerTest, AFailedRequestRestartsReadingWithoutTheBlock) {
  // A dropped answer never calls the block. It toasts and restarts reading, and after the 3-second
  // wait the same code is sent again.
  server_.answer("POST", kScanPath, FakeAnswer::dropped());
  auto scanner = open();
  showCode("shop:25");
  waitFor([&] { return scanner->session()->isRunning(); });
  EXPECT_TRUE(answers_.empty());
  EXPECT_EQ(toasts(), std::vector<std::string>{"网络不给力哟!"});
  queue().advance(3.1);
  showCode("shop:25");
  ASSERT_TRUE(server_.waitForRequests(2));
}

TEST_F(ScannerTest, DeniedCameraAlertsOnceAndTheLineStillSweeps) {
  media::Camera::setAuthorizationStatus(media::CameraAuthorization::denied);
  auto scanner = open();
  // The alert is shown once. After it is confirmed it does not return, and the session gains no
  // input or output.
  auto alert = ui_.shownAlert();
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->message, "摄像头访问受限");
  ASSERT_TRUE(ui_.tapAlertButton("确认"));
  settle(2.0);
  EXPECT_FALSE(ui_.shownAlert());
  EXPECT_TRUE(scanner->session()->inputs().empty());
  EXPECT_TRUE(scanner->session()->outputs().empty());
  // `num` has moved, so the line timer runs even without a camera.
  EXPECT_GT(scanner->num, 0);
}

TEST_F(ScannerTest, NoCameraToastsAndAddsNoInput) {
  media::Camera::setPresent(false);
  auto scanner = open();
  const auto shown = toasts();
  ASSERT_EQ(shown.size(), 1u);
  // Only the prefix of the toast is checked.
  EXPECT_EQ(shown[0].rfind("没有摄像头-", 0), 0u) << shown[0];
  EXPECT_TRUE(scanner->session()->inputs().empty());
}

TEST_F(ScannerTest, ReadsQrEanAndCode128FromTheCameraPicture) {
  server_.answer("POST", kScanPath, {200, {}, R"({"action":"changeEnvironment"})"});
  auto scanner = open();
  const struct {
    ZXing::BarcodeFormat format;
    const char* text;
    int height;
  } codes[] = {{ZXing::BarcodeFormat::QRCode, "https://h5.pelorin.test/s/25", 180},
               {ZXing::BarcodeFormat::EAN13, "5901234123457", 100},
               {ZXing::BarcodeFormat::Code128, "VIP-2024", 100}};
  for (const auto& code : codes) {
    SCOPED_TRACE(code.text);
    const std::size_t before = answers_.size();
    // A code drawn into a full-screen picture must be decoded by the scanner itself.
    media::Camera::showImage(mediatest::picture(375, 667, {{code.format, code.text, 90, 210, 200, code.height}}));
    queue().runUntilIdle();
    waitFor([&] { return answers_.size() == before + 1; });
    // The content is sent encoded with CommonHelper::encodeString.
    EXPECT_EQ(sentContent(), "content=" + CommonHelper::encodeString(code.text));
    // Passes the 3-second wait before the next code.
    queue().advance(3.1);
  }
}

TEST_F(ScannerTest, APoppedScannerIsReleased) {
  std::weak_ptr<VKTScanViewController> weak = open();
  nav_->popViewControllerAnimated(true);
  settle(4.0);
  // After the pop, nothing left in the app holds the scanner.
  EXPECT_TRUE(weak.expired());
}

}  // namespace
