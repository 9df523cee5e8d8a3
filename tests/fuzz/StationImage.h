// A sound settings image with something in every part: fixed settings, both passwords, and
// records of every kind the editor writes. Shared by the diff fuzzer and the diff tests.
#pragma once

#include "model/ConfigBlock.h"
#include "model/ImageBuilder.h"
#include "model/ListRecords.h"
#include "model/RandomTimes.h"
#include "model/RecordStore.h"

namespace quentaro::test {

// Builds a single image in three stages: fixed fields are written over the minimal image, records
// are appended through a RecordStore opened on that same image, and the checksum is computed at
// the end. Each record is first filled in as a plain struct, encoded to bytes and then handed to
// the store. Nothing is shared between calls, so a test may change the image it gets.
inline SettingsImage StationImage() {
    SettingsImage image = MakeMinimalImage(5125);
    WriteConfigText(image, *FindConfigField("config.call sign"), "WQNT-FM");
    WriteConfigText(image, *FindConfigField("user password"), "1432");
    WriteConfigText(image, *FindConfigField("admin password"), "97");
    WriteConfigField(image, *FindConfigField("config.level.Speaker"), 20);
    WriteConfigField(image, *FindConfigField("timed rwt.enable timed rwt"), 2);
    RecordStore store(image);
    NewEventRecord event;
    event.number = 0;
    event.code = "DRL";
    event.english = "Local Drill";
    store.AddRecord(EncodeNewEvent(event).data());
    NewLocationRecord location;
    location.number = 0;
    location.code = 48999;
    location.name = "Lake Travis";
    store.AddRecord(EncodeNewLocation(location).data());
    HighRecord high;
    high.eventCounter = 1;
    high.locationCounter = 1;
    store.AddRecord(EncodeHigh(high).data());
    LocalAreaRecord area;
    area.locations = {1, 5};
    store.AddRecord(EncodeLocalArea(area).data());
    FilterRecord filter;
    filter.name = "STORM";
    filter.originators = {2};
    filter.events = {7, 53};
    filter.locations = {1, 2};
    store.AddRecord(EncodeFilter(filter).data());
    HeaderRecord header;
    header.name = "RWT";
    header.originator = 1;
    header.locations = {2};
    header.key = "A";
    store.AddRecord(EncodeHeader(header).data());
    // This record has no encoder call: its tag and size bytes are set by hand, and the braces zero
    // whatever the loop leaves alone.
    RandomTimesRecord times{};
    times[0] = kTagRandomTimes;
    times[1] = kRandomTimesSize;
    // Slots get 600, 601, 602 and so on, so two slots that are swapped or shifted show up as a
    // difference.
    for (unsigned slot = 0; slot < kRandomTimesSlots; ++slot)
        SetSlotWord(times, slot, static_cast<std::uint16_t>(600 + slot));
    store.AddRecord(times.data());
    // Has to follow the field writes above, because they change settings the checksum was computed
    // over.
    UpdateConfigChecksum(image);
    return image;
}

} // namespace quentaro::test
