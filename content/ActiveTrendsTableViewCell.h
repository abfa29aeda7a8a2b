#pragma once
// ActiveTrendsTableViewCell: an activity as a white card: title, dates, a two-line
// introduction, up to four pictures, the store's head image and name, and the question,
// visit and share counters. A tap on a picture opens the photo viewer on all the pictures.
//
// Reuse: every setModel adds a new icon and count inside each counter button, so an owner
// calls clearCounterViews() on a cell, new or reused, before setModel.

#include <memory>
#include <string>
#include <vector>

#include "content/ActiveTrendsModel.h"
#include "platform/ui/Button.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

class ActiveTrendsTableViewCell : public ui::TableViewCell {
 public:
  ActiveTrendsTableViewCell(ui::TableViewCellStyle style, std::string reuseIdentifier);
  std::string className() const override { return "ActiveTrendsTableViewCell"; }

  // The row height for a record, without building a cell; 7 points taller than its card.
  static double heightForModel(const ActiveTrendsModel& record);
  // The introduction's height from its measured height: one line, or two at most.
  static double introductionHeightFor(double measured);
  // Removes every image view and label inside the buttons that are the cell's own subviews.
  static void clearCounterViews(ui::View& cell);

  std::shared_ptr<ui::View> backView;
  std::shared_ptr<ui::Label> activeLabel;
  std::shared_ptr<ui::Label> dateLabel;
  std::shared_ptr<ui::Label> detailLabel;
  std::shared_ptr<ui::View> imgBackView;
  std::shared_ptr<ui::ImageView> storeImgView;
  std::shared_ptr<ui::Label> nameLabel;
  std::shared_ptr<ui::Button> shopBtn;
  std::shared_ptr<ui::Button> questionBtn;
  std::shared_ptr<ui::Button> visitBtn;  // takes no touches
  std::shared_ptr<ui::Button> shareBtn;
  std::vector<std::string> imageUrlArray;  // every picture of the record, unsized

  void setModel(const ActiveTrendsModel& record);
  void tapShowInBigView(ui::TapGestureRecognizer& tap);
};
