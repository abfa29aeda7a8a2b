#pragma once
// VKTVideoTableViewCell: one video's card: title, the dimmed cover picture that plays the
// video when tapped, the shop's round logo and name, the view count and the share count
// with its share button. Built once per cell; the list fills it for every row.

#include <memory>
#include <string>

#include "content/VideoModel.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

class VKTVideoTableViewCell : public ui::TableViewCell {
 public:
  VKTVideoTableViewCell(ui::TableViewCellStyle style, std::string reuseIdentifier);
  std::string className() const override { return "VKTVideoTableViewCell"; }

  // The row height for a screen of width `screenWidth`: the picture plus 117.
  static double rowHeight(double screenWidth);
  // "%d" below 1000, "999+" from 1000 on.
  static std::string countText(int count);

  // Writes the record's texts and pictures into the card.
  void fill(const VideoModel& record);

  std::shared_ptr<ui::View> backView;
  std::shared_ptr<ui::Label> titleLab;
  std::shared_ptr<ui::ImageView> mediaImageView;
  std::shared_ptr<ui::Button> mediaBtn;
  std::shared_ptr<ui::ImageView> mediaStartImageView;
  std::shared_ptr<ui::ImageView> logoImageView;
  std::shared_ptr<ui::Label> storeNameLab;
  std::shared_ptr<ui::ImageView> seeImageView;
  std::shared_ptr<ui::Label> seeNumberLab;
  std::shared_ptr<ui::ImageView> shareImageView;
  std::shared_ptr<ui::Label> shareNumberLab;
  std::shared_ptr<ui::Button> shareBtn;

 private:
  void loadCellView();
  void autolayoutCellView();
};
