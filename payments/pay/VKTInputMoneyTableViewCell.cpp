/*
 * Builds every view of all three amount-entry rows with no frames, so each one stays zero-sized
 * until the input screen lays out the ones for the row it is showing. Row 0 holds the amount label
 * and decimal field on a white back view, row 1 a separator line and an initially empty points
 * label, row 2 the confirm button and two hint labels. The controller attaches the field's
 * delegate and the button's target, and it writes the points text.
 */
#include "payments/pay/VKTInputMoneyTableViewCell.h"

#include "payments/pay/PayViews.h"

using namespace payviews;

// The labels are made with an empty rect; their frames come only from the screen's
// cellForRowAtIndexPath.
VKTInputMoneyTableViewCell::VKTInputMoneyTableViewCell(const std::string& reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier) {
  textFieldBackView = std::make_shared<ui::View>();
  textFieldBackView->setBackgroundColor(ui::Color::white());
  contentView()->addSubview(textFieldBackView);
  xiaofeiLab = label({}, "消费总额", ui::Font::systemFont(14), darkGrey());
  textFieldBackView->addSubview(xiaofeiLab);
  // The decimal pad limits the keys, but the money filter of the delegate set by the controller
  // still decides which characters are kept.
  checkTextField = std::make_shared<ui::TextField>();
  checkTextField->setFont(ui::Font::systemFont(14));
  checkTextField->setPlaceholder(" 请输入到店消费总额");
  checkTextField->setPlaceholderColor(lightGrey());
  checkTextField->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
  checkTextField->setKeyboardType(ui::KeyboardType::DecimalPad);
  textFieldBackView->addSubview(checkTextField);

  // The points back view is the part the preview hides or shows, so the line and label nested in
  // it go with it.
  jinYuanBackView = std::make_shared<ui::View>();
  jinYuanBackView->setBackgroundColor(ui::Color::white());
  contentView()->addSubview(jinYuanBackView);
  lineView = std::make_shared<ui::View>();
  lineView->setBackgroundColor(separator());
  jinYuanBackView->addSubview(lineView);
  jinYuanLab = label({}, "", ui::Font::systemFont(12), accent());
  jinYuanBackView->addSubview(jinYuanLab);

  // The button gets no target here; the controller adds one once for each new button instance it
  // sees.
  checkButton = largeButton("确认买单", accent(), accentPressed());
  contentView()->addSubview(checkButton);
  alertLab1 = label({}, "1. 使用闪付结算可以获得金元", ui::Font::systemFont(12), darkGrey());
  contentView()->addSubview(alertLab1);
  alertLab2 = label({}, "2. 金元可以抵扣现金购买线上商品", ui::Font::systemFont(12), darkGrey());
  contentView()->addSubview(alertLab2);
}
