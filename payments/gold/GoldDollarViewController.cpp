/*
 * Builds the gold-yuan page and switches between its three child pages. viewDidLoad runs the
 * builders in a fixed order: bar, balance card, children made from kPages, content scroll view,
 * title bar, then title buttons. setupTitle already calls click, so the content scroll view and
 * the underline must exist first. A title tap and the end of a swipe both go through
 * selectTitleBtn, which colours the titles, and setUpOneChildController, which adds a child's view
 * the first time it is reached. The underline follows the content offset, and the balance is
 * fetched last.
 */
#include "payments/gold/GoldDollarViewController.h"

#include "core/app/AppKeys.h"
#include "core/common/CornerRadius.h"
#include "core/common/FillColor.h"
#include "core/common/TitleBar.h"
#include "payments/gold/GoldDollarHandler.h"
#include "payments/gold/WebShop.h"
#include "payments/pay/PayViews.h"
#include "platform/base/Log.h"
#include "platform/base/NotificationCenter.h"
#include "platform/ui/ControllerRegistry.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

using namespace payviews;

namespace {

constexpr double kTitleHeight = 45;
constexpr double kUnderlineTop = 43;
constexpr long kFirstShown = 1;  // the history
// This order matches titlesArr: a title's tag serves as the index into childViewControllers and as
// the page's slot.
const char* const kPages[] = {"HowGetGoldViewController", "GoldListViewController", "GoldExplanationViewController"};

double screenW() { return ui::Screen::mainBounds().width(); }
double screenH() { return ui::Screen::mainBounds().height(); }
// One title's width, a third of the card: 121.67 on a 375-wide screen, where a page is 365 wide.
double titleWidth() { return (screenW() - 10) / 3; }
double pageWidth() { return screenW() - 10; }

}  // namespace

void GoldDollarViewController::viewDidLoad() {
  VKTBaseViewController::viewDidLoad();
  // changeBtnImg ignores the index it saw last, so starting at 0 lets the first click on the
  // history colour the titles.
  oldIndex = 0;
  titlesArr = {"如何赚金元", "金元记录", "金元说明"};
  buttons.clear();
  addNavBackView();
  addListView();
  addChildViewController();
  setContentScrollView();
  setTitleScrollView();
  setupTitle();
  setAutomaticallyAdjustsScrollViewInsets(false);
  // Three slots of pageWidth, matching the frames setUpOneChildController gives the pages.
  contentScrollView->setContentSize(ui::Size{3 * pageWidth(), 0});
  contentScrollView->setPagingEnabled(true);
  contentScrollView->setShowsHorizontalScrollIndicator(false);
  contentScrollView->setDelegate(
      std::static_pointer_cast<ui::ScrollViewDelegate>(std::static_pointer_cast<GoldDollarViewController>(shared_from_this())));
  getGoldDollarNum();
}

double GoldDollarViewController::titleTop() const {
  // The 64-point bar, the card, the spend button's overhang and a 30-point gap: 64 + 160 + 20 + 30
  // = 274 on a 375×667 screen.
  return 64 + screenH() * 160 / 667 + screenW() * 20 / 375 + 30;
}

void GoldDollarViewController::addNavBackView() {
  const auto top = TitleBar::add(*view(), "我的金元");
  // This page's bar is see-through over the page grey.
  top.bar->setBackgroundColor(ui::Color::rgb(255, 255, 255, 0));
  auto me = std::static_pointer_cast<GoldDollarViewController>(shared_from_this());
  top.addBack(me, &GoldDollarViewController::backBtnClick)->titleLabel()->setFont(ui::Font::systemFont(15));
}

