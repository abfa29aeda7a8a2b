/*
 * Shows three child lists as pages in one horizontal scroll view, with an icon title bar and an
 * underline above them. viewDidLoad builds the children, the scroll views and the buttons in an
 * order the later steps depend on. A button's tag is its page index, so a click scrolls to tag ×
 * screen width and adds that child's view the first time. Scrolling moves the underline, and when
 * the scrolling settles the page it stopped on is selected.
 */
#include "content/VKTTrendsViewController.h"

#include <cmath>

#include "content/VideoTrendsViewController.h"
#include "core/common/CommonHelper.h"
#include "core/common/CornerRadius.h"
#include "core/common/TitleBar.h"
#include "platform/base/Log.h"
#include "platform/ui/ControllerRegistry.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"

namespace {
constexpr double kNavHeight = TitleBar::kHeight;
constexpr double kContentTop = 113;
constexpr double kTabBarHeight = 50;
constexpr double kTitleButtonHeight = 40;
constexpr double kLineY = 47;
constexpr double kChildInset = 5;
const ui::Color kAccent = ui::Color::rgb(239, 74, 117);
constexpr const char* kFollowHint = "快去关注店铺吧!";

// A user id of 0 means logged out; this sets the start page and the follow hint.
bool loggedIn() { return CommonHelper::getUserId() != 0; }
}  // namespace

const std::vector<std::string>& VKTTrendsViewController::childClassNames() {
  // The position in this list is the page index that button tags and kVideoPage refer to.
  static const std::vector<std::string> names = {"ActiveTrendsViewController", "ArticleTrendsViewController",
                                                 "VideoTrendsViewController"};
  return names;
}

void VKTTrendsViewController::viewDidLoad() {
  VKTBaseViewController::viewDidLoad();
  oldIndex = 0;
  selTitlesArr = {"ico_activityico_touch_down", "ico_jingxuan_touch_down", "ico_shipinico_touch_down"};
  titlesArr = {"ico_activity", "ico_jingxuan", "ico_shipin"};
  addNavBackView();
  // Children and both scroll views must exist before setupTitle, because its click scrolls the
  // content and adds a child's view.
  addChildViewControllers();
  setContentScrollView();
  setTitleScrollView();
  setupTitle();
  const double w = ui::Screen::mainBounds().width();
  setAutomaticallyAdjustsScrollViewInsets(false);
  contentScrollView->setContentSize({static_cast<double>(titlesArr.size()) * w, 0});
  contentScrollView->setPagingEnabled(true);
  contentScrollView->setShowsHorizontalScrollIndicator(false);
  contentScrollView->setDelegate(std::static_pointer_cast<ui::ScrollViewDelegate>(
      std::static_pointer_cast<VKTTrendsViewController>(shared_from_this())));
}

void VKTTrendsViewController::addNavBackView() {
  TitleBar::add(*view(), "动态");
}

void VKTTrendsViewController::addChildViewControllers() {
  for (const auto& name : childClassNames()) {
    auto child = ui::ControllerRegistry::create(name);
    if (!child) {
      // A list not built into this app leaves its page empty.
      base::log("trends: no screen named %s", name.c_str());
      // An empty controller keeps this slot, so the later pages still match their button tags.
      child = std::make_shared<ui::ViewController>();
    }
    addChildViewController(child);
  }
}

void VKTTrendsViewController::setContentScrollView() {
  const ui::Rect screen = ui::Screen::mainBounds();
  contentScrollView = std::make_shared<ui::ScrollView>(
      ui::Rect(0, kContentTop, screen.width(), screen.height() - kContentTop - kTabBarHeight));
  contentScrollView->setBackgroundColor(ui::Color::clear());
  view()->addSubview(contentScrollView);
}

void VKTTrendsViewController::setTitleScrollView() {
  const double w = ui::Screen::mainBounds().width();
  auto shadow = std::make_shared<ui::View>(ui::Rect(5, 71, w - 10, 42));
  shadow->setBackgroundColor(ui::Color::white());
  shadow->layer().shadowColor = ui::Color::rgb(174, 38, 74);
  shadow->layer().shadowOffset = {0, 6};
  shadow->layer().shadowRadius = 6;
  shadow->layer().shadowOpacity = 0.1;
  view()->addSubview(shadow);

  auto box = std::make_shared<ui::View>(ui::Rect(5, kNavHeight, w - 10, 49));
  box->setBackgroundColor(ui::Color::white());
  cornerSideType(*box, 0, 7);
  view()->addSubview(box);

  auto strip = std::make_shared<ui::View>(ui::Rect(0, 0, w - 10, 7));
  strip->setBackgroundColor(kAccent);
  box->addSubview(strip);
  titleScrollView = std::make_shared<ui::ScrollView>(ui::Rect(0, 7, w, 42));
  box->addSubview(titleScrollView);
  // The underline sits at y 47 in the 49-high box and is one third of the box width less 5. The
  // inner bar is inset 20 on each side, so with w 375 the underline is about 116.7 wide and the
  // bar 76.7.
  lineView = std::make_shared<ui::View>(ui::Rect(0, kLineY, (w - 10) / 3 - 5, 2));
  auto bar = std::make_shared<ui::View>(ui::Rect(20, 0, (w - 10) / 3 - 45, 2));
  bar->setBackgroundColor(kAccent);
  lineView->addSubview(bar);
  box->addSubview(lineView);
}

