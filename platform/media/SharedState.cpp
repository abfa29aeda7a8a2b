/*
 * Resets the shared image loader, then empties the memory cache, then restores the picker sources.
 */
#include "platform/media/SharedState.h"

#include "platform/media/ImageCache.h"
#include "platform/media/ImageLoader.h"
#include "platform/media/ImagePickerController.h"

namespace media {

void resetSharedState() {
  ImageLoader::shared().reset();
  ImageCache::shared().clearMemory();
  ImagePickerController::resetSources();
}

}  // namespace media
