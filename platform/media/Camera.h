#pragma once
// Camera: the phone's camera as the process sees it: whether the app may use it, whether
// there is one, which presets it offers, and the pictures it takes. There is no camera on
// the headless platform; tests set it up and show it pictures, which go to every running
// capture session (CaptureSession.h) with an input from it:
//
//   media::Camera::setAuthorizationStatus(media::CameraAuthorization::denied);
//   media::Camera::setSupportedPresets({media::SessionPreset::hd1280x720});
//   media::Camera::showFrame({{media::CodeFormat::qrCode, "shop:25", {0.4, 0.3, 0.2, 0.3}}});
//   media::Camera::showImage(*bitmap);   // codes read from a picture of the screen
//   base::MainQueue::shared().runUntilIdle();   // the delegates hear of them
//
// Main thread only. reset() puts back a present, authorised camera offering every preset.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/media/Bitmap.h"
#include "platform/media/CaptureSession.h"

namespace media {

enum class CameraAuthorization { notDetermined, restricted, denied, authorized };

class Camera {
 public:
  // For video. Not determined counts as allowed: opening the camera asks, and the answer is yes.
  static CameraAuthorization authorizationStatus();
  static void setAuthorizationStatus(CameraAuthorization status);

  // The back camera; nullptr when the phone has none.
  static std::shared_ptr<CaptureDevice> defaultVideoDevice();
  static void setPresent(bool present);
  // Opening the camera fails with this description (nullopt: it opens).
  static void setOpenFailure(std::optional<std::string> description);
  static std::optional<std::string> openFailure();

  static bool supportsPreset(SessionPreset preset);
  // `high` is always offered.
  static void setSupportedPresets(std::vector<SessionPreset> presets);

  // A picture with these codes in it (bounds normalised, in metadata coordinates).
  static void showFrame(const std::vector<MetadataObject>& objects);
  // A picture of the whole portrait screen: its codes are read and placed in metadata
  // coordinates (x from the picture's top down, y from its left across).
  static void showImage(const Bitmap& image);
  // The codes of such a picture as a frame shows them.
  static std::vector<MetadataObject> objectsInImage(const Bitmap& image);

  static void reset();

 private:
  friend class CaptureSession;
  static void registerSession(const std::shared_ptr<CaptureSession>& session);
};

}  // namespace media
