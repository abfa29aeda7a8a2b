/*
 * Builds the sheet's backdrop, panel, table and cancel strip up front, wires the table and the
 * cancel tap once the sheet is first shown, and animates the panel in and out. The table serves a
 * title row and then one ActionItemCell per choice; picking a choice closes the sheet and passes
 * the row on to the delegate. Taps on the dim backdrop close it as well.
 */
#include "core/common/CustomActionSheet.h"

#include "core/common/ActionItemCell.h"
#include "core/common/RowAt.h"
#include "platform/ui/Application.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace {
const ui::Color kDim = ui::Color::rgb(73, 53, 60, 0.85f);
}

CustomActionSheet::CustomActionSheet(ui::Rect frame, std::vector<ActionItem> list, std::string sheetTitle)
    : ui::View(frame), listData(std::move(list)), title(std::move(sheetTitle)) {
  setBackgroundColor(kDim);
  const double w = ui::Screen::mainBounds().width();
  // One point per item short of the rows: the last row's foot is clipped by that much.
  const double tableHeight = 40 + 54.0 * static_cast<double>(listData.size());
  tableview = std::make_shared<ui::TableView>(ui::Rect(5, 0, w - 10, tableHeight), ui::TableViewStyle::Plain);
  tableview->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  tableview->setScrollEnabled(false);
  tableview->layer().cornerRadius = 3;
  tableview->setClipsToBounds(true);

  // The strip sits 4 points under the table and is 49 high, which the panel's extra 53 points hold
  // exactly.
  auto cancel = std::make_shared<ui::Label>(ui::Rect(5, tableHeight + 4, w - 10, 49));
  cancel->layer().cornerRadius = 3;
  cancel->setBackgroundColor(ui::Color::white());
  cancel->setText("取消");
  cancel->setTextAlignment(ui::TextAlignment::Center);
  cancel->setTextColor(ui::Color::rgb(83, 83, 83));
  cancel->setUserInteractionEnabled(true);
  cancelLabel = cancel;

  // The panel starts at the sheet's bottom edge, out of sight, and animeData lifts it.
  customerView = std::make_shared<ui::View>(ui::Rect(0, frame.height(), w, tableHeight + 53));
  customerView->setBackgroundColor(ui::Color::clear());
  customerView->setAlpha(0.85);
  customerView->addSubview(tableview);
  customerView->addSubview(cancelLabel);
  addSubview(customerView);
}

void CustomActionSheet::showInView(const std::shared_ptr<ui::View>& view) {
  auto host = view;
  if (!host) {
    auto window = ui::Application::shared().keyWindow();
    if (window && window->rootViewController()) host = window->rootViewController()->view();
  }
  if (!host) return;
  // shared_from_this needs an owning shared_ptr, which the constructor does not yet have; built_
  // keeps later shows from adding a second cancel tap.
  if (!built_) {
    // Weak links both ways: the sheet is held by its host only.
    built_ = true;
    auto me = std::static_pointer_cast<CustomActionSheet>(shared_from_this());
    tableview->setDataSource(std::weak_ptr<ui::TableViewDataSource>(me));
    tableview->setDelegate(std::weak_ptr<ui::TableViewDelegate>(me));
    auto cancelTap = std::make_shared<ui::TapGestureRecognizer>();
    cancelTap->addTarget(me, &CustomActionSheet::tappedCancel);
    cancelLabel->addGestureRecognizer(cancelTap);
  }
  host->addSubview(shared_from_this());
  animeData();
}

