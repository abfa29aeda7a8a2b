#pragma once
// StoreTableViewCell: one collected store as a card: its picture with logo, name, hours and
// main business over it, the reward-rate text, the pay and claim buttons the store offers and
// the new-trends mark. The store tab gives the buttons their tags and actions; the card
// transition flies a snapshot of `fontView`.

#include <memory>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

struct StoreListModel;

// The reward text of a rate given as a decimal fraction in text ("0.05" → 到店消费返5%金元).
std::string storeRewardText(const std::string& pointRate);

class StoreTableViewCell : public ui::TableViewCell {
 public:
  explicit StoreTableViewCell(std::string reuseIdentifier);
  std::string className() const override { return "StoreTableViewCell"; }

  // Fills the views from the record; a payment type other than 1 to 3 leaves both buttons
  // with no frame.
  void setModel(const StoreListModel& model);

  std::shared_ptr<ui::View> fontView;
  std::shared_ptr<ui::ImageView> storeImageView;
  std::shared_ptr<ui::ImageView> logoImageView;
  std::shared_ptr<ui::Label> storeLabel;
  std::shared_ptr<ui::Label> timeLabel;
  std::shared_ptr<ui::Label> typeLabel;
  std::shared_ptr<ui::Label> goldLabel;
  std::shared_ptr<ui::ImageView> collectImageView;
  std::shared_ptr<ui::Button> payBtn;
  std::shared_ptr<ui::Button> goldBtn;
};
