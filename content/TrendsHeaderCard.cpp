// The store trends page's header card: the store's card picture with logo, name, hours and
// business over it, a coloured shadow behind, and its entry after the store tab's flight.
#include <algorithm>

#include "content/TrendsViewController.h"
#include "core/common/CommonHelper.h"
#include "core/common/CornerRadius.h"
#include "platform/media/ImageLoader.h"
#include "platform/ui/ControllerRegistry.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

namespace {
// Passed as the delay of the card's shrink in viewWillAppear, so the shrink starts only after the
// flight.
constexpr double kFlight = 0.5;  // the store tab's card flight
constexpr double kFadeIn = 0.4;
constexpr double kCardRadius = 7;

// Copied from whichever model applies; when that model is missing, every text stays empty and
// business stays absent.
struct CardTexts {
  std::string picture, logo, name, hours, colour;
  std::optional<std::vector<std::string>> business;
};

std::shared_ptr<ui::Label> whiteLabel(ui::Rect frame, ui::Font font, const std::string& text) {
  auto label = std::make_shared<ui::Label>(frame);
  label->setTextColor(ui::Color::white());
  label->setFont(font);
  label->setText(text);
  CommonHelper::setLabelTextShadowWithLabel(label);
  return label;
}
}  // namespace

double TrendsViewController::entryDuration(double flown) {
  const double d = flown > 64 ? 50 / flown : 0.7692307692307693;
  return std::clamp(d, 0.1, 0.4);
}

void TrendsViewController::addAnimationView() {
  const double w = ui::Screen::mainBounds().width();
  // s is the card's full height, two fifths of its width; k, l and m scale from a 375-wide layout.
  // At width 375 this gives s 146, k 40, l 90, m 75.
  const double s = (w - 10) * 2 / 5, k = 40 * w / 375, l = 90 * w / 375, m = 75 * w / 375;
  // isStoreCollect picks the flown layout, which reads the store list model, starts at full height
  // and makes the whole card tappable. Otherwise the shop info model is read and the card is built
  // already short, with only the info button.
  const bool flown = isStoreCollect;
  CardTexts texts;
  if (flown && storeListModel) {
    texts = {storeListModel->cardBackground, storeListModel->headImg, storeListModel->shopName,
             storeListModel->shopHours, storeListModel->cardColor, storeListModel->business};
  } else if (!flown && shopInfoModel) {
    texts = {shopInfoModel->cardBgImg, shopInfoModel->logo, shopInfoModel->shopName,
             shopInfoModel->shopHours, shopInfoModel->cardColor, shopInfoModel->business};
  }
  auto self = std::static_pointer_cast<TrendsViewController>(shared_from_this());

  // The flown shadow and card start s tall and are shrunk by k in viewWillAppear; the other layout
  // is built at s - k directly, 106 tall at width 375.
  auto shadow = std::make_shared<ui::View>(flown ? ui::Rect(5, 74, w - 10, s - 20) : ui::Rect(5, 74, w - 10, s - k - 10));
  shadow->setBackgroundColor(ui::Color::rgb(238, 238, 238));
  shadow->layer().shadowColor = CommonHelper::hexStringToColor(texts.colour);
  shadow->layer().shadowOffset = {0, 6};
  shadow->layer().shadowRadius = 6;
  shadow->layer().shadowOpacity = 0.4;
  view()->addSubview(shadow);

  auto card = std::make_shared<ui::View>(flown ? ui::Rect(5, 64, w - 10, s) : ui::Rect(5, 64, w - 10, s - k));
  card->setBackgroundColor(ui::Color::rgb(238, 238, 238));
  card->setClipsToBounds(true);
  cornerSideType(*card, 0, kCardRadius);
  view()->addSubview(card);

  auto picture = std::make_shared<ui::ImageView>(ui::Rect(0, 0, w - 10, s));
  picture->setContentMode(ui::ContentMode::ScaleAspectFill);
  picture->setClipsToBounds(true);
  // No picture, no size suffix: a bare suffix is no address to ask for.
  const std::string sized = texts.picture.empty() ? "" : CommonHelper::qiNiuWith(texts.picture, 2 * w, 2 * w * 2 / 5);
  media::setImageWithURL(picture, sized, ui::Image::named("0pic"));
  card->addSubview(picture);

  auto logo = std::make_shared<ui::ImageView>(ui::Rect(12, flown ? 17 : 12, l, m));
  media::setImageWithURL(logo, texts.logo, nullptr);
  card->addSubview(logo);

  std::string business;
  if (texts.business) {
    // Entries are joined with single spaces and no leading one, so ["a", "b"] becomes "a b".
    for (const auto& entry : *texts.business) business += (business.empty() ? "" : " ") + entry;
  }
  card->addSubview(whiteLabel(ui::Rect(l + 22, 15, w - 32 - l, 20), ui::Font::boldSystemFont(flown ? 16 : 17), texts.name));
  card->addSubview(whiteLabel(ui::Rect(l + 22, m - 21, w - 32 - l, 15), ui::Font::systemFont(12), texts.hours));
  card->addSubview(whiteLabel(ui::Rect(l + 22, m - 3, w - 32 - l, 15), ui::Font::systemFont(12), business));

  auto info = std::make_shared<ui::Button>(ui::Rect(w - 45, 10, 25, 25));
  info->setImage(ui::Image::named("ico_xinxi"), ui::kStateNormal);
  if (!flown) info->addTarget(self, &TrendsViewController::storeDetail, ui::kTouchUpInside);
  card->addSubview(info);

  // Only the flown card is stored in the fields that viewWillAppear animates; the other layout's
  // views are added but never resized.
  if (flown) {
    auto whole = std::make_shared<ui::Button>(ui::Rect(0, 0, w - 10, s));
    whole->addTarget(self, &TrendsViewController::storeDetail, ui::kTouchUpInside);
    card->addSubview(whole);
    shadowView = shadow;
    imgBackView = card;
    imageView_ = picture;
  }
}

