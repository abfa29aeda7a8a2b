#pragma once
// The three panels of the store detail's card row: the bind prompt, the bound card with its
// barcode, and the collect prompt. They only show; the screen wires their buttons.

#include <memory>

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

// "绑定会员卡": a framed button that starts binding.
class VKTBindCardView : public ui::View {
 public:
  // Made and built: the views need their owner to exist first.
  static std::shared_ptr<VKTBindCardView> create(ui::Rect frame);
  explicit VKTBindCardView(ui::Rect frame) : ui::View(frame) {}
  void build();
  std::string className() const override { return "VKTBindCardView"; }
  std::shared_ptr<ui::Label> bindLab;
  std::shared_ptr<ui::Button> bindButton;
};

// "店铺会员卡": the barcode, "NO." and the number, and "重新绑定".
class VKTShowCardView : public ui::View {
 public:
  // Made and built: the views need their owner to exist first.
  static std::shared_ptr<VKTShowCardView> create(ui::Rect frame);
  explicit VKTShowCardView(ui::Rect frame) : ui::View(frame) {}
  void build();
  std::string className() const override { return "VKTShowCardView"; }
  std::shared_ptr<ui::View> backView;
  std::shared_ptr<ui::Label> bindLab;
  std::shared_ptr<ui::View> cardBackView;
  std::shared_ptr<ui::ImageView> cardImageView;
  std::shared_ptr<ui::Label> cardNumberLab;
  std::shared_ptr<ui::Button> againBindBtn;
};

// "收藏店铺".
class VKTCollectStoreView : public ui::View {
 public:
  // Made and built: the views need their owner to exist first.
  static std::shared_ptr<VKTCollectStoreView> create(ui::Rect frame);
  explicit VKTCollectStoreView(ui::Rect frame) : ui::View(frame) {}
  void build();
  std::string className() const override { return "VKTCollectStoreView"; }
  std::shared_ptr<ui::View> backView;
  std::shared_ptr<ui::Button> collectBtn;
};

// The height of the large buttons: 45 on a 667-point-high screen, scaled on others.
double largeButtonHeight();
// A rounded button with a white title on a pink fill that darkens when pressed.
std::shared_ptr<ui::Button> pinkButton(ui::Rect frame, const std::string& title, double cornerRadius);
