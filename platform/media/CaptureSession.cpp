/*
 * Implements the pipeline. An input is made only when the simulated camera allows it. A running
 * session registers with Camera and accepts frames from its input's device. Each metadata output
 * filters a frame's codes and posts them to its delegate on the main queue, checking first that it
 * still belongs to a live session.
 */
#include "platform/media/CaptureSession.h"

#include <algorithm>

#include "platform/base/MainQueue.h"
#include "platform/media/Camera.h"

namespace media {

namespace {

bool inside(const ui::Rect& inner, const ui::Rect& outer) {
  constexpr double kSlack = 1e-9;  // normalised edges computed from the same points may differ in the last bit
  return inner.x() >= outer.x() - kSlack && inner.y() >= outer.y() - kSlack && inner.maxX() <= outer.maxX() + kSlack &&
         inner.maxY() <= outer.maxY() + kSlack;
}

}  // namespace

std::shared_ptr<CaptureDeviceInput> CaptureDeviceInput::withDevice(const std::shared_ptr<CaptureDevice>& device,
                                                                   std::string& error) {
  error.clear();
  const auto status = Camera::authorizationStatus();
  // Checks run in order: a missing device wins over a refusal, and notDetermined passes like
  // authorized.
  if (!device) {
    error = "No camera is available.";
  } else if (status == CameraAuthorization::denied || status == CameraAuthorization::restricted) {
    error = "The app is not allowed to use the camera.";
  } else if (auto failure = Camera::openFailure()) {
    error = *failure;
  } else {
    return std::make_shared<CaptureDeviceInput>(device);
  }
  return nullptr;
}

void MetadataOutput::processFrame(const std::vector<MetadataObject>& objects) {
  std::vector<MetadataObject> found;
  for (const auto& o : objects) {
    if (std::find(types_.begin(), types_.end(), o.type) != types_.end() && inside(o.bounds, rectOfInterest_)) {
      found.push_back(o);
    }
  }
  // Reports only when codes are found or when the previous frame had some. Frames with one code,
  // then none, then none give the delegate that code, an empty list, then nothing.
  if (found.empty() && !sawCodes_) return;
  sawCodes_ = !found.empty();
  // The delegate is asked for when the call runs: one that left meanwhile hears nothing.
  auto session = session_;
  base::MainQueue::shared().post([this, session, found = std::move(found)] {
    auto alive = session.lock();
    if (!alive) return;
    auto& outputs = alive->outputs();
    // The output must still be among the live session's outputs. `keep` holds a strong reference
    // through the delegate call, since the lambda captures only a raw pointer.
    auto self = std::find_if(outputs.begin(), outputs.end(), [this](const auto& o) { return o.get() == this; });
    if (self == outputs.end()) return;
    auto keep = *self;
    if (auto d = metadataObjectsDelegate()) d->didOutputMetadataObjects(*keep, found);
  });
}

CaptureSession::~CaptureSession() = default;

bool CaptureSession::canSetSessionPreset(SessionPreset preset) const { return Camera::supportsPreset(preset); }

bool CaptureSession::setSessionPreset(SessionPreset preset) {
  if (!canSetSessionPreset(preset)) return false;
  preset_ = preset;
  return true;
}

bool CaptureSession::canAddInput(const std::shared_ptr<CaptureDeviceInput>& input) const {
  // One input per session: a second is refused even for the same device.
  return input && inputs_.empty();
}

void CaptureSession::addInput(const std::shared_ptr<CaptureDeviceInput>& input) {
  if (canAddInput(input)) inputs_.push_back(input);
}

bool CaptureSession::canAddOutput(const std::shared_ptr<MetadataOutput>& output) const {
  // An output already attached to a live session, or already in this one, is refused.
  return output && output->session_.expired() &&
         std::find(outputs_.begin(), outputs_.end(), output) == outputs_.end();
}

void CaptureSession::addOutput(const std::shared_ptr<MetadataOutput>& output) {
  if (!canAddOutput(output)) return;
  output->session_ = weak_from_this();
  outputs_.push_back(output);
}

void CaptureSession::startRunning() {
  if (running_) return;
  running_ = true;
  // Registration happens on each start and Camera ignores duplicates. stopRunning leaves it in
  // place, since receiveFrame checks running_.
  Camera::registerSession(shared_from_this());
}

void CaptureSession::stopRunning() { running_ = false; }

void CaptureSession::receiveFrame(const CaptureDevice& device, const std::vector<MetadataObject>& objects) {
  if (!running_) return;
  const bool fromDevice = std::any_of(inputs_.begin(), inputs_.end(),
                                      [&](const auto& input) { return input->device().get() == &device; });
  if (!fromDevice) return;
  auto outputs = outputs_;
  for (auto& output : outputs) output->processFrame(objects);
}

}  // namespace media
