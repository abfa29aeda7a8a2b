#pragma once
// ActionItemCell: one choice row of the bottom sheet: a centred line (plain list) or a title,
// a subtitle and brand icons (claim layout), on a 262-point body with a hairline on top.

#include <memory>

#include "core/common/ActionItem.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

class ActionItemCell : public ui::TableViewCell {
 public:
  // Made and built: the row's views need the cell to exist before they go in.
  static std::shared_ptr<ActionItemCell> create(std::string reuseIdentifier);
  explicit ActionItemCell(std::string reuseIdentifier);
  void build();
  std::string className() const override { return "ActionItemCell"; }

  void setData(const ActionItem& item);
  void setIndexPath(const ui::IndexPath& path) { indexPath = path; }
  void setSetActionSheetType(long type) { setActionSheetType = type; }
  void layoutSubviews() override;

  std::shared_ptr<ui::Label> titleLabel;
  std::shared_ptr<ui::Label> subTitleLabel;
  std::shared_ptr<ui::ImageView> wxImageView;
  std::shared_ptr<ui::ImageView> aliImageView;
  std::shared_ptr<ui::ImageView> unionImageView;
  ui::IndexPath indexPath{0, 0};
  long setActionSheetType = 0;
  std::shared_ptr<ui::View> lineView;
  std::shared_ptr<ui::View> backView;
  ActionItem item;

 private:
  void setNormalFrame();
  void setJinYuanFrame();
};
