#pragma once
// VKTMenuView: the small drop-down menu that grows out of the store tab's menu button: a
// picture-backed list of items, each an icon and a name. A menu is made collapsed on its
// target's view, opened once, and leaves the view when it closes.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/ImageView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

// One item: its bundle image and its text.
struct MenuModel {
  std::string imageName;
  std::string itemName;
  static std::shared_ptr<MenuModel> MenuModelWithDict(const std::vector<std::pair<std::string, std::string>>& dict);
};

class MenuTableViewCell : public ui::TableViewCell {
 public:
  explicit MenuTableViewCell(std::string reuseIdentifier);
  std::string className() const override { return "MenuTableViewCell"; }
  void setMenuModel(std::shared_ptr<MenuModel> model);
  std::shared_ptr<MenuModel> menuModel;
};

class VKTMenuView : public ui::View, public ui::TableViewDataSource, public ui::TableViewDelegate {
 public:
  using ItemsClickBlock = std::function<void(const std::string& itemName, long row)>;
  using BackViewTapBlock = std::function<void()>;
  // An item as a map of "imageName" and "itemName".
  using Item = std::vector<std::pair<std::string, std::string>>;

  static constexpr double kAnimationDuration = 0.25;

  explicit VKTMenuView(ui::Rect frame) : ui::View(frame) {}
  std::string className() const override { return "VKTMenuView"; }

  // A collapsed menu on the target's view, growing from the frame's top-right corner.
  static std::shared_ptr<VKTMenuView> createMenuWithFrame(ui::Rect frame, std::shared_ptr<ui::ViewController> target,
                                                          const std::vector<Item>& dataArray,
                                                          ItemsClickBlock itemsClickBlock,
                                                          BackViewTapBlock backViewTap);
  void setDataArray(const std::vector<Item>& items);
  void setUpUIWithFrame(ui::Rect frame);
  // true opens; false closes and takes the menu off the screen when the animation ends.
  void showMenuWithAnimation(bool show);

  long numberOfRowsInSection(ui::TableView&, long) override;
  std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
  double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return 45; }
  void didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;

  ItemsClickBlock itemsClickBlock;
  BackViewTapBlock backViewTapBlock;
  std::shared_ptr<ui::TableView> tableView;
  ui::Rect rect;
  std::vector<std::shared_ptr<MenuModel>> dataArray;
  std::shared_ptr<ui::ViewController> target;
};
