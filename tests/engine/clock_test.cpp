// Date-time calendar arithmetic, round-trip and culture text forms, and the clocks.
#include "engine/core/Clock.h"

#include <gtest/gtest.h>
#include <time.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace ph {
namespace {

// For dates known to exist: the result is unwrapped without a check, so cases about refused dates
// call FromCivil directly. fraction counts ticks of 1/10,000,000 s and offset is in minutes, so
// -300 is five hours behind UTC.
DateTime at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int fraction = 0,
            int offset = 0) {
    return DateTime::FromCivil(y, mo, d, h, mi, s, fraction, offset).value();
}

// Unwraps without a check, like at(), so it takes well-formed text only; the rejection cases call
// ParseRoundTrip themselves.
DateTime parsed(const std::string& roundTrip) {
    return ParseRoundTrip(roundTrip).value();
}

// Same local reading and same offset, not just the same instant.
void expectIdentical(DateTime actual, DateTime expected) {
    // The two fields are compared one by one because == goes by the UTC instant. It would accept
    // 12:00 at +02:00 as equal to 10:00 at +00:00, which must not pass here.
    EXPECT_EQ(actual.ticks, expected.ticks);
    EXPECT_EQ(actual.offsetMinutes, expected.offsetMinutes);
}

// ---- calendar -------------------------------------------------------------------------------

// Walks the calendar day by day with a month-length table and checks the closed-form
// conversions agree on every date from 0001-01-01 to 9999-12-31.
TEST(DateTimeCalendar, EveryDayMatchesANaiveDayByDayCount) {
    // Centuries are leap years only when divisible by 400: 2000 is one, 1900 and 2100 are not.
    auto leap = [](int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; };
    const int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Day 0 is 0001-01-01, so midnight of any date is its day index times TicksPerDay. The index
    // is advanced by the inner loop alone and runs on across months and years.
    int64_t dayIndex = 0;
    int mismatches = 0;
    for (int y = 1; y <= 9999; ++y) {
        for (int m = 1; m <= 12; ++m) {
            const int length = m == 2 && leap(y) ? 29 : lengths[m - 1];
            for (int d = 1; d <= length; ++d, ++dayIndex) {
                const auto value = DateTime::FromCivil(y, m, d);
                // Built from the running count and not from FromCivil, so that each direction is
                // checked against the count: date to ticks through value, ticks to date through
                // back.
                const DateTime back{dayIndex * DateTime::TicksPerDay, 0};
                // The test for a missing value comes first, since the next operand reads through
                // it.
                if (!value || value->ticks != back.ticks || back.year() != y || back.month() != m ||
                    back.day() != d) {
                    // Reports the first four mismatches in full and just counts the rest, so one
                    // systematic error does not print millions of lines. The count itself is
                    // checked after the loops.
                    if (++mismatches < 5) ADD_FAILURE() << y << "-" << m << "-" << d;
                }
            }
            // One day past the end of each month must be refused: 30 February in a leap year, 29
            // February in others, 32 January.
            EXPECT_FALSE(DateTime::FromCivil(y, m, length + 1)) << y << "-" << m;
        }
    }
    EXPECT_EQ(mismatches, 0);
    // After the loops dayIndex is the number of days in the whole range, which makes its midnight
    // the first tick beyond 9999-12-31. The largest valid tick is the one just before it.
    EXPECT_EQ(dayIndex * DateTime::TicksPerDay - 1, DateTime::MaxTicks);
    EXPECT_FALSE(DateTime::FromCivil(0, 12, 31));
    EXPECT_FALSE(DateTime::FromCivil(10000, 1, 1));
}

TEST(DateTimeCalendar, TimeOfDayFieldsComeBackFromTicks) {
    // The fields give the local reading: hour() is 15 although the instant is 20:04:05 in UTC. The
    // fraction 1234567 stands for 0.1234567 s.
    const DateTime t = at(2026, 12, 23, 15, 4, 5, 1234567, -300);
    EXPECT_EQ(t.year(), 2026);
    EXPECT_EQ(t.month(), 12);
    EXPECT_EQ(t.day(), 23);
    EXPECT_EQ(t.hour(), 15);
    EXPECT_EQ(t.minute(), 4);
    EXPECT_EQ(t.second(), 5);
    EXPECT_EQ(t.fractionTicks(), 1234567);
}

