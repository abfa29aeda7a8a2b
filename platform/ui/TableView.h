#pragma once
// TableView: a scrolling list of sections of rows, asked of its data source and delegate.
// Only the rows in view have cells; cells that leave the view go to a reuse queue by
// identifier, where cellForRowAtIndexPath finds them again with dequeueReusableCell. The
// table loads on reloadData, or by itself the first time it is laid out or asked about its
// rows; it lays out the new rows at once.
//
//   table->setDataSource(screen);   // numberOfRowsInSection, cellForRowAtIndexPath
//   table->setDelegate(screen);     // heights, section headers and footers, selection
//   table->reloadData();
//   table->tapRow({0, 2});          // what a finger does: select, then didSelectRowAtIndexPath
//
// Swipe to delete: a data source that also derives from TableViewEditingDataSource gets
// its rows swiped open (swipeToDeleteRow shows the delete button with the delegate's
// title); the button commits the edit, and the source takes its record out and calls
// deleteRowsAtIndexPaths (or reloadData).

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/ui/ScrollView.h"
#include "platform/ui/TableViewCell.h"

namespace ui {

struct IndexPath {
  long section = 0;
  long row = 0;
  auto operator<=>(const IndexPath&) const = default;
};

class TableView;
class Button;

enum class TableViewCellEditingStyle { None, Delete, Insert };

class TableViewDataSource {
 public:
  virtual ~TableViewDataSource() = default;
  virtual long numberOfSectionsInTableView(TableView&) { return 1; }
  virtual long numberOfRowsInSection(TableView&, long section) = 0;
  virtual std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView&, const IndexPath&) = 0;
};

// The defaults answer with the table's own rowHeight, sectionHeaderHeight and
// sectionFooterHeight and no header or footer view.
class TableViewDelegate : public ScrollViewDelegate {
 public:
  virtual double heightForRowAtIndexPath(TableView&, const IndexPath&);
  virtual double heightForHeaderInSection(TableView&, long section);
  virtual double heightForFooterInSection(TableView&, long section);
  virtual std::shared_ptr<View> viewForHeaderInSection(TableView&, long section) { return nullptr; }
  virtual std::shared_ptr<View> viewForFooterInSection(TableView&, long section) { return nullptr; }
  virtual void willDisplayCell(TableView&, TableViewCell&, const IndexPath&) {}
  virtual void didSelectRowAtIndexPath(TableView&, const IndexPath&) {}
  virtual void didDeselectRowAtIndexPath(TableView&, const IndexPath&) {}
  // Swipe to delete: a row offers its delete button only with the delete style.
  virtual TableViewCellEditingStyle editingStyleForRowAtIndexPath(TableView&, const IndexPath&) {
    return TableViewCellEditingStyle::Delete;
  }
  virtual std::string titleForDeleteConfirmationButtonForRowAtIndexPath(TableView&, const IndexPath&) {
    return "Delete";
  }
};

// The optional half of a data source whose rows can be deleted by a swipe: a table whose
// data source does not derive from it offers no delete button.
class TableViewEditingDataSource {
 public:
  virtual ~TableViewEditingDataSource() = default;
  virtual bool canEditRowAtIndexPath(TableView&, const IndexPath&) { return true; }
  // The delete button was tapped: the source removes the record and the row.
  virtual void commitEditingStyle(TableView&, TableViewCellEditingStyle style, const IndexPath&) = 0;
};

enum class TableViewStyle { Plain, Grouped };
enum class TableViewCellSeparatorStyle { None, SingleLine, SingleLineEtched };
enum class TableViewRowAnimation { Fade, Right, Left, Top, Bottom, None, Middle, Automatic };
enum class TableViewScrollPosition { None, Top, Middle, Bottom };

// How long a row animation (deleting with a fade) takes on the main queue's clock.
inline constexpr double kTableRowAnimationDuration = 0.3;

class TableView : public ScrollView {
 public:
  explicit TableView(Rect frame = {}, TableViewStyle style = TableViewStyle::Plain);
  std::string className() const override { return "TableView"; }

  TableViewStyle style() const { return style_; }
  std::shared_ptr<TableViewDataSource> dataSource() const { return dataSource_.lock(); }
  // The table loads again from the new data source.
  void setDataSource(std::weak_ptr<TableViewDataSource> dataSource) {
    dataSource_ = std::move(dataSource);
    loaded_ = false;
  }
  std::shared_ptr<TableViewDelegate> delegate() const { return tableDelegate_.lock(); }
  // Also the scroll view's delegate.
  void setDelegate(std::weak_ptr<TableViewDelegate> delegate);

  double rowHeight() const { return rowHeight_; }
  void setRowHeight(double height) { rowHeight_ = height; }
  // 0 unless set: a section shows a header only when the delegate gives it a height.
  double sectionHeaderHeight() const { return sectionHeaderHeight_; }
  void setSectionHeaderHeight(double height) { sectionHeaderHeight_ = height; }
  double sectionFooterHeight() const { return sectionFooterHeight_; }
  void setSectionFooterHeight(double height) { sectionFooterHeight_ = height; }
  TableViewCellSeparatorStyle separatorStyle() const { return separatorStyle_; }
  void setSeparatorStyle(TableViewCellSeparatorStyle style) { separatorStyle_ = style; }
  std::optional<Color> separatorColor() const { return separatorColor_; }
  void setSeparatorColor(std::optional<Color> color) { separatorColor_ = color; }
  EdgeInsets separatorInset() const { return separatorInset_; }
  void setSeparatorInset(EdgeInsets inset) { separatorInset_ = inset; }
  bool allowsSelection() const { return allowsSelection_; }
  void setAllowsSelection(bool allows) { allowsSelection_ = allows; }

