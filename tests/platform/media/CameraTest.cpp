/*
 * Tests the capture layer against a camera whose answers the test sets through Camera's static
 * setters: presets, which inputs and outputs a session accepts, why opening fails, and how codes
 * in a shown frame or picture reach a delegate. Scanning tests build a session through the
 * fixture, feed frames with Camera::showFrame or showImage, then run the main queue so the queued
 * delegate calls happen.
 */
#include "platform/media/Camera.h"

#include <gtest/gtest.h>

#include "platform/media/CapturePreviewView.h"
#include "tests/platform/media/CodePicture.h"
#include "tests/support/TestEnvironment.h"

namespace {

using media::Camera;
using media::CameraAuthorization;
using media::CodeFormat;
using media::MetadataObject;
using media::SessionPreset;

// Keeps each delivery as its own vector, so tests can count calls and compare what each one
// carried.
struct Reader : media::MetadataOutputDelegate {
  void didOutputMetadataObjects(media::MetadataOutput&, const std::vector<MetadataObject>& objects) override {
    calls.push_back(objects);
  }
  std::vector<std::vector<MetadataObject>> calls;
};

class CameraTest : public testsupport::AppTest {
 protected:
  // A running session reading QR and EAN-13 codes in the region, told to `reader_`.
  void startScanning(ui::Rect region = {0, 0, 1, 1}) {
    session_ = std::make_shared<media::CaptureSession>();
    std::string error;
    auto input = media::CaptureDeviceInput::withDevice(Camera::defaultVideoDevice(), error);
    ASSERT_NE(input, nullptr) << error;
    session_->addInput(input);
    output_ = std::make_shared<media::MetadataOutput>();
    session_->addOutput(output_);
    output_->setMetadataObjectTypes({CodeFormat::qrCode, CodeFormat::ean13});
    output_->setRectOfInterest(region);
    output_->setMetadataObjectsDelegate(reader_);
    session_->startRunning();
  }

  // Shared so the output can hold it weakly; resetting it checks that a released delegate is
  // skipped.
  std::shared_ptr<Reader> reader_ = std::make_shared<Reader>();
  std::shared_ptr<media::CaptureSession> session_;
  std::shared_ptr<media::MetadataOutput> output_;
};

TEST_F(CameraTest, PresetsFollowWhatTheCameraOffers) {
  // Only 720p is offered, so 1080p is refused, the generic high preset is accepted, and high stays
  // in place after the refused set.
  Camera::setSupportedPresets({SessionPreset::hd1280x720});
  media::CaptureSession session;
  EXPECT_FALSE(session.canSetSessionPreset(SessionPreset::hd1920x1080));
  EXPECT_TRUE(session.canSetSessionPreset(SessionPreset::hd1280x720));
  EXPECT_TRUE(session.canSetSessionPreset(SessionPreset::high));
  EXPECT_FALSE(session.setSessionPreset(SessionPreset::hd1920x1080));
  EXPECT_EQ(session.sessionPreset(), SessionPreset::high);
  EXPECT_TRUE(session.setSessionPreset(SessionPreset::hd1280x720));
  EXPECT_EQ(session.sessionPreset(), SessionPreset::hd1280x720);
}

TEST_F(CameraTest, InputsAndOutputsJoinOneSessionOnce) {
  auto session = std::make_shared<media::CaptureSession>();
  auto other = std::make_shared<media::CaptureSession>();
  std::string error;
  auto input = media::CaptureDeviceInput::withDevice(Camera::defaultVideoDevice(), error);
  auto output = std::make_shared<media::MetadataOutput>();
  ASSERT_TRUE(session->canAddInput(input));
  session->addInput(input);
  EXPECT_FALSE(session->canAddInput(input));
  EXPECT_FALSE(session->canAddInput(nullptr));
  ASSERT_TRUE(session->canAddOutput(output));
  session->addOutput(output);
  EXPECT_FALSE(session->canAddOutput(output));
  // An output already in one session is refused by another, and adding it anyway leaves that
  // session's outputs empty.
  EXPECT_FALSE(other->canAddOutput(output));
  other->addOutput(output);
  EXPECT_TRUE(other->outputs().empty());

  media::CapturePreviewView preview(session);
  preview.setVideoGravity(media::VideoGravity::resizeAspectFill);
  EXPECT_EQ(preview.session(), session);
}

TEST_F(CameraTest, OpeningTheCameraFailsWithADescription) {
  struct Case {
    const char* name;
    std::function<void()> setUp;
    std::string description;
  } cases[] = {
      {"denied", [] { Camera::setAuthorizationStatus(CameraAuthorization::denied); },
       "The app is not allowed to use the camera."},
      {"restricted", [] { Camera::setAuthorizationStatus(CameraAuthorization::restricted); },
       "The app is not allowed to use the camera."},
      {"broken", [] { Camera::setOpenFailure("Cannot use Back Camera"); }, "Cannot use Back Camera"},
      {"none", [] { Camera::setPresent(false); }, "No camera is available."},
  };
  // Each case starts from reset so one case's denial or missing camera cannot carry into the next.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Camera::reset();
    c.setUp();
    std::string error;
    EXPECT_EQ(media::CaptureDeviceInput::withDevice(Camera::defaultVideoDevice(), error), nullptr);
    EXPECT_EQ(error, c.description);
  }
  Camera::reset();
  Camera::setAuthorizationStatus(CameraAuthorization::notDetermined);
  std::string error;
  EXPECT_NE(media::CaptureDeviceInput::withDevice(Camera::defaultVideoDevice(), error), nullptr);
  EXPECT_EQ(error, "");
}

