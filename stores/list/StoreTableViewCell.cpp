/*
 * Builds a store card cell. A rounded grey card view holds the background picture, logo, name,
 * hours and business labels. The reward label, the new-trends badge and the pay and claim buttons
 * sit on the cell itself. setModel fills these for each store and places the buttons according to
 * paymentType. It zeroes the frame of any button not shown, so a reused cell shows only the
 * buttons for the current store. storeRewardText turns the points rate into the reward line.
 */
#include "stores/list/StoreTableViewCell.h"

#include <cmath>
#include <cstdio>

#include "core/common/CommonHelper.h"
#include "platform/base/Text.h"
#include "platform/media/ImageLoader.h"
#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextMeasure.h"
#include "stores/list/StoreListModel.h"

namespace {

constexpr double kMargin = 5;
constexpr double kButtonWidth = 80;
constexpr double kButtonHeight = 44;
constexpr const char* kWidestReward = "到店消费返1000%金元";

std::shared_ptr<ui::Label> whiteLabel(ui::Rect frame, ui::Font font) {
  auto label = std::make_shared<ui::Label>(frame);
  label->setTextColor(ui::Color::white());
  label->setFont(font);
  return label;
}

}  // namespace

std::string storeRewardText(const std::string& pointRate) {
  const double rate = base::text::doubleValue(pointRate);
  // Zero, a negative rate, and any text that doubleValue reads as 0 all show 0%.
  if (rate <= 0) return "到店消费返0%金元";
  // "0.5" becomes 50 and shows as "到店消费返50%金元".
  const double percent = rate * 100;
  // A percentage no integer holds (1e300, an infinite "1e999") reads like a rate that is no number.
  const auto whole = base::text::checkedInt64(percent);
  if (!whole) return "到店消费返0%金元";
  // The percentage fits an int64 here, so its at most 19 integer digits and the text fit in 96
  // bytes.
  char text[96];
  // A rate whose percentage is not whole in double arithmetic keeps one decimal.
  if (percent > static_cast<double>(*whole)) {
    std::snprintf(text, sizeof text, "到店消费返%.1f%%金元", percent);
  } else {
    std::snprintf(text, sizeof text, "到店消费返%.0f%%金元", percent);
  }
  return text;
}

StoreTableViewCell::StoreTableViewCell(std::string reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier)) {
  const double w = ui::Screen::mainBounds().width();
  // On a 375-point screen the card is 365 × 146 and the logo 90 × 75; the logo scales with the
  // screen width.
  const double cardWidth = w - 10, cardHeight = cardWidth * 2 / 5;
  const double logoWidth = w * 90 / 375, logoHeight = w * 75 / 375;

  fontView = std::make_shared<ui::View>(ui::Rect(kMargin, kMargin, cardWidth, cardHeight));
  fontView->setBackgroundColor(ui::Color::rgb(238, 238, 238));
  fontView->setClipsToBounds(true);
  fontView->layer().cornerRadius = 7;
  addSubview(fontView);

  storeImageView = std::make_shared<ui::ImageView>(ui::Rect(0, 0, cardWidth, cardHeight));
  fontView->addSubview(storeImageView);
  logoImageView = std::make_shared<ui::ImageView>(ui::Rect(12, 17, logoWidth, logoHeight));
  fontView->addSubview(logoImageView);
  storeLabel = whiteLabel(ui::Rect(logoWidth + 22, 15, cardWidth - 22 - logoWidth, 20), ui::Font::boldSystemFont(16));
  fontView->addSubview(storeLabel);
  timeLabel = whiteLabel(ui::Rect(logoWidth + 22, logoHeight - 21, w - 22 - logoWidth, 15), ui::Font::systemFont(12));
  fontView->addSubview(timeLabel);
  typeLabel = whiteLabel(ui::Rect(logoWidth + 22, logoHeight - 3, w - 32 - logoWidth, 15), ui::Font::systemFont(12));
  fontView->addSubview(typeLabel);

  // The reward label is sized once, for kWidestReward, rather than for each store.
  const double rewardWidth = std::ceil(ui::TextMeasure::width(kWidestReward, ui::Font::systemFont(12)));
  goldLabel = whiteLabel(ui::Rect(19, cardHeight - 25, rewardWidth, 20), ui::Font::systemFont(12));
  // The reward label and the buttons sit on the cell, not on the card view, so the card's clipping
  // does not cut them.
  addSubview(goldLabel);

  collectImageView = std::make_shared<ui::ImageView>(ui::Rect(cardWidth - 35, 5, 40, 40));
  collectImageView->setImage(ui::Image::named("ico_dongtai"));
  // The badge stays hidden until setModel sees a store with new trends.
  collectImageView->setHidden(true);
  addSubview(collectImageView);

  // Both buttons start with no frame until setModel places them.
  payBtn = std::make_shared<ui::Button>();
  addSubview(payBtn);
  goldBtn = std::make_shared<ui::Button>();
  addSubview(goldBtn);
}

