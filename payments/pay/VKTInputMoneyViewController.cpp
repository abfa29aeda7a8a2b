/*
 * Runs the amount screen as a non-scrolling table of three rows: the amount field, a points
 * preview and the confirm button. The screen keeps its own pointer to the current field and button
 * and hooks each new instance only once. Each edit reloads only row 1, which recomputes the
 * preview from the field's text. Confirm either pushes the checkstand with the typed text or sets
 * isClick and reloads row 1 so the minimum-amount message shows one time.
 */
#include "payments/pay/VKTInputMoneyViewController.h"

#include "core/common/CommonHelper.h"
#include "core/common/Money.h"
#include "payments/pay/JinYuanPoints.h"
#include "payments/pay/PayViews.h"
#include "payments/pay/VKTCheckstandViewController.h"
#include "payments/pay/VKTInputMoneyTableViewCell.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

namespace {

// The money filter's ceiling: one million yuan.
constexpr std::int64_t kMaxAmount = 1000000;
constexpr double kBandTop = payviews::kTopBarHeight;
constexpr double kBandHeight = 40;
// The band starts 7 above the table, so the table covers all of the band except its top strip.
constexpr double kTableTop = kBandTop + 7;  // only the band's rounded top shows
// Indexed by row; any row outside 0 to 2 gets the last height.
constexpr double kRowHeights[] = {43, 35, 170};

// The typed amount, exactly; an unreadable or empty text is no amount.
Money typedAmount(const std::shared_ptr<ui::TextField>& field) {
  return field ? Money::fromText(field->text()).value_or(Money()) : Money();
}

}  // namespace

// The back closure captures a weak pointer, so the top bar holds no strong reference to the
// controller.
void VKTInputMoneyViewController::viewDidLoad() {
  VKTBaseViewController::viewDidLoad();
  const ui::Rect screen = ui::Screen::mainBounds();
  std::weak_ptr<VKTInputMoneyViewController> weak =
      std::static_pointer_cast<VKTInputMoneyViewController>(shared_from_this());
  titlelab = payviews::addTopBar(*view(), "", [weak] {
    if (auto me = weak.lock()) me->goBack();
  });
  // The table is inset 5 on each side and runs from kTableTop to the bottom of the screen.
  tableView = std::make_shared<ui::TableView>(ui::Rect(5, kTableTop, screen.width() - 10, screen.height() - kTableTop));
  tableView->setBackgroundColor(ui::Color::clear());
  view()->addSubview(tableView);
  // This must run after tableView exists, because it raises the table above the band and sets its
  // delegate and data source.
  setBaseView();
}

void VKTInputMoneyViewController::setBaseView() {
  const double w = ui::Screen::mainBounds().width();
  isClick = false;
  titlelab->setText(titleString_);
  // The band is added after the table, so the next line is needed to keep the table above it.
  view()->addSubview(payviews::accentBand(ui::Rect(5, kBandTop, w - 10, kBandHeight)));
  view()->bringSubviewToFront(tableView);
  auto me = std::static_pointer_cast<VKTInputMoneyViewController>(shared_from_this());
  tableView->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(me));
  tableView->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(me));
  tableView->setScrollEnabled(false);
  tableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  auto tap = std::make_shared<ui::TapGestureRecognizer>();
  tap->setNumberOfTapsRequired(1);
  // Touches still reach the field and the button, and the same tap also dismisses the keyboard.
  tap->setCancelsTouchesInView(false);
  tap->addTarget(me, &VKTInputMoneyViewController::tableViewTouchInSide);
  tableView->addGestureRecognizer(tap);
  tableView->reloadData();
}

void VKTInputMoneyViewController::viewDidAppear(bool animated) {
  VKTBaseViewController::viewDidAppear(animated);
  // Before row 0 has been built, textField is null and no keyboard opens.
  if (textField) textField->becomeFirstResponder();
}

double VKTInputMoneyViewController::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) {
  return path.row >= 0 && path.row < 3 ? kRowHeights[path.row] : kRowHeights[2];
}

