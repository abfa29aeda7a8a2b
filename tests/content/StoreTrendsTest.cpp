/*
 * Tests TrendsViewController, a store's list of activities, along its two roads. Handed a
 * collected store record, it builds a card over a hidden list, flies the card in, shrinks it and
 * fades the list in. It then pages the store's activities ten at a time. Handed only an id, it
 * asks /v1/shop/info once and builds the card within its view tree, with no imgBackView. A stub
 * registered as "VKTBindMembershipCardVC" stands in for the detail screen, so tests can read the
 * shop id it is given.
 */
#include "content/TrendsViewController.h"

#include "content/ActiveTrendsTableViewCell.h"
#include "platform/ui/ControllerRegistry.h"
#include "platform/ui/Screen.h"
#include "stores/StoreLinks.h"
#include "tests/content/TrendsListFixture.h"

namespace {

using nlohmann::json;
using testsupport::FakeAnswer;
using trendstest::page;
constexpr const char* kList = "/v1/dynamic/activityList";
constexpr const char* kInfo = "/v1/shop/info";

// The store detail, as far as this page hands it the store.
class StoreDetailStub : public ui::ViewController, public ShopDetailReceiver {
 public:
  // Records the id the page hands on, so a test can read it after the push.
  void setShopId(int id) override { shopId = id; }
  void setIsFromScanVC(bool) override {}
  int shopId = 0;
};

// Frames are compared within 1e-9, since some come from divisions such as 40 * 320 / 375.
void expectRect(const ui::Rect& got, ui::Rect want) {
  EXPECT_NEAR(got.x(), want.x(), 1e-9);
  EXPECT_NEAR(got.y(), want.y(), 1e-9);
  EXPECT_NEAR(got.width(), want.width(), 1e-9);
  EXPECT_NEAR(got.height(), want.height(), 1e-9);
}

class StoreTrendsTest : public trendstest::ListTest {
 protected:
  void SetUp() override {
    ListTest::SetUp();
    // The page's detail push is created by this name, so it lands on the stub.
    ui::ControllerRegistry::registerClass<StoreDetailStub>("VKTBindMembershipCardVC");
  }
  void TearDown() override {
    ui::ControllerRegistry::unregisterClass("VKTBindMembershipCardVC");
    ListTest::TearDown();
  }
  json store(const std::string& colour = "#FF0000") const {
    // The shop id is a string here; the list query and the detail stub both receive it as 12.
    return {{"shopId", "12"}, {"logo", server_.url("/p/logo.png")}, {"shopName", "一号店"}, {"shopHours", "9:00-21:00"},
            {"cardColor", colour}, {"cardBgimg", server_.url("/p/card.png")}, {"mainList", {"餐饮", "甜品"}}};
  }
  void openCollected(double distance = 100, const json& record = {}) {
    screen_ = std::make_shared<TrendsViewController>();
    screen_->setDistance(distance);
    // A defaulted record is null, so the standard store() record is used.
    screen_->setStoreListModel(std::make_shared<StoreListModel>(record.is_null() ? store() : record));
    screen_->setIsStoreCollect(true);
    screen_->view();  // loaded before the push, as the card flight needs its picture view
  }
  // The flight lands and the card settles; the list fades in.
  void land() {
    show(screen_);
    // At the default distance of 100 the entry lasts 0.4 s; the last 0.01 steps past the final
    // boundary.
    queue().advance(0.5 + 0.4 + 0.4 + 0.01);
  }
  void until(const std::function<bool()>& applied) {
    ASSERT_TRUE(queue().runUntil(applied, 10));
    // Once the predicate holds, the queue is drained so follow-on work finishes before the checks.
    queue().runUntilIdle();
  }
  void openById(int id) {
    screen_ = std::make_shared<TrendsViewController>();
    screen_->setIsStoreCollect(false);
    screen_->setStoreId(id);
    show(screen_);
  }
  std::function<bool()> rows(std::size_t count) const {
    // Captures this, so the predicate reads the current screen_ each time it runs.
    return [this, count] { return screen_->dataArray().size() == count; };
  }
  std::vector<std::shared_ptr<ui::TableView>> tables() const {
    // Only direct table-view subviews are counted, which shows the id road builds a single table.
    std::vector<std::shared_ptr<ui::TableView>> found;
    for (const auto& v : screen_->view()->subviews()) {
      if (auto t = std::dynamic_pointer_cast<ui::TableView>(v)) found.push_back(t);
    }
    return found;
  }
  std::shared_ptr<TrendsViewController> screen_;
};

TEST_F(StoreTrendsTest, TheFlownCardItsPlaceAndItsEntry) {
  server_.answer("GET", kList, page(1, 10));
  openCollected(250);
  // On the 375-wide screen the list is inset 5 points on each side (365 wide) and runs from 170
  // down to the screen's bottom at 667.
  expectRect(screen_->tableView->frame(), {5, 170, 365, 497});
  // The card starts 146 tall, and its shadow sits 10 points inside it, from 74 to 200.
  expectRect(screen_->imgBackView->frame(), {5, 64, 365, 146});
  expectRect(screen_->shadowView->frame(), {5, 74, 365, 126});
  // The card's first subview is its picture view, which fills it.
  EXPECT_EQ(screen_->imageView(), std::dynamic_pointer_cast<ui::ImageView>(screen_->imgBackView->subviews().at(0)));
  expectRect(screen_->imageView()->frame(), {0, 0, 365, 146});
  const auto& card = screen_->imgBackView->subviews();
  expectRect(card.at(1)->frame(), {12, 17, 90, 75});
  expectRect(card.at(2)->frame(), {112, 15, 253, 20});
  expectRect(card.at(3)->frame(), {112, 54, 253, 15});
  expectRect(card.at(4)->frame(), {112, 72, 253, 15});
  expectRect(card.at(5)->frame(), {330, 10, 25, 25});
  EXPECT_EQ(testsupport::UiDriver::textOf(*card.at(2)), "一号店");
  EXPECT_EQ(testsupport::UiDriver::textOf(*card.at(4)), "餐饮 甜品");
  // The card picture is loaded with a 750 x 300 imageView2 suffix.
  EXPECT_EQ(media::ImageLoader::shared().imageURL(screen_->imageView()),
            server_.url("/p/card.png") + "?imageView2/1/w/750/h/300/interlace/1/q/85");
  // The shadow colour comes from the cardColor "#FF0000".
  EXPECT_EQ(screen_->shadowView->layer().shadowColor, ui::Color::rgb(255, 0, 0));

  // The list is clear until the card has shrunk (0.5 s flight, then 0.2 s); then it fades in.
  show(screen_);
  EXPECT_TRUE(ui_.findByText("店铺动态"));
  EXPECT_EQ(screen_->tableView->alpha(), 0);
  // At 0.69 s the list is still clear; by 0.71 s the card has shrunk 40 points to 106 and the list
  // is fully shown.
  queue().advance(0.5 + 0.2 - 0.01);
  EXPECT_EQ(screen_->tableView->alpha(), 0);
  queue().advance(0.02);
  expectRect(screen_->imgBackView->frame(), {5, 64, 365, 106});
  // The shadow still ends 10 points above the card's bottom: 74 + 96 = 64 + 106 - 10.
  expectRect(screen_->shadowView->frame(), {5, 74, 365, 96});
  EXPECT_EQ(screen_->tableView->alpha(), 1);

  const struct {
    double distance, seconds;
  } entries[] = {{64, 0.4}, {100, 0.4}, {250, 0.2}, {600, 0.1}, {-5, 0.4}};
  // The distances give these entry times: 64 and 100 give 0.4, 250 gives 0.2, 600 gives 0.1, and a
  // negative distance gives 0.4.
  for (const auto& e : entries) EXPECT_DOUBLE_EQ(TrendsViewController::entryDuration(e.distance), e.seconds) << e.distance;
}

TEST_F(StoreTrendsTest, TheCardAtWidth320AndBadColoursGiveABlackShadow) {
  ui::Screen::setMainSize({320, 568});
  server_.answer("GET", kList, page(1, 1));
  openCollected();
  // At width 320 the logo scales by 320/375: 90 becomes 76.8 and 75 becomes 64.
  expectRect(screen_->imgBackView->subviews().at(1)->frame(), {12, 17, 76.8, 64});
  land();
  // The landed card is 124 - 40 * 320 / 375, about 89.87, tall.
  EXPECT_NEAR(screen_->imgBackView->frame().height(), 124 - 40.0 * 320 / 375, 1e-9);
  // An empty string, a three-digit form, a malformed string and non-hex text each give a black
  // shadow.
  for (const char* colour : {"", "#FFF", "0X#FF00001", "zz"}) {
    SCOPED_TRACE(colour);
    openCollected(100, store(colour));
    EXPECT_EQ(screen_->shadowView->layer().shadowColor, ui::Color::rgb(0, 0, 0));
  }
}

TEST_F(StoreTrendsTest, PagesOfTheFlownStoreAndTheirCards) {
  // The pages are answered in turn: ids 1 to 10 (the first with an empty media array), then 11 to
  // 13, then an empty page starting at 14.
  server_.answerInTurn("GET", kList, {page(1, 10, {{"media", json::array()}}), page(11, 3), page(14, 0)});
  openCollected();
  land();
  until(rows(10));
  EXPECT_EQ(queriesTo(kList).at(0), "shopId=12&page=1&limit=10");
  pull(screen_->tableView, 60);
  until(rows(13));
  EXPECT_EQ(screen_->dataArray().at(12)->activeId, 13);
  pull(screen_->tableView, 60);
  // The third page comes back empty, so page() stays at 2 and the 13 rows stay.
  until([&] { return queriesTo(kList).size() == 3 && screen_->page() == 2; });
  EXPECT_EQ(queriesTo(kList).at(2), "shopId=12&page=3&limit=10");
  EXPECT_EQ(screen_->dataArray().size(), 13u);

  // Opening a row's detail and popping back must leave the cell intact.
  ASSERT_TRUE(ui_.selectRow(screen_->tableView, 0, 4));
  nav_->popViewControllerAnimated(false);
  queue().runUntilIdle();
  auto cell = std::dynamic_pointer_cast<ActiveTrendsTableViewCell>(screen_->tableView->cellForRowAtIndexPath({0, 4}));
  ASSERT_TRUE(cell);
  // The button tags carry the row: 2000 + 4 and 1000 + 4.
  EXPECT_EQ(cell->questionBtn->tag(), 2004);
  EXPECT_EQ(cell->shareBtn->tag(), 1004);
  // In a store's own list the cells hide the store picture and name.
  EXPECT_TRUE(cell->storeImgView->isHidden());
  EXPECT_TRUE(cell->nameLabel->isHidden());
  EXPECT_EQ(screen_->getCellHeightWithRow(4), ActiveTrendsTableViewCell::heightForModel(*screen_->dataArray()[4]));

  // The card opens the store's detail.
  ASSERT_TRUE(ui_.tapView(screen_->imgBackView->subviews().back()));
  auto detail = top<StoreDetailStub>();
  ASSERT_TRUE(detail);
  EXPECT_EQ(detail->shopId, 12);
}

TEST_F(StoreTrendsTest, AnEmptyStoreShowsItsLabelAndBackHidesTheShadow) {
  server_.answer("GET", kList, page(1, 0));
  openCollected();
  land();
  until([&] { return screen_->emptyLabel != nullptr; });
  // The empty label is 20 high at y 220 and as wide as the list.
  expectRect(screen_->emptyLabel->frame(), {0, 220, 365, 20});
  EXPECT_EQ(screen_->emptyLabel->text(), "该商家比较懒，还没有新活动...");
  // The label goes in at the back of the view's subviews.
  EXPECT_EQ(screen_->view()->subviews().front(), screen_->emptyLabel);
  EXPECT_TRUE(screen_->tableView->isHidden());
  // Going back hides the shadow at once, before the pop completes.
  screen_->backBtnClick();
  EXPECT_TRUE(screen_->shadowView->isHidden());
  queue().runUntilIdle();
  EXPECT_NE(top<TrendsViewController>(), screen_);
}

TEST_F(StoreTrendsTest, TheStoreIdRoadAsksForTheStoreOnceAndBuildsItsViewsOnce) {
  // Three pages of 10, 10 and 2 rows, then a fresh page starting at 101 for the refresh.
  server_.answerInTurn("GET", kList, {page(1, 10), page(11, 10), page(21, 2), page(101, 10)});
  server_.answer("GET", kInfo, {200, {}, json{{"shopName", "二号店"}, {"cardColor", "#00FF00"}, {"logo", ""}}.dump()});
  openById(12);
  until([&] { return screen_->tableView != nullptr; });
  queue().advance(1.5);
  // The store record is asked for once, with id=12, before the list's first page.
  EXPECT_EQ(queriesTo(kInfo), std::vector<std::string>{"id=12"});
  EXPECT_EQ(queriesTo(kList).at(0), "shopId=12&page=1&limit=10");
  EXPECT_EQ(screen_->tableView->numberOfRowsInSection(0), 10);
  EXPECT_FALSE(screen_->imgBackView);  // the card belongs to the view tree alone
  EXPECT_TRUE(ui_.findByText("二号店"));
  pull(screen_->tableView, 60);
  until(rows(20));
  pull(screen_->tableView, 60);
  until(rows(22));
  // A downward pull refreshes from page one, replacing the 22 rows with 10 starting at 101.
  pull(screen_->tableView, -120);
  until([&] { return screen_->dataArray().front()->activeId == 101; });
  queue().runUntil([] { return false; }, 0.2);
  // Neither paging nor the refresh asks for the store again or builds another table.
  EXPECT_EQ(queriesTo(kInfo).size(), 1u);
  EXPECT_EQ(tables().size(), 1u);
  EXPECT_EQ(screen_->dataArray().size(), 10u);

  // Here only the info icon opens the store's detail.
  const auto card = screen_->view()->subviews().back();
  // The card is the view's last subview, and its last subview is the info icon.
  ASSERT_TRUE(ui_.tapView(card->subviews().back()));
  auto detail = top<StoreDetailStub>();
  ASSERT_TRUE(detail);
  EXPECT_EQ(detail->shopId, 12);
}

TEST_F(StoreTrendsTest, AFailedStoreRecordLeavesOnlyTheTopBar) {
  server_.answer("GET", kList, page(1, 3));
  // The store record fails with a Message header of its own.
  server_.answer("GET", kInfo, {500, {{"Message", "店铺不存在"}}, ""});
  openById(12);
  // The header's text is shown once as a toast.
  until([&] { return toasts("店铺不存在") == 1; });
  EXPECT_FALSE(screen_->tableView);
  // With no store record the page builds neither card nor list; its only subview is the top bar.
  EXPECT_EQ(screen_->view()->subviews().size(), 1u);
  EXPECT_TRUE(ui_.findByText("店铺动态"));
  // The top bar's last subview is the back control, and tapping it pops the page.
  ASSERT_TRUE(ui_.tapView(screen_->view()->subviews().front()->subviews().back()));
  queue().runUntilIdle();
  EXPECT_NE(top<TrendsViewController>(), screen_);
}

}  // namespace
