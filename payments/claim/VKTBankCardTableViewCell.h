#pragma once
// VKTBankCardTableViewCell: a remembered bank card in the claim screen's list: the bank's
// name and the card number as it was typed, over a thin separator.

#include <memory>
#include <string>

#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

class VKTBankCardTableViewCell : public ui::TableViewCell {
 public:
  explicit VKTBankCardTableViewCell(const std::string& reuseIdentifier);
  std::string className() const override { return "VKTBankCardTableViewCell"; }

  std::shared_ptr<ui::View> lineView;
  std::shared_ptr<ui::Label> bankCardLab;
};
