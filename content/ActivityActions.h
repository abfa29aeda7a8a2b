#pragma once
// What a tap on an activity card does, for every list that shows activity cards: its page in
// the trend detail screen, and its share.

#include <memory>

#include "content/ActiveTrendsModel.h"

namespace ui {
class NavigationController;
}

// Pushes the activity's page; `atQuestions` opens it at its question area.
void openActivityPage(const std::shared_ptr<ui::NavigationController>& nav, const ActiveTrendsModel& record,
                      bool atQuestions);
// Shares the activity with its first picture (or none), title and introduction.
void shareActivity(const ActiveTrendsModel& record);
