// Calendar arithmetic, round-trip and culture text forms, and the system clock.
#include "engine/core/Clock.h"

#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace ph {
namespace {

// Converts between tick counts and calendar fields, and between those and text. Reading goes from
// ticks through clampTicks to a day number and a tick of the day, then to year, month and day.
// Building goes the other way through DateTime::FromCivil, where the parsers and the system clock
// also have their fields checked. The formatters write digits with appendPadded, while the parsers
// read them with a Cursor and return nullopt on a mismatch. Ticks stay in local time throughout;
// the offset is carried beside them and is not applied here.
constexpr int64_t kTicksPerHour = 60 * DateTime::TicksPerMinute;
constexpr int kMinYear = 1;
constexpr int kMaxYear = 9999;

bool isLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// The month must already be 1 to 12, since it indexes the table directly.
int daysInMonth(int year, int month) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

// Days from 0001-01-01 to the given date. The year is counted from March so the leap day falls
// at the end of it; 400-year cycles ("eras") of 146097 days then make the rest closed-form.
int64_t daysFromCivil(int year, int month, int day) {
    const int y = month <= 2 ? year - 1 : year;  // March-based year, >= 0 for year >= 1
    const int era = y / 400;
    const int yearOfEra = y - era * 400;                         // 0..399
    const int marchMonth = month > 2 ? month - 3 : month + 9;    // 0 = March
    // (153 * m + 2) / 5 gives the days before March-based month m: 0, 31, 61, 92 for March to
    // June. For 0001-01-01, m is 10 and dayOfYear is 306, which the final subtraction turns into
    // day 0.
    const int dayOfYear = (153 * marchMonth + 2) / 5 + day - 1;  // 0..365
    const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // The March-based calendar starts at 0000-03-01, which is 306 days before 0001-01-01.
    return static_cast<int64_t>(era) * 146097 + dayOfEra - 306;
}

struct Civil {
    int year, month, day;
};

// Inverse of daysFromCivil, for days >= 0. Day 0 gives shifted 306, year 0 of era 0, marchMonth 10
// and day 1, hence 0001-01-01.
Civil civilFromDays(int64_t days) {
    const int64_t shifted = days + 306;  // days since 0000-03-01
    const int64_t era = shifted / 146097;
    const int dayOfEra = static_cast<int>(shifted - era * 146097);  // 0..146096
    // Takes out the leap days so that dividing by 365 gives whole years. The last term matters
    // only on the era's final day: 146096 - 100 + 4 - 1 = 145999 gives year 399, where 146000
    // would give 400.
    const int yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;  // 0..399
    const int dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int marchMonth = (5 * dayOfYear + 2) / 153;
    const int day = dayOfYear - (153 * marchMonth + 2) / 5 + 1;
    const int month = marchMonth < 10 ? marchMonth + 3 : marchMonth - 9;
    // January and February belong to the previous March-based year, so they get the year added
    // back.
    const int year = static_cast<int>(era * 400) + yearOfEra + (month <= 2 ? 1 : 0);
    return {year, month, day};
}

// The ticks member is public and can hold a value outside the calendar; clamping makes the field
// accessors and formatters read the nearest end instead.
int64_t clampTicks(int64_t ticks) {
    return std::clamp<int64_t>(ticks, 0, DateTime::MaxTicks);
}

Civil civilOf(int64_t ticks) {
    return civilFromDays(clampTicks(ticks) / DateTime::TicksPerDay);
}

int64_t tickOfDay(int64_t ticks) {
    return clampTicks(ticks) % DateTime::TicksPerDay;
}

// ---- text helpers ---------------------------------------------------------------------------

void appendPadded(std::string& out, int64_t value, int width) {
    char digits[20];
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value > 0 && n < 20);
    for (int i = n; i < width; ++i) out.push_back('0');
    while (n > 0) out.push_back(digits[--n]);
}

void appendOffset(std::string& out, int offsetMinutes) {
    // The sign comes from the total, because the hour part alone loses it: -30 must read "-00:30".
    out.push_back(offsetMinutes < 0 ? '-' : '+');
    const int magnitude = std::abs(offsetMinutes);
    appendPadded(out, magnitude / 60, 2);
    out.push_back(':');
    appendPadded(out, magnitude % 60, 2);
}