void GoldDollarViewController::addListView() {
  const double w = screenW();
  const double h = screenH();
  // The card's height scales with the 667-point layout: it is 160 high on that screen.
  auto card = std::make_shared<ui::View>(ui::Rect(5, 64, w - 10, h * 160 / 667));
  card->setBackgroundColor(ui::Color::white());
  cornerSideType(*card, 0, 7);
  auto strip = std::make_shared<ui::View>(ui::Rect(0, 0, w - 10, 7));
  strip->setBackgroundColor(accent());
  card->addSubview(strip);
  auto caption = label(ui::Rect(0, h * 25 / 667, w - 10, 20), "我的金元", ui::Font::systemFont(14), lightGrey());
  caption->setTextAlignment(ui::TextAlignment::Center);
  card->addSubview(caption);
  numLabel = label(ui::Rect(0, h * 80 / 667 - 20, w - 10, 45), "0", ui::Font::systemFont(35), accent());
  numLabel->setTextAlignment(ui::TextAlignment::Center);
  card->addSubview(numLabel);
  view()->addSubview(card);

  // The spend button straddles the card's bottom edge. Its top sits pill above that edge and it is
  // 2·pill high, so half of it hangs below. On a 375-wide screen it is 120×40 at x 127.5, y 204.
  const double pill = w * 20 / 375;
  auto spend = std::make_shared<ui::Button>(
      ui::Rect((w - w * 120 / 375) / 2, 64 + h * 160 / 667 - pill, w * 120 / 375, w * 40 / 375));
  // A radius of half the button's height gives it round ends.
  spend->layer().cornerRadius = pill;
  spend->setClipsToBounds(true);
  spend->setTitle("我要花金元", ui::kStateNormal);
  spend->setTitleColor(ui::Color::white(), ui::kStateNormal);
  setBackgroundColor(*spend, accent(), ui::kStateNormal);
  setBackgroundColor(*spend, accentPressed(), ui::kStateHighlighted);
  auto me = std::static_pointer_cast<GoldDollarViewController>(shared_from_this());
  spend->addTarget(me, &GoldDollarViewController::payWithGold, ui::kTouchUpInside);
  view()->addSubview(spend);
}

void GoldDollarViewController::addChildViewController() {
  for (const char* name : kPages) {
    auto page = ui::ControllerRegistry::create(name);
    // A name the registry can't create gets no child.
    if (page) ui::ViewController::addChildViewController(page);
  }
}

void GoldDollarViewController::setContentScrollView() {
  // The pages fill the space from below the 45-point title bar to the bottom of the screen.
  const double top = titleTop() + kTitleHeight;
  contentScrollView = std::make_shared<ui::ScrollView>(ui::Rect(5, top, screenW() - 10, screenH() - top));
  contentScrollView->setBackgroundColor(ui::Color::clear());
  view()->addSubview(contentScrollView);
}

void GoldDollarViewController::setTitleScrollView() {
  const double w = screenW();
  const double top = titleTop();
  // Two views share this frame. This one is not clipped, so its shadow shows; the next one clips
  // the title scroll view and the underline.
  auto shadow = std::make_shared<ui::View>(ui::Rect(5, top, w - 10, kTitleHeight));
  shadow->setBackgroundColor(ui::Color::white());
  shadow->layer().shadowColor = ui::Color::rgb(174, 38, 74);
  shadow->layer().shadowOffset = ui::Size{0, 6};
  shadow->layer().shadowRadius = 6;
  shadow->layer().shadowOpacity = 0.1;
  view()->addSubview(shadow);
  auto clip = std::make_shared<ui::View>(ui::Rect(5, top, w - 10, kTitleHeight));
  clip->setBackgroundColor(ui::Color::white());
  clip->setClipsToBounds(true);
  view()->addSubview(clip);
  titleScrollView = std::make_shared<ui::ScrollView>(ui::Rect(0, 0, w - 10, kTitleHeight));
  clip->addSubview(titleScrollView);
  lineView = std::make_shared<ui::View>(ui::Rect(0, kUnderlineTop, titleWidth(), 2));
  // The visible underline is inset 20 points on each side of its title.
  auto bar = std::make_shared<ui::View>(ui::Rect(20, 0, titleWidth() - 40, 2));
  bar->setBackgroundColor(accent());
  lineView->addSubview(bar);
  clip->addSubview(lineView);
}

