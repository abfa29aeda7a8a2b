/*
 * Lays out table rows from the data source and delegate, keeping views only for what the visible
 * area shows. computeGeometry asks for section and row counts and heights and stores each
 * section's tops and heights. layoutVisible then recycles cells that left the view, asks for cells
 * newly in view and places section headers and footers. Recycled cells go to per-identifier lists
 * that dequeueReusableCellWithIdentifier pops. Queries call ensureLoaded first, so the first
 * question triggers reloadData, and laying_ stops reentry while a layout runs.
 */
#include "platform/ui/TableView.h"

#include <algorithm>
#include <map>

#include "platform/base/Log.h"
#include "platform/ui/Button.h"

namespace ui {

// These defaults return the table's uniform heights, so a delegate that overrides none of them
// lays out like having no delegate.
double TableViewDelegate::heightForRowAtIndexPath(TableView& table, const IndexPath&) { return table.rowHeight(); }

double TableViewDelegate::heightForHeaderInSection(TableView& table, long) { return table.sectionHeaderHeight(); }

double TableViewDelegate::heightForFooterInSection(TableView& table, long) { return table.sectionFooterHeight(); }

TableView::TableView(Rect frame, TableViewStyle style) : ScrollView(frame), style_(style) {
  // Vertical bounce stays on even when the content is shorter than the view.
  setAlwaysBounceVertical(true);
  setBackgroundColor(Color::white());
}

void TableView::setDelegate(std::weak_ptr<TableViewDelegate> delegate) {
  tableDelegate_ = delegate;
  // The same object serves as the scroll delegate. Clearing loaded_ makes the next query or layout
  // rebuild the geometry.
  ScrollView::setDelegate(std::weak_ptr<ScrollViewDelegate>(delegate.lock()));
  loaded_ = false;  // heights and section views come from the delegate
}

void TableView::setTableHeaderView(std::shared_ptr<View> view) {
  if (tableHeaderView_) tableHeaderView_->removeFromSuperview();
  tableHeaderView_ = std::move(view);
  if (tableHeaderView_) addSubview(tableHeaderView_);
  // When loaded, relayout shifts every row by the new header height without asking again for
  // section views.
  if (loaded_) relayout();
}

void TableView::setTableFooterView(std::shared_ptr<View> view) {
  if (tableFooterView_) tableFooterView_->removeFromSuperview();
  tableFooterView_ = std::move(view);
  if (tableFooterView_) addSubview(tableFooterView_);
  if (loaded_) relayout();
}

void TableView::setBackgroundView(std::shared_ptr<View> view) {
  if (backgroundView_) backgroundView_->removeFromSuperview();
  backgroundView_ = std::move(view);
  if (backgroundView_) {
    backgroundView_->setFrame(bounds());
    // The background sits at index 0, so cells are inserted at 1 above it. It is resized to the
    // bounds on every layout.
    insertSubview(backgroundView_, 0);
  }
}

// The most recently recycled cell comes back first, after prepareForReuse. Gives nullptr when none
// waits, and the data source must then make a cell.
std::shared_ptr<TableViewCell> TableView::dequeueReusableCellWithIdentifier(const std::string& identifier) {
  auto it = reuse_.find(identifier);
  if (it == reuse_.end() || it->second.empty()) return nullptr;
  auto cell = it->second.back();
  it->second.pop_back();
  cell->prepareForReuse();
  return cell;
}

void TableView::ensureLoaded() {
  // Skipped while laying_, so a query from inside a layout callback does not reload mid-layout.
  if (!loaded_ && !laying_) reloadData();
}

bool TableView::validSection(long section) const {
  return section >= 0 && section < static_cast<long>(sections_.size());
}

bool TableView::validPath(const IndexPath& path) const {
  return validSection(path.section) && path.row >= 0 &&
         path.row < sections_[static_cast<std::size_t>(path.section)].rows;
}

// Acts only on visible cells. It closes the delete button if it was on this cell and clears
// selection and highlight for the next user. A cell with an empty identifier is dropped rather
// than queued.
void TableView::recycle(const IndexPath& path) {
  auto it = visible_.find(path);
  if (it == visible_.end()) return;
  auto cell = it->second;
  visible_.erase(it);
  if (deleteCell_.lock() == cell) hideDeleteConfirmation();
  cell->removeFromSuperview();
  cell->setSelected(false);
  cell->setHighlighted(false);
  if (!cell->reuseIdentifier().empty()) reuse_[cell->reuseIdentifier()].push_back(cell);
}

// fresh names the sections whose header and footer views must be asked for again; nullptr means
// all of them. Sections outside fresh keep their views and asked flags from the previous geometry.
void TableView::computeGeometry(const std::set<long>* fresh) {
  auto ds = dataSource();
  auto dl = delegate();
  auto old = std::move(sections_);
  sections_.clear();
  // With no data source the count is 0, so ds is never used in the loop. Negative section and row
  // counts count as zero.
  const long count = ds ? std::max(0L, ds->numberOfSectionsInTableView(*this)) : 0;
  // y runs down the content: table header height, then each section's header, rows and footer.
  // Example: header view 44, one section with header 28, rows 44 and 60, footer 0; rows start at
  // 72 and 116 and content ends at 176.
  double y = tableHeaderView_ ? tableHeaderView_->frame().height() : 0;
  for (long s = 0; s < count; ++s) {
    Section sec;
    const bool keepViews = fresh && !fresh->count(s) && s < static_cast<long>(old.size());
    if (keepViews) {
      auto& prior = old[static_cast<std::size_t>(s)];
      sec.header = std::move(prior.header);
      sec.footer = std::move(prior.footer);
      sec.headerAsked = prior.headerAsked;
      sec.footerAsked = prior.footerAsked;
    }
    sec.rows = std::max(0L, ds->numberOfRowsInSection(*this, s));
    sec.top = y;
    sec.headerHeight = dl ? dl->heightForHeaderInSection(*this, s) : sectionHeaderHeight_;
    y += sec.headerHeight;
    for (long r = 0; r < sec.rows; ++r) {
      const double h = dl ? dl->heightForRowAtIndexPath(*this, {s, r}) : rowHeight_;
      sec.rowTops.push_back(y);
      sec.rowHeights.push_back(h);
      y += h;
    }
    sec.footerHeight = dl ? dl->heightForFooterInSection(*this, s) : sectionFooterHeight_;
    y += sec.footerHeight;
    sections_.push_back(std::move(sec));
  }
  // Views of sections asked again (or gone) leave the table.
  for (auto& prior : old) {
    // Views moved into the new sections left empty pointers behind, so kept views are skipped
    // here.
    if (prior.header) prior.header->removeFromSuperview();
    if (prior.footer) prior.footer->removeFromSuperview();
  }
  if (tableHeaderView_) {
    tableHeaderView_->setFrame(Rect(0, 0, frame().width(), tableHeaderView_->frame().height()));
  }
  if (tableFooterView_) {
    // The table footer follows the last section and adds its height to the content.
    tableFooterView_->setFrame(Rect(0, y, frame().width(), tableFooterView_->frame().height()));
    y += tableFooterView_->frame().height();
  }
  // The content is as wide as the table itself.
  setContentSize({frame().width(), y});
}

void TableView::reloadData() {
  // Every visible cell is recycled and the selection cleared, and every section's views are asked
  // for again.
  if (laying_) return;
  loaded_ = true;
  hideDeleteConfirmation();
  // Iterates a copy, since recycle erases from visible_.
  auto paths = visible_;
  for (auto& [path, cell] : paths) recycle(path);
  selected_.reset();
  computeGeometry(nullptr);
  layoutVisible();
}

// Only cells and section views of the named sections are asked for again. Other sections keep
// their cells, which get the new frames, and a selection inside a reloaded section is cleared.
void TableView::reloadSections(const std::set<long>& sections, TableViewRowAnimation) {
  if (!loaded_) return reloadData();
  auto paths = visible_;
  for (auto& [path, cell] : paths) {
    if (sections.count(path.section)) recycle(path);
  }
  if (selected_ && sections.count(selected_->section)) selected_.reset();
  computeGeometry(&sections);
  layoutVisible();
}

// Recycling the given rows makes layoutVisible ask the data source for them again; rows not
// visible are ignored. All heights are recomputed, but section views are kept.
void TableView::reloadRowsAtIndexPaths(const std::vector<IndexPath>& paths, TableViewRowAnimation) {
  if (!loaded_) return reloadData();
  for (const auto& path : paths) recycle(path);
  relayout();
}

void TableView::relayout() {
  // An empty fresh set keeps every section view while heights and positions are recomputed.
  const std::set<long> none;
  computeGeometry(&none);
  layoutVisible();
}

// A header shows while any part of its section, from header through footer, overlaps the visible
// band. Its view is asked from the delegate once and cached, even when that is nullptr.
void TableView::placeSectionViews(long s, double visibleTop, double visibleBottom) {
  auto& sec = sections_[static_cast<std::size_t>(s)];
  auto dl = delegate();
  const double width = frame().width();
  const double rowsEnd = sec.footerTop();
  const double end = rowsEnd + sec.footerHeight;

  if (sec.headerHeight > 0 && sec.top < visibleBottom && end > visibleTop) {
    if (!sec.headerAsked) {
      sec.header = dl ? dl->viewForHeaderInSection(*this, s) : nullptr;
      sec.headerAsked = true;
    }
    if (sec.header) {
      double y = sec.top;
      // A plain table's header stays at the top of the view while its section scrolls under it.
      if (style_ == TableViewStyle::Plain) {
        // Example: section top 100, header 30, rows end 400, offset 250, inset 0 gives y =
        // max(100, 250) = 250, then min(250, 370) = 250, at the top of the view. At offset 380, y
        // becomes 370 and the header is pushed up as its rows end.
        y = std::max(y, contentOffset().y + contentInset().top);
        y = std::min(y, rowsEnd - sec.headerHeight);
        // Keeps the header from rising above its own section when the rows are shorter than the
        // header.
        y = std::max(y, sec.top);
      }
      sec.header->setFrame(Rect(0, y, width, sec.headerHeight));
      if (sec.header->superview().get() != this) addSubview(sec.header);
    }
  } else if (sec.header) {
    sec.header->removeFromSuperview();
  }

  // A footer shows only while its own band overlaps the view, and it does not stick like a header.
  if (sec.footerHeight > 0 && rowsEnd < visibleBottom && end > visibleTop) {
    if (!sec.footerAsked) {
      sec.footer = dl ? dl->viewForFooterInSection(*this, s) : nullptr;
      sec.footerAsked = true;
    }
    if (sec.footer) {
      sec.footer->setFrame(Rect(0, rowsEnd, width, sec.footerHeight));
      if (sec.footer->superview().get() != this) addSubview(sec.footer);
    }
  } else if (sec.footer) {
    sec.footer->removeFromSuperview();
  }
}

void TableView::layoutVisible() {
  // laying_ blocks reentry, because frame changes and callbacks made here can come back into
  // layoutVisible. keep holds the table alive while the data source and delegate run.
  if (laying_ || !loaded_) return;
  laying_ = true;
  auto keep = weak_from_this().lock();
  const double top = contentOffset().y;
  // The visible band runs from the offset down by the frame height, with insets not taken off.
  const double bottom = top + frame().height();
  const double width = frame().width();
  std::vector<IndexPath> wanted;
  for (long s = 0; s < static_cast<long>(sections_.size()); ++s) {
    const auto& sec = sections_[static_cast<std::size_t>(s)];
    for (long r = 0; r < sec.rows; ++r) {
      const double y = sec.rowTops[static_cast<std::size_t>(r)];
      const double h = sec.rowHeights[static_cast<std::size_t>(r)];
      // A zero-height row has no extent, so it counts when its top lies in the band. Any other row
      // must overlap the band strictly.
      const bool inView = y < bottom && (h > 0 ? y + h > top : y >= top);
      // wanted is filled in section-then-row order, which binary_search below takes as sorted.
      if (inView) wanted.push_back({s, r});
    }
  }
  auto shown = visible_;
  for (auto& [path, cell] : shown) {
    if (!std::binary_search(wanted.begin(), wanted.end(), path)) recycle(path);
  }
  auto ds = dataSource();
  auto dl = delegate();
  for (const auto& path : wanted) {
    const auto& sec = sections_[static_cast<std::size_t>(path.section)];
    const Rect frame(0, sec.rowTops[static_cast<std::size_t>(path.row)], width,
                     sec.rowHeights[static_cast<std::size_t>(path.row)]);
    if (auto it = visible_.find(path); it != visible_.end()) {
      // Cells already shown only get their new frame; the data source is not asked again.
      it->second->setFrame(frame);
      continue;
    }
    auto cell = ds ? ds->cellForRowAtIndexPath(*this, path) : nullptr;
    // A null cell leaves the row empty until a later layout asks again.
    if (!cell) continue;
    cell->setFrame(frame);
    cell->setSelected(selected_ == path);
    // Cells go in at the bottom, just above any background view, so section views added later with
    // addSubview stay over them.
    insertSubview(cell, backgroundView_ ? 1 : 0);
    visible_[path] = cell;
    if (dl) dl->willDisplayCell(*this, *cell, path);
  }
  for (long s = 0; s < static_cast<long>(sections_.size()); ++s) placeSectionViews(s, top, bottom);
  if (backgroundView_) backgroundView_->setFrame(bounds());
  laying_ = false;
}

long TableView::numberOfSections() {
  ensureLoaded();
  return static_cast<long>(sections_.size());
}

long TableView::numberOfRowsInSection(long section) {
  ensureLoaded();
  if (!validSection(section)) return 0;
  return sections_[static_cast<std::size_t>(section)].rows;
}

std::shared_ptr<TableViewCell> TableView::cellForRowAtIndexPath(const IndexPath& path) {
  // Only visible rows have cells, so an off-screen row gives nullptr even when it is valid.
  ensureLoaded();
  auto it = visible_.find(path);
  return it == visible_.end() ? nullptr : it->second;
}

std::vector<std::shared_ptr<TableViewCell>> TableView::visibleCells() {
  ensureLoaded();
  std::vector<std::shared_ptr<TableViewCell>> out;
  for (auto& [path, cell] : visible_) out.push_back(cell);
  return out;
}

std::vector<IndexPath> TableView::indexPathsForVisibleRows() {
  ensureLoaded();
  std::vector<IndexPath> out;
  for (auto& [path, cell] : visible_) out.push_back(path);
  return out;
}

std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell& cell) {
  // No ensureLoaded here: a cell can only be found once it is shown.
  for (auto& [path, c] : visible_) {
    if (c.get() == &cell) return path;
  }
  return std::nullopt;
}

