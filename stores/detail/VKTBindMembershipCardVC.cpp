/*
 * Drives the store detail screen: viewDidLoad sends the store request and builds the title bar and
 * table, and the answer builds shopInfoModel, the six information rows and the header card before
 * reloading the table. Collect, uncollect and bind requests go through the shared
 * VKTBindCardHandel and change the model or codeString in place, then reload the table instead of
 * fetching the store again. A card number reaches loadBindCardRequestWithCardNo from the scanner's
 * block or from a kCodeCard notification. The three change flags make backBtnClick post
 * kReloadShopData, and alerts are told apart by tag and sheets by identity.
 */
#include "stores/detail/VKTBindMembershipCardVC.h"

#include <cstdio>

#include <nlohmann/json.hpp>

#include "stores/StorePay.h"
#include "core/common/TitleBar.h"
#include "core/app/AppKeys.h"
#include "core/common/CornerRadius.h"
#include "core/common/FillColor.h"
#include "platform/base/NotificationCenter.h"
#include "platform/base/Text.h"
#include "platform/media/ImageLoader.h"
#include "platform/ui/Application.h"
#include "platform/ui/ControllerRegistry.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "stores/StoreClaim.h"
#include "stores/detail/CardScanLink.h"
#include "stores/detail/VKTBindCardHandel.h"
#include "stores/detail/VKTBindCardTableViewCell.h"

namespace {

// The 12-point font of the table's rows, used here for the header card's small lines.
const ui::Font kRowFont = ui::Font::systemFont(12);

std::string joined(const std::optional<std::vector<std::string>>& parts) {
  std::string text;
  if (!parts) return text;
  for (const auto& part : *parts) text += (text.empty() ? "" : " ") + part;
  return text;
}

double screenWidth() { return ui::Screen::mainBounds().width(); }
double screenHeight() { return ui::Screen::mainBounds().height(); }
// The header card's picture height, two fifths of the card width, and the part of it cropped off,
// 40 scaled to a 375-wide screen: on 375 they are 146 and 40.
double cardHeight() { return 2 * (screenWidth() - 10) / 5; }
double cutOff() { return 40 * screenWidth() / 375; }

}  // namespace

// "0.05" gives 5 and prints "5%"; a rate of 0 or below gives "0%". A percentage above the integer
// checkedInt64 returns prints with one decimal, the rest with none.
std::string storeRateText(const std::string& pointRate) {
  const double rate = base::text::doubleValue(pointRate);
  if (rate <= 0) return "0%";
  const double percent = rate * 100;
  // A percentage no integer holds (1e300, an infinite "1e999") reads like a rate that is no number.
  const auto whole = base::text::checkedInt64(percent);
  if (!whole) return "0%";
  char text[64];
  // A percentage that is not whole in double arithmetic keeps one decimal.
  std::snprintf(text, sizeof text, percent > static_cast<double>(*whole) ? "%.1f%%" : "%.0f%%", percent);
  return text;
}

// Order fixes the rows: the table's phone and address constants, 2 and 4, point into this list,
// and only the address row carries the map arrow.
std::vector<StoreInfoRow> storeInfoRows(const VKTShopInfoModel& m) {
  return {{"ico_shangping", "主营商品", joined(m.business), ""},
          {"ico_openTime", "营业时间", m.shopHours, ""},
          {"ico_callPhone", "联系电话", m.tel, ""},
          {"ico_shangquan", "所在商圈", joined(m.area), ""},
          {"ico_storeAdress", "店铺地址", m.address, "ico_chakanditu"},
          {"jb_icon", "金元返比", storeRateText(m.pointRate), ""}};
}

VKTBindMembershipCardVC::~VKTBindMembershipCardVC() { base::NotificationCenter::defaultCenter().removeObserver(this); }

// Needs the screen to be held by a shared_ptr, as shared_from_this does; every request, target and
// delegate here goes through it.
std::shared_ptr<VKTBindMembershipCardVC> VKTBindMembershipCardVC::self() {
  return std::static_pointer_cast<VKTBindMembershipCardVC>(shared_from_this());
}

// --- Building ---

void VKTBindMembershipCardVC::viewDidLoad() {
  VKTBaseViewController::viewDidLoad();
  storeMsgArray.clear();
  telArray.clear();
  // commonHelper exists before loadShopInfoRequest, which starts its indicator at once; codeString
  // starts empty so cardNumber takes the record's number.
  commonHelper = std::make_shared<CommonHelper>();
  commonHelper->setActivityIndicatorView(view());
  codeString.clear();
  loadShopInfoRequest();
  addNavBackView();
  loadTableView();
}

