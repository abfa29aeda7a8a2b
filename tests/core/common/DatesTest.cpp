/*
 * Checks CommonHelper's date text helpers against a manual clock and a chosen device time zone. It
 * covers relative "time ago" text for a timestamp string, weekday names, and pattern formatting of
 * epoch seconds. Each test sets TZ first and builds every instant with local() in that zone, so
 * the expectations hold wherever the suite runs.
 */
#include <cstdlib>
#include <ctime>

#include "core/common/CommonHelper.h"
#include "tests/support/TestEnvironment.h"

namespace {

// Runs each test in a chosen device time zone and puts the process's zone back afterwards.
class DatesTest : public testsupport::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    // An unset TZ is remembered as empty, so TearDown unsets it again rather than leaving a test's
    // zone behind.
    if (const char* tz = std::getenv("TZ")) saved_ = tz;
  }
  void TearDown() override {
    if (saved_) {
      setenv("TZ", saved_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
    AppTest::TearDown();
  }
  void useZone(const char* zone) {
    setenv("TZ", zone, 1);
    tzset();
  }
  // The instant of a wall-clock time in the current TZ.
  static double local(int year, int month, int day, int hour, int minute, double second = 0) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    // Lets mktime decide whether daylight saving applies at that wall time.
    tm.tm_isdst = -1;
    return static_cast<double>(std::mktime(&tm)) + second;
  }
  // The helpers read "now" from the queue's manual clock, so each case fixes it first.
  void setNow(double t) { queue().manualClock()->set(t); }

 private:
  std::optional<std::string> saved_;
};

TEST_F(DatesTest, RelativeTimeOfAPastTime) {
  useZone("Asia/Shanghai");
  const std::string text = "2016-03-01 10:00:00";
  struct Case {
    double now;
    const char* expected;
  };
  const double t = local(2016, 3, 1, 10, 0);
  // Seconds, minutes and hours round (59.6 s shows 60 s, 86399 s shows 24 hours), while days floor
  // (3 days 23 hours shows 3天前). From the fourth day on, the month and time show; once the year
  // differs, the full date shows.
  const Case cases[] = {
      {t + 30, "30秒钟之前"},
      {t + 59.4, "59秒钟之前"},
      {t + 59.6, "60秒钟之前"},
      {t + 60, "1分钟之前"},
      {t + 3599, "60分钟之前"},
      {t + 3600, "1小时之前"},
      {t + 86399, "24小时之前"},
      {t + 86400, "1天前"},
      {local(2016, 3, 4, 9, 0), "2天前"},
      {t + 3 * 86400, "3天前"},
      {t + 4 * 86400 - 1, "3天前"},
      {t + 4 * 86400, "03-01 10:00"},
      {local(2016, 3, 5, 11, 0), "03-01 10:00"},
      {local(2016, 12, 31, 23, 59, 59), "03-01 10:00"},
      {local(2017, 1, 1, 0, 0), "2016-03-01"},
      // Ahead of the phone's clock: shown as just now, never as a negative count.
      {t - 3, "0秒钟之前"},
      {local(2015, 12, 31, 23, 0), "2016-03-01"},
  };
  for (const auto& c : cases) {
    setNow(c.now);
    EXPECT_EQ(CommonHelper::format(text), std::optional<std::string>(c.expected)) << c.expected;
  }
}

TEST_F(DatesTest, RelativeTimeCountsWallClockAcrossADaylightSavingChange) {
  // 2016-03-13 02:00 was skipped in New York: 23 real hours read as one day.
  useZone("America/New_York");
  setNow(local(2016, 3, 13, 12, 0));
  EXPECT_EQ(CommonHelper::format("2016-03-12 12:00:00"), std::optional<std::string>("1天前"));
}

TEST_F(DatesTest, UnparseableTextGivesNothing) {
  useZone("Asia/Shanghai");
  // Only the full yyyy-MM-dd HH:mm:ss form with valid fields parses. A date alone, slashes, month
  // 13 or trailing text all give nullopt.
  for (const char* text : {"", "2016-03-01", "2016-03-01 10:00", "2016/03/01 10:00:00", "2016-13-01 10:00:00",
                           "2016-03-01 10:00:00 extra", "yesterday"}) {
    EXPECT_EQ(CommonHelper::format(text), std::nullopt) << text;
  }
}

TEST_F(DatesTest, WeekDayInTheDeviceZone) {
  useZone("GMT");
  const char* const week[] = {"周 四", "周 五", "周 六", "周 日", "周 一", "周 二", "周 三"};
  // Epoch day 0 was a Thursday, so noon of each following day walks the week in order.
  for (int day = 0; day < 7; ++day) EXPECT_EQ(CommonHelper::getWeekDayFordate(day * 86400 + 43200), week[day]);
  EXPECT_EQ(CommonHelper::getWeekDayFordate(0), "周 四");
  EXPECT_EQ(CommonHelper::getWeekDayFordate(57600), "周 四");  // 16:00 GMT
  useZone("Asia/Shanghai");
  EXPECT_EQ(CommonHelper::getWeekDayFordate(57600), "周 五");  // already Friday 00:00 there
}

TEST_F(DatesTest, TimeFormattedWithAPatternInTheDeviceZone) {
  useZone("GMT");
  EXPECT_EQ(CommonHelper::getTimeWithTime(0, "yyyy-MM-dd HH:mm"), "1970-01-01 00:00");
  useZone("Asia/Shanghai");
  // Shanghai is eight hours ahead of GMT, so epoch 0 reads 08:00, and 1456797600 (02:00 GMT) reads
  // 10:00 on 2016-03-01.
  EXPECT_EQ(CommonHelper::getTimeWithTime(0, "yyyy-MM-dd HH:mm"), "1970-01-01 08:00");
  EXPECT_EQ(CommonHelper::getTimeWithTime(1456797600, "yyyy.MM.dd HH:mm:ss"), "2016.03.01 10:00:00");
  EXPECT_EQ(CommonHelper::getTimeWithTime(1456797600, "MM月dd日"), "03月01日");
}

}  // namespace
