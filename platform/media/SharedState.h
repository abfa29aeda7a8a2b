#pragma once
// Puts the media layer's process-wide state back to its first state (tests, between cases):
// the image loader forgets its views and loads, the memory cache empties, every picker
// source is there again.

namespace media {

void resetSharedState();

}  // namespace media
