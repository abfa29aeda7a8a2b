#pragma once
// VKTCheckstandTableViewCell: one payment method of the checkstand (logo, title, line of
// text, arrow) on a white 70-point card.

#include <memory>
#include <string>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

class VKTCheckstandTableViewCell : public ui::TableViewCell {
 public:
  explicit VKTCheckstandTableViewCell(const std::string& reuseIdentifier);
  std::string className() const override { return "VKTCheckstandTableViewCell"; }

  std::shared_ptr<ui::View> backGroundView;
  std::shared_ptr<ui::View> lineView;  // framed by the screen on the second row only
  std::shared_ptr<ui::ImageView> logoImageView;
  std::shared_ptr<ui::ImageView> rightImageView;
  std::shared_ptr<ui::Label> titleLab;
  std::shared_ptr<ui::Label> contentLab;

 private:
  void loadConstraints();
};