// ---- round-trip form ------------------------------------------------------------------------

struct RoundTripCase {
    DateTime value;
    const char* text;
};

TEST(RoundTripForm, FormatsAndParsesBackExactly) {
    // Offsets are in minutes, and the sign covers hours and minutes together: -330 is -05:30. The
    // rows for years 1 and 9999 with an offset have UTC instants outside the calendar range: 00:00
    // at +00:45 falls 45 minutes before year 1. They still format and parse because the text
    // carries the local reading. A fraction of 1 or 5 needs its leading zeros to keep its value.
    const std::vector<RoundTripCase> cases = {
        {at(2026, 12, 23, 15, 4, 5, 1234567, 60), "2026-12-23T15:04:05.1234567+01:00"},
        {at(2026, 12, 23, 15, 4, 5, 0, 0), "2026-12-23T15:04:05.0000000+00:00"},
        {at(2026, 1, 2, 3, 4, 5, 1, -330), "2026-01-02T03:04:05.0000001-05:30"},
        {at(1999, 7, 4, 23, 0, 0, 9000000, -720), "1999-07-04T23:00:00.9000000-12:00"},
        {at(2024, 2, 29, 12, 0, 0, 0, 840), "2024-02-29T12:00:00.0000000+14:00"},
        {at(1, 1, 1), "0001-01-01T00:00:00.0000000+00:00"},
        {at(1, 1, 1, 0, 0, 0, 5, 45), "0001-01-01T00:00:00.0000005+00:45"},
        {at(9999, 12, 31, 23, 59, 59, 9999999, -60), "9999-12-31T23:59:59.9999999-01:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FormatRoundTrip(c.value), c.text);
        const auto back = ParseRoundTrip(c.text);
        // Stops this test on a failed parse, before the result is read through on the next line.
        ASSERT_TRUE(back);
        expectIdentical(*back, c.value);
    }
}

TEST(RoundTripForm, TrailingZMeansUtc) {
    // The expected value leaves the offset at its default of 0, so Z must read the same as +00:00.
    expectIdentical(parsed("2026-12-23T15:04:05.1234567Z"), at(2026, 12, 23, 15, 4, 5, 1234567));
}

TEST(RoundTripForm, RejectsAnythingElse) {
    // Most rows break one rule of an otherwise good text. Field widths are fixed, so +1:00 and a
    // two-digit year fail. The offset may reach 14:00 but not 14:01, and its minutes stop at 59.
    // In the last row a sign takes the place of a year digit: the length is right, and the row
    // fails only if each position must hold a digit.
    const std::vector<const char*> cases = {
        "",
        "2026-12-23",
        "2026-12-23T15:04:05",
        "2026-12-23T15:04:05.1234567",         // no offset
        "2026-12-23T15:04:05.123456+01:00",    // six fraction digits
        "2026-12-23T15:04:05.12345678+01:00",  // eight
        "2026-12-23 15:04:05.1234567+01:00",
        "2026-12-23t15:04:05.1234567+01:00",
        "2026-12-23T15:04:05.1234567z",
        "2026-12-23T15:04:05.1234567+0100",
        "2026-12-23T15:04:05.1234567+1:00",
        "2026-12-23T15:04:05.1234567+01:00Z",
        "2026-12-23T15:04:05.1234567+01:00 ",
        " 2026-12-23T15:04:05.1234567+01:00",
        "26-12-23T15:04:05.1234567+01:00",
        "0000-12-23T15:04:05.1234567+00:00",  // year 0
        "2026-13-01T00:00:00.0000000+00:00",
        "2026-00-01T00:00:00.0000000+00:00",
        "2026-02-30T00:00:00.0000000+00:00",
        "2025-02-29T00:00:00.0000000+00:00",  // not a leap year
        "1900-02-29T00:00:00.0000000+00:00",  // century, not a leap year
        "2026-04-31T00:00:00.0000000+00:00",
        "2026-12-00T00:00:00.0000000+00:00",
        "2026-12-23T24:00:00.0000000+00:00",
        "2026-12-23T15:60:00.0000000+00:00",
        "2026-12-23T15:04:60.0000000+00:00",
        "2026-12-23T15:04:05.1234567+14:01",
        "2026-12-23T15:04:05.1234567-15:00",
        "2026-12-23T15:04:05.1234567+01:60",
        "2026-12-23T15:04:05.12a4567+01:00",
        "+026-12-23T15:04:05.1234567+01:00",
    };
    for (const char* text : cases) {
        EXPECT_FALSE(ParseRoundTrip(text)) << '"' << text << '"';
    }
}

// ---- culture general form -------------------------------------------------------------------

struct GeneralCase {
    const char* culture;
    DateTime value;
    const char* text;
};

TEST(GeneralForm, FormatsAndParsesEachCulture) {
    const DateTime afternoon = at(2026, 12, 23, 15, 4, 5);
    // Month, day and hour of one digit show which cultures pad with zeros: 3/7/2026 9:08:07 AM for
    // en-US but 07/03/2026 09:08:07 for en-GB.
    const DateTime morning = at(2026, 3, 7, 9, 8, 7);
    // The en-US rows cover the turns of the twelve-hour clock: hour 0 prints as 12 AM, hour 12 as
    // 12 PM and hour 23 as 11 PM. Parsing has to undo this, so 12:30:00 AM comes back as 00:30.
    const std::vector<GeneralCase> cases = {
        {"en-US", afternoon, "12/23/2026 3:04:05 PM"},
        {"en-US", morning, "3/7/2026 9:08:07 AM"},
        {"en-US", at(2026, 3, 7, 0, 0, 0), "3/7/2026 12:00:00 AM"},
        {"en-US", at(2026, 3, 7, 0, 30, 0), "3/7/2026 12:30:00 AM"},
        {"en-US", at(2026, 3, 7, 12, 0, 0), "3/7/2026 12:00:00 PM"},
        {"en-US", at(2026, 3, 7, 23, 59, 59), "3/7/2026 11:59:59 PM"},
        {"en-GB", afternoon, "23/12/2026 15:04:05"},
        {"en-GB", morning, "07/03/2026 09:08:07"},
        {"de-DE", afternoon, "23.12.2026 15:04:05"},
        {"de-DE", morning, "07.03.2026 09:08:07"},
        {"", afternoon, "12/23/2026 15:04:05"},
        {"", morning, "03/07/2026 09:08:07"},
        {"fr-FR", afternoon, "12/23/2026 3:04:05 PM"},  // unknown: en-US
        {"EN-gb", afternoon, "23/12/2026 15:04:05"},    // names ignore case
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.culture) + ": " + c.text);
        EXPECT_EQ(FormatGeneral(c.value, c.culture), c.text);
        const auto back = ParseGeneral(c.text, c.culture);
        ASSERT_TRUE(back);
        // An exact match is possible because these values have no fraction and an offset of 0, the
        // two things the general form does not carry.
        expectIdentical(*back, c.value);
    }
}

