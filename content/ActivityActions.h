#pragma once
// What a tap on an activity card does, for every list that shows activity cards: its page in
// the trend detail screen, and its share.

#include <memory>
#include <vector>

#include "content/ActiveTrendsModel.h"
#include "platform/ui/Button.h"

namespace ui {
class NavigationController;
}

// Pushes the activity's page; `atQuestions` opens it at its question area.
void openActivityPage(const std::shared_ptr<ui::NavigationController>& nav, const ActiveTrendsModel& record,
                      bool atQuestions);
// Shares the activity with its first picture (or none), title and introduction.
void shareActivity(const ActiveTrendsModel& record);

// A card button's tag is its row plus a base of its kind.
inline constexpr long kActivityShareTag = 1000;
inline constexpr long kActivityQuestionTag = 2000;

// The row a card button's tag stands for; nullptr when it is outside the list.
const ActiveTrendsModel* activityForTag(const std::vector<std::shared_ptr<ActiveTrendsModel>>& rows, long tag,
                                        long base);

// Tags a card button with its row and gives it the screen's one action, however often the
// cell is reused.
template <class Screen>
void wireActivityButton(ui::Button& button, long tag, const std::shared_ptr<Screen>& screen,
                        void (Screen::*action)(ui::Button&)) {
  button.setTag(tag);
  button.removeTarget(screen.get());
  button.addTarget(screen, action, ui::kTouchUpInside);
}
