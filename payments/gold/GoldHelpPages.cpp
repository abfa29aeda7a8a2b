/*
 * Draws the two fixed help pages as tables. GoldHelpPage's viewDidLoad builds a table that fills
 * the page, with the page as its data source and delegate. cellForRowAtIndexPath reuses a single
 * cell kind, empties its content view and asks the subclass's buildRow to lay out the row. Each
 * subclass supplies its own row count and heights, and selecting a row only deselects it.
 */
#include "payments/gold/GoldHelpPages.h"

#include "payments/pay/PayViews.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Screen.h"

using namespace payviews;

namespace {

// The colour of the "1金元＝1元" figure and of the explanation's questions.
ui::Color highlight() { return ui::Color::rgb(255, 171, 64); }
// The width of a text column.
double column() { return ui::Screen::mainBounds().width() - 38; }
// The receipt picture is drawn 3 wide to 4 high.
double receiptHeight() { return column() * 4 / 3; }

// A label set to numberOfLines 0, used for the multi-line step texts.
std::shared_ptr<ui::Label> lines(ui::Rect frame, const std::string& text, ui::Font font, ui::Color color) {
  auto l = label(frame, text, font, color);
  l->setNumberOfLines(0);
  return l;
}

}  // namespace

void GoldHelpPage::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  // The table of the page's interface file fills the page.
  tableView = std::make_shared<ui::TableView>(view()->bounds());
  // Keeps the table at the page's size when the parent frames the page inside its content scroll
  // view.
  tableView->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  view()->addSubview(tableView);
  tableView->setBackgroundColor(ui::Color::clear());
  tableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  auto me = std::static_pointer_cast<GoldHelpPage>(shared_from_this());
  tableView->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(me));
  tableView->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(me));
  tableView->setScrollsToTop(false);
  tableView->setShowsVerticalScrollIndicator(false);
}

std::shared_ptr<ui::TableViewCell> GoldHelpPage::cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
  auto cell = table.dequeueReusableCellWithIdentifier("cell");
  if (!cell) {
    cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "cell");
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    cell->setBackgroundColor(ui::Color::white());
  }
  auto content = cell->contentView();
  while (!content->subviews().empty()) content->subviews().back()->removeFromSuperview();
  buildRow(*content, path.row);
  return cell;
}

void GoldHelpPage::didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
  table.deselectRowAtIndexPath(path, false);
}

double HowGetGoldViewController::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) {
  // Row 2 holds the receipt picture plus 220 for its text: 337 × 4/3 ≈ 449, + 220 ≈ 669 on a
  // 375-wide screen. The other rows are 120.
  return path.row == 2 ? receiptHeight() + 220 : 120;
}

void HowGetGoldViewController::buildRow(ui::View& content, long row) {
  const double w = column();
  const ui::Font text = ui::Font::systemFont(12);
  const ui::Font title = ui::Font::boldSystemFont(14);
  if (row == 0) {
    auto icon = std::make_shared<ui::ImageView>(ui::Rect(14, 28, 14, 14));
    icon->setImage(ui::Image::named("ico_jinyuan@2x"));
    content.addSubview(icon);
    content.addSubview(label(ui::Rect(35, 28, 80, 14), "金元抵现金", text, darkGrey()));
    content.addSubview(label(ui::Rect(14, 67, 130, 28), "1金元＝1元", ui::Font::boldSystemFont(24), highlight()));
    // A half-point rule along the row's bottom edge.
    auto line = std::make_shared<ui::View>(ui::Rect(14, 119.5, w, 0.5));
    line->setBackgroundColor(separator());
    content.addSubview(line);
  } else if (row == 1) {
    content.addSubview(label(ui::Rect(14, 20, w, 20), "栖禾POS机银行卡付款领金元", title, darkGrey()));
    content.addSubview(lines(ui::Rect(14, 40, w, 80),
                             "1.使用【栖禾pos机】付款;\n2.打开【栖禾APP】,找到相关店铺【领取金元入口】;\n"
                             "3.选择【银行卡号领取入口】;\n4.输入付款时使用的银行卡卡号,即可领取金元\n",
                             text, darkGrey()));
  } else if (row == 2) {
    // The text spans y 20–120 and the picture starts at 120. The heading and steps below it end at
    // 200 + picture, inside the row's height.
    const double picture = receiptHeight();
    content.addSubview(label(ui::Rect(14, 0, w, 20), "栖禾POS机微信、支付宝付款领金元", title, darkGrey()));
    content.addSubview(lines(ui::Rect(14, 20, w, 100),
                             "1.使用【栖禾pos机】付款;\n2.打开【栖禾APP】,找到相关店铺【领取金元入口】;\n"
                             "3.选择【小票领取入口】;\n4.输入小票上的消费金额和凭证号,即可领取金元\n\n"
                             "* 下图标记了小票上金额和凭证号的所在位置:",
                             text, darkGrey()));
    auto receipt = std::make_shared<ui::ImageView>(ui::Rect(14, 120, w, picture));
    receipt->setImage(ui::Image::named("pay_alertImage.jpg"));
    receipt->setContentMode(ui::ContentMode::ScaleToFill);
    content.addSubview(receipt);
    content.addSubview(label(ui::Rect(14, 120 + picture, w, 20), "如何使用闪付付款赚金元?", title, darkGrey()));
    content.addSubview(lines(ui::Rect(14, 140 + picture, w, 60),
                             "1.在店铺列表选择要付款的店铺,并找到【闪付得金元按钮】;\n2.在闪付界面,输入付款金额,并确认付款;\n"
                             "3.付款成功并获得金元",
                             text, darkGrey()));
  }
}

// The page has one row, so the row index is not used. The last line ends at y 138, inside the
// 208-point height.
void GoldExplanationViewController::buildRow(ui::View& content, long) {
  const double w = column();
  const ui::Font text = ui::Font::systemFont(12);
  const ui::Font bold = ui::Font::boldSystemFont(12);
  content.addSubview(label(ui::Rect(14, 28, w, 15), "1.金元可以在哪里使用?", text, highlight()));
  content.addSubview(lines(ui::Rect(14, 53, w, 30),
                           "栖禾金元可在【澜栈集选APP】购买商品时抵作现金使用，栖禾金元不可转赠送给他人使用", bold,
                           darkGrey()));
  content.addSubview(label(ui::Rect(14, 98, w, 15), "2.金元汇率", text, highlight()));
  content.addSubview(label(ui::Rect(14, 123, w, 15), "1金元=1元人民币", bold, darkGrey()));
}
