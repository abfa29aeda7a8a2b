#pragma once
// MassageCTableViewCell: one stored push message as a white card: type icon, type title
// with the unread dot, relative time and the text. The views are made once per cell; the
// message centre fills and places them for each row.

#include <memory>
#include <string>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

class MassageCTableViewCell : public ui::TableViewCell {
 public:
  static constexpr const char* kReuseId = "cellId";
  static std::shared_ptr<MassageCTableViewCell> make();
  MassageCTableViewCell() : ui::TableViewCell(ui::TableViewCellStyle::Default, kReuseId) {}
  std::string className() const override { return "MassageCTableViewCell"; }

  std::shared_ptr<ui::ImageView> leftImgView;
  std::shared_ptr<ui::Label> titleLabel;
  std::shared_ptr<ui::Label> timeLabel;
  std::shared_ptr<ui::Label> massageLabel;
  std::shared_ptr<ui::View> isReadView;
};
