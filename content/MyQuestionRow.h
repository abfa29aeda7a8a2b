#pragma once
// One row of the shopper's questions: the content of a plain cell, built again from its
// record each time the row shows. An answered question shows the store and its reply, an
// open one the shopper and the question.

#include <memory>

#include "content/MyQuestionModel.h"
#include "platform/ui/TableViewCell.h"

inline constexpr double kMyQuestionRowHeight = 114;

void fillMyQuestionRow(ui::TableViewCell& cell, const MyQuestionModel& record);
