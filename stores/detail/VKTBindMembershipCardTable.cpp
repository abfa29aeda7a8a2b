// The store detail's table: nine rows once the store has loaded.
#include <string>

#include "core/common/FillColor.h"
#include "platform/base/Text.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ControllerRegistry.h"
#include "platform/ui/Screen.h"
#include "stores/detail/StoreAddressLink.h"
#include "stores/detail/VKTBindCardTableViewCell.h"
#include "stores/detail/VKTBindMembershipCardVC.h"

namespace {

// Rows 0 to 5 are the six information rows of storeMsgArray and 6 to 8 follow them; phone and
// address are the rows storeInfoRows puts at 2 and 4.
constexpr long kPayRow = 6, kCardRow = 7, kUncollectRow = 8;
constexpr long kPhoneRow = 2, kAddressRow = 4;

double screenWidth() { return ui::Screen::mainBounds().width(); }

// Width and font equal the detail label's in configureInfoRow, so the height computed here fits
// the text the row then shows.
double wrappedHeight(const std::string& text) {
  return CommonHelper::calculateTheHeightOfText(text, screenWidth() - 157, ui::Font::systemFont(12));
}

// Joins with single spaces, {"a","b"} giving "a b", and an absent list gives ""; it must match
// joined in VKTBindMembershipCardVC.cpp, which builds the row text this height is for.
std::string joinedLines(const std::optional<std::vector<std::string>>& parts) {
  std::string text;
  if (!parts) return text;
  for (const auto& part : *parts) text += (text.empty() ? "" : " ") + part;
  return text;
}

// Keeps empty pieces and spaces: "111,,222" gives {"111","","222"}, and text without a comma gives
// itself.
std::vector<std::string> splitAtCommas(const std::string& text) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    const auto comma = text.find(',', start);
    parts.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) return parts;
    start = comma + 1;
  }
}

}  // namespace

// Once a number is found it stays in codeString, so a later store load does not replace it; only a
// bind or viewDidLoad sets it anew. With no number anywhere it stays empty and is looked up again
// on the next call.
const std::string& VKTBindMembershipCardVC::cardNumber() {
  if (codeString.empty() && shopInfoModel) codeString = shopInfoModel->cardNostring;
  return codeString;
}

long VKTBindMembershipCardVC::numberOfRowsInSection(ui::TableView&, long) {
  // No rows until the first store load fills storeMsgArray; then 6 + 3 = 9.
  return storeMsgArray.empty() ? 0 : static_cast<long>(storeMsgArray.size()) + 3;
}

double VKTBindMembershipCardVC::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) {
  if (!shopInfoModel) return 0;
  const auto& m = *shopInfoModel;
  switch (path.row) {
    case 0:
      // 34 is the 17 above and below the wrapped detail label that configureInfoRow sets.
      return wrappedHeight(joinedLines(m.business)) + 34;
    case 3:
      return wrappedHeight(joinedLines(m.area)) + 34;
    case kPayRow:
      return 80;
    case kCardRow:
      // Not collected shows the 110 collect panel; collected without an open card leaves a 10 gap;
      // else the 190 bind panel or, once a number exists, the barcode panel.
      if (m.isCollection != 1) return 110;
      if (m.isOpenCard != 1) return 10;
      return cardNumber().empty() ? 190 : 2 * (screenWidth() - 10) / 5 + 140;
    case kUncollectRow:
      return 90;
    default:
      return 50;
  }
}

