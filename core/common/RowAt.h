#pragma once
// rowAt: the element a table's row (or section) index names in a screen's rows, or nullptr
// when the index lies outside them. A table may ask for a row its data source no longer
// holds (a count taken before the rows changed), so data-source methods read rows this way.
//
//   const auto* record = rowAt(list->rows(), path.row);
//   if (!record) return cell;  // nothing to show for a row that is gone
//   cell->setModel(**record);

#include <cstddef>

template <class Rows>
auto rowAt(Rows& rows, long index) -> decltype(&rows[0]) {
  if (index < 0 || static_cast<std::size_t>(index) >= rows.size()) return nullptr;
  return &rows[static_cast<std::size_t>(index)];
}
