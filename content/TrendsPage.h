#pragma once
// What the activity and article pages of the trends tab set up alike: the spinner placed
// between the tab's bars, and a clear table without separators that fills the page.

#include <memory>

#include "core/common/CommonHelper.h"
#include "platform/ui/TableView.h"
#include "platform/ui/View.h"

std::shared_ptr<CommonHelper> trendsPageSpinner(const std::shared_ptr<ui::View>& page);

std::shared_ptr<ui::TableView> trendsPageTable(ui::View& page, const std::shared_ptr<ui::TableViewDataSource>& source,
                                               const std::shared_ptr<ui::TableViewDelegate>& delegate);
