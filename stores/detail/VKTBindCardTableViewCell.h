#pragma once
// VKTBindCardTableViewCell: the one cell class of the store detail. It carries every view a
// row may need (an information row, the pay/claim row, the card-row panels, the uncollect
// button); the screen shows, fills and wires the ones its row calls for.

#include <memory>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "stores/detail/CardViews.h"

class VKTBindCardTableViewCell : public ui::TableViewCell {
 public:
  static std::shared_ptr<VKTBindCardTableViewCell> create(std::string reuseIdentifier);
  explicit VKTBindCardTableViewCell(std::string reuseIdentifier);
  void build();
  std::string className() const override { return "VKTBindCardTableViewCell"; }

  // 1 pay only, 2 claim only, 3 both; any other value places neither.
  void setPaymentType(int type);
  int paymentType() const { return paymentType_; }
  void layoutSubviews() override;
  void setFrame(ui::Rect frame) override;

  std::shared_ptr<ui::View> backGroundView;
  std::shared_ptr<ui::ImageView> leftImageView;
  std::shared_ptr<ui::Label> msgTypeLab;
  std::shared_ptr<ui::Label> msgDetailLab;
  std::shared_ptr<ui::ImageView> rigintImageView;
  std::shared_ptr<VKTBindCardView> cardBackView;
  std::shared_ptr<VKTShowCardView> showCardView;
  std::shared_ptr<VKTCollectStoreView> collectStoreView;
  std::shared_ptr<ui::Button> collectBtn;
  std::shared_ptr<ui::View> payBackView;
  std::shared_ptr<ui::Button> payButton;
  std::shared_ptr<ui::Button> jinYuanButton;

 private:
  void setButtonFrame();
  int paymentType_ = 0;
};
