/*
 * Shows the user's stored messages as one-row sections, fed by a PagedList that reads the message
 * store and reloads the table whenever a page is applied. The pair isOpen/index is the expansion
 * state; the height and cell methods both ask expandedTextHeight, so they agree on the one
 * expanded row. A tap marks a row read in memory and in the store and toggles its expansion; a
 * swipe-delete removes the row from both and keeps index on the same message. A refresh, a
 * pull-down or a socket-message notification collapses the list and reads from page 0.
 */
#include "push/centre/MassageCViewController.h"

#include "core/app/AppKeys.h"
#include "core/common/CommonHelper.h"
#include "core/common/NavBackView.h"
#include "core/common/RowAt.h"
#include "platform/base/Log.h"
#include "platform/base/NotificationCenter.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextMeasure.h"
#include "push/centre/MassageCTableViewCell.h"
#include "push/store/VKTMessageSqliteEngine.h"

namespace {
constexpr std::int64_t kPageSize = 10;
constexpr double kTopInset = 71;
constexpr double kRowHeight = 70;
constexpr double kTextX = 70, kTextY = 30;
constexpr double kCollapsedTextHeight = 34;
constexpr double kMeasureSpare = 64;  // the text is measured this much narrower than the screen...
constexpr double kTextSpare = 84;     // ...and shown this much narrower
constexpr double kSectionGap = 5;
constexpr double kTitleX = 70, kTitleY = 10, kTitleMaxWidth = 200, kTitleHeight = 15;
constexpr double kDotGap = 8, kDotSize = 6;
constexpr const char* kQuestionNotice = "提问通知";
constexpr const char* kPlatformNotice = "平台通知";
}  // namespace

// Drops the socket-message observer added with this screen as owner in viewDidLoad.
MassageCViewController::~MassageCViewController() { base::NotificationCenter::defaultCenter().removeObserver(this); }

void MassageCViewController::viewDidLoad() {
  VKTBaseViewController::viewDidLoad();
  const ui::Rect screen = ui::Screen::mainBounds();
  // shared_from_this needs the screen to be owned by a shared_ptr by the time its view loads; the
  // table, the back button and the notification centre are given this pointer.
  auto self = std::static_pointer_cast<MassageCViewController>(shared_from_this());
  tbView = std::make_shared<ui::TableView>(ui::Rect(0, 0, screen.width(), screen.height()));
  view()->addSubview(tbView);
  auto header = NavBackView::make("消息中心");
  navBackView = header.view;
  header.backButton->addTarget(self, &MassageCViewController::backBtnClick, ui::kTouchUpInside);
  view()->addSubview(navBackView);

  tbView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  tbView->setBackgroundColor(ui::Color::clear());
  tbView->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
  tbView->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
  // The 71-point top inset keeps the first card below the navigation header, which is added over
  // the table.
  tbView->setContentInset({kTopInset, 0, 0, 0});

  isOpen = false;
  index = 0;
  // Read once here; every store read, read mark and delete on this screen uses this id.
  user_id = std::to_string(CommonHelper::getUserId());
  std::weak_ptr<MassageCViewController> weak = self;
  // The store answers at once. A later page starts where the shown rows end, so a message
  // deleted here does not push an unseen one past the next page; an empty page keeps its number.
  list = std::make_shared<PagedList<VKTMessageModel>>(
      [userId = user_id, weak](int page, int limit, PagedList<VKTMessageModel>::Done done) {
        // A closed screen answers with an empty page, so the list's request still completes.
        auto screen = weak.lock();
        if (!screen) return done({}, true, "");
        // For example, with 10 rows shown and one deleted, page 1 is read from offset 9, not 10.
        const std::int64_t offset = page == 0 ? 0 : static_cast<std::int64_t>(screen->list->rows().size());
        done(VKTMessageSqliteEngine::sharedMessageSqliteEngine()->selectMessagesWithUserId(userId, offset, limit), true,
             "");
      },
      PagingCore::Rules{0, static_cast<int>(kPageSize), false, false});
  list->setApplied([weak](const PageAnswer&) {
    if (auto screen = weak.lock()) screen->tbView->reloadData();
  });
  // A pull-down collapses any expanded row; the footer loads the next page.
  list->addRefreshHeader(tbView, [weak] {
    if (auto screen = weak.lock()) screen->collapse();
  });
  list->addRefreshFooter(tbView);

  // Each socket-message notification reads again from the newest page, dropping the pages loaded
  // below it.
  base::NotificationCenter::defaultCenter().addObserver(self, notes::kSocketMsg, [weak](const base::Notification&) {
    if (auto screen = weak.lock()) screen->loadData();
  });
  loadData();
}

