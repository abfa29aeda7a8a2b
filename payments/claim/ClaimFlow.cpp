/*
 * Builds the pieces the two claim screens share, and the step after a granted claim. topBar and
 * cardHead only create and place views; the calling screen wires the back button and fills the
 * card. followPage belongs in the page's scrollViewDidScroll. grantedPoints reads the claim answer
 * that showSuccess then passes on as the money shown.
 */
#include "payments/claim/ClaimFlow.h"

#include <nlohmann/json.hpp>

#include "core/model/BaseModel.h"
#include "payments/claim/VKTGetSuccessViewController.h"
#include "payments/pay/PayViews.h"
#include "platform/base/Text.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

namespace claimflow {

TopBar topBar(const std::string& title) {
  const double w = ui::Screen::mainBounds().width();
  TopBar bar;
  bar.view = std::make_shared<ui::View>(ui::Rect(0, 0, w, kTopInset));
  bar.view->setBackgroundColor(ui::Color::rgb(238, 238, 238));
  // The back button starts at y = 18. The title is inset 51 points on both sides (width w - 102),
  // so it stays centred beside the 46-point button.
  bar.backButton = std::make_shared<ui::Button>(ui::Rect(0, 18, 46, 46));
  bar.backButton->setImage(ui::Image::named("ico_back.png"), ui::kStateNormal);
  bar.view->addSubview(bar.backButton);
  auto titleLabel =
      payviews::label(ui::Rect(51, 30, w - 102, 21), title, ui::Font::systemFont(18), payviews::darkGrey());
  titleLabel->setTextAlignment(ui::TextAlignment::Center);
  bar.view->addSubview(titleLabel);
  return bar;
}

void followPage(ui::View& bar, const ui::ScrollView& page) {
  const double w = ui::Screen::mainBounds().width();
  const double y = page.contentOffset().y;
  // With the page's top inset of 64 the resting offset is -64, which gives y = 0. After the page
  // moves up 36 points the offset is -28 and the bar sits at y = -36. Pulling down past -64 keeps
  // the bar at 0.
  bar.setFrame(y < -kTopInset ? ui::Rect(0, 0, w, kTopInset) : ui::Rect(0, -kTopInset - y, w, kTopInset));
}

CardHead cardHead(ui::ScrollView& page, double width, double height, const std::string& storeName) {
  using namespace payviews;
  CardHead head;
  head.band = accentBand(ui::Rect(0, 0, width - 10, 40));
  page.addSubview(head.band);
  // The card starts 7 points down over the 40-point band, so only the band's top 7 points show
  // above it.
  head.card = std::make_shared<ui::View>(ui::Rect(0, 7, width - 10, height));
  head.card->setBackgroundColor(ui::Color::white());
  page.addSubview(head.card);
  head.storeName = label(ui::Rect(12, 0, width - 34, 52), storeName, ui::Font::systemFont(14), darkGrey());
  head.storeName->setTextAlignment(ui::TextAlignment::Center);
  head.card->addSubview(head.storeName);
  auto line = std::make_shared<ui::View>(ui::Rect(12, 52, width - 34, 1));
  line->setBackgroundColor(separator());
  head.card->addSubview(line);
  return head;
}

std::shared_ptr<ui::TextField> claimField(ui::Rect frame, const std::string& placeholder, ui::KeyboardType keyboard) {
  auto field = std::make_shared<ui::TextField>(frame);
  field->setFont(ui::Font::systemFont(12));
  field->setPlaceholder(placeholder);
  field->setPlaceholderColor(payviews::lightGrey());
  field->setKeyboardType(keyboard);
  return field;
}

int grantedPoints(const nlohmann::json* answer) {
  // A null answer, a non-object, a missing "point" or a value that is neither string nor number
  // gives 0. A string goes through base::text::intValue and a number through BaseModel::toInt.
  if (!answer || !answer->is_object()) return 0;
  auto it = answer->find("point");
  if (it == answer->end()) return 0;
  if (it->is_string()) return base::text::intValue(it->get<std::string>());
  if (it->is_number()) return BaseModel::toInt(&*it);
  return 0;
}

void showSuccess(ui::ViewController& from, const std::string& titleString, int shopId, int money) {
  if (!from.isShownOnTop()) return;  // left or covered while the claim was under way
  auto nav = from.navigationController();
  auto success = std::make_shared<VKTGetSuccessViewController>();
  success->setTitleString(titleString);
  success->setMoney(money);
  success->setShopId(shopId);
  nav->pushViewController(success, true);
}

}  // namespace claimflow
