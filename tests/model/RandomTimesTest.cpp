/*
 * Checks the arithmetic that turns a stored weekly time into a moment and then into a clock
 * reading. An absolute week number picks one of 52 slots; the slot's word counts minutes from
 * Sunday 00:00 of the unit's standard time, and AlertMoment adds them to WeekStart to give UTC
 * seconds. Daylight time enters later, when a moment is converted to the unit's clock. The report
 * tests follow the whole path from a record inside a SettingsImage to lines in a temporary file,
 * while ScriptedPrompt collects the messages. Offsets are hours west of UTC, so 5 means UTC-5.
 */
#include "model/RandomTimes.h"

#include "model/ImageBuilder.h"
#include "support/ScriptedPrompt.h"
#include "support/UtcTime.h"

#include <ctime>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace quentaro {
namespace {

using test::ScriptedPrompt;
using test::Utc;

std::tm Fields(std::int64_t t) {
    const std::time_t time = static_cast<std::time_t>(t);
    std::tm tm{};
    gmtime_r(&time, &tm);
    return tm;
}

// Slot k holds minute k * 61 (Sunday k:k for small k, later days for larger k).
RandomTimesRecord MakeTimes(std::uint16_t flags = 0) {
    RandomTimesRecord record{};
    record[0] = kTagRandomTimes;
    record[1] = static_cast<std::uint8_t>(kRandomTimesSize);
    // The largest word is 51 * 61 = 3111, well below 0x4000, so a flag bit such as that one can be
    // ORed in without changing the minutes.
    for (unsigned k = 0; k < kRandomTimesSlots; ++k)
        SetSlotWord(record, k, static_cast<std::uint16_t>((k * 61) | flags));
    return record;
}

SettingsImage ImageWithTimes(const RandomTimesRecord& record) {
    SettingsImage image = MakeMinimalImage(0x0200);
    // AddRecord returns 0 on success. The record's last byte is still zero here; the store puts
    // the checksum there.
    EXPECT_EQ(RecordStore(image).AddRecord(record.data()), 0);
    return image;
}

std::vector<std::string> Lines(std::FILE* file) {
    // The report has just been written through the same stream, and C requires a repositioning
    // call between writing and reading.
    std::rewind(file);
    std::vector<std::string> lines;
    std::string line;
    // c is an int so that EOF stays distinct from a 0xFF byte.
    for (int c; (c = std::fgetc(file)) != EOF;) {
        line.push_back(static_cast<char>(c));
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
        }
    }
    // A final line without a newline still counts, so the line totals below cannot miss
    // unterminated text.
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

TEST(RandomTimes, WeeksStartOnTheUnitsLocalSunday) {
    EXPECT_EQ(WeekStart(0, 0), Utc(2001, 12, 30));
    EXPECT_EQ(WeekStart(0, 5), Utc(2001, 12, 30, 5));
    for (int offset : {0, 5, 8, -3, 10}) {
        SCOPED_TRACE(offset);
        const std::int64_t t = Utc(2024, 7, 10, 12, 34);
        const std::int64_t week = WeekIndex(t, offset);
        const std::int64_t start = WeekStart(week, offset);
        // Taking the offset off again gives the unit's standard time, which must read Sunday
        // 00:00:00 for offsets on both sides of UTC.
        const std::tm local = Fields(start - offset * 3600);
        EXPECT_EQ(local.tm_wday, 0);
        EXPECT_EQ(local.tm_hour, 0);
        EXPECT_EQ(local.tm_min, 0);
        EXPECT_LE(start, t);
        EXPECT_LT(t, start + kSecondsPerWeek);
        // A week includes its first second and excludes the first second of the next, so one
        // second before the start belongs to week - 1.
        EXPECT_EQ(WeekIndex(start, offset), week);
        EXPECT_EQ(WeekIndex(start - 1, offset), week - 1);
    }
    // With O = 5 the unit's week begins on Sunday at 05:00 UTC.
    const std::tm start = Fields(WeekStart(WeekIndex(Utc(2024, 7, 10), 5), 5));
    EXPECT_EQ(start.tm_wday, 0);
    EXPECT_EQ(start.tm_hour, 5);
    EXPECT_EQ(start.tm_mday, 7);
}

TEST(RandomTimes, SlotsFollowTheAbsoluteWeekNumber) {
    // The slot is the low 16 bits of the week number modulo 52. Week 1175 is 22 * 52 + 31, hence
    // slot 31; 0x10000 gives 0 where a plain modulo would give 16, and 0x10033 gives 0x33 = 51.
    const std::pair<std::int64_t, unsigned> cases[] = {
        {0, 0},       {51, 51},     {52, 0}, {53, 1}, {1175, 31}, {0xFFFF, 0xFFFF % 52},
        {0x10000, 0}, {0x10033, 51}};
    for (const auto& [week, slot] : cases)
        EXPECT_EQ(SlotOf(week), slot) << week;
}

TEST(RandomTimes, AlertMomentIgnoresTheFlagBits) {
    const RandomTimesRecord plain = MakeTimes();
    const RandomTimesRecord flagged = MakeTimes(kSlotFlags);
    // Sixty consecutive weeks reach every slot and cross the wrap from 51 to 0 at week 1196.
    for (std::int64_t week = 1170; week < 1170 + 60; ++week) {
        const std::int64_t expected = WeekStart(week, 5) + SlotOf(week) * 61 * 60;
        EXPECT_EQ(AlertMoment(week, plain, 5), expected);
        EXPECT_EQ(AlertMoment(week, flagged, 5), expected);
    }
}

TEST(RandomTimes, DaylightSavingFollowsTheUnitedStatesRule) {
    // The argument is local standard time. Daylight time runs from 02:00 on the second Sunday in
    // March to 01:00 standard on the first Sunday in November, which is 02:00 on the daylight
    // clock. Hence 4 March 2007, a first Sunday, is still outside.
    const std::pair<std::int64_t, bool> cases[] = {
        {Utc(2024, 3, 10, 1, 59, 59), false},
        {Utc(2024, 3, 10, 2), true},
        {Utc(2024, 7, 1), true},
        {Utc(2024, 11, 3, 0, 59, 59), true},
        {Utc(2024, 11, 3, 1), false},
        {Utc(2024, 12, 25), false},
        {Utc(2007, 3, 11, 2), true},
        {Utc(2007, 3, 4, 2), false},
        {Utc(2021, 11, 7, 0, 30), true},
        {Utc(2021, 11, 7, 1, 30), false},
        {Utc(2030, 3, 10, 2), true},
        {Utc(2030, 3, 9, 23), false},
    };
    for (const auto& [standard, inDaylight] : cases)
        EXPECT_EQ(InDaylightTime(standard), inDaylight) << standard;
}

TEST(RandomTimes, FormatUnitTimeShowsTheUnitsClock) {
    struct Case {
        std::int64_t t;
        int offset;
        bool daylight;
        const char* shown;
    };
    // The offset is subtracted first, and the hour is added if that standard time lies in daylight
    // time. On 3 November, 05:30 UTC is 00:30 standard and shows 01:30; 06:30 UTC is 01:30
    // standard, already outside, and shows 01:30 too.
    const Case cases[] = {
        {Utc(2001, 12, 30, 5), 5, true, "12/30/01 00:00:00"},
        {Utc(2024, 3, 10, 7), 5, false, "03/10/24 02:00:00"},
        {Utc(2024, 3, 10, 7), 5, true, "03/10/24 03:00:00"}, // clocks jump forward
        {Utc(2024, 3, 10, 6, 59, 59), 5, true, "03/10/24 01:59:59"},
        {Utc(2024, 11, 3, 5, 30), 5, true, "11/03/24 01:30:00"}, // the hour shown twice
        {Utc(2024, 11, 3, 6, 30), 5, true, "11/03/24 01:30:00"},
        {Utc(2000, 2, 29, 23, 5, 9), 0, false, "02/29/00 23:05:09"},
        {Utc(2024, 1, 1, 2), 5, false, "12/31/23 21:00:00"},
        {Utc(2024, 1, 1, 2), -10, true, "01/01/24 12:00:00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatUnitTime(c.t, c.offset, c.daylight), c.shown) << c.t << " " << c.offset;
}

TEST(RandomTimes, UnitClockReadingsGoBackToTheirMoments) {
    struct Case {
        std::int64_t t;
        int offset;
        bool daylight;
        std::int64_t back; // the moment the reading gives back
    };
    const Case cases[] = {
        {Utc(2024, 1, 10, 12), 5, true, Utc(2024, 1, 10, 12)},
        {Utc(2024, 7, 10, 12), 5, true, Utc(2024, 7, 10, 12)},
        {Utc(2024, 7, 10, 12), -9, false, Utc(2024, 7, 10, 12)},
        {Utc(2024, 3, 10, 7), 5, true, Utc(2024, 3, 10, 7)}, // first moment of daylight time
        {Utc(2024, 3, 10, 6, 59), 5, true, Utc(2024, 3, 10, 6, 59)},
        {Utc(2024, 11, 3, 5, 30), 5, true, Utc(2024, 11, 3, 5, 30)}, // 01:30, daylight time
        {Utc(2024, 11, 3, 6, 30), 5, true, Utc(2024, 11, 3, 5, 30)}, // 01:30 again: the earlier
        {Utc(2024, 11, 3, 7), 5, true, Utc(2024, 11, 3, 7)},
    };
    for (const auto& c : cases) {
        // The round trip loses information only in the repeated autumn hour, where two moments
        // share one reading and the earlier one is returned.
        const std::int64_t reading = UnitLocalTime(c.t, c.offset, c.daylight);
        EXPECT_EQ(MomentFromUnitLocal(reading, c.offset, c.daylight), c.back) << c.t;
    }
    // A reading the clock skips (02:30 on the day daylight time begins) counts as standard
    // time, so it shows an hour later.
    const std::int64_t skipped = Utc(2024, 3, 10, 2, 30);
    // 02:30 standard is 07:30 UTC, which already lies in daylight time and so reads 03:30.
    EXPECT_EQ(FormatUnitTime(MomentFromUnitLocal(skipped, 5, true), 5, true), "03/10/24 03:30:00");
}

TEST(RandomTimes, LastMinuteOfTheWeek) {
    RandomTimesRecord record = MakeTimes();
    // Every slot gets the same word, so the result does not depend on which slot a week selects.
    // The value 10079 is Saturday 23:59 standard time.
    for (unsigned k = 0; k < kRandomTimesSlots; ++k)
        SetSlotWord(record, k, kMinutesPerWeek - 1);
    struct Case {
        std::int64_t weekOf;
        bool daylight;
        const char* shown;
    };
    const Case cases[] = {
        {Utc(2024, 1, 10), false, "01/13/24 23:59:00"},
        {Utc(2024, 1, 10), true, "01/13/24 23:59:00"},
        {Utc(2024, 7, 10), false, "07/13/24 23:59:00"},
        {Utc(2024, 7, 10), true, "07/14/24 00:59:00"}, // Sunday of the next week
    };
    for (const auto& c : cases) {
        // The moment is the same with or without daylight time; only the display differs, so in
        // summer the last minute shows as Sunday 00:59.
        const std::int64_t moment = AlertMoment(WeekIndex(c.weekOf, 5), record, 5);
        EXPECT_EQ(FormatUnitTime(moment, 5, c.daylight), c.shown);
    }
}

TEST(RandomTimes, ReportListsTheComingWeeksByAbsoluteSlot) {
    ScriptedPrompt prompt;
    SettingsImage image = ImageWithTimes(MakeTimes(kSlotFlags));
    const std::int64_t now = Utc(2024, 7, 10, 12); // week 1175, slot 31
    std::FILE* first = std::tmpfile();
    std::FILE* later = std::tmpfile();
    ASSERT_TRUE(first && later);
    // False means the random mode may stay on. The flag bits set in each slot must not reach the
    // printed times.
    EXPECT_FALSE(WriteRandomTimesReport(first, image, kTimedRwtRandom, 5, true, now));
    EXPECT_FALSE(
        WriteRandomTimesReport(later, image, kTimedRwtRandom, 5, true, now + kSecondsPerWeek));
    const std::vector<std::string> lines = Lines(first);
    const std::vector<std::string> next = Lines(later);
    std::fclose(first);
    std::fclose(later);

    // One heading and 52 weeks. The list starts with the current week even when its time has
    // passed: 8 July comes first although now is 10 July. Slot 31 holds 1891 minutes, one day and
    // 07:31.
    ASSERT_EQ(lines.size(), 53u);
    EXPECT_EQ(lines[0], "Random Weekly Times  : \n");
    EXPECT_EQ(lines[1], "\t07/08/24 08:31:00\n");  // slot 31: Monday 07:31 standard, in DST
    EXPECT_EQ(lines[2], "\t07/15/24 09:32:00\n");  // slot 32
    EXPECT_EQ(lines[22], "\t12/01/24 00:00:00\n"); // week 1196 wraps to slot 0; no DST
    // A week later every time has moved up one line.
    ASSERT_EQ(next.size(), 53u);
    EXPECT_EQ(next[0], lines[0]);
    // The last line of the later report is left out, since its week lies beyond the first report.
    for (std::size_t i = 1; i < 52; ++i)
        EXPECT_EQ(next[i], lines[i + 1]) << i;
    EXPECT_TRUE(prompt.messages.empty());
}

TEST(RandomTimes, ReportWithoutRecordSwitchesOffOnlyTheRandomMode) {
    struct Case {
        bool record;
        int mode;
        bool switchOff;
        bool message;
        std::size_t lines;
    };
    // A present record is listed in whatever mode is set. Without one nothing is written, and only
    // the random mode asks to be switched off and shows a message.
    const Case cases[] = {
        {false, kTimedRwtOff, false, false, 0},   {false, kTimedRwtFixed, false, false, 0},
        {false, kTimedRwtRandom, true, true, 0},  {true, kTimedRwtOff, false, false, 53},
        {true, kTimedRwtFixed, false, false, 53}, {true, kTimedRwtRandom, false, false, 53},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.record << " mode " << c.mode);
        ScriptedPrompt prompt;
        SettingsImage image = c.record ? ImageWithTimes(MakeTimes()) : MakeMinimalImage(0x0200);
        std::FILE* report = std::tmpfile();
        ASSERT_TRUE(report);
        EXPECT_EQ(WriteRandomTimesReport(report, image, c.mode, 5, false, Utc(2024, 7, 10)),
                  c.switchOff);
        EXPECT_EQ(Lines(report).size(), c.lines);
        std::fclose(report);
        // This must be an ASSERT, because messages[0] is read below.
        ASSERT_EQ(prompt.messages.size(), c.message ? 1u : 0u);
        if (c.message) {
            EXPECT_EQ(prompt.messages[0].caption, kAppName);
            EXPECT_EQ(prompt.messages[0].text, "Timed Weekly is set to Random, but EEPROM record "
                                               "not present, Timed Weekly disabled\n");
            EXPECT_EQ(prompt.messages[0].buttons, MsgButtons::Ok);
        }
    }
}

TEST(RandomTimes, ReadRandomTimesGivesTheStoredBytes) {
    SettingsImage none = MakeMinimalImage(0x0200);
    RandomTimesRecord read{};
    EXPECT_EQ(FindRandomTimes(none), kNoRecord);
    EXPECT_FALSE(ReadRandomTimes(none, read));

    const RandomTimesRecord record = MakeTimes(0x4000);
    SettingsImage image = ImageWithTimes(record);
    EXPECT_NE(FindRandomTimes(image), kNoRecord);
    ASSERT_TRUE(ReadRandomTimes(image, read));
    // The last byte is left out because it holds the checksum, which MakeTimes does not fill in.
    EXPECT_TRUE(std::equal(record.begin(), record.end() - 1, read.begin()));
    // SlotWord returns the raw word with its flag bit; slot 7 holds 427 minutes.
    EXPECT_EQ(SlotWord(read, 7), 0x4000 | (7 * 61));
}

} // namespace
} // namespace quentaro
