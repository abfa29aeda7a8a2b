/*
 * Builds the remembered-card row from the screen width: a one-point separator at y = 39, the row's
 * bottom, and a grey size-12 label inset 24 points, which the claim screen fills.
 */
#include "payments/claim/VKTBankCardTableViewCell.h"

#include "payments/pay/PayViews.h"
#include "platform/ui/Screen.h"

VKTBankCardTableViewCell::VKTBankCardTableViewCell(const std::string& reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier) {
  const double w = ui::Screen::mainBounds().width();
  lineView = std::make_shared<ui::View>(ui::Rect(12, 39, w - 34, 1));
  lineView->setBackgroundColor(payviews::separator());
  contentView()->addSubview(lineView);
  bankCardLab = payviews::label(ui::Rect(24, 13, w - 58, 14), "", ui::Font::systemFont(12), payviews::lightGrey());
  contentView()->addSubview(bankCardLab);
}