std::shared_ptr<ui::TableViewCell> VKTInputMoneyViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                                      const ui::IndexPath& path) {
  const double w = ui::Screen::mainBounds().width();
  // Each row uses its own identifier, so a dequeued cell was last laid out for the same row, and
  // the frames below only need refreshing.
  const std::string identifier = path.row == 0 ? "cell0" : path.row == 1 ? "cell1" : "cell2";
  auto cell = std::dynamic_pointer_cast<VKTInputMoneyTableViewCell>(table.dequeueReusableCellWithIdentifier(identifier));
  if (!cell) {
    cell = std::make_shared<VKTInputMoneyTableViewCell>(identifier);
    cell->setBackgroundColor(ui::Color::clear());
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    if (path.row != 0) cell->setUserInteractionEnabled(true);
  }
  auto me = std::static_pointer_cast<VKTInputMoneyViewController>(shared_from_this());
  if (path.row == 0) {
    cell->textFieldBackView->setFrame(ui::Rect(0, 0, w - 10, 43));
    cell->xiaofeiLab->setFrame(ui::Rect(18, 0, 80, 43));
    cell->checkTextField->setFrame(ui::Rect(115, 0, w - 125, 43));
    // This hooks only a text field the screen has not seen yet. A reused cell that still holds the
    // current field gets no second delegate or second target.
    if (cell->checkTextField != textField) {
      cell->checkTextField->setDelegate(std::static_pointer_cast<ui::TextFieldDelegate>(me));
      cell->checkTextField->addTarget(me, &VKTInputMoneyViewController::textFieldDidChange, ui::kEditingChanged);
      textField = cell->checkTextField;
    }
  } else if (path.row == 1) {
    cell->jinYuanBackView->setFrame(ui::Rect(0, 0, w - 10, 35));
    cell->lineView->setFrame(ui::Rect(18, 0, w - 46, 1));
    cell->jinYuanLab->setFrame(ui::Rect(18, 1, w - 46, 34));
    // The preview is rebuilt from the live field each time row 1 is built, so it never keeps an
    // older amount.
    fillPreview(*cell);
  } else {
    cell->checkButton->setFrame(ui::Rect(40, 40, w - 90, 50));
    cell->alertLab1->setFrame(ui::Rect(18, 130, w - 46, 15));
    cell->alertLab2->setFrame(ui::Rect(18, 155, w - 46, 15));
    if (cell->checkButton != checkButton) {
      cell->checkButton->addTarget(me, &VKTInputMoneyViewController::checkButtonTouchUpInsideClick, ui::kTouchUpInside);
      checkButton = cell->checkButton;
    }
  }
  return cell;
}

void VKTInputMoneyViewController::fillPreview(VKTInputMoneyTableViewCell& cell) {
  const Money amount = typedAmount(textField);
  if (amount.isPositive()) {
    cell.jinYuanBackView->setHidden(false);
    // The points come from the exact typed Money and the store's rate set through setJinYuanRate.
    cell.jinYuanLab->setText("买单成功后，可获得" + std::to_string(jinYuanPoints(amount, jinYuanRate_)) + "金元");
  } else if (isClick) {
    cell.jinYuanBackView->setHidden(false);
    cell.jinYuanLab->setText("消费金额必须大于等于0.01元");
    // The flag is cleared once the message is shown, so the next reload without a positive amount
    // hides the row again.
    isClick = false;
  } else {
    cell.jinYuanBackView->setHidden(true);
  }
}

bool VKTInputMoneyViewController::shouldChangeCharactersInRange(ui::TextField& field, base::text::Range range,
                                                                const std::string& replacement) {
  // The shared money filter gets the one-million-yuan ceiling and decides whether the edit is
  // kept.
  return CommonHelper::moneyTextField(field, range, replacement, kMaxAmount);
}

void VKTInputMoneyViewController::textFieldDidChange() {
  // Only row 1 is reloaded, so the row 0 cell holding the field being edited is not rebuilt while
  // typing.
  tableView->reloadRowsAtIndexPaths({{0, 1}}, ui::TableViewRowAnimation::None);
}

void VKTInputMoneyViewController::tableViewTouchInSide() {
  if (textField) textField->resignFirstResponder();
}

void VKTInputMoneyViewController::checkButtonTouchUpInsideClick() {
  if (textField) textField->resignFirstResponder();
  // The checkstand gets the field's raw text, not a reformatted amount; the success screen later
  // normalizes it through Money.
  if (typedAmount(textField).isPositive()) {
    auto checkstand = std::make_shared<VKTCheckstandViewController>();
    checkstand->setMoney(textField->text());
    checkstand->setTitleString(titleString_);
    checkstand->setShopId(shopId_);
    // Without a navigation controller nothing opens, and the minimum message is still not shown.
    if (auto nav = navigationController()) nav->pushViewController(checkstand, true);
    return;
  }
  isClick = true;
  tableView->reloadRowsAtIndexPaths({{0, 1}}, ui::TableViewRowAnimation::None);
}

void VKTInputMoneyViewController::goBack() {
  popSelf(true);
}