// Reads fields left to right; every step fails (and stays failed) on the first mismatch.
class Cursor {
  public:
    // Keeps only a view, so the text must outlive the cursor.
    explicit Cursor(std::string_view text) : text_(text) {}

    bool done() const { return pos_ == text_.size(); }

    // Moves on only when the character matches, so a caller may try one alternative after another,
    // as ParseRoundTrip does with 'Z', '+' and '-'.
    bool literal(char c) {
        if (pos_ >= text_.size() || text_[pos_] != c) return false;
        ++pos_;
        return true;
    }

    // Between minDigits and maxDigits ASCII digits (as many as are there, up to maxDigits).
    bool number(int minDigits, int maxDigits, int& out) {
        // The callers ask for at most 7 digits, which keeps the value within int. On failure the
        // digits read so far stay consumed and `out` is still written.
        int count = 0;
        int value = 0;
        while (count < maxDigits && pos_ < text_.size() && text_[pos_] >= '0' &&
               text_[pos_] <= '9') {
            value = value * 10 + (text_[pos_] - '0');
            ++pos_;
            ++count;
        }
        out = value;
        return count >= minDigits;
    }

    // An ASCII word matched without regard to case.
    bool word(std::string_view expected) {
        // Only the text is folded to upper case, so `expected` must be upper case already. A
        // mismatch leaves the position alone, which lets "PM" be tried after "AM".
        if (text_.size() - pos_ < expected.size()) return false;
        for (size_t i = 0; i < expected.size(); ++i) {
            char c = text_[pos_ + i];
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
            if (c != expected[i]) return false;
        }
        pos_ += expected.size();
        return true;
    }

    char peek() const { return pos_ < text_.size() ? text_[pos_] : '\0'; }

  private:
    std::string_view text_;
    size_t pos_ = 0;
};

// ---- cultures -------------------------------------------------------------------------------

struct Culture {
    char dateSeparator;
    bool dayFirst;    // d/M/y rather than M/d/y
    bool padDate;     // two-digit day and month when writing
    bool twelveHour;  // h with AM/PM rather than HH
};

constexpr Culture kEnUs{'/', false, false, true};
constexpr Culture kEnGb{'/', true, true, false};
constexpr Culture kDeDe{'.', true, true, false};
constexpr Culture kInvariant{'/', false, true, false};

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // Folds ASCII letters only, so the result does not depend on the process locale.
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

const Culture& cultureFor(std::string_view name) {
    if (name.empty()) return kInvariant;
    if (equalsIgnoreCase(name, "en-GB")) return kEnGb;
    if (equalsIgnoreCase(name, "de-DE")) return kDeDe;
    return kEnUs;
}

std::string_view trimmed(std::string_view text) {
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && space(text.front())) text.remove_prefix(1);
    while (!text.empty() && space(text.back())) text.remove_suffix(1);
    return text;
}

}  // namespace

// ---- TimeSpan / DateTime --------------------------------------------------------------------

TimeSpan TimeSpan::FromSeconds(double seconds) {
    const double ticks = seconds * static_cast<double>(TicksPerSecond);
    // NaN has to be caught before the clamp, which would pass it on to llround; infinities are
    // handled by the clamp.
    if (std::isnan(ticks)) return {};
    // Keep well inside int64 so llround cannot overflow.
    constexpr double kLimit = 9.0e18;
    return {std::llround(std::clamp(ticks, -kLimit, kLimit))};
}

std::optional<DateTime> DateTime::FromCivil(int year, int month, int day, int hour, int minute,
                                            int second, int fractionTicks, int offsetMinutes) {
    // The month is checked before daysInMonth uses it as an index. The year bounds keep the
    // resulting ticks between 0 and MaxTicks.
    if (year < kMinYear || year > kMaxYear || month < 1 || month > 12) return std::nullopt;
    if (day < 1 || day > daysInMonth(year, month)) return std::nullopt;
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) {
        return std::nullopt;
    }
    if (fractionTicks < 0 || fractionTicks >= TicksPerSecond) return std::nullopt;
    if (std::abs(offsetMinutes) > MaxOffsetMinutes) return std::nullopt;
    // 0001-01-02T00:00:00 is day 1, so it gives 864,000,000,000 ticks. The offset is stored but
    // not subtracted, as ticks count local time.
    const int64_t ticks = daysFromCivil(year, month, day) * TicksPerDay + hour * kTicksPerHour +
                          minute * TicksPerMinute + second * TicksPerSecond + fractionTicks;
    return DateTime{ticks, offsetMinutes};
}