std::shared_ptr<View> TableView::headerViewForSection(long section) {
  ensureLoaded();
  if (!validSection(section)) return nullptr;
  auto& header = sections_[static_cast<std::size_t>(section)].header;
  // Gives the header only while it is on the table, so a cached header that scrolled away yields
  // nullptr.
  return header && header->superview().get() == this ? header : nullptr;
}

std::shared_ptr<View> TableView::footerViewForSection(long section) {
  ensureLoaded();
  if (!validSection(section)) return nullptr;
  auto& footer = sections_[static_cast<std::size_t>(section)].footer;
  return footer && footer->superview().get() == this ? footer : nullptr;
}

Rect TableView::rectForRowAtIndexPath(const IndexPath& path) {
  ensureLoaded();
  if (!validPath(path)) return {};
  const auto& sec = sections_[static_cast<std::size_t>(path.section)];
  return Rect(0, sec.rowTops[static_cast<std::size_t>(path.row)], frame().width(),
              sec.rowHeights[static_cast<std::size_t>(path.row)]);
}

Rect TableView::rectForHeaderInSection(long section) {
  ensureLoaded();
  if (!validSection(section)) return {};
  const auto& sec = sections_[static_cast<std::size_t>(section)];
  return Rect(0, sec.top, frame().width(), sec.headerHeight);
}

