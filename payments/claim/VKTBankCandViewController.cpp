/*
 * Runs the bank-card claim screen. viewDidLoad makes the page scroll view, then setBaseView loads
 * the remembered cards and lays out the card head, the number field, the card list, the error line
 * and the claim button; initNavBackView puts the top bar over them. Typing goes through
 * shouldChangeCharactersInRange, which writes the regrouped text and places the caret itself. A
 * claim sends the number without blanks; success stores the typed card and pushes the success
 * screen, failure shows the message. Deleting a row asks first in an alert whose tag carries the
 * row.
 */
#include "payments/claim/VKTBankCandViewController.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "core/common/CornerRadius.h"
#include "core/common/Money.h"
#include "core/common/RowAt.h"
#include "payments/claim/ClaimFlow.h"
#include "payments/claim/VKTBankCardTableViewCell.h"
#include "payments/claim/VKTGetMoneyHandel.h"
#include "payments/pay/PayViews.h"
#include "platform/base/SettingsStore.h"
#include "platform/base/Text.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

using namespace payviews;

namespace {

// The limit counts UTF-16 units with the blanks removed, so 30 digits fit however they are
// grouped.
constexpr std::size_t kMaxDigits = 30;
// Each delete alert is tagged base + row, and clickedButtonAtIndex subtracts the base to get the
// row back; row 2 gives tag 4254.
constexpr long kAlertTagBase = 4252;
// The head's 53 points (name row and line) plus the 52-point field row.
constexpr double kCardHeight = 105;

// Only ASCII spaces are dropped. The result feeds the length limit, the request's number and the
// bank-name lookup.
std::string withoutBlanks(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c != ' ') out += c;
  }
  return out;
}

// The character at a UTF-16 offset, as text; empty beyond the end.
std::string characterAt(const std::string& text, std::size_t index) {
  if (index >= base::text::utf16Length(text)) return {};
  return base::text::substring(text, {index, 1});
}

}  // namespace

// The user id keeps each user's cards apart: user 42 reads and writes "bankCard42".
std::string VKTBankCandViewController::bankCardKey() { return "bankCard" + std::to_string(CommonHelper::getUserId()); }

void VKTBankCandViewController::viewDidLoad() {
  VKTBaseViewController::viewDidLoad();
  const ui::Rect screen = ui::Screen::mainBounds();
  // The page's scroll view: the content is laid out for a width of W-10.
  scrollView = std::make_shared<ui::ScrollView>(ui::Rect(5, 0, screen.width() - 10, screen.height()));
  scrollView->setBackgroundColor(ui::Color::clear());
  view()->addSubview(scrollView);
  commonHelper.setActivityIndicatorView(view());
  setBaseView();
  // The bar is added after the scroll view so it is drawn above the page.
  initNavBackView();
}

void VKTBankCandViewController::viewDidAppear(bool animated) {
  VKTBaseViewController::viewDidAppear(animated);
  // The field takes focus once the screen is up, so the number pad opens without a tap.
  bankTextField->becomeFirstResponder();
}

void VKTBankCandViewController::setBaseView() {
  const ui::Rect screen = ui::Screen::mainBounds();
  const double w = screen.width();
  auto me = std::static_pointer_cast<VKTBankCandViewController>(shared_from_this());
  // The loader assigns only when the key exists, so clearing first leaves the list empty when
  // nothing is stored.
  dataArray.clear();
  getBankCardWithUserDefault();

  auto head = claimflow::cardHead(*scrollView, w, kCardHeight, titleString_);
  topView = head.band;
  textBackView = head.card;
  shopNameLab = head.storeName;
  textBackView->addSubview(label(ui::Rect(12, 71, 80, 16), "银行卡号：", ui::Font::systemFont(14), darkGrey()));
  // The field starts at x = 82, just right of the 80-point label, and below the line at 52. Its 52
  // points fill the rest of the 105-point card.
  bankTextField = claimflow::claimField(ui::Rect(82, 53, w - 92, 52), " 请输入付款的银行卡卡号", ui::KeyboardType::NumberPad);
  bankTextField->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
  bankTextField->setDelegate(std::static_pointer_cast<ui::TextFieldDelegate>(me));
  textBackView->addSubview(bankTextField);

  // The error line sits at y = 250, under the list's bottom at 118 + 120 = 238.
  wrongLab = label(ui::Rect(12, 250, w - 34, 13), "", ui::Font::systemFont(12), accent());
  wrongLab->setHidden(true);
  scrollView->addSubview(wrongLab);
  alertLab1 = label(ui::Rect(12, 270, w - 34, 13), "* 银行数据回传大约需要5-10分钟，请耐心等待。", ui::Font::systemFont(12),
                    darkGrey());
  scrollView->addSubview(alertLab1);
  getBtn = largeButton("立即领取", accent(), accentPressed());
  getBtn->setFrame(ui::Rect(40, 300, w - 90, 50));
  getBtn->addTarget(me, &VKTBankCandViewController::getButtonTouchUpInsideClick, ui::kTouchUpInside);
  scrollView->addSubview(getBtn);
  // The list starts at y = 118, below the card's bottom at 7 + 105 = 112. Its 120 points hold
  // three 40-point rows.
  tableView = std::make_shared<ui::TableView>(ui::Rect(0, 118, w - 10, 120));
  tableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  tableView->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(me));
  tableView->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(me));
  tableView->setHidden(dataArray.empty());
  scrollView->addSubview(tableView);

  scrollView->setShowsVerticalScrollIndicator(false);
  // The 64-point inset leaves room under the top bar; the resting offset of -64 is what followPage
  // treats as the bar's home.
  scrollView->setContentInset(ui::EdgeInsets{claimflow::kTopInset, 0, 0, 0});
  // The cast goes through ui::TableViewDelegate to reach the ScrollViewDelegate base that the
  // controller has by that route.
  scrollView->setDelegate(std::static_pointer_cast<ui::ScrollViewDelegate>(std::static_pointer_cast<ui::TableViewDelegate>(me)));
  // The content height scales with the screen: a 667-point screen gets 350.
  scrollView->setContentSize(ui::Size{w - 10, screen.height() * 350 / 667});
  auto tap = std::make_shared<ui::TapGestureRecognizer>();
  tap->setNumberOfTapsRequired(1);
  // Not cancelling touches lets taps still reach the button and the field while the keyboard is
  // dismissed.
  tap->setCancelsTouchesInView(false);
  tap->setDelegate(std::static_pointer_cast<ui::GestureRecognizerDelegate>(me));
  tap->addTarget(me, &VKTBankCandViewController::scrollViewTouchInSide);
  scrollView->addGestureRecognizer(tap);
}

