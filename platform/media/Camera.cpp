/*
 * Holds the simulated camera's state in one static: authorization, the back device, an optional
 * open failure, offered presets and weak links to running sessions. Tests adjust it through
 * setters; showFrame hands a frame to each registered live session, and showImage first turns a
 * bitmap's codes into metadata rectangles.
 */
#include "platform/media/Camera.h"

#include <algorithm>

namespace media {

namespace {

struct State {
  CameraAuthorization status = CameraAuthorization::authorized;
  std::shared_ptr<CaptureDevice> device = std::make_shared<CaptureDevice>("Back Camera");
  std::optional<std::string> openFailure;
  std::vector<SessionPreset> presets = {SessionPreset::high, SessionPreset::medium, SessionPreset::low,
                                        SessionPreset::hd1280x720, SessionPreset::hd1920x1080};
  std::vector<std::weak_ptr<CaptureSession>> sessions;
};

State& state() {
  static State s;
  return s;
}

}  // namespace

CameraAuthorization Camera::authorizationStatus() { return state().status; }

void Camera::setAuthorizationStatus(CameraAuthorization status) { state().status = status; }

std::shared_ptr<CaptureDevice> Camera::defaultVideoDevice() { return state().device; }

void Camera::setPresent(bool present) {
  if (!present) {
    state().device.reset();
  } else if (!state().device) {
    state().device = std::make_shared<CaptureDevice>("Back Camera");
  }
}

void Camera::setOpenFailure(std::optional<std::string> description) { state().openFailure = std::move(description); }

std::optional<std::string> Camera::openFailure() { return state().openFailure; }

bool Camera::supportsPreset(SessionPreset preset) {
  const auto& p = state().presets;
  // high is accepted even when setSupportedPresets left it out of the list.
  return preset == SessionPreset::high || std::find(p.begin(), p.end(), preset) != p.end();
}

void Camera::setSupportedPresets(std::vector<SessionPreset> presets) { state().presets = std::move(presets); }

void Camera::registerSession(const std::shared_ptr<CaptureSession>& session) {
  auto& sessions = state().sessions;
  // Dropping expired links first keeps the list bounded. The loop then skips a session already
  // registered, so each live one is fed once per frame.
  std::erase_if(sessions, [](const auto& s) { return s.expired(); });
  for (const auto& s : sessions) {
    if (s.lock() == session) return;
  }
  sessions.push_back(session);
}

void Camera::showFrame(const std::vector<MetadataObject>& objects) {
  auto device = state().device;
  if (!device) return;
  auto sessions = state().sessions;
  for (const auto& weak : sessions) {
    if (auto session = weak.lock()) session->receiveFrame(*device, objects);
  }
}

std::vector<MetadataObject> Camera::objectsInImage(const Bitmap& image) {
  std::vector<MetadataObject> objects;
  const double w = image.width(), h = image.height();
  if (w <= 0 || h <= 0) return objects;
  for (const auto& code : CodeReader::readAll(
           image, {CodeFormat::qrCode, CodeFormat::ean13, CodeFormat::ean8, CodeFormat::code128})) {
    // Example: in a 100x200 picture a code at (10, 20) sized 30x40 becomes (20/200, 10/100,
    // 40/200, 30/100) = (0.1, 0.1, 0.2, 0.3).
    const ui::Rect& p = code.position;
    // Metadata axes are swapped against the portrait picture.
    objects.push_back(MetadataObject{code.format, code.isText ? std::optional<std::string>(code.text) : std::nullopt,
                                     ui::Rect(p.y() / h, p.x() / w, p.height() / h, p.width() / w)});
  }
  return objects;
}

void Camera::showImage(const Bitmap& image) { showFrame(objectsInImage(image)); }

void Camera::reset() {
  auto& s = state();
  auto sessions = std::move(s.sessions);
  s = State{};
}

}  // namespace media
