#include "core/common/ZADavorOzeFooter.h"

#include <cstdio>
#include <vector>

namespace {

// "卡片循环01" up to frame `last`.
std::vector<ui::ImagePtr> frames(int last) {
  std::vector<ui::ImagePtr> images;
  for (int i = 1; i <= last; ++i) {
    char name[64];
    std::snprintf(name, sizeof name, "卡片循环%02d", i);
    images.push_back(ui::Image::named(name));
  }
  return images;
}

}  // namespace

std::shared_ptr<ZADavorOzeFooter> ZADavorOzeFooter::footerWithRefreshingBlock(std::function<void()> block) {
  return ui::RefreshComponent::make<ZADavorOzeFooter>(std::move(block));
}

void ZADavorOzeFooter::prepare() {
  ui::RefreshFooter::prepare();
  stateLabel()->setHidden(true);
  setImages(frames(1), ui::RefreshState::Idle);
  setImages(frames(10), ui::RefreshState::Refreshing);
}