void StoreTableViewCell::setModel(const StoreListModel& model) {
  const double w = ui::Screen::mainBounds().width();
  const double cardHeight = (w - 10) * 2 / 5;
  // The white labels get their shadows on every fill.
  for (const auto& label : {storeLabel, timeLabel, typeLabel, goldLabel}) CommonHelper::setLabelTextShadowWithLabel(label);

  storeImageView->setContentMode(ui::ContentMode::ScaleAspectFill);
  storeImageView->setClipsToBounds(true);
  // No picture, no size suffix: a bare suffix is no address to ask for.
  const std::string background =
      model.cardBackground.empty() ? "" : CommonHelper::qiNiuWith(model.cardBackground, 2 * w, 4 * w / 5);
  // The picture is requested at 2w × 4w/5, about twice the card's size in points.
  media::setImageWithURL(storeImageView, background, ui::Image::named("0pic"));
  media::setImageWithURL(logoImageView, model.headImg, nullptr);
  storeLabel->setText(model.shopName);
  timeLabel->setText(model.shopHours);
  goldLabel->setText(storeRewardText(model.pointRate));
  std::string business;
  if (model.business) {
    // Business lines are joined with single spaces. No list gives an empty label, which also
    // clears text left in a reused cell.
    for (const auto& line : *model.business) business += (business.empty() ? "" : " ") + line;
  }
  typeLabel->setText(business);

  // Two 80-wide slots end at the card's bottom edge: the right one spans w-99 to w-19 and the left
  // one w-179 to w-99, side by side.
  const ui::Rect right(w - 99, cardHeight - kButtonHeight, kButtonWidth, kButtonHeight);
  const ui::Rect left(w - 179, cardHeight - kButtonHeight, kButtonWidth, kButtonHeight);
  const ui::EdgeInsets rightInsets{20, 7.5, 4, 0}, leftInsets{20, 0, 4, 7.5};
  auto showPay = [&](ui::Rect frame, ui::EdgeInsets insets) {
    payBtn->setFrame(frame);
    payBtn->setImage(ui::Image::named("ico_sf"), ui::kStateNormal);
    payBtn->setImageEdgeInsets(insets);
  };
  auto showClaim = [&] {
    goldBtn->setFrame(right);
    goldBtn->setImage(ui::Image::named("ico_lq"), ui::kStateNormal);
    goldBtn->setImageEdgeInsets(rightInsets);
  };
  // 1 shows pay alone and 2 shows claim alone, both in the right slot; 3 shows pay on the left and
  // claim on the right. Every case zeroes the frame of any button it does not show.
  switch (model.paymentType) {
    case 1:
      showPay(right, rightInsets);
      goldBtn->setFrame(ui::Rect());
      break;
    case 2:
      payBtn->setFrame(ui::Rect());
      showClaim();
      break;
    case 3:
      showPay(left, leftInsets);
      showClaim();
      break;
    default:
      // A reused cell must not keep the buttons of the store it showed before.
      payBtn->setFrame(ui::Rect());
      goldBtn->setFrame(ui::Rect());
      break;
  }
  // The badge shows only when isDynamic is exactly 1; any other value hides it, including on
  // reuse.
  collectImageView->setHidden(model.isDynamic != 1);
}