Rect TableView::rectForFooterInSection(long section) {
  ensureLoaded();
  if (!validSection(section)) return {};
  const auto& sec = sections_[static_cast<std::size_t>(section)];
  return Rect(0, sec.footerTop(), frame().width(), sec.footerHeight);
}

void TableView::scrollToRowAtIndexPath(const IndexPath& path, TableViewScrollPosition position, bool animated) {
  ensureLoaded();
  if (!validPath(path)) return;
  const Rect row = rectForRowAtIndexPath(path);
  const EdgeInsets inset = contentInset();
  const double height = frame().height();
  const double viewTop = contentOffset().y + inset.top;
  const double viewBottom = contentOffset().y + height - inset.bottom;
  double y = contentOffset().y;
  // None scrolls only as far as needed: a row above the visible area goes to the top, one below
  // goes to the bottom, and one already fully shown stays put.
  if (position == TableViewScrollPosition::None) {
    if (row.y() < viewTop) {
      position = TableViewScrollPosition::Top;
    } else if (row.maxY() > viewBottom) {
      position = TableViewScrollPosition::Bottom;
    }
  }
  switch (position) {
    case TableViewScrollPosition::Top: y = row.y() - inset.top; break;
    case TableViewScrollPosition::Middle: y = row.y() + row.height() / 2 - height / 2; break;
    // Example: height 600, insets 0, row from 700 to 744 gives y = 744 - 600 = 144.
    case TableViewScrollPosition::Bottom: y = row.maxY() - height + inset.bottom; break;
    case TableViewScrollPosition::None: break;
  }
  // Clamped so the target is an offset at which the content rests.
  y = std::clamp(y, minimumContentOffset().y, maximumContentOffset().y);
  ScrollView::setContentOffset(Point{contentOffset().x, y}, animated);
}