  // Above the first section and below the last; as high as their own frames.
  const std::shared_ptr<View>& tableHeaderView() const { return tableHeaderView_; }
  void setTableHeaderView(std::shared_ptr<View> view);
  const std::shared_ptr<View>& tableFooterView() const { return tableFooterView_; }
  void setTableFooterView(std::shared_ptr<View> view);
  const std::shared_ptr<View>& backgroundView() const { return backgroundView_; }
  void setBackgroundView(std::shared_ptr<View> view);

  // Cells.
  std::shared_ptr<TableViewCell> dequeueReusableCellWithIdentifier(const std::string& identifier);
  void reloadData();
  // Asks again for the counts, heights, headers, footers and cells of those sections.
  void reloadSections(const std::set<long>& sections, TableViewRowAnimation animation);
  void reloadRowsAtIndexPaths(const std::vector<IndexPath>& paths, TableViewRowAnimation animation);
  // The data source has already dropped these rows; the rows below move up. A fading row
  // stays in the table at alpha 0 until the animation ends. When the source's new counts
  // do not match (rows it did not drop, or paths that never were rows), the whole table is
  // reloaded instead.
  void deleteRowsAtIndexPaths(const std::vector<IndexPath>& paths, TableViewRowAnimation animation);

  long numberOfSections();
  long numberOfRowsInSection(long section);
  // The cell of a row in view, else nullptr.
  std::shared_ptr<TableViewCell> cellForRowAtIndexPath(const IndexPath& path);
  // In row order.
  std::vector<std::shared_ptr<TableViewCell>> visibleCells();
  std::vector<IndexPath> indexPathsForVisibleRows();
  std::optional<IndexPath> indexPathForCell(const TableViewCell& cell);
  // The section header or footer view in view, else nullptr.
  std::shared_ptr<View> headerViewForSection(long section);
  std::shared_ptr<View> footerViewForSection(long section);
  // In content coordinates.
  Rect rectForRowAtIndexPath(const IndexPath& path);
  Rect rectForHeaderInSection(long section);
  Rect rectForFooterInSection(long section);
  void scrollToRowAtIndexPath(const IndexPath& path, TableViewScrollPosition position, bool animated);

  // Selection. These change the cells only; the delegate hears of a finger's tap.
  std::optional<IndexPath> indexPathForSelectedRow() const { return selected_; }
  void selectRowAtIndexPath(const std::optional<IndexPath>& path, bool animated, TableViewScrollPosition position);
  void deselectRowAtIndexPath(const IndexPath& path, bool animated);
  // A finger's tap on the row: the row becomes the selected one and the delegate hears of
  // it (didDeselect for a row selected before, then didSelect). Off when selection is off.
  bool tapRow(const IndexPath& path);

  // Swipe to delete. A finger's swipe to the left on the row: when the data source edits
  // rows, the row may be edited and the delegate gives it the delete style, the row shows
  // its delete button (and any other row's closes). Returns whether the button is shown.
  bool swipeToDeleteRow(const IndexPath& path);
  // The row whose delete button is shown, and that button.
  std::optional<IndexPath> indexPathForRowShowingDeleteButton() const;
  std::shared_ptr<Button> deleteConfirmationButton() const { return deleteButton_; }
  // Closes the delete button without committing (a tap elsewhere, a scroll, a reload).
  void hideDeleteConfirmation();

  void setFrame(Rect frame) override;
  void layoutSubviews() override;

 protected:
  void contentOffsetDidChange() override;

 private:
  struct Section {
    long rows = 0;
    double top = 0;  // of the header
    double headerHeight = 0, footerHeight = 0;
    std::vector<double> rowTops, rowHeights;
    std::shared_ptr<View> header, footer;  // asked for when first in view
    bool headerAsked = false, footerAsked = false;
    // Where the rows end and the footer begins.
    double footerTop() const { return rowTops.empty() ? top + headerHeight : rowTops.back() + rowHeights.back(); }
  };

  void ensureLoaded();
  // Counts and heights of every section (the views of those in `fresh` are asked again).
  void computeGeometry(const std::set<long>* fresh);
  void layoutVisible();
  // New geometry with the section views kept, then the rows in view laid out.
  void relayout();
  void recycle(const IndexPath& path);
  bool validSection(long section) const;
  bool validPath(const IndexPath& path) const;
  void placeSectionViews(long section, double visibleTop, double visibleBottom);
  void commitDeleteFromButton();
  void fadeOut(const std::shared_ptr<TableViewCell>& cell, TableViewRowAnimation animation);

  TableViewStyle style_;
  std::weak_ptr<TableViewDataSource> dataSource_;
  std::weak_ptr<TableViewDelegate> tableDelegate_;
  double rowHeight_ = 44, sectionHeaderHeight_ = 0, sectionFooterHeight_ = 0;
  TableViewCellSeparatorStyle separatorStyle_ = TableViewCellSeparatorStyle::SingleLine;
  std::optional<Color> separatorColor_;
  EdgeInsets separatorInset_{0, 15, 0, 0};
  bool allowsSelection_ = true;
  std::shared_ptr<View> tableHeaderView_, tableFooterView_, backgroundView_;

  bool loaded_ = false;
  bool laying_ = false;
  std::vector<Section> sections_;
  std::map<IndexPath, std::shared_ptr<TableViewCell>> visible_;
  std::map<std::string, std::vector<std::shared_ptr<TableViewCell>>> reuse_;
  std::optional<IndexPath> selected_;
  std::weak_ptr<TableViewCell> deleteCell_;
  std::shared_ptr<Button> deleteButton_;
};

}  // namespace ui
