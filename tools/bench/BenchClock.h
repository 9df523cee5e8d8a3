// What the start-up benchmark's programs tell their driver: one line "NAME NANOSECONDS" on
// standard output per moment, on the monotonic clock the driver reads too.
#pragma once

#include <chrono>
#include <cstdio>

namespace quentaro::bench {

inline long long NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

inline void Mark(const char* name, long long ns = NowNs()) {
    std::printf("%s %lld\n", name, ns);
    std::fflush(stdout);
}

} // namespace quentaro::bench
