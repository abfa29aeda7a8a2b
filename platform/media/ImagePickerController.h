#pragma once
// ImagePickerController: the system's photo picker (camera, photo library, saved photos)
// with its crop editor, as a stand-in. A screen checks a source, presents the picker
// modally and hears from its delegate; tests set which sources exist and play the user, who
// picks (and edits) a picture, picks something else, or cancels.
//
//   if (media::ImagePickerController::isSourceTypeAvailable(media::ImagePickerSourceType::camera)) {
//     auto picker = std::make_shared<media::ImagePickerController>();
//     picker->setSourceType(media::ImagePickerSourceType::camera);
//     picker->setDelegate(self);
//     picker->setAllowsEditing(true);
//     screen->presentViewController(picker, true);
//   }
//   // tests:
//   picker->finishPicking({media::kMediaTypeImage, original, edited});
//   picker->cancel();

#include <memory>
#include <string>

#include "platform/ui/Image.h"
#include "platform/ui/ViewController.h"

namespace media {

enum class ImagePickerSourceType { photoLibrary, camera, savedPhotosAlbum };

// Uniform type identifiers of picked media.
inline constexpr const char* kMediaTypeImage = "public.image";
inline constexpr const char* kMediaTypeMovie = "public.movie";

// What the user picked: its type, the picture as taken and as edited (nullptr when editing
// was off or the media is no picture).
struct PickedMedia {
  std::string mediaType;
  ui::ImagePtr originalImage;
  ui::ImagePtr editedImage;
};

class ImagePickerController;

class ImagePickerControllerDelegate {
 public:
  virtual ~ImagePickerControllerDelegate() = default;
  // The user chose media. Without a delegate the picker dismisses itself.
  virtual void imagePickerController(ImagePickerController& picker, const PickedMedia& info) = 0;
  // The user cancelled; by default the picker is dismissed.
  virtual void imagePickerControllerDidCancel(ImagePickerController& picker);
};

class ImagePickerController : public ui::ViewController {
 public:
  std::string className() const override { return "ImagePickerController"; }

  // Whether the device offers the source. Tests set it; every source is there at first.
  static bool isSourceTypeAvailable(ImagePickerSourceType source);
  static void setSourceTypeAvailable(ImagePickerSourceType source, bool available);
  static void resetSources();

  ImagePickerSourceType sourceType() const { return sourceType_; }
  void setSourceType(ImagePickerSourceType source) { sourceType_ = source; }
  bool allowsEditing() const { return allowsEditing_; }
  void setAllowsEditing(bool allows) { allowsEditing_ = allows; }
  std::shared_ptr<ImagePickerControllerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<ImagePickerControllerDelegate> delegate) { delegate_ = std::move(delegate); }

  // Tests: the user is done with the picker. A picker that is not on screen ignores them.
  void finishPicking(PickedMedia media);
  void cancel();

 private:
  bool onScreen() const;

  ImagePickerSourceType sourceType_ = ImagePickerSourceType::photoLibrary;
  bool allowsEditing_ = false;
  std::weak_ptr<ImagePickerControllerDelegate> delegate_;
};

}  // namespace media
