#pragma once
// VKTStoreScanView: what the store tab shows instead of its list when nobody is logged in or
// no store is collected: a scan button, a two-line hint and a button to the recommended stores.

#include <memory>

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

class VKTStoreScanView : public ui::View {
 public:
  static std::shared_ptr<VKTStoreScanView> initWithFrame(ui::Rect frame);
  explicit VKTStoreScanView(ui::Rect frame) : ui::View(frame) {}
  std::string className() const override { return "VKTStoreScanView"; }

  std::shared_ptr<ui::Button> scanButton;
  std::shared_ptr<ui::Label> messageLab;
  std::shared_ptr<ui::Button> recommendBtn;
};
