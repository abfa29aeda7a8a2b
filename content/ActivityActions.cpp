/*
 * Shared actions for activity cards. openActivityPage and shareActivity both build the activity's
 * page address from activeId. activityForTag turns a button tag back into the row it was set from.
 */
#include "content/ActivityActions.h"

#include "content/TrendsLinks.h"
#include "content/VKTTrendsDetailViewController.h"
#include "core/common/CommonHelper.h"
#include "platform/ui/NavigationController.h"

namespace {
constexpr int kActivityShare = 1;
}

void openActivityPage(const std::shared_ptr<ui::NavigationController>& nav, const ActiveTrendsModel& record,
                      bool atQuestions) {
  // With no navigation controller there is nothing to push onto, so no screen is built.
  if (!nav) return;
  auto detail = std::make_shared<VKTTrendsDetailViewController>();
  // With atQuestions the address gets "#ask" appended; without it the plain page address is used.
  detail->pathUrl = activityPageUrl(record.activeId) + (atQuestions ? "#ask" : "");
  detail->titleString = record.title;
  detail->isActivitIn = true;
  detail->dynamicId = record.activeId;
  nav->pushViewController(detail, true);
}

void shareActivity(const ActiveTrendsModel& record) {
  // The picture is empty when the record has no media or its media list is empty.
  const std::string picture = record.media && !record.media->empty() ? record.media->front() : "";
  CommonHelper::shareWithImage(picture, record.title, record.introduction, activityPageUrl(record.activeId),
                               record.activeId, kActivityShare);
}

const ActiveTrendsModel* activityForTag(const std::vector<std::shared_ptr<ActiveTrendsModel>>& rows, long tag,
                                        long base) {
  // Tag 2005 with base 2000 gives row 5; a result below 0 or at or past the row count gives
  // nullptr.
  const long row = tag - base;
  if (row < 0 || row >= static_cast<long>(rows.size())) return nullptr;
  return rows[static_cast<std::size_t>(row)].get();
}
