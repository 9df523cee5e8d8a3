// The random weekly times record (tag 12, 107 bytes; the same bytes form a .rwt file):
// one time of the week for each of 52 weeks, used in turn by absolute week number, for
// the Required Weekly Test the unit sends at a random moment. Here are its layout, the
// week arithmetic that turns a slot into a moment, the display of a moment in the unit's
// local time, and the report section that lists the coming 52 alert moments.
//
// Moments are seconds of UTC since 1970. No conversion here uses the PC's time zone: the
// unit's local time follows from its own UTC offset and daylight-saving switch.
#pragma once

#include "model/RecordStore.h"
#include "model/SettingsImage.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>

namespace quentaro {

using RandomTimesRecord = std::array<std::uint8_t, kRandomTimesSize>;

inline constexpr unsigned kRandomTimesSlots = 52;
// A slot word: bits 0-13 the minute of the week (0 = Sunday 00:00 local standard time),
// bits 14-15 flags that only Randomize sets and every computation masks off.
inline constexpr std::uint16_t kMinuteOfWeekMask = 0x3FFF;
inline constexpr std::uint16_t kSlotFlags = 0xC000;
inline constexpr unsigned kMinutesPerWeek = 10080;
inline constexpr std::int64_t kSecondsPerWeek = 604800;
// Week 0 starts on Sunday 2001-12-30 00:00:00 (taken as UTC).
inline constexpr std::int64_t kRandomTimesEpoch = 1009670400;

// `timed rwt.enable timed rwt`: 0 Off, 1 Fixed, 2 Random.
inline constexpr int kTimedRwtOff = 0;
inline constexpr int kTimedRwtFixed = 1;
inline constexpr int kTimedRwtRandom = 2;

// Shown (OK, caption kAppName) when the mode is Random but the image has no record.
inline constexpr const char* kRandomTimesMissingText =
    "Timed Weekly is set to Random, but EEPROM record not present, Timed Weekly disabled\n";

// The store offset of the record, or kNoRecord.
std::uint16_t FindRandomTimes(SettingsImage& image);
// Whether the image has the record; when it has, its bytes are read into `record`
// (a shorter stored record leaves the rest zero).
bool ReadRandomTimes(SettingsImage& image, RandomTimesRecord& record);

// The word of slot k (0-51), flags included.
std::uint16_t SlotWord(const RandomTimesRecord& record, unsigned slot);
void SetSlotWord(RandomTimesRecord& record, unsigned slot, std::uint16_t word);

// Week arithmetic; utcOffset O is in hours (the unit's standard time is UTC minus O).
// The week holding moment t: (t - O*3600 - epoch) / 604800, rounded down.
std::int64_t WeekIndex(std::int64_t t, int utcOffset);
// The unit's local Sunday 00:00 (standard time) that starts week w, as a UTC moment.
std::int64_t WeekStart(std::int64_t week, int utcOffset);
// The slot week w uses: (w AND 0xFFFF) mod 52.
unsigned SlotOf(std::int64_t week);
// Start of week w plus the minute of its slot's word.
std::int64_t AlertMoment(std::int64_t week, const RandomTimesRecord& record, int utcOffset);

// Whether a moment given in the unit's local standard time (seconds since 1970, as if it
// were UTC) lies in daylight-saving time, by the United States rule in force since 2007.
bool InDaylightTime(std::int64_t localStandard);
// The unit's local clock reading for moment t, as seconds since 1970: t - O hours, plus an
// hour when daylight saving is switched on and that standard time lies in it.
std::int64_t UnitLocalTime(std::int64_t t, int utcOffset, bool daylight);
// The moment whose unit clock reading is `local` (UnitLocalTime backwards). A reading the
// clock shows twice, in the hour daylight saving ends, gives the earlier moment; a reading
// the clock skips, in the hour it begins, is taken as standard time.
std::int64_t MomentFromUnitLocal(std::int64_t local, int utcOffset, bool daylight);
// UnitLocalTime as "MM/DD/YY hh:mm:ss".
std::string FormatUnitTime(std::int64_t t, int utcOffset, bool daylight);

// Writes the report section "Random Weekly Times  : " and the alert moments of the 52
// weeks from the one holding `now` into the open report. With no record nothing is
// written; when the mode is Random the user is told, and true is returned: the caller
// must switch the mode Off.
bool WriteRandomTimesReport(std::FILE* report, SettingsImage& image, int mode, int utcOffset,
                            bool daylight, std::int64_t now);

} // namespace quentaro
