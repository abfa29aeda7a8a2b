/*
 * Builds a drop-down menu: a background picture holding a table of icon-and-name rows.
 * createMenuWithFrame turns key-value items into MenuModels, sets up the table, anchors the view
 * at its top-right corner, shrinks it to 1% and puts it on the target's view.
 * showMenuWithAnimation(true) grows the menu to full size; false shrinks it and removes it.
 * Selecting a row closes the menu, then calls the back-view block and then the click block with
 * the item's name and row.
 */
#include "stores/list/VKTMenuView.h"

#include "core/common/RowAt.h"
#include "platform/ui/Image.h"

// Keys other than the two are ignored, a missing key leaves its string empty, and a repeated key
// keeps its last value.
std::shared_ptr<MenuModel> MenuModel::MenuModelWithDict(const std::vector<std::pair<std::string, std::string>>& dict) {
  auto model = std::make_shared<MenuModel>();
  for (const auto& [key, value] : dict) {
    if (key == "imageName") model->imageName = value;
    if (key == "itemName") model->itemName = value;
  }
  return model;
}

MenuTableViewCell::MenuTableViewCell(std::string reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier)) {
  setBackgroundColor(ui::Color::clear());
  textLabel()->setFont(ui::Font::systemFont(14));
  textLabel()->setTextColor(ui::Color::rgb(75, 75, 75));
}

void MenuTableViewCell::setMenuModel(std::shared_ptr<MenuModel> model) {
  menuModel = std::move(model);
  // The model is dereferenced, so it must not be null.
  imageView()->setImage(ui::Image::named(menuModel->imageName));
  textLabel()->setText(menuModel->itemName);
}

std::shared_ptr<VKTMenuView> VKTMenuView::createMenuWithFrame(ui::Rect frame,
                                                              std::shared_ptr<ui::ViewController> target,
                                                              const std::vector<Item>& dataArray,
                                                              ItemsClickBlock itemsClickBlock,
                                                              BackViewTapBlock backViewTap) {
  auto menu = std::make_shared<VKTMenuView>(frame);
  menu->rect = frame;
  menu->target = target;
  menu->setDataArray(dataArray);
  menu->itemsClickBlock = std::move(itemsClickBlock);
  menu->backViewTapBlock = std::move(backViewTap);
  menu->setUpUIWithFrame(frame);
  // Grows from and shrinks to its top-right corner.
  menu->setAnchorPoint({1, 0});
  // With the anchor at {1, 0}, the position is the frame's top-right corner, which keeps the view
  // where the frame puts it; for example, a frame at x 240, y 64, width 130 gives position (370,
  // 64).
  menu->setPosition({frame.x() + frame.width(), frame.y()});
  // The menu starts at 1% of its size, so the open animation grows it out of that corner.
  menu->setTransform(ui::Transform::scale(0.01, 0.01));
  menu->setBackgroundColor(ui::Color::clear());
  // Without a target the menu is on no view.
  if (target) target->view()->addSubview(menu);
  return menu;
}

void VKTMenuView::setDataArray(const std::vector<Item>& items) {
  dataArray.clear();
  for (const auto& item : items) dataArray.push_back(MenuModel::MenuModelWithDict(item));
}

void VKTMenuView::setUpUIWithFrame(ui::Rect frame) {
  // shared_from_this needs the menu to be owned by a shared_ptr already, which createMenuWithFrame
  // ensures; the menu is its own table's data source and delegate.
  auto self = std::dynamic_pointer_cast<VKTMenuView>(shared_from_this());
  // The table starts 12 points down and is 12 shorter than the frame; for a 100-high frame it
  // covers y 12 to 100, leaving the top strip to the background picture.
  tableView = std::make_shared<ui::TableView>(ui::Rect(0, 12, frame.width(), frame.height() - 12));
  tableView->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
  tableView->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
  tableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  tableView->setShowsVerticalScrollIndicator(false);
  tableView->setShowsHorizontalScrollIndicator(false);
  tableView->setBounces(false);
  tableView->setRowHeight(45);
  tableView->setBackgroundColor(ui::Color::clear());
  auto background = std::make_shared<ui::ImageView>(ui::Rect(0, 0, frame.width(), frame.height()));
  background->setImage(ui::Image::named("ico_menubg"));
  // Interaction is turned on so that touches reach the table inside the picture.
  background->setUserInteractionEnabled(true);
  addSubview(background);
  background->addSubview(tableView);
}

void VKTMenuView::showMenuWithAnimation(bool show) {
  auto self = std::dynamic_pointer_cast<VKTMenuView>(shared_from_this());
  // Both closures hold the menu strongly, so it lives until the animation ends even after its
  // owner lets go of it.
  ui::View::animateWithDuration(
      kAnimationDuration, 0, ui::AnimationCurve::EaseInOut,
      [self, show] {
        self->setAlpha(show ? 1 : 0);
        self->setTransform(show ? ui::Transform::identity() : ui::Transform::scale(0.01, 0.01));
      },
      [self, show](bool) {
        // Opening keeps the view; only closing takes it off the screen.
        if (show) return;
        self->removeFromSuperview();
        // A closed menu is not used again: let go of the screen it lay on.
        self->target.reset();
      });
}

long VKTMenuView::numberOfRowsInSection(ui::TableView&, long) { return static_cast<long>(dataArray.size()); }

std::shared_ptr<ui::TableViewCell> VKTMenuView::cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
  auto cell = std::dynamic_pointer_cast<MenuTableViewCell>(table.dequeueReusableCellWithIdentifier("cell"));
  if (!cell) cell = std::make_shared<MenuTableViewCell>("cell");
  // A row outside dataArray skips the filling step.
  if (const auto* item = rowAt(dataArray, path.row)) cell->setMenuModel(*item);
  return cell;
}

void VKTMenuView::didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
  table.deselectRowAtIndexPath(path, false);
  const auto* row = rowAt(dataArray, path.row);
  if (!row) return;
  // The model is held through its own pointer, so the click block still gets its name after the
  // blocks below release the menu.
  auto item = *row;
  // The order matters: the menu closes first, then the owner's back-view block runs, and the item
  // action runs last.
  showMenuWithAnimation(false);
  if (backViewTapBlock) backViewTapBlock();
  if (itemsClickBlock) itemsClickBlock(item->itemName, path.row);
}