int DateTime::year() const {
    return civilOf(ticks).year;
}
int DateTime::month() const {
    return civilOf(ticks).month;
}
int DateTime::day() const {
    return civilOf(ticks).day;
}
int DateTime::hour() const {
    return static_cast<int>(tickOfDay(ticks) / kTicksPerHour);
}
int DateTime::minute() const {
    // At 15:04 the division gives 904 minutes since midnight, and the remainder by 60 leaves 4.
    return static_cast<int>(tickOfDay(ticks) / TicksPerMinute % 60);
}
int DateTime::second() const {
    return static_cast<int>(tickOfDay(ticks) / TicksPerSecond % 60);
}
int DateTime::fractionTicks() const {
    return static_cast<int>(tickOfDay(ticks) % TicksPerSecond);
}

// A NaN argument adds nothing, and an infinite one lands on the first or last representable tick.
DateTime DateTime::addSeconds(double seconds) const {
    // Saturate rather than overflow: with both terms bounded by MaxTicks the sum fits easily.
    const int64_t delta =
        std::clamp<int64_t>(TimeSpan::FromSeconds(seconds).ticks, -MaxTicks, MaxTicks);
    return {clampTicks(clampTicks(ticks) + delta), offsetMinutes};
}

// ---- round-trip form ------------------------------------------------------------------------

std::string FormatRoundTrip(DateTime value) {
    const Civil date = civilOf(value.ticks);
    const int64_t tod = tickOfDay(value.ticks);
    std::string out;
    // The form is 33 characters long for offsets with two-digit hours: 10 for the date, 1 for 'T',
    // 8 for the time, 8 for the point and fraction, 6 for the offset.
    out.reserve(33);
    appendPadded(out, date.year, 4);
    out.push_back('-');
    appendPadded(out, date.month, 2);
    out.push_back('-');
    appendPadded(out, date.day, 2);
    out.push_back('T');
    appendPadded(out, tod / kTicksPerHour, 2);
    out.push_back(':');
    appendPadded(out, tod / DateTime::TicksPerMinute % 60, 2);
    out.push_back(':');
    appendPadded(out, tod / DateTime::TicksPerSecond % 60, 2);
    out.push_back('.');
    appendPadded(out, tod % DateTime::TicksPerSecond, 7);
    appendOffset(out, value.offsetMinutes);
    return out;
}

std::optional<DateTime> ParseRoundTrip(std::string_view text) {
    Cursor in(text);
    int year, month, day, hour, minute, second, fraction;
    // The chain stops at the first failure, so the fields are used only once all of them have been
    // read.
    if (!(in.number(4, 4, year) && in.literal('-') && in.number(2, 2, month) && in.literal('-') &&
          in.number(2, 2, day) && in.literal('T') && in.number(2, 2, hour) && in.literal(':') &&
          in.number(2, 2, minute) && in.literal(':') && in.number(2, 2, second) &&
          in.literal('.') && in.number(7, 7, fraction))) {
        return std::nullopt;
    }
    int offset = 0;
    if (!in.literal('Z')) {
        // The sign is looked at before literal() consumes it, since it is needed again when the
        // offset is built.
        const char sign = in.peek();
        if (!(in.literal('+') || in.literal('-'))) return std::nullopt;
        int offsetHours, offsetMins;
        if (!(in.number(2, 2, offsetHours) && in.literal(':') && in.number(2, 2, offsetMins))) {
            return std::nullopt;
        }
        // FromCivil sees only the total, so "+01:75" would otherwise pass as 135 minutes.
        if (offsetMins > 59) return std::nullopt;
        offset = (offsetHours * 60 + offsetMins) * (sign == '-' ? -1 : 1);
    }
    if (!in.done()) return std::nullopt;
    return DateTime::FromCivil(year, month, day, hour, minute, second, fraction, offset);
}

