#include "core/common/ZADavorOzeHeader.h"

#include <cstdio>
#include <vector>

namespace {

// "swip-down-loading-01" up to frame `last`.
std::vector<ui::ImagePtr> frames(int last) {
  std::vector<ui::ImagePtr> images;
  for (int i = 1; i <= last; ++i) {
    char name[64];
    std::snprintf(name, sizeof name, "swip-down-loading-%02d", i);
    images.push_back(ui::Image::named(name));
  }
  return images;
}

}  // namespace

std::shared_ptr<ZADavorOzeHeader> ZADavorOzeHeader::headerWithRefreshingBlock(std::function<void()> block) {
  return ui::RefreshComponent::make<ZADavorOzeHeader>(std::move(block));
}

void ZADavorOzeHeader::prepare() {
  ui::RefreshHeader::prepare();
  lastUpdatedTimeLabel()->setHidden(true);
  stateLabel()->setHidden(true);
  setImages(frames(1), ui::RefreshState::Idle);
  setImages(frames(7), ui::RefreshState::Refreshing);
}
