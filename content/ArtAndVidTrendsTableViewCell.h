#pragma once
// ArtAndVidTrendsTableViewCell: an article as a white card: title, main picture, the
// publishing store's round head image and name, and the visit and share counters. The list
// wires the share button; the views are built once and refilled for every record.

#include <memory>

#include "content/ArticleModel.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

class ArtAndVidTrendsTableViewCell : public ui::TableViewCell {
 public:
  ArtAndVidTrendsTableViewCell(ui::TableViewCellStyle style, std::string reuseIdentifier);
  std::string className() const override { return "ArtAndVidTrendsTableViewCell"; }

  // The row that holds one card, 7 points taller than the card.
  static double rowHeight();

  std::shared_ptr<ArticleModel> model;
  std::shared_ptr<ui::View> backView;
  std::shared_ptr<ui::Label> titleLabel;
  std::shared_ptr<ui::ImageView> mainImgView;
  std::shared_ptr<ui::ImageView> leftImgView;
  std::shared_ptr<ui::Label> nameLabel;
  std::shared_ptr<ui::Button> visitBtn;  // takes no touches
  std::shared_ptr<ui::Button> shareBtn;
  std::shared_ptr<ui::Label> visitLabel;
  std::shared_ptr<ui::Label> shareLabel;

  void setModel(std::shared_ptr<ArticleModel> record);
};