// ---- culture general form -------------------------------------------------------------------

std::string FormatGeneral(DateTime value, std::string_view cultureName) {
    const Culture& culture = cultureFor(cultureName);
    const Civil date = civilOf(value.ticks);
    const int64_t tod = tickOfDay(value.ticks);
    const int hour = static_cast<int>(tod / kTicksPerHour);
    const int dateWidth = culture.padDate ? 2 : 1;

    std::string out;
    out.reserve(24);
    appendPadded(out, culture.dayFirst ? date.day : date.month, dateWidth);
    out.push_back(culture.dateSeparator);
    appendPadded(out, culture.dayFirst ? date.month : date.day, dateWidth);
    out.push_back(culture.dateSeparator);
    appendPadded(out, date.year, 4);
    out.push_back(' ');
    if (culture.twelveHour) {
        // Hours 0 and 12 are both written as 12 and told apart by the suffix; 15 becomes 3.
        appendPadded(out, hour % 12 == 0 ? 12 : hour % 12, 1);
    } else {
        appendPadded(out, hour, 2);
    }
    out.push_back(':');
    appendPadded(out, tod / DateTime::TicksPerMinute % 60, 2);
    out.push_back(':');
    appendPadded(out, tod / DateTime::TicksPerSecond % 60, 2);
    if (culture.twelveHour) out += hour < 12 ? " AM" : " PM";
    return out;
}

// Day, month and hour may have one or two digits in every culture, whether or not it pads them
// when writing. The fraction is set to zero, so text from FormatGeneral brings back whole seconds
// only.
std::optional<DateTime> ParseGeneral(std::string_view text, std::string_view cultureName,
                                     int offsetMinutes) {
    const Culture& culture = cultureFor(cultureName);
    Cursor in(trimmed(text));
    int first, second, year, hour, minute, secs;
    if (!(in.number(1, 2, first) && in.literal(culture.dateSeparator) && in.number(1, 2, second) &&
          in.literal(culture.dateSeparator) && in.number(4, 4, year) && in.literal(' ') &&
          in.number(1, 2, hour) && in.literal(':') && in.number(2, 2, minute) && in.literal(':') &&
          in.number(2, 2, secs))) {
        return std::nullopt;
    }
    if (culture.twelveHour) {
        if (!in.literal(' ') || hour < 1 || hour > 12) return std::nullopt;
        if (in.word("AM")) {
            // 12 AM is midnight and 12 PM is noon, so 12 needs its own case: "12 AM" becomes 0,
            // "12 PM" stays 12 and "3 PM" becomes 15.
            if (hour == 12) hour = 0;
        } else if (in.word("PM")) {
            if (hour != 12) hour += 12;
        } else {
            return std::nullopt;
        }
    }
    // Refuses leftover text, including an AM or PM in a 24-hour culture.
    if (!in.done()) return std::nullopt;
    const int day = culture.dayFirst ? first : second;
    const int month = culture.dayFirst ? second : first;
    return DateTime::FromCivil(year, month, day, hour, minute, secs, 0, offsetMinutes);
}

// ---- clocks ---------------------------------------------------------------------------------

DateTime SystemClock::Now() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    if (localtime_r(&now.tv_sec, &local) == nullptr) {
        return {0, 0};
    }
    // tm_sec can read 60 during a leap second; fold it into the last ordinary second.
    const int second = std::min(local.tm_sec, 59);
    // tm_gmtoff is in seconds east of UTC; any part below a minute is dropped.
    const int offset = static_cast<int>(local.tm_gmtoff / 60);
    // tm counts years from 1900 and months from 0, and nanoseconds divided by 100 are ticks.
    // Clamping the offset keeps FromCivil from refusing the reading because of it.
    auto result = DateTime::FromCivil(
        local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, second,
        static_cast<int>(now.tv_nsec / 100),
        std::clamp(offset, -DateTime::MaxOffsetMinutes, DateTime::MaxOffsetMinutes));
    // A date FromCivil refuses, such as a year past 9999, gives the same zero reading as a failed
    // localtime_r.
    return result.value_or(DateTime{0, 0});
}

}  // namespace ph