void TrendsViewController::viewWillAppear(bool animated) {
  VKTBaseViewController::viewWillAppear(animated);
  // The list stays invisible until the card has settled, then fades in.
  if (tableView) tableView->setAlpha(0);
  const double w = ui::Screen::mainBounds().width();
  const double s = (w - 10) * 2 / 5, k = 40 * w / 375;
  auto card = imgBackView, shadow = shadowView;
  std::weak_ptr<TrendsViewController> weak = std::static_pointer_cast<TrendsViewController>(shared_from_this());
  // The card shrinks once the flown snapshot has landed on it, then the list fades in.
  ui::View::animateWithDuration(
      entryDuration(distance), kFlight, ui::AnimationCurve::Linear,
      [card, shadow, w, s, k] {
        if (card) card->setFrame(ui::Rect(5, 64, w - 10, s - k));
        if (shadow) shadow->setFrame(ui::Rect(5, 74, w - 10, s - k - 10));
      },
      [weak](bool) {
        auto screen = weak.lock();
        auto table = screen ? screen->tableView : nullptr;
        // If the screen or its table is gone when the shrink ends, nothing fades in.
        if (!table) return;
        ui::View::animateWithDuration(kFadeIn, [table] { table->setAlpha(1); });
      });
}

void TrendsViewController::storeDetail() {
  // Created by registered name; if no class is registered under it, or there is no navigation
  // controller, the tap does nothing.
  auto detail = ui::ControllerRegistry::create("VKTBindMembershipCardVC");
  auto nav = navigationController();
  if (!detail || !nav) return;
  // The shop id is passed on only when the created controller is a ShopDetailReceiver; any other
  // controller is pushed without it.
  if (auto receiver = std::dynamic_pointer_cast<ShopDetailReceiver>(detail)) receiver->setShopId(shopId());
  nav->pushViewController(detail, true);
}