std::shared_ptr<ui::TableViewCell> VKTBindMembershipCardVC::cellForRowAtIndexPath(ui::TableView& table,
                                                                                  const ui::IndexPath& path) {
  // One identifier per row, so a cell always comes back to the same row and keeps that row's
  // visibility, selection style and frames; buttons are wired only when a cell is made.
  const std::string identifier = "cell_id" + std::to_string(path.row);
  auto cell = std::dynamic_pointer_cast<VKTBindCardTableViewCell>(table.dequeueReusableCellWithIdentifier(identifier));
  if (!cell) {
    cell = VKTBindCardTableViewCell::create(identifier);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    cell->setBackgroundColor(ui::Color::clear());
    wireButtons(*cell);
  }
  if (!shopInfoModel) return cell;
  const double w = screenWidth();
  switch (path.row) {
    case kPayRow:
      cell->payBackView->setHidden(false);
      cell->setPaymentType(shopInfoModel->paymentType);
      break;
    case kCardRow:
      configureCardRow(*cell);
      break;
    case kUncollectRow:
      // A zero frame hides the button for a store not collected; a collected store shows it 20
      // down in the 90 row.
      cell->collectBtn->setFrame(shopInfoModel->isCollection == 1 ? ui::Rect(0, 20, w - 10, 50) : ui::Rect());
      setBackgroundColor(*cell->collectBtn, ui::Color::white(), ui::kStateNormal);
      setBackgroundColor(*cell->collectBtn, ui::Color::rgb(153, 153, 153), ui::kStateHighlighted);
      break;
    default:
      configureInfoRow(*cell, path.row);
      break;
  }
  return cell;
}

// Once per cell: a cell shown again keeps its one target per button.
void VKTBindMembershipCardVC::wireButtons(VKTBindCardTableViewCell& cell) {
  auto me = std::static_pointer_cast<VKTBindMembershipCardVC>(shared_from_this());
  cell.payButton->addTarget(me, &VKTBindMembershipCardVC::payButtonTouchUpInsideClick, ui::kTouchUpInside);
  cell.jinYuanButton->addTarget(me, &VKTBindMembershipCardVC::jinYuanButtonTouchUpInsideClick, ui::kTouchUpInside);
  cell.collectBtn->addTarget(me, &VKTBindMembershipCardVC::cancelCollectButtonClick, ui::kTouchUpInside);
  cell.collectStoreView->collectBtn->addTarget(me, &VKTBindMembershipCardVC::collectButtonClick, ui::kTouchUpInside);
  cell.cardBackView->bindButton->addTarget(me, &VKTBindMembershipCardVC::bindCardButtonClick, ui::kTouchUpInside);
  cell.showCardView->againBindBtn->addTarget(me, &VKTBindMembershipCardVC::againBindBtnClick, ui::kTouchUpInside);
}

// Three cases on the collect and open-card fields: not collected shows only the collect panel;
// collected shows the bind panel without a number and the barcode panel with one; an open-card
// value of 0 then hides both card panels.
void VKTBindMembershipCardVC::configureCardRow(VKTBindCardTableViewCell& cell) {
  const auto& m = *shopInfoModel;
  if (m.isCollection != 1) {
    cell.showCardView->setHidden(true);
    cell.cardBackView->setHidden(true);
    cell.collectStoreView->setHidden(false);
    return;
  }
  cell.collectStoreView->setHidden(true);
  const std::string& number = cardNumber();
  if (number.empty()) {
    cell.cardBackView->setHidden(false);
    cell.showCardView->setHidden(true);
  } else {
    const double w = screenWidth();
    cell.showCardView->setHidden(false);
    cell.cardBackView->setHidden(true);
    // The barcode is w - 58 wide and two fifths as tall: 317 by 126.8 on a 375 screen.
    cell.showCardView->cardImageView->setImage(CommonHelper::generateBarCode(number, w - 58, 2 * (w - 58) / 5));
    cell.showCardView->cardNumberLab->setText("NO." + number);
  }
  if (m.isOpenCard == 0) {
    cell.showCardView->setHidden(true);
    cell.cardBackView->setHidden(true);
  }
}