void GoldDollarViewController::setupTitle() {
  const double w = titleWidth();
  auto me = std::static_pointer_cast<GoldDollarViewController>(shared_from_this());
  for (std::size_t i = 0; i < titlesArr.size(); ++i) {
    auto button = std::make_shared<ui::Button>(ui::Rect(static_cast<double>(i) * w, 0, w, kTitleHeight));
    // The tag is the page index that click and selectTitleBtn use.
    button->setTag(static_cast<long>(i));
    button->addTarget(me, &GoldDollarViewController::click, ui::kTouchDown);
    button->setTitle(titlesArr[i], ui::kStateNormal);
    button->setTitleColor(darkGrey(), ui::kStateNormal);
    button->titleLabel()->setFont(ui::Font::boldSystemFont(14));
    buttons.push_back(button);
    titleScrollView->addSubview(button);
  }
  titleScrollView->setContentSize(ui::Size{w * 3, 0});
  titleScrollView->setShowsHorizontalScrollIndicator(false);
  // This guards buttons[kFirstShown] and opens the history first.
  if (buttons.size() >= 2) {
    click(*buttons[kFirstShown]);
    // The offset divided by three gives the underline's x, since a title is a third of a page: an
    // offset of 365 puts it at 121.67.
    lineView->setFrame(ui::Rect(contentScrollView->contentOffset().x / 3, kUnderlineTop, w, 2));
  }
}

void GoldDollarViewController::click(ui::Button& button) {
  selectTitleBtn(button);
  const long i = button.tag();
  // Colours the titles first, scrolls to the page's slot, then makes sure the page's view has been
  // added.
  contentScrollView->setContentOffset(ui::Point{static_cast<double>(i) * pageWidth(), 0}, true);
  setUpOneChildController(i);
}

void GoldDollarViewController::selectTitleBtn(ui::Button& button) { changeBtnImg(button.tag()); }

void GoldDollarViewController::changeBtnImg(long index) {
  base::log("%ld", index);
  if (index == oldIndex) return;
  oldIndex = index;
  // Only 1 and 2 are used as given; any other index, such as 5, colours the first title.
  const long selected = index == 1 || index == 2 ? index : 0;
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    buttons[i]->setTitleColor(static_cast<long>(i) == selected ? accent() : darkGrey(), ui::kStateNormal);
  }
}

void GoldDollarViewController::setUpOneChildController(long index) {
  const auto& children = childViewControllers();
  // Indices with no child behind them are ignored.
  if (index < 0 || static_cast<std::size_t>(index) >= children.size()) return;
  auto child = children[static_cast<std::size_t>(index)];
  // Each page's view is added only once; later visits only scroll to it.
  if (child->isViewLoaded() && child->view()->superview()) return;
  const double top = contentScrollView->frame().y();
  auto page = child->view();  // loading the page starts its own work
  // The page goes into slot index·pageWidth and is as high as the content scroll view.
  page->setFrame(ui::Rect(static_cast<double>(index) * pageWidth(), 0, pageWidth(), screenH() - top));
  contentScrollView->addSubview(page);
}

void GoldDollarViewController::scrollViewDidScroll(ui::ScrollView& scroll) {
  if (&scroll != contentScrollView.get()) return;
  lineView->setFrame(ui::Rect(scroll.contentOffset().x / 3, kUnderlineTop, titleWidth(), 2));
}

void GoldDollarViewController::scrollViewDidEndDecelerating(ui::ScrollView& scroll) {
  if (&scroll != contentScrollView.get()) return;
  // The offset is truncated to a page index: 730 over 365 gives 2.
  const long i = static_cast<long>(scroll.contentOffset().x / pageWidth());
  if (i < 0 || static_cast<std::size_t>(i) >= buttons.size()) return;
  selectTitleBtn(*buttons[static_cast<std::size_t>(i)]);
  setUpOneChildController(i);
}

void GoldDollarViewController::getGoldDollarNum() {
  // Held weakly, so a page closed before the answer is neither kept alive nor touched.
  std::weak_ptr<GoldDollarViewController> weak = std::static_pointer_cast<GoldDollarViewController>(shared_from_this());
  GoldDollarHandler::shared().getGoldDollarNumWithHandler([weak](int point, bool success, const std::string&) {
    auto me = weak.lock();
    // On failure the label keeps its earlier text, which is "0" at first.
    if (me && success) me->numLabel->setText(std::to_string(point));
  });
}

void GoldDollarViewController::payWithGold() { webshop::spendGoldYuan(*this); }

void GoldDollarViewController::backBtnClick() {
  // Posted before the pop, so the store tab redraws after a claim.
  if (isGetSuccess) base::NotificationCenter::defaultCenter().post(notes::kReloadShopTable);
  if (auto nav = navigationController()) nav->popToRootViewControllerAnimated(true);
}