void VKTBindMembershipCardVC::addNavBackView() {
  const double w = screenWidth();
  auto top = TitleBar::add(*view(), "店铺详情");
  top.addBack(self(), &VKTBindMembershipCardVC::backBtnClick);
  auto share = std::make_shared<ui::Button>(ui::Rect(w - 50, 24, 45, 40));
  share->setTag(501);
  share->setImage(ui::Image::named("ico_bindShare"), ui::kStateNormal);
  share->addTarget(self(), &VKTBindMembershipCardVC::shareBtnClick, ui::kTouchUpInside);
  top.bar->addSubview(share);
}

void VKTBindMembershipCardVC::loadTableView() {
  const double w = screenWidth(), h = screenHeight(), k = cardHeight(), e = cutOff();
  // The table starts where the header card ends, 64 + 146 - 40 = 170 on a 375 screen, and fills
  // the rest of the height.
  tableView = std::make_shared<ui::TableView>(ui::Rect(5, 64 + k - e, w - 10, h - 64 - k + e), ui::TableViewStyle::Plain);
  tableView->setBackgroundColor(ui::Color::clear());
  tableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  tableView->setShowsVerticalScrollIndicator(false);
  // Given as weak pointers, so the table does not keep the screen.
  tableView->setDataSource(std::weak_ptr<ui::TableViewDataSource>(self()));
  tableView->setDelegate(std::weak_ptr<ui::TableViewDelegate>(self()));
  view()->addSubview(tableView);
}

void VKTBindMembershipCardVC::loadStoreCardView() {
  // Needs shopInfoModel, which the store answer sets before calling this.
  const auto& m = *shopInfoModel;
  const double w = screenWidth(), k = cardHeight(), e = cutOff();
  const double logoWidth = 90 * w / 375, logoHeight = 75 * w / 375;
  // A reload replaces the card rather than stacking another on it.
  if (cardShadowView) cardShadowView->removeFromSuperview();
  if (cardView) cardView->removeFromSuperview();

  // A grey panel 10 below the card's top and 10 shorter, so it ends where the card does; its
  // shadow in the store's card colour shows beneath the card.
  cardShadowView = std::make_shared<ui::View>(ui::Rect(5, 74, w - 10, k - e - 10));
  cardShadowView->setBackgroundColor(ui::Color::rgb(238, 238, 238));
  cardShadowView->layer().shadowColor = CommonHelper::hexStringToColor(m.cardColor);
  cardShadowView->layer().shadowOffset = {0, 6};
  cardShadowView->layer().shadowRadius = 6;
  cardShadowView->layer().shadowOpacity = 0.4;
  view()->addSubview(cardShadowView);

  // Clipped to k - e, so the k-tall picture loses its bottom e, 40 on a 375 screen.
  cardView = std::make_shared<ui::View>(ui::Rect(5, 64, w - 10, k - e));
  cardView->setBackgroundColor(ui::Color::rgb(238, 238, 238));
  cardView->setClipsToBounds(true);
  cornerSideType(*cardView, 0, 7);
  view()->addSubview(cardView);

  auto picture = std::make_shared<ui::ImageView>(ui::Rect(0, 0, w - 10, k));
  picture->setContentMode(ui::ContentMode::ScaleAspectFill);
  picture->setClipsToBounds(true);
  // Asks for an image about twice the picture's width and height, with a placeholder until it
  // loads.
  media::setImageWithURL(picture, CommonHelper::qiNiuWith(m.cardBgImg, 2 * w, 4 * w / 5), ui::Image::named("0pic"));
  cardView->addSubview(picture);
  auto logo = std::make_shared<ui::ImageView>(ui::Rect(12, 17, logoWidth, logoHeight));
  media::setImageWithURL(logo, m.logo, nullptr);
  cardView->addSubview(logo);
  auto label = [&](ui::Rect frame, ui::Font font, const std::string& text) {
    auto l = std::make_shared<ui::Label>(frame);
    l->setTextColor(ui::Color::white());
    l->setFont(font);
    l->setText(text);
    CommonHelper::setLabelTextShadowWithLabel(l);
    cardView->addSubview(l);
  };
  label(ui::Rect(logoWidth + 22, 15, w - 32 - logoWidth, 20), ui::Font::boldSystemFont(16), m.shopName);
  label(ui::Rect(logoWidth + 22, logoHeight - 21, w - 32 - logoWidth, 15), kRowFont, m.shopHours);
  label(ui::Rect(logoWidth + 22, logoHeight - 3, w - 32 - logoWidth, 15), kRowFont, joined(m.business));
  // The card views are added after the table, so the table is raised back above them and their
  // shadow.
  view()->bringSubviewToFront(tableView);
}

// --- Appearance and notifications ---

