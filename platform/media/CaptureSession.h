#pragma once
// The camera's capture pipeline: a session takes pictures from a device input and hands
// them to its outputs; a metadata output reads codes in them and tells its delegate, on the
// main queue, of the codes of its types that lie in its region of interest.
//
//   auto session = std::make_shared<media::CaptureSession>();
//   std::string error;
//   auto input = media::CaptureDeviceInput::withDevice(media::Camera::defaultVideoDevice(), error);
//   if (input && session->canAddInput(input)) session->addInput(input);
//   auto output = std::make_shared<media::MetadataOutput>();
//   if (session->canAddOutput(output)) session->addOutput(output);
//   output->setMetadataObjectTypes({media::CodeFormat::qrCode});
//   output->setMetadataObjectsDelegate(screen);
//   session->startRunning();
//
// Metadata coordinates are normalised (0 to 1) with the axes swapped against the portrait
// screen: x runs down the screen's height, y across its width. Pictures come from Camera
// (Camera.h), which tests drive.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/media/CodeReader.h"
#include "platform/ui/Geometry.h"

namespace media {

enum class SessionPreset { high, medium, low, hd1280x720, hd1920x1080 };

class CaptureDevice {
 public:
  explicit CaptureDevice(std::string name) : name_(std::move(name)) {}
  const std::string& localizedName() const { return name_; }

 private:
  std::string name_;
};

class CaptureDeviceInput {
 public:
  // An input from the device; nullptr with `error` set to the failure's description when
  // the device cannot be opened (none given, the camera refused or not allowed).
  static std::shared_ptr<CaptureDeviceInput> withDevice(const std::shared_ptr<CaptureDevice>& device,
                                                        std::string& error);
  const std::shared_ptr<CaptureDevice>& device() const { return device_; }

  explicit CaptureDeviceInput(std::shared_ptr<CaptureDevice> device) : device_(std::move(device)) {}

 private:
  std::shared_ptr<CaptureDevice> device_;
};

// A code found in a picture.
struct MetadataObject {
  CodeFormat type;
  std::optional<std::string> stringValue;  // none for a code without a text form
  ui::Rect bounds;                         // normalised, in metadata coordinates
  bool operator==(const MetadataObject&) const = default;
};

class MetadataOutput;
class CaptureSession;

class MetadataOutputDelegate {
 public:
  virtual ~MetadataOutputDelegate() = default;
  virtual void didOutputMetadataObjects(MetadataOutput& output, const std::vector<MetadataObject>& objects) = 0;
};

class MetadataOutput {
 public:
  // The code types it reports; none until set.
  const std::vector<CodeFormat>& metadataObjectTypes() const { return types_; }
  void setMetadataObjectTypes(std::vector<CodeFormat> types) { types_ = std::move(types); }
  // Only codes wholly inside it are reported; the whole picture, (0, 0, 1, 1), unless set.
  ui::Rect rectOfInterest() const { return rectOfInterest_; }
  void setRectOfInterest(ui::Rect rect) { rectOfInterest_ = rect; }
  // Held weakly and called on the main queue; it is asked for when the call runs, so one
  // removed meanwhile hears nothing.
  std::shared_ptr<MetadataOutputDelegate> metadataObjectsDelegate() const { return delegate_.lock(); }
  void setMetadataObjectsDelegate(std::weak_ptr<MetadataOutputDelegate> delegate) { delegate_ = std::move(delegate); }

  // A picture's codes: those of its types in its region go to the delegate; when none are
  // left after some were, the delegate hears an empty list once.
  void processFrame(const std::vector<MetadataObject>& objects);

 private:
  friend class CaptureSession;
  std::vector<CodeFormat> types_;
  ui::Rect rectOfInterest_{0, 0, 1, 1};
  std::weak_ptr<MetadataOutputDelegate> delegate_;
  std::weak_ptr<CaptureSession> session_;
  bool sawCodes_ = false;
};

class CaptureSession : public std::enable_shared_from_this<CaptureSession> {
 public:
  CaptureSession() = default;
  ~CaptureSession();
  CaptureSession(const CaptureSession&) = delete;
  CaptureSession& operator=(const CaptureSession&) = delete;

  SessionPreset sessionPreset() const { return preset_; }
  // Whether the camera offers the preset; setting one it does not leaves the old one.
  bool canSetSessionPreset(SessionPreset preset) const;
  bool setSessionPreset(SessionPreset preset);

  // One input; an input or output belongs to one session.
  bool canAddInput(const std::shared_ptr<CaptureDeviceInput>& input) const;
  void addInput(const std::shared_ptr<CaptureDeviceInput>& input);
  bool canAddOutput(const std::shared_ptr<MetadataOutput>& output) const;
  void addOutput(const std::shared_ptr<MetadataOutput>& output);
  const std::vector<std::shared_ptr<CaptureDeviceInput>>& inputs() const { return inputs_; }
  const std::vector<std::shared_ptr<MetadataOutput>>& outputs() const { return outputs_; }

  // A running session with an input passes the camera's pictures to its outputs.
  void startRunning();
  void stopRunning();
  bool isRunning() const { return running_; }

  // A picture from the device: handed to the outputs when running with an input from it.
  void receiveFrame(const CaptureDevice& device, const std::vector<MetadataObject>& objects);

 private:
  SessionPreset preset_ = SessionPreset::high;
  std::vector<std::shared_ptr<CaptureDeviceInput>> inputs_;
  std::vector<std::shared_ptr<MetadataOutput>> outputs_;
  bool running_ = false;
};

}  // namespace media
