// Dates and relative times. The device's time zone is read from the host (TZ, else
// /etc/localtime) at every call, so a zone change applies at once; "now" is the main
// queue's clock.

#include <unicode/gregocal.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "core/common/CommonHelper.h"

namespace {

// The caller owns the new zone; the unique_ptr frees it unless release() hands it on.
std::unique_ptr<icu::TimeZone> deviceTimeZone() {
  return std::unique_ptr<icu::TimeZone>(icu::TimeZone::detectHostTimeZone());
}

// ICU dates are milliseconds since 1970, the app's times seconds.
UDate toUDate(base::TimeInterval seconds) { return seconds * 1000.0; }

// Seconds east of GMT in `zone` at the instant.
double offsetAt(const icu::TimeZone& zone, base::TimeInterval seconds) {
  int32_t raw = 0, dst = 0;
  UErrorCode status = U_ZERO_ERROR;
  zone.getOffset(toUDate(seconds), false, raw, dst, status);
  // raw plus dst is the full offset in milliseconds; for UTC+8, 28800000 ms gives 28800 s, and a
  // failed lookup counts as GMT.
  return U_SUCCESS(status) ? (raw + dst) / 1000.0 : 0;
}

struct Fields {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0;
};

// Calendar fields of the instant read in GMT; applied to a zone-shifted time they give that zone's
// wall clock.
Fields gmtFields(base::TimeInterval seconds) {
  UErrorCode status = U_ZERO_ERROR;
  icu::GregorianCalendar calendar(icu::TimeZone::getGMT()->clone(), status);
  calendar.setTime(toUDate(seconds), status);
  Fields f;
  f.year = calendar.get(UCAL_YEAR, status);
  // ICU months start at 0, so January becomes 1.
  f.month = calendar.get(UCAL_MONTH, status) + 1;
  f.day = calendar.get(UCAL_DATE, status);
  f.hour = calendar.get(UCAL_HOUR_OF_DAY, status);
  f.minute = calendar.get(UCAL_MINUTE, status);
  return f;
}

std::string printf1(const char* pattern, double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, pattern, value);
  return buffer;
}

}  // namespace

std::string CommonHelper::getTimeWithTime(int seconds, const std::string& pattern) {
  UErrorCode status = U_ZERO_ERROR;
  icu::SimpleDateFormat formatter(icu::UnicodeString::fromUTF8(pattern), icu::Locale::getDefault(), status);
  // An invalid pattern gives an empty string.
  if (U_FAILURE(status)) return {};
  // The formatter takes ownership of the zone, hence release(); the calendar below does the same.
  formatter.adoptTimeZone(deviceTimeZone().release());
  icu::UnicodeString text;
  formatter.format(toUDate(seconds), text);
  std::string out;
  return text.toUTF8String(out);
}

std::string CommonHelper::getWeekDayFordate(int seconds) {
  static const char* const kDays[] = {"周 日", "周 一", "周 二", "周 三", "周 四", "周 五", "周 六"};
  UErrorCode status = U_ZERO_ERROR;
  icu::GregorianCalendar calendar(deviceTimeZone().release(), status);
  calendar.setTime(toUDate(seconds), status);
  const int weekDay = calendar.get(UCAL_DAY_OF_WEEK, status);  // 1 is Sunday
  // A failed calendar gives an empty string instead of indexing the day table.
  if (U_FAILURE(status) || weekDay < 1 || weekDay > 7) return {};
  return kDays[weekDay - 1];
}

std::optional<std::string> CommonHelper::format(const std::string& dateTime) {
  UErrorCode status = U_ZERO_ERROR;
  // en_US keeps digit and field parsing apart from the user's locale; strict parsing below rejects
  // values such as month 13.
  icu::SimpleDateFormat parser(icu::UnicodeString("yyyy-MM-dd HH:mm:ss"), icu::Locale("en_US"), status);
  if (U_FAILURE(status)) return std::nullopt;
  auto zone = deviceTimeZone();
  // setTimeZone copies the zone, so `zone` stays usable for the offset below.
  parser.setTimeZone(*zone);
  parser.setLenient(false);
  const icu::UnicodeString text = icu::UnicodeString::fromUTF8(dateTime);
  icu::ParsePosition position(0);
  const UDate parsed = parser.parse(text, position);
  // Text that fails to parse, or has anything left after the seconds, gives nullopt.
  if (position.getErrorIndex() >= 0 || position.getIndex() != text.length()) return std::nullopt;
  const base::TimeInterval seconds = parsed / 1000.0;
  // compareDate expects wall-clock seconds: 08:00 in UTC+8 is the instant plus 28800 s, which
  // reads as 08:00 when split in GMT.
  return compareDate(seconds + offsetAt(*zone, seconds));
}

std::string CommonHelper::compareDate(base::TimeInterval shiftedDate) {
  const base::TimeInterval now = base::MainQueue::shared().now();
  // Now is shifted the same way, so both sides compare as local wall clocks.
  const base::TimeInterval shiftedNow = now + offsetAt(*deviceTimeZone(), now);
  const Fields date = gmtFields(shiftedDate);
  const Fields current = gmtFields(shiftedNow);

  char text[32];
  // Different calendar years show the full date, even for two times only minutes apart across New
  // Year.
  if (date.year != current.year) {
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
    return text;
  }
  // A time ahead of the phone's clock (the server's clock runs fast) reads as just now.
  const double s = std::max(0.0, shiftedNow - shiftedDate);
  // %.0f rounds, so 59.6 s shows 60秒钟之前 and 100 s shows 2分钟之前.
  if (s / 60 < 1) return printf1("%.0f秒钟之前", s);
  if (s / 3600 < 1) return printf1("%.0f分钟之前", s / 60);
  if (s / 86400 < 1) return printf1("%.0f小时之前", s / 3600);
  // Days count elapsed time, not calendar days: 36 hours ago is 1天前, and four days or more shows
  // month, day and time.
  const double days = s / 86400;
  if (days < 2) return "1天前";
  if (days < 3) return "2天前";
  if (days < 4) return "3天前";
  std::snprintf(text, sizeof text, "%02d-%02d %02d:%02d", date.month, date.day, date.hour, date.minute);
  return text;
}
