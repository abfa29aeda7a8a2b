#pragma once
// ZADavorOzeFooter: the lists' load-more footer, shown when a list is pulled up past its
// end: no text, only the "卡片循环%02d" images (frame 1 at rest, frames 1 to 10 while
// loading).
//
//   table->setRefreshFooter(ZADavorOzeFooter::footerWithRefreshingBlock([weak] { ... }));

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/RefreshControl.h"

class ZADavorOzeFooter : public ui::RefreshFooter {
 public:
  static std::shared_ptr<ZADavorOzeFooter> footerWithRefreshingBlock(std::function<void()> block);
  std::string className() const override { return "ZADavorOzeFooter"; }

  void prepare() override;
};
