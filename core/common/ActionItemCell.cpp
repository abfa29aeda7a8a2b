/*
 * A table cell for one ActionItem, drawn as a white body 262 points wide, centred in the row, with
 * a thin line above it. create constructs the cell and then builds its subviews, so a cell must
 * come from create before setData or layoutSubviews use those subviews. layoutSubviews picks a
 * layout by setActionSheetType: 0 centres only the title, and any other value places the title,
 * subtitle and icons.
 */
#include "core/common/ActionItemCell.h"

#include "platform/ui/Image.h"

namespace {
constexpr double kBodyWidth = 262;

// An empty name gives no image, so an unset icon shows nothing.
ui::ImagePtr namedOrNone(const std::string& name) { return name.empty() ? nullptr : ui::Image::named(name); }
}  // namespace

ActionItemCell::ActionItemCell(std::string reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier)) {}

std::shared_ptr<ActionItemCell> ActionItemCell::create(std::string reuseIdentifier) {
  auto cell = std::make_shared<ActionItemCell>(std::move(reuseIdentifier));
  cell->build();
  return cell;
}

void ActionItemCell::build() {
  backView = std::make_shared<ui::View>();
  backView->setBackgroundColor(ui::Color::white());
  contentView()->addSubview(backView);
  titleLabel = std::make_shared<ui::Label>();
  titleLabel->setFont(ui::Font::systemFont(16));
  titleLabel->setTextColor(ui::Color::rgb(83, 83, 83));
  backView->addSubview(titleLabel);
  subTitleLabel = std::make_shared<ui::Label>();
  subTitleLabel->setFont(ui::Font::systemFont(12));
  subTitleLabel->setTextColor(ui::Color::rgb(144, 143, 143));
  backView->addSubview(subTitleLabel);
  wxImageView = std::make_shared<ui::ImageView>();
  backView->addSubview(wxImageView);
  aliImageView = std::make_shared<ui::ImageView>();
  backView->addSubview(aliImageView);
  unionImageView = std::make_shared<ui::ImageView>();
  backView->addSubview(unionImageView);
  lineView = std::make_shared<ui::View>();
  lineView->setBackgroundColor(ui::Color::rgb(218, 218, 218));
  contentView()->addSubview(lineView);
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
}

void ActionItemCell::setData(const ActionItem& data) {
  // Keeps a copy of the item; the frames are left to layoutSubviews.
  item = data;
  titleLabel->setText(data.title);
  subTitleLabel->setText(data.subTitle);
  unionImageView->setImage(namedOrNone(data.unionImageStr));
  wxImageView->setImage(namedOrNone(data.wxImageStr));
  aliImageView->setImage(namedOrNone(data.aliImageStr));
}

void ActionItemCell::layoutSubviews() {
  ui::TableViewCell::layoutSubviews();
  const double w = frame().width(), h = frame().height();
  // The body starts 0.5 down so the 0.5-high line at the top stays visible; on a 375-wide row the
  // body sits at x 56.5.
  backView->setFrame(ui::Rect((w - kBodyWidth) / 2, 0.5, kBodyWidth, h - 0.5));
  lineView->setFrame(ui::Rect(12, 0, w - 24, 0.5));
  if (setActionSheetType == 0) {
    setNormalFrame();
  } else {
    setJinYuanFrame();
  }
}

void ActionItemCell::setNormalFrame() {
  titleLabel->setTextAlignment(ui::TextAlignment::Center);
  titleLabel->setFrame(ui::Rect(0, 0, backView->frame().width(), backView->frame().height()));
  for (const auto& hidden : std::initializer_list<std::shared_ptr<ui::View>>{subTitleLabel, wxImageView, aliImageView,
                                                                             unionImageView}) {
    // Unused views get an empty frame instead of being hidden, so they take no space in this
    // layout.
    hidden->setFrame(ui::Rect());
  }
}

void ActionItemCell::setJinYuanFrame() {
  const double bw = backView->frame().width(), bh = backView->frame().height();
  titleLabel->setTextAlignment(ui::TextAlignment::Natural);
  // The title is a 160-wide column at the body's right edge; with the 262-wide body it starts at x
  // 102.
  const ui::Rect title(bw - 160, 10, 160, 17);
  titleLabel->setFrame(title);
  subTitleLabel->setFrame(ui::Rect(bw - 160, bh - 10 - 13, 160, 13));
  // The icons follow the row: WeChat and Alipay on the first, UnionPay on the others.
  if (indexPath.row == 1) {
    // With the title at x 102, this frame starts at x 41.
    const ui::Rect ali(title.x() - 25 - 36, 9, 36, 36);
    aliImageView->setFrame(ali);
    wxImageView->setFrame(ui::Rect(ali.x() - 8 - 36, 9, 36, 36));
    unionImageView->setFrame(ui::Rect());
  } else {
    // With the title at x 102, this icon starts at x 33.5.
    unionImageView->setFrame(ui::Rect(title.x() - 25 - 43.5, 13, 43.5, 28));
    aliImageView->setFrame(ui::Rect());
    wxImageView->setFrame(ui::Rect());
  }
}
