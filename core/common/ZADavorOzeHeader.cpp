/*
 * Builds the pull-to-refresh header through the refresh component's factory; its prepare hides
 * both the last-updated and state labels and shows frame 1 at rest and frames 1 to 7 while
 * refreshing.
 */
#include "core/common/ZADavorOzeHeader.h"

#include "core/common/ImageFrames.h"

std::shared_ptr<ZADavorOzeHeader> ZADavorOzeHeader::headerWithRefreshingBlock(std::function<void()> block) {
  return ui::RefreshComponent::make<ZADavorOzeHeader>(std::move(block));
}

void ZADavorOzeHeader::prepare() {
  ui::RefreshHeader::prepare();
  lastUpdatedTimeLabel()->setHidden(true);
  stateLabel()->setHidden(true);
  setImages(imageFrames("swip-down-loading-", 1), ui::RefreshState::Idle);
  setImages(imageFrames("swip-down-loading-", 7), ui::RefreshState::Refreshing);
}