void CustomActionSheet::animeData() {
  auto me = std::static_pointer_cast<CustomActionSheet>(shared_from_this());
  auto tap = std::make_shared<ui::TapGestureRecognizer>();
  tap->addTarget(me, &CustomActionSheet::tappedCancel);
  // The backdrop tap answers only the touches that the delegate check below admits.
  tap->setDelegate(std::weak_ptr<ui::GestureRecognizerDelegate>(me));
  addGestureRecognizer(tap);
  setUserInteractionEnabled(true);
  // Held weakly, so a sheet its host has dropped is not kept alive by the running animation.
  std::weak_ptr<CustomActionSheet> weak = me;
  ui::View::animateWithDuration(kDuration, [weak] {
    auto sheet = weak.lock();
    if (!sheet) return;
    sheet->setBackgroundColor(kDim);
    auto panel = sheet->customerView->frame();
    // The panel rests 12 points above the bottom: a 667-point sheet with a 255-point panel puts it
    // at y = 667 - 255 - 12 = 400.
    panel.origin.y = sheet->frame().height() - panel.height() - 12;
    sheet->customerView->setFrame(panel);
  });
}

void CustomActionSheet::tappedCancel() {
  std::weak_ptr<CustomActionSheet> weak = std::static_pointer_cast<CustomActionSheet>(shared_from_this());
  ui::View::animateWithDuration(
      kDuration,
      [weak] {
        auto sheet = weak.lock();
        if (!sheet) return;
        sheet->setAlpha(0);
        auto panel = sheet->customerView->frame();
        panel.origin.y = sheet->frame().height();
        sheet->customerView->setFrame(panel);
      },
      [weak](bool) {
        auto sheet = weak.lock();
        if (!sheet) return;
        // The loop walks a copy, as removing each child changes the panel's own subview list.
        for (auto subviews = sheet->customerView->subviews(); const auto& sub : subviews) sub->removeFromSuperview();
        sheet->customerView->removeFromSuperview();
        // A spent sheet would otherwise lie transparent over its host for good.
        sheet->removeFromSuperview();
      });
}

long CustomActionSheet::numberOfRowsInSection(ui::TableView&, long) {
  // Row 0 is the title, so choice i sits at row i + 1.
  return static_cast<long>(listData.size()) + 1;
}

double CustomActionSheet::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) {
  return path.row == 0 ? 40 : 55;
}

std::shared_ptr<ui::TableViewCell> CustomActionSheet::cellForRowAtIndexPath(ui::TableView& table,
                                                                           const ui::IndexPath& path) {
  if (path.row == 0) {
    auto cell = table.dequeueReusableCellWithIdentifier("TitleCell");
    if (!cell) cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "TitleCell");
    cell->textLabel()->setText(title);
    cell->textLabel()->setTextColor(ui::Color::rgb(83, 83, 83));
    cell->textLabel()->setFont(ui::Font::systemFont(12));
    cell->textLabel()->setTextAlignment(ui::TextAlignment::Center);
    cell->setUserInteractionEnabled(false);
    return cell;
  }
  // A reused cell of another class casts to null, and a fresh one is made instead.
  auto cell = std::dynamic_pointer_cast<ActionItemCell>(table.dequeueReusableCellWithIdentifier("DownSheetCell"));
  if (!cell) cell = ActionItemCell::create("DownSheetCell");
  cell->setIndexPath(path);
  cell->setSetActionSheetType(actionSheetType != 0 ? 1 : 0);
  // Subtracting one skips the title row; when rowAt yields nothing the cell keeps its earlier
  // data.
  if (const auto* item = rowAt(listData, path.row - 1)) cell->setData(*item);
  cell->setNeedsLayout();
  return cell;
}

void CustomActionSheet::didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) {
  if (path.row == 0) return;
  // Keep the sheet alive through the report even if its host lets it go.
  auto keep = shared_from_this();
  tappedCancel();
  // The delegate gets the table row after the close has started.
  if (auto target = delegate()) target->actionSheetDidSelectIndex(*this, path.row);
}

bool CustomActionSheet::gestureRecognizerShouldReceiveTouch(ui::GestureRecognizer&, ui::View& touched) {
  // Only touches on the sheet itself count, so taps on the panel, its rows or the cancel strip
  // never reach the backdrop tap.
  return dynamic_cast<CustomActionSheet*>(&touched) != nullptr;
}
