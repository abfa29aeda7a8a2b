/*
 * Builds the load-more footer through the refresh component's factory; its prepare hides the state
 * label and shows frame 1 at rest and frames 1 to 10 while refreshing.
 */
#include "core/common/ZADavorOzeFooter.h"

#include "core/common/ImageFrames.h"

std::shared_ptr<ZADavorOzeFooter> ZADavorOzeFooter::footerWithRefreshingBlock(std::function<void()> block) {
  return ui::RefreshComponent::make<ZADavorOzeFooter>(std::move(block));
}

void ZADavorOzeFooter::prepare() {
  ui::RefreshFooter::prepare();
  stateLabel()->setHidden(true);
  setImages(imageFrames("卡片循环", 1), ui::RefreshState::Idle);
  setImages(imageFrames("卡片循环", 10), ui::RefreshState::Refreshing);
}
