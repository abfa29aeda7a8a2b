#pragma once
// VKTConnectErrorView: shown in place of a web page opened without a network: the Wi-Fi
// picture, "网络连接异常" and the retry button `refreshBtn`, whose action each web screen sets.

#include <memory>

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

class VKTConnectErrorView : public ui::View {
 public:
  // Lays its pieces out on the screen's width; the frame's own width is not used.
  static std::shared_ptr<VKTConnectErrorView> initWithFrame(ui::Rect frame);
  std::string className() const override { return "VKTConnectErrorView"; }

  std::shared_ptr<ui::ImageView> heartView;
  std::shared_ptr<ui::Label> textLabel;
  std::shared_ptr<ui::Button> refreshBtn;

  explicit VKTConnectErrorView(ui::Rect frame) : ui::View(frame) {}
};
