#pragma once
// VKTInputMoneyTableViewCell: every row of the bill-amount entry. All views are made for
// every row; the screen gives frames only to those of the row it builds, so the others stay
// zero-sized and invisible.

#include <memory>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"

class VKTInputMoneyTableViewCell : public ui::TableViewCell {
 public:
  explicit VKTInputMoneyTableViewCell(const std::string& reuseIdentifier);
  std::string className() const override { return "VKTInputMoneyTableViewCell"; }

  // Row 0: the amount.
  std::shared_ptr<ui::View> textFieldBackView;
  std::shared_ptr<ui::Label> xiaofeiLab;
  std::shared_ptr<ui::TextField> checkTextField;
  // Row 1: the points preview.
  std::shared_ptr<ui::View> jinYuanBackView;
  std::shared_ptr<ui::View> lineView;
  std::shared_ptr<ui::Label> jinYuanLab;
  // Row 2: the confirm button and the two hints.
  std::shared_ptr<ui::Button> checkButton;
  std::shared_ptr<ui::Label> alertLab1;
  std::shared_ptr<ui::Label> alertLab2;
};
