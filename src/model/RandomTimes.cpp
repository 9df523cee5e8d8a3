#include "model/RandomTimes.h"

#include "model/Text.h"
#include "model/UserPrompt.h"

#include <algorithm>

namespace quentaro {

namespace {

constexpr std::int64_t kSecondsPerDay = 86400;
constexpr std::int64_t kSecondsPerHour = 3600;

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    if (a % b != 0 && ((a < 0) != (b < 0)))
        --q;
    return q;
}

// Days since 1970-01-01 of a date of the proleptic Gregorian calendar, and back.
std::int64_t DaysFromCivil(std::int64_t year, unsigned month, unsigned day) {
    year -= month <= 2 ? 1 : 0;
    const std::int64_t era = FloorDiv(year, 400);
    const auto yearOfEra = static_cast<unsigned>(year - era * 400);
    const unsigned dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + static_cast<std::int64_t>(dayOfEra) - 719468;
}

struct CivilDate {
    std::int64_t year;
    unsigned month;
    unsigned day;
};

CivilDate CivilFromDays(std::int64_t days) {
    days += 719468;
    const std::int64_t era = FloorDiv(days, 146097);
    const auto dayOfEra = static_cast<unsigned>(days - era * 146097);
    const unsigned yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const unsigned mp = (5 * dayOfYear + 2) / 153;
    const unsigned day = dayOfYear - (153 * mp + 2) / 5 + 1;
    const unsigned month = mp < 10 ? mp + 3 : mp - 9;
    return {static_cast<std::int64_t>(yearOfEra) + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

// 0 = Sunday; 1970-01-01 was a Thursday.
unsigned Weekday(std::int64_t days) {
    return static_cast<unsigned>(((days % 7) + 11) % 7);
}

// The day of the n-th Sunday (n from 1) of a month.
std::int64_t NthSunday(std::int64_t year, unsigned month, unsigned n) {
    const std::int64_t first = DaysFromCivil(year, month, 1);
    return first + (7 - Weekday(first)) % 7 + 7 * (n - 1);
}

} // namespace

std::uint16_t FindRandomTimes(SettingsImage& image) {
    return RecordStore(image).FindRecord(0, kTagRandomTimes);
}

bool ReadRandomTimes(SettingsImage& image, RandomTimesRecord& record) {
    RecordStore store(image);
    const std::uint16_t at = store.FindRecord(0, kTagRandomTimes);
    if (at == kNoRecord)
        return false;
    record.fill(0);
    store.ReadRecord(record.data(), at, record.size());
    return true;
}

std::uint16_t SlotWord(const RandomTimesRecord& record, unsigned slot) {
    const std::size_t at = 2 + 2 * std::size_t{slot % kRandomTimesSlots};
    return static_cast<std::uint16_t>(record[at] | (record[at + 1] << 8));
}

void SetSlotWord(RandomTimesRecord& record, unsigned slot, std::uint16_t word) {
    const std::size_t at = 2 + 2 * std::size_t{slot % kRandomTimesSlots};
    record[at] = static_cast<std::uint8_t>(word & 0xFF);
    record[at + 1] = static_cast<std::uint8_t>(word >> 8);
}

std::int64_t WeekIndex(std::int64_t t, int utcOffset) {
    return FloorDiv(t - std::int64_t{utcOffset} * kSecondsPerHour - kRandomTimesEpoch,
                    kSecondsPerWeek);
}

std::int64_t WeekStart(std::int64_t week, int utcOffset) {
    return kRandomTimesEpoch + std::int64_t{utcOffset} * kSecondsPerHour + week * kSecondsPerWeek;
}

unsigned SlotOf(std::int64_t week) {
    return static_cast<unsigned>((week & 0xFFFF) % kRandomTimesSlots);
}

std::int64_t AlertMoment(std::int64_t week, const RandomTimesRecord& record, int utcOffset) {
    const unsigned minute = SlotWord(record, SlotOf(week)) & kMinuteOfWeekMask;
    return WeekStart(week, utcOffset) + std::int64_t{minute} * 60;
}

// The unit keeps its local time from its own UTC offset and daylight-saving switch, not
// from the PC's time zone, so the daylight-saving period is computed here rather than
// asked of the platform. The units are used by stations in the United States, and the
// rule is the one in force there since 2007: daylight time begins on the second Sunday of
// March at 02:00 standard time (clocks go to 03:00) and ends on the first Sunday of
// November at 02:00 daylight time, which is 01:00 standard time (clocks go back to 01:00).
bool InDaylightTime(std::int64_t localStandard) {
    const CivilDate date = CivilFromDays(FloorDiv(localStandard, kSecondsPerDay));
    const std::int64_t begins = NthSunday(date.year, 3, 2) * kSecondsPerDay + 2 * kSecondsPerHour;
    const std::int64_t ends = NthSunday(date.year, 11, 1) * kSecondsPerDay + 1 * kSecondsPerHour;
    return localStandard >= begins && localStandard < ends;
}

std::int64_t UnitLocalTime(std::int64_t t, int utcOffset, bool daylight) {
    const std::int64_t standard = t - std::int64_t{utcOffset} * kSecondsPerHour;
    return daylight && InDaylightTime(standard) ? standard + kSecondsPerHour : standard;
}

std::int64_t MomentFromUnitLocal(std::int64_t local, int utcOffset, bool daylight) {
    const std::int64_t offset = std::int64_t{utcOffset} * kSecondsPerHour;
    if (daylight && InDaylightTime(local - kSecondsPerHour))
        return local - kSecondsPerHour + offset;
    return local + offset;
}

std::string FormatUnitTime(std::int64_t t, int utcOffset, bool daylight) {
    const std::int64_t local = UnitLocalTime(t, utcOffset, daylight);
    const std::int64_t days = FloorDiv(local, kSecondsPerDay);
    const std::int64_t seconds = local - days * kSecondsPerDay;
    const CivilDate date = CivilFromDays(days);
    return Format("%02u/%02u/%02u %02u:%02u:%02u", date.month, date.day,
                  static_cast<unsigned>(((date.year % 100) + 100) % 100),
                  static_cast<unsigned>(seconds / kSecondsPerHour),
                  static_cast<unsigned>(seconds / 60 % 60), static_cast<unsigned>(seconds % 60));
}

bool WriteRandomTimesReport(std::FILE* report, SettingsImage& image, int mode, int utcOffset,
                            bool daylight, std::int64_t now) {
    RandomTimesRecord record{};
    if (!ReadRandomTimes(image, record)) {
        if (mode != kTimedRwtRandom)
            return false;
        ShowMessage(kAppName, kRandomTimesMissingText, MsgIcon::Warning, MsgButtons::Ok);
        return true;
    }
    std::fputs("Random Weekly Times  : \n", report);
    const std::int64_t week = WeekIndex(now, utcOffset);
    for (unsigned i = 0; i < kRandomTimesSlots; ++i)
        std::fprintf(
            report, "\t%s\n",
            FormatUnitTime(AlertMoment(week + i, record, utcOffset), utcOffset, daylight).c_str());
    return false;
}

} // namespace quentaro
