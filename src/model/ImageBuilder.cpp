/*
 * Assembles a minimal settings image in memory: an INIT record opens the store, END follows it,
 * and the version record is then added through RecordStore.
 */
#include "model/ImageBuilder.h"

#include "model/RecordStore.h"

namespace quentaro {

std::vector<std::uint8_t> SettingsVersionRecord(std::uint16_t settingsVersion) {
    std::vector<std::uint8_t> record{kTagSettingsVersion, 5,
                                     static_cast<std::uint8_t>(settingsVersion & 0xFF),
                                     static_cast<std::uint8_t>(settingsVersion >> 8), 0};
    // The checksum covers the four bytes before it, so they must be final first.
    record[4] = RecordChecksum(record.data(), 4);
    return record;
}

SettingsImage MakeMinimalImage(std::uint16_t settingsVersion, std::uint8_t initLength) {
    SettingsImage image{};
    std::uint8_t* store = image.data() + kStoreOffset;
    store[0] = kTagInit;
    store[1] = initLength;
    RecordStore records(image);
    // The INIT tag and length are set before this checksum is taken.
    records.WriteRecordChecksum(0);
    records.WriteEndRecord(initLength);
    records.AddRecord(SettingsVersionRecord(settingsVersion).data());
    UpdateConfigChecksum(image);
    return image;
}

} // namespace quentaro