void VKTBankCandViewController::initNavBackView() {
  auto bar = claimflow::topBar("银行卡号领取金元");
  navgBackView = bar.view;
  auto me = std::static_pointer_cast<VKTBankCandViewController>(shared_from_this());
  bar.backButton->addTarget(me, &VKTBankCandViewController::backBtnClick, ui::kTouchUpInside);
  view()->addSubview(navgBackView);
}

void VKTBankCandViewController::backBtnClick() {
  popSelf(true);
}

void VKTBankCandViewController::scrollViewTouchInSide() { bankTextField->resignFirstResponder(); }

bool VKTBankCandViewController::gestureRecognizerShouldReceiveTouch(ui::GestureRecognizer&, ui::View& touched) {
  // A tap on a card row (its content view) selects the row and keeps the keyboard.
  for (ui::View* v = &touched; v; v = v->superview().get()) {
    // The walk climbs from the touched view to the root. It refuses the tap as soon as some
    // ancestor is a cell's content view, so the row's own selection handles it.
    auto* cell = dynamic_cast<ui::TableViewCell*>(v->superview().get());
    if (cell && cell->contentView().get() == v) return false;
  }
  return true;
}

void VKTBankCandViewController::scrollViewDidScroll(ui::ScrollView& scroll) {
  // The card list also reports its scrolls to this controller, and they must not move the top bar.
  if (dynamic_cast<ui::TableView*>(&scroll)) return;  // the card list
  if (navgBackView) claimflow::followPage(*navgBackView, scroll);
}

bool VKTBankCandViewController::shouldChangeCharactersInRange(ui::TextField& field, base::text::Range,
                                                              const std::string& replacement) {
  // Any edit, in any field, hides the last error.
  wrongLab->setHidden(true);
  if (&field != bankTextField.get()) return true;
  // A deletion has an empty replacement and falls through to the field's own editing, with no
  // regrouping.
  if (replacement.empty()) return true;
  const base::text::Range selection = selectedRange(field);
  const std::size_t loc = selection.location;
  // The typed text goes in at the caret; a selection is not replaced.
  const std::string m = base::text::replacing(field.text(), {loc, 0}, replacement);
  const std::string f = orderWithCreditOrder(m);
  // Input that would exceed 30 non-blank characters is refused, and the field keeps its text.
  if (base::text::utf16Length(withoutBlanks(f)) > kMaxDigits) return false;
  field.setText(f);
  // prev is the character before the caret in m. When it is a blank, the caret moves only 1.
  const std::string prev = loc == 0 ? std::string() : characterAt(m, loc - 1);
  // next is the character after the typed one in m; when it is a blank, the caret skips it and
  // lands 2 past loc.
  const std::string next = characterAt(m, loc + 1);
  const std::size_t length = base::text::utf16Length(f);
  std::size_t caret;
  if (next == " ") {
    caret = loc + 2;
  } else {
    // For example, typing "5" after "1234" gives a shown text "1234 5" of length 6; 6 % 5 == 1, so
    // the caret moves 2 and lands after the "5".
    std::size_t step = (length % 5 == 1 && length != 1) ? 2 : 1;  // jump over the new group's blank
    if (prev == " ") step = 1;
    caret = loc + step;
  }
  // The old selection length is kept with the new caret position.
  setSelectedRange(field, {caret, selection.length});
  return false;  // the field already shows the regrouped text
}