TEST(GeneralForm, DropsFractionsAndTakesTheReadersOffset) {
    // The fraction is cut off, not rounded: 5.9999999 s prints as 05, so formatting does not carry
    // into the next second.
    EXPECT_EQ(FormatGeneral(at(2026, 12, 23, 15, 4, 5, 9999999)), "12/23/2026 3:04:05 PM");
    // The text names no offset, so the third argument supplies it. It labels the reading and does
    // not shift it: 15:04:05 stays 15:04:05, now at +01:00.
    expectIdentical(ParseGeneral("23.12.2026 15:04:05", "de-DE", 60).value(),
                    at(2026, 12, 23, 15, 4, 5, 0, 60));
}

struct BadGeneralCase {
    const char* culture;
    const char* text;
};

TEST(GeneralForm, RejectsTextThatDoesNotFitTheCulture) {
    // With a designator the hour must lie in 1 to 12, so both 13 PM and 0 AM are refused. Minutes
    // need two digits and the year four, even where month and day may have one. Text left over
    // after a complete date and time is an error too.
    const std::vector<BadGeneralCase> cases = {
        {"en-GB", "12/23/2026 3:04:05 PM"},  // month 23, and a designator
        {"en-GB", "12/23/2026 15:04:05"},    // month 23
        {"de-DE", "23/12/2026 15:04:05"},    // wrong separator
        {"", "12/23/2026 3:04:05 PM"},       // no designator in the invariant culture
        {"en-US", "23/12/2026 3:04:05 PM"},  // month 23
        {"en-US", "12/23/2026 15:04:05"},    // designator missing
        {"en-US", "12/23/2026 13:04:05 PM"},
        {"en-US", "12/23/2026 0:04:05 AM"},
        {"en-US", "12/23/2026 3:04:05 XM"},
        {"en-US", "12/23/2026 3:4:05 PM"},
        {"en-US", "12/23/26 3:04:05 PM"},
        {"en-US", "2/29/2025 3:04:05 PM"},
        {"en-US", "12/23/2026 3:04:05 PM extra"},
        {"en-US", "12/23/2026"},
        {"en-US", ""},
        {"de-DE", "31.04.2026 10:00:00"},
        {"de-DE", "23.12.2026 24:00:00"},
        {"de-DE", "23.12.2026 10:00:61"},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(ParseGeneral(c.text, c.culture)) << '"' << c.culture << "\" " << c.text;
    }
}