void VKTBindMembershipCardVC::viewWillAppear(bool animated) {
  VKTBaseViewController::viewWillAppear(animated);
  auto& center = base::NotificationCenter::defaultCenter();
  // The handlers hold the screen weakly, so being registered does not keep it alive.
  std::weak_ptr<VKTBindMembershipCardVC> weak = self();
  // One registration each, however often the screen appears.
  center.removeObserver(this, kCodeCard);
  // Only a number typed for this screen: the entry sends it as from this screen.
  center.addObserver(
      self(), kCodeCard,
      [weak](const base::Notification& note) {
        auto screen = weak.lock();
        auto card = note.userInfo.find("card");
        // A notification without a "card" entry is ignored.
        if (screen && card != note.userInfo.end()) screen->loadBindCardRequestWithCardNo(card->second);
      },
      static_cast<const ui::ViewController*>(this));
  center.removeObserver(this, notes::kReloadShopData);
  center.addObserver(self(), notes::kReloadShopData, [weak](const base::Notification&) {
    // Refetches the store, which also redraws the header card and the rows.
    if (auto screen = weak.lock()) screen->loadShopInfoRequest();
  });
}

void VKTBindMembershipCardVC::viewDidAppear(bool animated) {
  VKTBaseViewController::viewDidAppear(animated);
  // Swipe-back is off while shown so leaving goes through backBtnClick, with its reload post and
  // its choice of where to go back to; viewWillDisappear turns it on again.
  if (auto nav = navigationController()) nav->setSwipeBackEnabled(false);
}

void VKTBindMembershipCardVC::viewWillDisappear(bool animated) {
  VKTBaseViewController::viewWillDisappear(animated);
  if (auto nav = navigationController()) nav->setSwipeBackEnabled(true);
}

// --- Requests ---

void VKTBindMembershipCardVC::loadShopInfoRequest() {
  commonHelper->startActivityIndicator();
  auto me = self();  // the answer keeps the screen until it comes
  VKTBindCardHandel::shared().loadshopInfoRequestWithShopId(
      shopId, [me](const nlohmann::json* result, bool success, const std::string&) {
        me->commonHelper->stopActivityIndicator();
        // On failure the previous model, rows and card stay; the indicator stops either way.
        if (!success || !result) return;
        // The model is rebuilt whole from the answer, so values set in place by collect or
        // uncollect give way to the server's.
        me->shopInfoModel = std::make_shared<VKTShopInfoModel>(*result);
        me->storeMsgArray = storeInfoRows(*me->shopInfoModel);
        me->loadStoreCardView();
        me->tableView->reloadData();
      });
}

void VKTBindMembershipCardVC::loadBindCardRequestWithCardNo(const std::string& cardNo) {
  if (!shopInfoModel) return;  // no card record to bind to before the store has loaded
  commonHelper->startActivityIndicator();
  auto me = self();
  VKTBindCardHandel::shared().loadBindCardRequestWithCardId(
      shopInfoModel->cardId, cardNo, [me, cardNo](bool success, const std::optional<std::string>&) {
        me->commonHelper->stopActivityIndicator();
        if (!success) return;
        // codeString makes cardNumber return the new number, so the reload turns the card row into
        // the barcode panel; isbindCard makes back post a reload.
        me->codeString = cardNo;
        me->isbindCard = true;
        CommonHelper::showMessage("绑定会员卡成功", 3.0);
        me->tableView->reloadData();
      });
}

// --- Actions ---

void VKTBindMembershipCardVC::push(const std::shared_ptr<ui::ViewController>& page) {
  auto nav = navigationController();
  if (page && nav) nav->pushViewController(page, true);
}

bool VKTBindMembershipCardVC::pushLoginIfLoggedOut() {
  return storepay::pushLoginIfLoggedOut(*this);
}

void VKTBindMembershipCardVC::backBtnClick() {
  // Posted before any pop, also when the pop below is skipped.
  if (isClickCollect || isClickNoCollect || isbindCard) base::NotificationCenter::defaultCenter().post(notes::kReloadShopData);
  auto nav = navigationController();
  // A second tap while the first back is under way must not close the screen beneath too.
  if (!nav || !isTopOfNavigationStack()) return;
  // From the scanner, back goes to the root; from a list, back one screen; otherwise a store not
  // collected goes to the root and any other, including one not yet loaded, back one screen.
  if (isFromScanVC) {
    nav->popToRootViewControllerAnimated(true);
  } else if (isRecommendVC) {
    nav->popViewControllerAnimated(true);
  } else if (shopInfoModel && shopInfoModel->isCollection == 0) {
    nav->popToRootViewControllerAnimated(true);
  } else {
    nav->popViewControllerAnimated(true);
  }
}

void VKTBindMembershipCardVC::shareBtnClick() {
  if (!shopInfoModel) return;  // nothing to share yet
  const auto& m = *shopInfoModel;
  CommonHelper::shareWithImage(m.headerImg, m.shopName, joined(m.business), m.shareUrl, m.shopId, 0);
}