void TableView::selectRowAtIndexPath(const std::optional<IndexPath>& path, bool animated,
                                     TableViewScrollPosition position) {
  ensureLoaded();
  // Any prior selection is cleared first, so a null or invalid path just deselects. No delegate is
  // told either way.
  if (selected_) deselectRowAtIndexPath(*selected_, animated);
  if (!path || !validPath(*path)) return;
  selected_ = path;
  if (auto cell = cellForRowAtIndexPath(*path)) cell->setSelected(true, animated);
  if (position != TableViewScrollPosition::None) scrollToRowAtIndexPath(*path, position, animated);
}

void TableView::deselectRowAtIndexPath(const IndexPath& path, bool animated) {
  // Only the selected row can be deselected; other paths are ignored.
  if (selected_ != path) return;
  selected_.reset();
  if (auto it = visible_.find(path); it != visible_.end()) it->second->setSelected(false, animated);
}

bool TableView::tapRow(const IndexPath& path) {
  ensureLoaded();
  // A tap while a delete button is open only closes it.
  if (deleteButton_) {
    hideDeleteConfirmation();
    return false;
  }
  if (!allowsSelection_ || !validPath(path)) return false;
  auto keep = weak_from_this().lock();
  auto dl = delegate();
  if (auto cell = cellForRowAtIndexPath(path)) {
    // Highlight goes on and off at once, standing in for a finger's press.
    cell->setHighlighted(true);
    cell->setHighlighted(false);
  }
  // The delegate hears didDeselect for the prior row before didSelect. Tapping the selected row
  // selects it and tells the delegate again, without a deselect.
  if (selected_ && *selected_ != path) {
    const IndexPath prior = *selected_;
    deselectRowAtIndexPath(prior, false);
    if (dl) dl->didDeselectRowAtIndexPath(*this, prior);
  }
  selected_ = path;
  if (auto cell = cellForRowAtIndexPath(path)) cell->setSelected(true);
  if (dl) dl->didSelectRowAtIndexPath(*this, path);
  return true;
}

