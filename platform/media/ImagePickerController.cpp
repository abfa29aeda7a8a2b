/*
 * Keeps one process-wide set of missing picker sources, so each source counts as available until a
 * test marks it missing. A presented picker plays the user's finish or cancel: its delegate hears
 * of it, or, with no delegate, the picker dismisses itself.
 */
#include "platform/media/ImagePickerController.h"

#include <set>

namespace media {

namespace {

// A function-local static built on first use; it holds only missing sources, so an empty set means
// every source is available.
std::set<ImagePickerSourceType>& missingSources() {
  static std::set<ImagePickerSourceType> missing;
  return missing;
}

}  // namespace

void ImagePickerControllerDelegate::imagePickerControllerDidCancel(ImagePickerController& picker) {
  picker.dismissViewControllerAnimated(true);
}

bool ImagePickerController::isSourceTypeAvailable(ImagePickerSourceType source) {
  return !missingSources().contains(source);
}

void ImagePickerController::setSourceTypeAvailable(ImagePickerSourceType source, bool available) {
  if (available) {
    missingSources().erase(source);
  } else {
    missingSources().insert(source);
  }
}

void ImagePickerController::resetSources() { missingSources().clear(); }

bool ImagePickerController::onScreen() const { return presentingViewController() != nullptr; }

void ImagePickerController::finishPicking(PickedMedia media) {
  if (!onScreen()) return;
  if (!allowsEditing_) media.editedImage = nullptr;  // no editor ran
  // Keeps the picker alive until this call returns, even if the delegate's handling drops its
  // other owners.
  auto keep = shared_from_this();
  if (auto d = delegate()) {
    d->imagePickerController(*this, media);
  } else {
    dismissViewControllerAnimated(true);
  }
}

void ImagePickerController::cancel() {
  if (!onScreen()) return;
  auto keep = shared_from_this();
  if (auto d = delegate()) {
    d->imagePickerControllerDidCancel(*this);
  } else {
    dismissViewControllerAnimated(true);
  }
}

}  // namespace media
