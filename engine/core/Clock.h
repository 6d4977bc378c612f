// Calendar date-time in 100-ns ticks with a UTC offset, its text forms, and the clocks.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ph {

// A signed duration in 100-ns ticks.
struct TimeSpan {
    int64_t ticks = 0;

    static constexpr int64_t TicksPerSecond = 10'000'000;

    double totalSeconds() const { return static_cast<double>(ticks) / TicksPerSecond; }
    static TimeSpan FromSeconds(double seconds);

    friend constexpr auto operator<=>(TimeSpan, TimeSpan) = default;
};

// A wall-clock reading: ticks count 100-ns units since 0001-01-01T00:00:00 in the LOCAL time of
// the reading, and offsetMinutes says how far that local time is ahead of UTC. The calendar is
// proleptic Gregorian, years 1 to 9999. Two readings compare equal when they name the same UTC
// instant, whatever their offsets.
struct DateTime {
    int64_t ticks = 0;
    int offsetMinutes = 0;

    static constexpr int64_t TicksPerSecond = TimeSpan::TicksPerSecond;
    static constexpr int64_t TicksPerMinute = 60 * TicksPerSecond;
    static constexpr int64_t TicksPerDay = 86'400 * TicksPerSecond;
    // 9999-12-31T23:59:59.9999999, the last representable tick.
    static constexpr int64_t MaxTicks = 3'652'059 * TicksPerDay - 1;
    // Offsets beyond +-14:00 are not real time zones and are refused by the parsers.
    static constexpr int MaxOffsetMinutes = 14 * 60;

    // 0001-01-01T00:00:00 at offset 0.
    static constexpr DateTime MinValue() { return {0, 0}; }
    // 9999-12-31T23:59:59.9999999 at offset 0.
    static constexpr DateTime MaxValue() { return {MaxTicks, 0}; }

    // Builds a reading from calendar fields; nullopt when a field is out of range (month 13,
    // Feb 30, hour 24, fractionTicks >= 10^7, |offset| > 14:00 ...).
    static std::optional<DateTime> FromCivil(int year, int month, int day, int hour = 0,
                                             int minute = 0, int second = 0, int fractionTicks = 0,
                                             int offsetMinutes = 0);

    int year() const;
    int month() const;  // 1..12
    int day() const;    // 1..31
    int hour() const;   // 0..23
    int minute() const;
    int second() const;
    int fractionTicks() const;  // ticks into the current second, 0..9'999'999

    // Same offset, moved by a (possibly negative or fractional) number of seconds, rounded to
    // the nearest tick and clamped to the representable range.
    DateTime addSeconds(double seconds) const;

    int64_t utcTicks() const {
        return ticks - static_cast<int64_t>(offsetMinutes) * TicksPerMinute;
    }

    friend bool operator==(DateTime a, DateTime b) { return a.utcTicks() == b.utcTicks(); }
    friend std::strong_ordering operator<=>(DateTime a, DateTime b) {
        return a.utcTicks() <=> b.utcTicks();
    }
};

// Elapsed time from b to a, measured between UTC instants.
inline TimeSpan operator-(DateTime a, DateTime b) {
    return {a.utcTicks() - b.utcTicks()};
}
inline double secondsBetween(DateTime from, DateTime to) {
    return (to - from).totalSeconds();
}

// Round-trip form "yyyy-MM-ddTHH:mm:ss.fffffff+hh:mm", e.g. "2026-12-23T15:04:05.1234567+01:00".
std::string FormatRoundTrip(DateTime value);
// Parses exactly the round-trip form (a trailing "Z" stands for +00:00); nullopt otherwise.
std::optional<DateTime> ParseRoundTrip(std::string_view text);

// Short date plus long time in a culture's pattern, whole seconds:
//   "en-US" M/d/yyyy h:mm:ss tt    "en-GB" dd/MM/yyyy HH:mm:ss
//   "de-DE" dd.MM.yyyy HH:mm:ss    ""      MM/dd/yyyy HH:mm:ss (invariant)
// Any other culture name uses en-US. Names compare case-insensitively.
std::string FormatGeneral(DateTime value, std::string_view culture = "en-US");
// Parses the culture's pattern strictly (AM/PM required in en-US and refused elsewhere, every
// field range checked); the result carries offsetMinutes, the local offset of the reader.
std::optional<DateTime> ParseGeneral(std::string_view text, std::string_view culture = "en-US",
                                     int offsetMinutes = 0);

// Source of the current date-time. The engine reads it through this so headless runs can be
// made deterministic with a ManualClock.
class Clock {
  public:
    virtual ~Clock() = default;
    virtual DateTime Now() = 0;
};

// The machine's local time with its current UTC offset.
class SystemClock final : public Clock {
  public:
    DateTime Now() override;
};

// A clock that only moves when told to.
class ManualClock final : public Clock {
  public:
    explicit ManualClock(DateTime start = DateTime::MinValue()) : now_(start) {}

    DateTime Now() override { return now_; }
    void set(DateTime value) { now_ = value; }
    void advance(double seconds) { now_ = now_.addSeconds(seconds); }

  private:
    DateTime now_;
};

}  // namespace ph
