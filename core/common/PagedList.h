#pragma once
// PagedList: the one paging rule of the app's lists. It asks for pages through the list's
// own request, keeps the rows and drives the table's pull-down header and load-more footer:
//  - a pull-down (or refresh()) asks for the first page, whose answer replaces the rows;
//  - a pull-up (or loadMore()) asks for the next page, whose answer is appended;
//  - an empty later page or a failed one steps the page back, so the same page is asked again;
//  - each answer is applied with the page it asked for; the answer of a load overtaken by a
//    newer first-page load, or asked before the load gate closed (a logout), is dropped
//    unapplied; one load of a next page at a time;
//  - a page shorter than the page size puts the footer into its no-more-data state, which
//    either lasts until a first page comes back full or ends on the next turn of the queue;
//  - a failure keeps the rows and shows its message as a toast of 3.0 s.
//
//   using Row = std::shared_ptr<GoldDollarModel>;
//   list_ = std::make_shared<PagedList<Row>>([](int page, int limit, PagedList<Row>::Done done) {
//     GoldDollarHandler::shared().getGoldDollarListWithPage(page, limit, [done](auto* list, bool ok, auto& m) {
//       done(request::recordsOf<GoldDollarModel>(list), ok, m);
//     });
//   });
//   list_->setApplied([weak](const PageAnswer& answer) { ...reload the table from rows()... });
//   list_->addRefreshHeader(tableView);
//   list_->addRefreshFooter(tableView);
//   list_->refresh();
//
// Main thread only. A load's answer holds the list until it has been applied, so a screen's
// callbacks should hold the screen weakly.

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ui {
class ScrollView;
class RefreshHeader;
class RefreshFooter;
}  // namespace ui

// What one applied answer brought.
struct PageAnswer {
  int page = 0;            // the page it asked for
  bool firstPage = false;  // it replaced the rows
  bool success = false;
  std::size_t count = 0;  // rows it brought
  std::string message;
};

// The part of the paging rule that does not depend on the rows' type.
class PagingCore : public std::enable_shared_from_this<PagingCore> {
 public:
  struct Rules {
    int firstPage = 1;
    int pageSize = 10;
    // true: no-more-data lasts until a first page comes back full; false: it ends on the
    // next turn of the main queue, so a later pull-up asks again.
    bool noMoreDataLasts = true;
    // false: an empty later page keeps its number (a local store read page by page).
    bool emptyPageStepsBack = true;
  };

  explicit PagingCore(Rules rules) : rules_(rules), page_(rules.firstPage) {}
  virtual ~PagingCore() = default;
  PagingCore(const PagingCore&) = delete;
  PagingCore& operator=(const PagingCore&) = delete;

  const Rules& rules() const { return rules_; }
  // The page asked for last.
  int page() const { return page_; }

  // Installs the pull-down header (asks for the first page) and the load-more footer (asks
  // for the next page) on the scroll view; `willLoad` runs first on each pull.
  void addRefreshHeader(const std::shared_ptr<ui::ScrollView>& scroll, std::function<void()> willLoad = nullptr);
  void addRefreshFooter(const std::shared_ptr<ui::ScrollView>& scroll, std::function<void()> willLoad = nullptr);
  std::shared_ptr<ui::RefreshHeader> header() const { return header_.lock(); }
  std::shared_ptr<ui::RefreshFooter> footer() const { return footer_.lock(); }

  // Asked before every load; answering false loads nothing, drops the answers of the loads
  // under way and ends the pulls (the screen shows why itself, as a logged-out list does).
  void setLoadGate(std::function<bool()> gate) { gate_ = std::move(gate); }
  // Runs after each applied answer, before the pulls end: the screen reloads its table.
  void setApplied(std::function<void(const PageAnswer&)> applied) { applied_ = std::move(applied); }

  virtual void refresh() = 0;
  virtual void loadMore() = 0;

 protected:
  struct Ticket {
    int page = 0;
    unsigned long generation = 0;
  };
  // The ticket of a new load, or nullopt when the gate refuses or, for a next page, a load
  // is already under way.
  std::optional<Ticket> begin(bool firstPage);
  // Drops the answers of every load under way and goes back to the first page.
  void forget();
  // Whether no newer first-page load has started since the ticket's.
  bool isCurrent(const Ticket& ticket) const { return ticket.generation == generation_; }
  bool isFirst(const Ticket& ticket) const { return ticket.page == rules_.firstPage; }
  // Steps the page back where the answer says so, tells the screen, toasts a failure and
  // ends the pulls.
  void finish(const Ticket& ticket, bool success, std::size_t count, const std::string& message);

 private:
  // Drops the answers of every load under way; the rows and their page stay.
  void dropUnderway();
  void endPulls(bool shortPage, bool fullFirstPage);

  Rules rules_;
  int page_;
  unsigned long generation_ = 0;  // grows with every first-page load
  // Loads of the current generation not yet answered.
  bool firstOutstanding_ = false;
  bool moreOutstanding_ = false;
  std::function<bool()> gate_;
  std::function<void(const PageAnswer&)> applied_;
  std::weak_ptr<ui::RefreshHeader> header_;
  std::weak_ptr<ui::RefreshFooter> footer_;
};

template <class Row>
class PagedList : public PagingCore {
 public:
  using Rows = std::vector<Row>;
  // The answer of one page: its rows in order, success and the message.
  using Done = std::function<void(Rows rows, bool success, const std::string& message)>;
  // Asks for one page; must call `done` exactly once, now or later, on the main thread.
  using Fetch = std::function<void(int page, int limit, Done done)>;

  explicit PagedList(Fetch fetch, Rules rules = {}) : PagingCore(rules), fetch_(std::move(fetch)) {}

  const Rows& rows() const { return rows_; }
  // For a screen that changes a row in place (a delete answered by the server).
  Rows& mutableRows() { return rows_; }

  void refresh() override { load(true); }
  void loadMore() override { load(false); }
  // Empties the list (a logout): back to the first page, answers of loads under way dropped.
  void clear() {
    forget();
    rows_.clear();
  }

 private:
  void load(bool firstPage) {
    const auto ticket = begin(firstPage);
    if (!ticket) return;
    auto self = std::static_pointer_cast<PagedList>(shared_from_this());
    fetch_(ticket->page, rules().pageSize,
           [self, t = *ticket](Rows rows, bool success, const std::string& message) {
             if (!self->isCurrent(t)) return;  // overtaken by a newer first page
             const std::size_t count = rows.size();
             if (success) {
               if (self->isFirst(t)) self->rows_.clear();
               for (auto& row : rows) self->rows_.push_back(std::move(row));
             }
             self->finish(t, success, count, message);
           });
  }

  Fetch fetch_;
  Rows rows_;
};
