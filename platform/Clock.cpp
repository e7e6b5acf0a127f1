/*
 * Turns calendar dates into ticks counted from 0001-01-01 and back, and supplies the current local
 * time in that form. FromCivil and the Year, Month and Day getters rest on two day-count helpers
 * that undo each other. Now returns the value stored by SetOverride if there is one, and reads the
 * system clock otherwise.
 */
#include "platform/Clock.h"

#include <chrono>
#include <ctime>

namespace engine {
namespace {

std::optional<DateTime>& Override() {
  static std::optional<DateTime> value;
  return value;
}

// Days from 0001-01-01 to the given civil date (Howard Hinnant's algorithm, shifted epoch).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  // January and February count as the end of the previous year, which puts the leap day last and
  // spares it a special case.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // Months run from March = 0 here; 1 April gives (153 * 1 + 2) / 5 = 31 days after 1 March.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  const int64_t daysFrom1970 = era * 146097 + static_cast<int64_t>(doe) - 719468;
  return daysFrom1970 + 719162;  // 0001-01-01 is 719162 days before 1970-01-01
}

void CivilFromDays(int64_t daysFrom0001, int& year, int& month, int& day) {
  int64_t z = daysFrom0001 - 719162 + 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t y = static_cast<int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(y + (month <= 2));
}

}  // namespace

DateTime DateTime::FromCivil(int year, int month, int day, int hour, int minute, int second) {
  const int64_t days =
      DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
  // The time fields are simply added, so hour 24 gives midnight of the next day.
  return {days * kTicksPerDay + (hour * 3600LL + minute * 60LL + second) * kTicksPerSecond};
}

int DateTime::Year() const {
  int y, m, d;
  CivilFromDays(ticks / kTicksPerDay, y, m, d);
  return y;
}
int DateTime::Month() const {
  int y, m, d;
  CivilFromDays(ticks / kTicksPerDay, y, m, d);
  return m;
}
int DateTime::Day() const {
  int y, m, d;
  CivilFromDays(ticks / kTicksPerDay, y, m, d);
  return d;
}

DateTime Clock::Now() {
  if (Override()) return *Override();
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t secs = system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&secs, &local);
  // Only the part below one second is kept, as FromCivil has the whole seconds; 0.25 s adds
  // 2,500,000 ticks.
  const auto sub = duration_cast<nanoseconds>(now.time_since_epoch()) % seconds(1);
  DateTime t = DateTime::FromCivil(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                                   local.tm_hour, local.tm_min, local.tm_sec);
  t.ticks += sub.count() / 100;
  return t;
}

void Clock::SetOverride(std::optional<DateTime> now) {
  Override() = now;
}

}  // namespace engine
