// Random settings images for round-trip tests: random bytes everywhere, and over them a
// sound record store that holds random weekly times and a local area. Header-only and
// without a toolkit, so the page tests and the core's tests share it.
#pragma once

#include "model/ImageBuilder.h"
#include "model/ListRecords.h"
#include "model/RandomTimes.h"
#include "model/RecordStore.h"
#include "model/SettingsImage.h"

#include <algorithm>
#include <cstdlib>
#include <random>

namespace quentaro::test {

inline SettingsImage RandomImage(std::uint32_t seed) {
    std::mt19937 random(seed);
    SettingsImage image{};
    for (auto& byte : image)
        byte = static_cast<std::uint8_t>(random());
    return image;
}

// The image's ConfigBlock over a sound record store that holds random weekly times and a
// station's own local area.
inline SettingsImage WithSoundStore(const SettingsImage& image) {
    SettingsImage sound = MakeMinimalImage(0x0200);
    std::copy(image.begin(), image.begin() + kStoreOffset, sound.begin());
    RandomTimesRecord times{};
    times[0] = kTagRandomTimes;
    times[1] = static_cast<std::uint8_t>(kRandomTimesSize);
    for (unsigned k = 0; k < kRandomTimesSlots; ++k)
        SetSlotWord(times, k, static_cast<std::uint16_t>(k * 191));
    if (RecordStore(sound).AddRecord(times.data()) != 0)
        std::abort();
    LocalAreaRecord area;
    area.locations = {0x0001};
    const LocalAreaBytes areaBytes = EncodeLocalArea(area);
    if (RecordStore(sound).AddRecord(areaBytes.data()) != 0)
        std::abort();
    return sound;
}

} // namespace quentaro::test