void VKTBindMembershipCardVC::configureInfoRow(VKTBindCardTableViewCell& cell, long row) {
  // Rows outside the six information rows are left as they are.
  if (row < 0 || static_cast<std::size_t>(row) >= storeMsgArray.size()) return;
  const auto& info = storeMsgArray[static_cast<std::size_t>(row)];
  const double w = screenWidth();
  cell.leftImageView->setImage(ui::Image::named(info.logo));
  cell.msgTypeLab->setText(info.type);
  cell.msgDetailLab->setText(info.detail);
  cell.rigintImageView->setImage(info.rightImage.empty() ? nullptr : ui::Image::named(info.rightImage));
  // Only the goods and trade-area rows wrap; their frames follow the height
  // heightForRowAtIndexPath gave.
  if (row == 0 || row == 3) {
    const double h = wrappedHeight(info.detail);
    cell.msgDetailLab->setNumberOfLines(0);
    cell.backGroundView->setFrame(ui::Rect(0, 0, w - 10, h + 34));
    cell.msgDetailLab->setFrame(ui::Rect(112, 17, w - 157, h));
    cell.leftImageView->setFrame(ui::Rect(12, 15.5, 16, 16));
    cell.msgTypeLab->setFrame(ui::Rect(28, 17, 84, 13));
    return;
  }
  // Only phone and address show a selection; other rows keep the None set at creation, and per-row
  // identifiers keep it from spreading.
  if (row == kPhoneRow || row == kAddressRow) cell.setSelectionStyle(ui::TableViewCellSelectionStyle::Default);
  cell.leftImageView->setFrame(ui::Rect(12, 17, 16, 16));
  cell.msgTypeLab->setFrame(ui::Rect(28, 18.5, 84, 13));
  cell.backGroundView->setFrame(ui::Rect(0, 0, w - 10, 50));
  cell.msgDetailLab->setFrame(ui::Rect(112, 18.5, w - 157, 13));
  cell.msgDetailLab->setNumberOfLines(1);
  if (row == kAddressRow) {
    const auto& m = *shopInfoModel;
    // Clear only when the card is not open and the collect field is not 0.
    cell.setBackgroundColor(m.isOpenCard == 1 || m.isCollection == 0 ? ui::Color::white() : ui::Color::clear());
    // A 22/3 by 44/3 arrow, vertically centred in the 50 row: (50 - 44/3) / 2 = 53/3.
    cell.rigintImageView->setFrame(ui::Rect(w - 45, 53.0 / 3, 22.0 / 3, 44.0 / 3));
  }
}

// Address opens the map screen with the store's place; phone lists each comma-separated number in
// a sheet, whose choice actionSheetDidSelectIndex dials; other rows do nothing.
void VKTBindMembershipCardVC::didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
  table.deselectRowAtIndexPath(path, false);
  if (!shopInfoModel) return;
  const auto& m = *shopInfoModel;
  if (path.row == kAddressRow) {
    auto page = ui::ControllerRegistry::create("StoreAddressViewController");
    if (auto map = std::dynamic_pointer_cast<StoreAddressReceiver>(page)) map->setStore(m.lon, m.lat, m.shopName, m.address);
    // A page that is not a StoreAddressReceiver is still pushed, without the store set.
    if (auto nav = navigationController(); page && nav) nav->pushViewController(page, true);
  } else if (path.row == kPhoneRow) {
    telArray.clear();
    if (m.tel.empty()) return;
    // telArray is rebuilt on each tap and holds the numbers in sheet order.
    for (const auto& number : splitAtCommas(m.tel)) telArray.push_back(ActionItem{number, "", "", "", ""});
    const auto bounds = ui::Screen::mainBounds();
    telSheet = std::make_shared<CustomActionSheet>(ui::Rect(0, 0, bounds.width(), bounds.height()), telArray, "请选择联系电话");
    telSheet->setDelegate(std::static_pointer_cast<VKTBindMembershipCardVC>(shared_from_this()));
    telSheet->setActionSheetType(0);
    telSheet->showInView(view());
  }
}
