#pragma once
// CustomActionSheet: a dimmed full-screen view from whose bottom a panel slides up with a title
// row, one row per choice and a "取消" strip. The chosen row goes to the delegate by its
// position, the first choice being 1; the sheet itself does nothing with it.
//
//   auto sheet = std::make_shared<CustomActionSheet>(frame, items, "请选择联系电话");
//   sheet->setDelegate(screen);
//   sheet->setActionSheetType(0);
//   sheet->showInView(screen->view());

#include <memory>
#include <string>
#include <vector>

#include "core/common/ActionItem.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/TableView.h"
#include "platform/ui/View.h"

class CustomActionSheet;

class CustomActionSheetDelegate {
 public:
  virtual ~CustomActionSheetDelegate() = default;
  virtual void actionSheetDidSelectIndex(CustomActionSheet& sheet, long index) = 0;
};

class CustomActionSheet : public ui::View,
                          public ui::TableViewDataSource,
                          public ui::TableViewDelegate,
                          public ui::GestureRecognizerDelegate {
 public:
  static constexpr double kDuration = 0.25;

  CustomActionSheet(ui::Rect frame, std::vector<ActionItem> list, std::string title);
  std::string className() const override { return "CustomActionSheet"; }

  // Held weakly: a screen that keeps its sheet is not kept alive by it.
  void setDelegate(std::weak_ptr<CustomActionSheetDelegate> delegate) { delegate_ = std::move(delegate); }
  std::shared_ptr<CustomActionSheetDelegate> delegate() const { return delegate_.lock(); }
  void setActionSheetType(long type) { actionSheetType = type; }
  // Into `view`, or with none into the key window's root page; then the panel slides in.
  void showInView(const std::shared_ptr<ui::View>& view);
  // Slides the panel out; the sheet then leaves its host.
  void tappedCancel();

  long numberOfRowsInSection(ui::TableView&, long) override;
  std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
  double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) override;
  void didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
  bool gestureRecognizerShouldReceiveTouch(ui::GestureRecognizer&, ui::View& touched) override;

  long actionSheetType = 0;
  std::shared_ptr<ui::TableView> tableview;
  std::vector<ActionItem> listData;
  std::string title;
  std::shared_ptr<ui::View> customerView;
  std::shared_ptr<ui::View> cancelLabel;

 private:
  void animeData();
  std::weak_ptr<CustomActionSheetDelegate> delegate_;
  bool built_ = false;
};
