#include "core/common/PagedList.h"

#include <algorithm>

#include "core/common/CommonHelper.h"
#include "core/common/ZADavorOzeFooter.h"
#include "core/common/ZADavorOzeHeader.h"
#include "platform/base/MainQueue.h"
#include "platform/ui/ScrollView.h"

void PagingCore::addRefreshHeader(const std::shared_ptr<ui::ScrollView>& scroll, std::function<void()> willLoad) {
  auto header = ZADavorOzeHeader::headerWithRefreshingBlock([weak = weak_from_this(), willLoad] {
    if (willLoad) willLoad();
    if (auto self = weak.lock()) self->refresh();
  });
  scroll->setRefreshHeader(header);
  header_ = header;
}

void PagingCore::addRefreshFooter(const std::shared_ptr<ui::ScrollView>& scroll, std::function<void()> willLoad) {
  auto footer = ZADavorOzeFooter::footerWithRefreshingBlock([weak = weak_from_this(), willLoad] {
    if (willLoad) willLoad();
    if (auto self = weak.lock()) self->loadMore();
  });
  scroll->setRefreshFooter(footer);
  footer_ = footer;
}

std::optional<PagingCore::Ticket> PagingCore::begin(bool firstPage) {
  if (gate_ && !gate_()) {
    // Whatever was asked before the gate closed (a logout) must not come back on screen.
    dropUnderway();
    endPulls(false, false);
    return std::nullopt;
  }
  if (firstPage) {
    // A first page overtakes every load before it.
    ++generation_;
    moreOutstanding_ = false;
    firstOutstanding_ = true;
    page_ = rules_.firstPage;
  } else {
    if (moreOutstanding_) return std::nullopt;  // its own pull is still the footer's
    if (firstOutstanding_) {
      // The next page of rows that are about to be replaced: nothing to ask yet.
      if (auto footer = footer_.lock(); footer && footer->isRefreshing()) footer->endRefreshing();
      return std::nullopt;
    }
    moreOutstanding_ = true;
    ++page_;
  }
  return Ticket{page_, generation_};
}

void PagingCore::dropUnderway() {
  ++generation_;
  // A next page that never comes leaves the page number at the rows held.
  if (moreOutstanding_) page_ = std::max(rules_.firstPage, page_ - 1);
  firstOutstanding_ = moreOutstanding_ = false;
}

void PagingCore::forget() {
  dropUnderway();
  page_ = rules_.firstPage;
  endPulls(false, false);
}

void PagingCore::finish(const Ticket& ticket, bool success, std::size_t count, const std::string& message) {
  const bool first = isFirst(ticket);
  (first ? firstOutstanding_ : moreOutstanding_) = false;
  if (!first && (!success || (count == 0 && rules_.emptyPageStepsBack))) page_ = ticket.page - 1;
  if (first && success) {
    if (auto footer = footer_.lock()) footer->stateLabel()->setHidden(true);
  }
  if (applied_) applied_(PageAnswer{ticket.page, first, success, count, message});
  if (!success) CommonHelper::showMessage(message, 3.0);
  const auto size = static_cast<std::size_t>(rules_.pageSize);
  endPulls(success && count < size, success && first && count >= size);
}

void PagingCore::endPulls(bool shortPage, bool fullFirstPage) {
  if (auto header = header_.lock()) header->endRefreshing();
  auto footer = footer_.lock();
  if (!footer) return;
  if (shortPage) {
    footer->endRefreshingWithNoMoreData();
    if (!rules_.noMoreDataLasts) {
      base::MainQueue::shared().post([weak = std::weak_ptr<ui::RefreshFooter>(footer)] {
        if (auto f = weak.lock(); f && f->state() == ui::RefreshState::NoMoreData) f->endRefreshing();
      });
    }
  } else if (footer->state() != ui::RefreshState::NoMoreData || fullFirstPage) {
    footer->endRefreshing();
  }
  // Otherwise no-more-data lasts until a first page comes back full.
}