TEST(GeneralForm, MinValueFormatsAndParsesBackInEveryForm) {
    const DateTime min = DateTime::MinValue();
    EXPECT_EQ(FormatRoundTrip(min), "0001-01-01T00:00:00.0000000+00:00");
    EXPECT_EQ(FormatGeneral(min), "1/1/0001 12:00:00 AM");
    EXPECT_EQ(FormatGeneral(min, "de-DE"), "01.01.0001 00:00:00");
    expectIdentical(ParseRoundTrip(FormatRoundTrip(min)).value(), min);
    for (const char* culture : {"en-US", "en-GB", "de-DE", ""}) {
        SCOPED_TRACE(culture);
        // The smallest value is midnight with no fraction and an offset of 0, so the general form
        // loses nothing of it and the way back can be exact.
        const auto back = ParseGeneral(FormatGeneral(min, culture), culture);
        ASSERT_TRUE(back);
        expectIdentical(*back, min);
    }
}

// ---- arithmetic -----------------------------------------------------------------------------

struct AddCase {
    const char* start;
    double seconds;
    const char* expected;
};

TEST(DateTimeArithmetic, AddSecondsCrossesMonthYearAndLeapDays) {
    // One tick is 0.0000001 s. Adding -0.0000001 steps back one tick across a year, and 0.00000016
    // is 1.6 ticks, which rounds to 2. From 2026-06-01, 365 days lead to 2027-06-01 and the 366th
    // to 2027-06-02. Results past either end stop at the first or last tick, also for 1e300, which
    // is far beyond what a 64-bit tick count holds. The offset of the start is kept throughout.
    const std::vector<AddCase> cases = {
        {"2026-01-31T23:59:59.0000000+01:00", 1, "2026-02-01T00:00:00.0000000+01:00"},
        {"2026-12-31T23:59:59.5000000-08:00", 0.5, "2027-01-01T00:00:00.0000000-08:00"},
        {"2024-02-28T23:00:00.0000000+00:00", 3600, "2024-02-29T00:00:00.0000000+00:00"},
        {"2024-02-29T06:00:00.0000000+00:00", 86400, "2024-03-01T06:00:00.0000000+00:00"},
        {"2023-02-28T06:00:00.0000000+00:00", 86400, "2023-03-01T06:00:00.0000000+00:00"},
        {"2100-02-28T00:00:00.0000000+00:00", 86400, "2100-03-01T00:00:00.0000000+00:00"},
        {"2000-02-28T00:00:00.0000000+00:00", 86400, "2000-02-29T00:00:00.0000000+00:00"},
        {"2026-03-01T00:00:00.0000000+00:00", -1, "2026-02-28T23:59:59.0000000+00:00"},
        {"2027-01-01T00:00:00.0000000+00:00", -0.0000001, "2026-12-31T23:59:59.9999999+00:00"},
        {"2026-06-01T00:00:00.0000000+00:00", 0.00000016, "2026-06-01T00:00:00.0000002+00:00"},
        {"2026-06-01T00:00:00.0000000+00:00", 366 * 86400.0, "2027-06-02T00:00:00.0000000+00:00"},
        {"0001-01-01T00:00:01.0000000+00:00", -5, "0001-01-01T00:00:00.0000000+00:00"},
        {"9999-12-31T23:59:59.0000000+00:00", 5, "9999-12-31T23:59:59.9999999+00:00"},
        {"2026-06-01T00:00:00.0000000+00:00", 1e300, "9999-12-31T23:59:59.9999999+00:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.start) + " + " + std::to_string(c.seconds));
        EXPECT_EQ(FormatRoundTrip(parsed(c.start).addSeconds(c.seconds)), c.expected);
    }
}

struct DifferenceCase {
    const char* later;
    const char* earlier;
    double seconds;
};

TEST(DateTimeArithmetic, DifferencesAndOrderUseTheUtcInstant) {
    // Worked in UTC, the second row is 14:00 minus 10:00, four hours. In the third, 00:30 at
    // +05:30 is 19:00 on the day before, half a second after 18:59:59.5. In the fourth, 01:00
    // minus 23:00 the day before is 7200 s. The last row spans 29 February.
    const std::vector<DifferenceCase> cases = {
        {"2026-06-01T12:00:00.0000000+02:00", "2026-06-01T10:00:00.0000000+00:00", 0},
        {"2026-06-01T09:00:00.0000000-05:00", "2026-06-01T12:00:00.0000000+02:00", 4 * 3600},
        {"2026-01-01T00:30:00.0000000+05:30", "2025-12-31T18:59:59.5000000+00:00", 0.5},
        {"2027-01-01T00:00:00.0000000-01:00", "2026-12-31T23:00:00.0000000+00:00", 7200},
        {"2024-03-01T00:00:00.0000000+00:00", "2024-02-28T00:00:00.0000000+00:00", 2 * 86400},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.later) + " - " + c.earlier);
        const DateTime later = parsed(c.later);
        const DateTime earlier = parsed(c.earlier);
        EXPECT_DOUBLE_EQ((later - earlier).totalSeconds(), c.seconds);
        EXPECT_DOUBLE_EQ((earlier - later).totalSeconds(), -c.seconds);
        // The argument order is the reverse of the subtraction: the start comes first, and the
        // result is positive when the second argument is later.
        EXPECT_DOUBLE_EQ(secondsBetween(earlier, later), c.seconds);
        EXPECT_EQ(later == earlier, c.seconds == 0);
        EXPECT_EQ(later > earlier, c.seconds > 0);
    }
}