void VKTTrendsViewController::setupTitle() {
  const double w = ui::Screen::mainBounds().width() / 3;
  auto self = std::static_pointer_cast<VKTTrendsViewController>(shared_from_this());
  for (std::size_t i = 0; i < titlesArr.size(); ++i) {
    auto button = std::make_shared<ui::Button>(ui::Rect(static_cast<double>(i) * w, 0, w, kTitleButtonHeight));
    button->setTag(static_cast<long>(i));
    button->addTarget(self, &VKTTrendsViewController::click, ui::kTouchDown);
    button->setImage(ui::Image::named(titlesArr[i]), ui::kStateNormal);
    button->setImageEdgeInsets({0, -5, 0, 5});
    buttons.push_back(button);
    titleScrollView->addSubview(button);
    // oldIndex is already 0, so changeBtnImg would not redraw the first button; its selected icon
    // is set by hand before the click.
    if (i == 0 && loggedIn()) {
      button->setImage(ui::Image::named(selTitlesArr[0]), ui::kStateNormal);
      click(*button);
    }
  }
  titleScrollView->setContentSize({3 * w, 0});
  titleScrollView->setShowsHorizontalScrollIndicator(false);
  // A logged-out user starts on the second page.
  if (!loggedIn()) {
    click(*buttons.at(1));
    // The underline is placed from the current offset right away rather than left to the scroll
    // delegate.
    lineView->setFrame(lineFrame());
  }
}

ui::Rect VKTTrendsViewController::lineFrame() const {
  const double w = ui::Screen::mainBounds().width();
  // The content is three screens wide and the title bar one, so dividing the offset by 3 maps page
  // n to n × w/3. With w 375, page 2's offset of 750 puts the underline at x 250.
  return ui::Rect(contentScrollView->contentOffset().x / 3, kLineY, (w - 10) / 3 - 5, 2);
}

void VKTTrendsViewController::click(ui::Button& button) {
  selectTitleBtn(button);
  const double w = ui::Screen::mainBounds().width();
  contentScrollView->setContentOffset({static_cast<double>(button.tag()) * w, 0}, true);
  setUpOneChildController(button.tag());
}

void VKTTrendsViewController::selectTitleBtn(ui::Button& button) {
  selectedBtn = std::static_pointer_cast<ui::Button>(button.shared_from_this());
  changeBtnImg(button.tag());
}

void VKTTrendsViewController::changeBtnImg(long page) {
  base::log("%ld", page);
  // Icons are redrawn only when the page changes: the chosen button gets its selected icon and
  // every other button its plain one.
  if (page != oldIndex) {
    oldIndex = page;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
      const bool chosen = static_cast<long>(i) == page;
      buttons[i]->setImage(ui::Image::named(chosen ? selTitlesArr[i] : titlesArr[i]), ui::kStateNormal);
    }
  }
  // The hint is shown each time the first page is chosen while logged out, even if it was already
  // chosen.
  if (page == 0 && !loggedIn()) CommonHelper::showMessage(kFollowHint, 3.0);
}

void VKTTrendsViewController::setUpOneChildController(long page) {
  const auto& children = childViewControllers();
  if (page < 0 || page >= static_cast<long>(children.size())) return;
  auto child = children[static_cast<std::size_t>(page)];
  // Leaving for any page except the video page stops the video list's inline player.
  if (page != kVideoPage && children.size() > kVideoPage) {
    if (auto videos = std::dynamic_pointer_cast<VideoTrendsViewController>(children[kVideoPage])) videos->noPlayerVideo();
  }
  // A view that is already placed stays where it is; only the first selection lays it out.
  if (child->isViewLoaded() && child->view()->superview()) return;  // added once, stays
  const ui::Rect screen = ui::Screen::mainBounds();
  const double y = contentScrollView->frame().y();
  // The view fills its page's slot with a 5-point inset on each side. With a 375×667 screen and
  // content at y 113, page 1 gets x 380, width 365 and height 667 − 113 − 50 = 504.
  child->view()->setFrame(ui::Rect(static_cast<double>(page) * screen.width() + kChildInset, 0,
                                   screen.width() - 2 * kChildInset, screen.height() - y - kTabBarHeight));
  addChildView(*child, contentScrollView);
}

void VKTTrendsViewController::scrollViewDidScroll(ui::ScrollView& scroll) {
  // Scrolls of any other scroll view are ignored, as is any scroll before the underline exists.
  if (scroll.shared_from_this() != contentScrollView || !lineView) return;
  lineView->setFrame(lineFrame());
}

void VKTTrendsViewController::scrollViewDidEndDecelerating(ui::ScrollView& scroll) {
  if (scroll.shared_from_this() != contentScrollView) return;
  // The settled offset divided by the screen width and truncated gives the page: 750 / 375 gives
  // page 2.
  const long page = static_cast<long>(scroll.contentOffset().x / ui::Screen::mainBounds().width());
  if (page < 0 || page >= static_cast<long>(buttons.size())) return;
  selectTitleBtn(*buttons[static_cast<std::size_t>(page)]);
  setUpOneChildController(page);
}