void TableView::setFrame(Rect frame) {
  // Only a size change relays out: header widths follow at their current y, the content width
  // follows, and layoutVisible refits rows. Row heights are not asked again.
  const bool resized = frame.size != this->frame().size;
  ScrollView::setFrame(frame);
  if (resized && loaded_) {
    for (auto& sec : sections_) {
      if (sec.header) sec.header->setFrame(Rect(0, sec.header->frame().y(), frame.width(), sec.headerHeight));
    }
    setContentSize({frame.width(), contentSize().height});
    layoutVisible();
  }
}

void TableView::layoutSubviews() {
  ensureLoaded();
  layoutVisible();
}

void TableView::contentOffsetDidChange() {
  // A drag that scrolls closes an open delete button. Every offset change lays out the rows newly
  // in view.
  if (isDragging()) hideDeleteConfirmation();
  layoutVisible();
}

void TableView::deleteRowsAtIndexPaths(const std::vector<IndexPath>& paths, TableViewRowAnimation animation) {
  // Before loading, a reload covers everything. Invalid paths are not deleted but make the check
  // at the end fail.
  if (!loaded_) return reloadData();
  auto keep = weak_from_this().lock();
  std::map<long, std::set<long>> gone;  // rows by section, as they were
  bool valid = true;
  for (const auto& path : paths) {
    if (validPath(path)) {
      gone[path.section].insert(path.row);
    } else {
      valid = false;
    }
  }
  // expected is each section's row count minus its deletions, taken before relayout asks the data
  // source anew.
  std::vector<long> expected;
  for (long s = 0; s < static_cast<long>(sections_.size()); ++s) {
    expected.push_back(sections_[static_cast<std::size_t>(s)].rows - static_cast<long>(gone[s].size()));
  }
  // Rows below a deleted one move up by the number deleted above them.
  auto moved = [&gone](const IndexPath& p) -> std::optional<IndexPath> {
    auto it = gone.find(p.section);
    if (it == gone.end()) return p;
    if (it->second.count(p.row)) return std::nullopt;
    const auto above = std::distance(it->second.begin(), it->second.lower_bound(p.row));
    return IndexPath{p.section, p.row - static_cast<long>(above)};
  };
  std::map<IndexPath, std::shared_ptr<TableViewCell>> kept;
  // Survivors are rekeyed to their new paths. Deleted cells fade out instead of being recycled at
  // once.
  for (auto& [path, cell] : visible_) {
    if (auto to = moved(path)) {
      kept[*to] = cell;
    } else {
      if (deleteCell_.lock() == cell) hideDeleteConfirmation();
      fadeOut(cell, animation);
    }
  }
  visible_ = std::move(kept);
  // A deleted selected row leaves no selection.
  if (selected_) selected_ = moved(*selected_);
  relayout();
  std::vector<long> now;
  for (const auto& sec : sections_) now.push_back(sec.rows);
  // A change in section count also fails, since vectors of different length differ.
  if (!valid || now != expected) {
    base::log("Table: rows deleted do not match the data source's counts; reloading the table");
    reloadData();
  }
}