// ---- clocks ---------------------------------------------------------------------------------

TEST(Clocks, ManualClockMovesOnlyWhenTold) {
    ManualClock clock(at(2026, 12, 31, 23, 59, 0, 0, 60));
    expectIdentical(clock.Now(), at(2026, 12, 31, 23, 59, 0, 0, 60));
    clock.advance(90.25);
    // 23:59:00 plus 90.25 s is 00:00:30.25 on the next day, and 0.25 s is 2,500,000 ticks.
    // Advancing leaves the offset of 60 as it was; set() below replaces the offset along with the
    // reading.
    expectIdentical(clock.Now(), at(2027, 1, 1, 0, 0, 30, 2500000, 60));
    clock.set(DateTime::MinValue());
    expectIdentical(clock.Now(), DateTime::MinValue());
}

TEST(Clocks, SystemClockReadsLocalTimeWithTheMachinesOffset) {
    const time_t before = time(nullptr);
    const DateTime now = SystemClock().Now();
    tm local{};
    ASSERT_NE(localtime_r(&before, &local), nullptr);
    // tm_gmtoff counts seconds, offsetMinutes minutes. The offset is taken for the moment in
    // before, so it includes daylight saving if that is in force then.
    EXPECT_EQ(now.offsetMinutes, local.tm_gmtoff / 60);
    // The Unix epoch sits at a fixed tick count; the reading must name the same second as
    // time() did, give or take the moment between the two calls.
    const int64_t unixEpochTicks = at(1970, 1, 1).ticks;
    // utcTicks() takes the offset out before the subtraction; with local ticks the difference
    // would be off by the whole offset, 3600 s at +01:00.
    const int64_t nowSeconds = (now.utcTicks() - unixEpochTicks) / DateTime::TicksPerSecond;
    EXPECT_LE(std::llabs(nowSeconds - static_cast<int64_t>(before)), 2);
}

}  // namespace
}  // namespace ph
