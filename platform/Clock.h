// Clock: the local wall clock as a date-time in ticks (100 ns since 0001-01-01 00:00:00, local
// time). Tests set it; the daily reward and the profile's time stamps read it.
#pragma once

#include <cstdint>
#include <optional>

namespace engine {

struct DateTime {
  int64_t ticks = 0;

  static constexpr int64_t kTicksPerSecond = 10'000'000;
  static constexpr int64_t kTicksPerDay = 86'400 * kTicksPerSecond;

  static DateTime FromCivil(int year, int month, int day, int hour = 0, int minute = 0,
                            int second = 0);                        // proleptic Gregorian
  DateTime Date() const { return {ticks - ticks % kTicksPerDay}; }  // local midnight
  int Year() const;
  int Month() const;
  int Day() const;
  double TotalDays() const { return static_cast<double>(ticks) / kTicksPerDay; }
  bool operator==(const DateTime&) const = default;
  auto operator<=>(const DateTime&) const = default;
};

class Clock {
 public:
  static DateTime Now();                                 // local time, or the override
  static void SetOverride(std::optional<DateTime> now);  // tests pin the clock; nullopt releases
};

}  // namespace engine