void VKTBindMembershipCardVC::collectButtonClick() {
  commonHelper->startActivityIndicator();
  auto me = self();
  // Type 1 collects; the answer's cardId becomes the card record a later bind uses, and
  // isCollection 1 turns the card row into the bind or barcode panel and gives the uncollect
  // button its frame.
  VKTBindCardHandel::shared().loadCollectStoreRequestWithType(1, shopId, [me](int cardId, bool success, const std::string&) {
    me->commonHelper->stopActivityIndicator();
    if (!success || !me->shopInfoModel) return;
    me->shopInfoModel->isCollection = 1;
    me->shopInfoModel->cardId = cardId;
    me->isClickCollect = true;
    CommonHelper::showMessage("收藏成功", 3.0);
    me->tableView->reloadData();
  });
}

void VKTBindMembershipCardVC::cancelCollectButtonClick() {
  auto alert = std::make_shared<ui::AlertView>("是否取消收藏", std::nullopt, self(), "取消", std::vector<std::string>{"确定"});
  alert->setTag(kUncollectAlertTag);
  alert->show();
}

void VKTBindMembershipCardVC::againBindBtnClick() {
  auto alert = std::make_shared<ui::AlertView>("是否重新绑定", "重新绑定后,将删除用户之前绑定的会员卡号", self(), "取消",
                                               std::vector<std::string>{"确定"});
  alert->setTag(kRebindAlertTag);
  alert->show();
}

void VKTBindMembershipCardVC::clickedButtonAtIndex(ui::AlertView& alert, long index) {
  // Only index 1, the button after cancel, acts.
  if (index != 1) return;
  if (alert.tag() == kRebindAlertTag) {
    // The alert outlives its screen's place on top: nothing opens over a screen that covered it.
    if (isShownOnTop()) pushScanner();
  } else if (alert.tag() == kUncollectAlertTag) {
    commonHelper->startActivityIndicator();
    auto me = self();
    // Type 0 uncollects; cardId takes the answer's value, 0 when it has none, and the card row
    // returns to the collect panel.
    VKTBindCardHandel::shared().loadCollectStoreRequestWithType(0, shopId, [me](int cardId, bool success, const std::string&) {
      me->commonHelper->stopActivityIndicator();
      if (!success || !me->shopInfoModel) return;
      me->shopInfoModel->cardId = cardId;
      me->shopInfoModel->isCollection = 0;
      me->isClickNoCollect = true;
      me->tableView->reloadData();
    });
  }
}

void VKTBindMembershipCardVC::bindCardButtonClick() { pushScanner(); }

void VKTBindMembershipCardVC::pushScanner() {
  // A registry page that is not a CardScanTarget is still pushed, with no block to report a code.
  auto page = ui::ControllerRegistry::create("VKTScanBindViewController");
  if (!page) return;
  if (auto scanner = std::dynamic_pointer_cast<CardScanTarget>(page)) {
    std::weak_ptr<VKTBindMembershipCardVC> weak = self();
    // Weak capture: the scanner may outlive the screen, and a code then goes nowhere.
    scanner->setScanLineCodeSuncessBlock([weak](ui::ViewController&, const std::string& code) {
      if (auto screen = weak.lock()) screen->loadBindCardRequestWithCardNo(code);
    });
    scanner->setCardOwner(self());
  }
  push(page);
}

void VKTBindMembershipCardVC::payButtonTouchUpInsideClick() {
  // Login comes first: a logged-out shopper gets the login page even before the store loads.
  if (pushLoginIfLoggedOut() || !shopInfoModel) return;
  storepay::openPayScreen(*this, shopInfoModel->shopName, shopInfoModel->shopId,
                          base::text::doubleValue(shopInfoModel->pointRate));
}

void VKTBindMembershipCardVC::jinYuanButtonTouchUpInsideClick() {
  if (pushLoginIfLoggedOut()) return;
  storeclaim::showClaimSheet(view(), screenHeight(), self());
}

void VKTBindMembershipCardVC::actionSheetDidSelectIndex(CustomActionSheet& sheet, long index) {
  // The phone sheet's entries start at index 1, each telArray[index - 1]: for "111,222", index 2
  // dials tel:222, and indexes outside the list do nothing.
  if (telSheet && &sheet == telSheet.get()) {
    if (index >= 1 && static_cast<std::size_t>(index) <= telArray.size()) {
      ui::Application::shared().openURL("tel:" + telArray[static_cast<std::size_t>(index - 1)].title);
    }
    return;
  }
  // Every other sheet hands its index to openClaimScreen, given a loaded store.
  if (shopInfoModel) storeclaim::openClaimScreen(*this, index, shopInfoModel->shopName, shopInfoModel->shopId);
}
