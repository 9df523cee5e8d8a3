// Calendar moments for tests, made by the C library: an oracle independent of the week
// arithmetic under test.
#pragma once

#include <cstdint>
#include <ctime>

namespace quentaro::test {

// Seconds since 1970 of a UTC date and time.
inline std::int64_t Utc(int year, int month, int day, int hour = 0, int minute = 0,
                        int second = 0) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    return timegm(&tm);
}

} // namespace quentaro::test