void MassageCViewController::collapse() {
  isOpen = false;
  index = 0;
}

void MassageCViewController::loadData() {
  // Collapses first, because the refresh may remove or reorder rows and index must name a shown
  // message.
  collapse();
  list->refresh();
}

void MassageCViewController::reloadMessages() {
  if (list) loadData();  // before its view loads, the centre reads the store when it does
}

void MassageCViewController::loadMoreData() { list->loadMore(); }

void MassageCViewController::backBtnClick() {
  popSelf(true);
}

long MassageCViewController::numberOfSectionsInTableView(ui::TableView&) {
  // One section per message, each with one row, so a section number is an index into list->rows().
  return static_cast<long>(list->rows().size());
}

std::optional<double> MassageCViewController::expandedTextHeight(long section) {
  // Only the expanded section gets a measured height; a section past the rows counts as collapsed.
  if (!isOpen || section != index || section >= static_cast<long>(list->rows().size())) return std::nullopt;
  const double width = ui::Screen::mainBounds().width() - kMeasureSpare;
  const double h = CommonHelper::calculateTheHeightOfText(list->rows()[static_cast<std::size_t>(section)].msg, width,
                                                          ui::Font::systemFont(13));
  // Text lower than the collapsed 34 points already fits, so asking for a height also clears
  // isOpen; the next call, from the cell or the height method, then sees a collapsed row.
  if (h < kCollapsedTextHeight) {
    isOpen = false;  // nothing more to show
    return std::nullopt;
  }
  return h;
}

double MassageCViewController::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) {
  const auto h = expandedTextHeight(path.section);
  // An expanded row grows by the text's extra height: text 80 points high gives 70 - 34 + 80 =
  // 116.
  return h ? kRowHeight - kCollapsedTextHeight + *h : kRowHeight;
}

double MassageCViewController::heightForHeaderInSection(ui::TableView&, long) { return kSectionGap; }

std::shared_ptr<ui::View> MassageCViewController::viewForHeaderInSection(ui::TableView&, long) {
  // Each section gets a new grey strip 5 points high that separates the cards.
  auto gap = std::make_shared<ui::View>(ui::Rect(0, 0, ui::Screen::mainBounds().width(), kSectionGap));
  gap->setBackgroundColor(ui::Color::rgb(238, 238, 238));
  return gap;
}

