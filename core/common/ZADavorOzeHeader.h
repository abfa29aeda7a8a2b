#pragma once
// ZADavorOzeHeader: the lists' pull-to-refresh header: no text, only the
// "swip-down-loading-%02d" images (frame 1 at rest, frames 1 to 7 while refreshing).
//
//   table->setRefreshHeader(ZADavorOzeHeader::headerWithRefreshingBlock([weak] { ... }));

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/RefreshControl.h"

class ZADavorOzeHeader : public ui::RefreshHeader {
 public:
  static std::shared_ptr<ZADavorOzeHeader> headerWithRefreshingBlock(std::function<void()> block);
  std::string className() const override { return "ZADavorOzeHeader"; }

  void prepare() override;
};