TEST_F(CameraTest, OnlyCodesOfTheOutputsTypesInsideItsRegionReachTheDelegateOnTheMainQueue) {
  // The region spans x 0.3 to 0.7 and y 0.15 to 0.85. inside spans 0.4 to 0.6 by 0.3 to 0.6 and is
  // kept; across ends at x 0.8 and is dropped; noText lies within and is kept without a string;
  // wrongType is ean8, not among the output's types.
  startScanning({0.3, 0.15, 0.4, 0.7});
  const MetadataObject inside{CodeFormat::qrCode, "shop:25", {0.4, 0.3, 0.2, 0.3}};
  const MetadataObject wrongType{CodeFormat::ean8, "96385074", {0.4, 0.3, 0.1, 0.3}};
  const MetadataObject across{CodeFormat::ean13, "6901234567892", {0.6, 0.3, 0.2, 0.3}};  // crosses x = 0.7
  const MetadataObject noText{CodeFormat::qrCode, std::nullopt, {0.35, 0.2, 0.1, 0.1}};

  Camera::showFrame({wrongType, inside, across, noText});
  EXPECT_TRUE(reader_->calls.empty());  // not before the main queue runs
  queue().runUntilIdle();
  ASSERT_EQ(reader_->calls.size(), 1u);
  EXPECT_EQ(reader_->calls[0], (std::vector<MetadataObject>{inside, noText}));

  // Nothing of interest: the codes left, said once.
  Camera::showFrame({wrongType});
  Camera::showFrame({});
  queue().runUntilIdle();
  ASSERT_EQ(reader_->calls.size(), 2u);
  EXPECT_TRUE(reader_->calls[1].empty());
}

TEST_F(CameraTest, StoppedSessionsAndRemovedDelegatesHearNothing) {
  startScanning();
  const MetadataObject code{CodeFormat::qrCode, "a", {0.4, 0.4, 0.1, 0.1}};

  Camera::showFrame({code});
  output_->setMetadataObjectsDelegate({});  // gone before the call runs
  queue().runUntilIdle();
  EXPECT_TRUE(reader_->calls.empty());

  output_->setMetadataObjectsDelegate(reader_);
  // A stopped session queues no call, even with the delegate restored.
  session_->stopRunning();
  Camera::showFrame({code});
  queue().runUntilIdle();
  EXPECT_TRUE(reader_->calls.empty());

  session_->startRunning();
  Camera::showFrame({code});
  queue().runUntilIdle();
  EXPECT_EQ(reader_->calls.size(), 1u);

  // The delegate is held weakly; a released one is simply not called.
  reader_.reset();
  Camera::showFrame({code});
  queue().runUntilIdle();
}

// Without an input the session gets no frames, so even a code of the asked type never arrives.
TEST_F(CameraTest, SessionWithoutInputGetsNoPictures) {
  auto session = std::make_shared<media::CaptureSession>();
  auto output = std::make_shared<media::MetadataOutput>();
  session->addOutput(output);
  output->setMetadataObjectTypes({CodeFormat::qrCode});
  output->setMetadataObjectsDelegate(reader_);
  session->startRunning();
  Camera::showFrame({{CodeFormat::qrCode, "a", {0.4, 0.4, 0.1, 0.1}}});
  queue().runUntilIdle();
  EXPECT_TRUE(reader_->calls.empty());
}

TEST_F(CameraTest, CodesInAPictureArePlacedInSwappedNormalisedAxes) {
  // A 375 x 667 picture of the screen; the QR code sits in the scanner's hole, the EAN-13
  // code below it, outside the region.
  auto image = mediatest::picture(375, 667, {{ZXing::BarcodeFormat::QRCode, "shop:25", 80, 200, 215, 215},
                                             {ZXing::BarcodeFormat::EAN13, "6901234567892", 60, 520, 255, 100}});
  // The two objects are not taken in a set order, so the QR code is picked by its type.
  auto objects = Camera::objectsInImage(image);
  ASSERT_EQ(objects.size(), 2u);
  const auto& qr = objects[0].type == CodeFormat::qrCode ? objects[0] : objects[1];
  EXPECT_EQ(qr.stringValue, "shop:25");
  // Example: x is 200 / 667 ≈ 0.30 and y is 80 / 375 ≈ 0.21.
  EXPECT_NEAR(qr.bounds.x(), 200.0 / 667, 0.02);   // its top down the screen's height
  EXPECT_NEAR(qr.bounds.y(), 80.0 / 375, 0.03);    // its left across the width
  EXPECT_NEAR(qr.bounds.width(), 215.0 / 667, 0.03);
  EXPECT_NEAR(qr.bounds.height(), 215.0 / 375, 0.05);

  // In the same swapped axes the region covers 175 to 440 down the screen and 55 to 320 across,
  // holding the QR code's 200 to 415 by 80 to 295; the EAN-13 code starts at 520 down, past 440,
  // so only the QR code is delivered.
  startScanning({175.0 / 667, 55.0 / 375, 265.0 / 667, 265.0 / 375});
  Camera::showImage(image);
  queue().runUntilIdle();
  ASSERT_EQ(reader_->calls.size(), 1u);
  ASSERT_EQ(reader_->calls[0].size(), 1u);
  EXPECT_EQ(reader_->calls[0][0].stringValue, "shop:25");
}

}  // namespace