std::shared_ptr<ui::TableViewCell> MassageCViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                                 const ui::IndexPath& path) {
  auto cell = std::dynamic_pointer_cast<MassageCTableViewCell>(
      table.dequeueReusableCellWithIdentifier(MassageCTableViewCell::kReuseId));
  // dynamic_pointer_cast gives null for a missing or foreign reused cell, and a new card is made
  // instead.
  if (!cell) cell = MassageCTableViewCell::make();
  // A section outside the rows returns the cell unfilled.
  const auto* row = rowAt(list->rows(), path.section);
  if (!row) return cell;
  const auto& message = *row;
  const double w = ui::Screen::mainBounds().width();

  cell->titleLabel->setText(message.type);
  // The title is sized to its text, at most 200 wide, so the dot can follow it: a 60-wide title
  // ends at 130, and the dot starts at 138.
  const double titleWidth =
      ui::TextMeasure::boundingSize(message.type, cell->titleLabel->font(), {kTitleMaxWidth, kTitleHeight}).width;
  cell->titleLabel->setFrame(ui::Rect(kTitleX, kTitleY, titleWidth, kTitleHeight));

  cell->isReadView->setFrame(ui::Rect(cell->titleLabel->frame().maxX() + kDotGap, kTitleY, kDotSize, kDotSize));
  cell->isReadView->layer().cornerRadius = kDotSize / 2;
  cell->isReadView->setClipsToBounds(true);
  // The dot shows only while isread is 0; any other value hides it.
  cell->isReadView->setHidden(message.isread != 0);

  // A time that format cannot turn into text shows as empty.
  cell->timeLabel->setText(CommonHelper::format(message.time).value_or(""));

  const auto expanded = expandedTextHeight(path.section);
  cell->massageLabel->setText(message.msg);
  // A collapsed text is held to 34 points and truncated at the tail.
  cell->massageLabel->setFrame(ui::Rect(kTextX, kTextY, w - kTextSpare, expanded ? *expanded : kCollapsedTextHeight));

  // A type without an icon of its own shows none, also on a cell that showed one before.
  if (message.type == kQuestionNotice) {
    cell->leftImgView->setImage(ui::Image::named("pic_tiwen_info"));
  } else if (message.type == kPlatformNotice) {
    cell->leftImgView->setImage(ui::Image::named("pic_huodong_info"));
  } else {
    cell->leftImgView->setImage(nullptr);
  }
  return cell;
}

void MassageCViewController::didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
  const long s = path.section;
  // The read mark and the delete change the list's rows in place, without reading the store again.
  auto& rows = list->mutableRows();
  if (s < 0 || s >= static_cast<long>(rows.size())) return;
  base::log("第%ld个cell被点击", s);
  rows[static_cast<std::size_t>(s)].isread = 1;
  // A tap on another message first collapses the previous one and redraws it, if that section
  // still exists; a tap on the same message only toggles it.
  if (s != index) {
    isOpen = false;
    if (index < static_cast<std::int64_t>(rows.size())) {
      table.reloadRowsAtIndexPaths({{static_cast<long>(index), 0}}, ui::TableViewRowAnimation::Automatic);
    }
  }
  index = s;
  // For example, a first tap on section 3 opens it and a second closes it; a tap on 5 while 3 is
  // open closes 3 and opens 5.
  isOpen = !isOpen;
  table.reloadRowsAtIndexPaths({{s, 0}}, ui::TableViewRowAnimation::Automatic);
  // The store is marked after the redraw; the in-memory row already hides the dot.
  VKTMessageSqliteEngine::sharedMessageSqliteEngine()->setIsReadWithMsg_id(rows[static_cast<std::size_t>(s)].msg_id,
                                                                          user_id);
}

void MassageCViewController::commitEditingStyle(ui::TableView& table, ui::TableViewCellEditingStyle,
                                                const ui::IndexPath& path) {
  const long s = path.section;
  auto& rows = list->mutableRows();
  if (s < 0 || s >= static_cast<long>(rows.size())) return;
  const std::uint64_t msgId = rows[static_cast<std::size_t>(s)].msg_id;
  // The row leaves memory before the store, and erase moves every later section up by one.
  rows.erase(rows.begin() + s);
  VKTMessageSqliteEngine::sharedMessageSqliteEngine()->deletMessage(msgId, user_id);
  // Keep `index` on the message it named, so a later tap never redraws a section that is gone.
  if (s == index) {
    isOpen = false;
    index = 0;
  } else if (s < index) {
    // For example, with index 4 and section 2 deleted, the message that was in section 4 is now in
    // section 3.
    --index;
  }
  // A full reload, because every later section number changed.
  table.reloadData();
}