void VKTBankCandViewController::showWrong(const std::string& text) {
  wrongLab->setText(text);
  wrongLab->setHidden(false);
}

void VKTBankCandViewController::getButtonTouchUpInsideClick() {
  bankTextField->resignFirstResponder();
  // Only text that reads as a number above zero is sent; anything else shows the prompt.
  if (base::text::doubleValue(bankTextField->text()) > 0) {
    loadGetMoneyRequest();
  } else {
    showWrong("* 请输入银行卡卡号");
  }
}

void VKTBankCandViewController::loadGetMoneyRequest() {
  commonHelper.startActivityIndicator();
  auto me = std::static_pointer_cast<VKTBankCandViewController>(shared_from_this());
  // A claim by card sends a zero Money. The callback captures the controller, so it stays alive
  // until the answer comes back.
  VKTGetMoneyHandel::shared().loadReceiveRequestWithAmount(
      Money(), withoutBlanks(bankTextField->text()), shopId_,
      [me](const nlohmann::json* result, bool success, const std::string& message) {
        me->commonHelper.stopActivityIndicator();
        if (success) {
          // The card is stored before the push, as typed, with its blanks.
          me->inputBankCardWithUserDefalut();
          claimflow::showSuccess(*me, me->titleString_, me->shopId_, claimflow::grantedPoints(result));
        } else {
          // A failure shows the server's message behind "* ".
          me->showWrong("* " + message);
        }
      });
}

void VKTBankCandViewController::getBankCardWithUserDefault() {
  // The stored list replaces dataArray only when the key exists; otherwise dataArray is left as it
  // is.
  if (auto stored = base::SettingsStore::standard()->array(bankCardKey())) dataArray = *stored;
}

void VKTBankCandViewController::inputBankCardWithUserDefalut() {
  const std::string card = bankTextField->text();
  auto settings = base::SettingsStore::standard();
  auto stored = settings->array(bankCardKey());
  if (!stored) {
    // With no stored list yet, the new list holds just this card.
    settings->setArray(bankCardKey(), {card});
    return;
  }
  // A card already stored, by exact text, is not added again; a new one goes first.
  if (std::find(stored->begin(), stored->end(), card) != stored->end()) return;
  stored->insert(stored->begin(), card);
  settings->setArray(bankCardKey(), *stored);
}

std::shared_ptr<ui::TableViewCell> VKTBankCandViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                                    const ui::IndexPath& path) {
  // A new cell is made when none can be reused or the reused one is of another type.
  auto cell = std::dynamic_pointer_cast<VKTBankCardTableViewCell>(table.dequeueReusableCellWithIdentifier("cellId"));
  if (!cell) cell = std::make_shared<VKTBankCardTableViewCell>("cellId");
  const auto* card = rowAt(dataArray, path.row);
  // A row past the list's end gets an empty cell.
  if (!card) return cell;
  // The bank name is looked up on the bare digits; the number is shown as typed.
  cell->bankCardLab->setText(CommonHelper::getBankName(withoutBlanks(*card)) + ": " + *card);
  return cell;
}

void VKTBankCandViewController::didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
  table.deselectRowAtIndexPath(path, false);
  // Only a row inside the list copies its card into the field.
  if (path.row >= 0 && static_cast<std::size_t>(path.row) < dataArray.size()) {
    bankTextField->setText(dataArray[static_cast<std::size_t>(path.row)]);
  }
}

void VKTBankCandViewController::commitEditingStyle(ui::TableView&, ui::TableViewCellEditingStyle,
                                                   const ui::IndexPath& path) {
  auto me = std::static_pointer_cast<VKTBankCandViewController>(shared_from_this());
  auto alert = std::make_shared<ui::AlertView>("是否删除该银行卡号", std::nullopt,
                                               std::static_pointer_cast<ui::AlertViewDelegate>(me), "取消",
                                               std::vector<std::string>{"确定"});
  // The tag is the alert's only link back to the row.
  alert->setTag(kAlertTagBase + path.row);
  alert->show();
}

void VKTBankCandViewController::clickedButtonAtIndex(ui::AlertView& alert, long index) {
  // Index 1 is "确定"; "取消" and any other index do nothing.
  if (index != 1) return;
  const long row = alert.tag() - kAlertTagBase;
  auto settings = base::SettingsStore::standard();
  auto stored = settings->array(bankCardKey());
  if (!stored) return;
  // A row that is no longer there (the list changed under the alert) removes nothing.
  if (row < 0 || static_cast<std::size_t>(row) >= stored->size() || static_cast<std::size_t>(row) >= dataArray.size()) {
    return;
  }
  // dataArray was loaded from this same stored list, so the same row is removed from both, the
  // list reloaded, and the list saved.
  stored->erase(stored->begin() + row);
  dataArray.erase(dataArray.begin() + row);
  tableView->reloadData();
  settings->setArray(bankCardKey(), *stored);
}