void TableView::fadeOut(const std::shared_ptr<TableViewCell>& cell, TableViewRowAnimation animation) {
  std::weak_ptr<View> weakTable = weak_from_this();
  // settle removes the cell, resets alpha, selection and highlight, and queues it for reuse only
  // if the table still lives.
  auto settle = [weakTable, cell](bool) {
    cell->removeFromSuperview();
    cell->setAlpha(1);
    cell->setSelected(false);
    cell->setHighlighted(false);
    auto table = std::static_pointer_cast<TableView>(weakTable.lock());
    if (table && !cell->reuseIdentifier().empty()) table->reuse_[cell->reuseIdentifier()].push_back(cell);
  };
  // With no animation the cell settles at once.
  if (animation == TableViewRowAnimation::None) return settle(true);
  View::animateWithDuration(kTableRowAnimationDuration, [&cell] { cell->setAlpha(0); }, settle);
}

bool TableView::swipeToDeleteRow(const IndexPath& path) {
  ensureLoaded();
  auto keep = weak_from_this().lock();
  auto editing = std::dynamic_pointer_cast<TableViewEditingDataSource>(dataSource());
  auto cell = cellForRowAtIndexPath(path);
  // Needs an editing data source that allows the row and a visible cell. When there is a delegate,
  // its style must also be Delete.
  if (!editing || !cell || !editing->canEditRowAtIndexPath(*this, path)) return false;
  auto dl = delegate();
  if (dl && dl->editingStyleForRowAtIndexPath(*this, path) != TableViewCellEditingStyle::Delete) return false;
  hideDeleteConfirmation();
  const std::string title = dl ? dl->titleForDeleteConfirmationButtonForRowAtIndexPath(*this, path) : "Delete";
  constexpr double kButtonWidth = 74;
  // The button is 74 wide at the cell's right edge and spans its height.
  auto button = std::make_shared<Button>(
      Rect(cell->frame().width() - kButtonWidth, 0, kButtonWidth, cell->frame().height()));
  button->setTitle(title, kStateNormal);
  button->setTitleColor(Color::white(), kStateNormal);
  button->setBackgroundColor(Color::rgb(255, 59, 48));
  std::weak_ptr<View> weak = weak_from_this();
  // The action holds the table weakly, so the button on the cell does not keep the table alive.
  button->addAction(kTouchUpInside, [weak](Control&) {
    if (auto table = std::static_pointer_cast<TableView>(weak.lock())) table->commitDeleteFromButton();
  });
  cell->addSubview(button);
  deleteCell_ = cell;
  deleteButton_ = button;
  return true;
}

std::optional<IndexPath> TableView::indexPathForRowShowingDeleteButton() const {
  auto cell = deleteCell_.lock();
  // Found by identity among visible cells, so this is nullopt once that cell has scrolled off.
  if (!cell || !deleteButton_) return std::nullopt;
  for (auto& [path, c] : visible_) {
    if (c == cell) return path;
  }
  return std::nullopt;
}

void TableView::hideDeleteConfirmation() {
  if (deleteButton_) deleteButton_->removeFromSuperview();
  deleteButton_.reset();
  deleteCell_.reset();
}

void TableView::commitDeleteFromButton() {
  auto keep = weak_from_this().lock();
  // The path is read before hiding, because hiding clears deleteCell_.
  const auto path = indexPathForRowShowingDeleteButton();
  hideDeleteConfirmation();
  auto editing = std::dynamic_pointer_cast<TableViewEditingDataSource>(dataSource());
  if (path && editing) editing->commitEditingStyle(*this, TableViewCellEditingStyle::Delete, *path);
}

}  // namespace ui
