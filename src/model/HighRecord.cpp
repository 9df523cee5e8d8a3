// The HIGH record: the counters that number the user-defined events and locations. Tag,
// length, the event counter and the location counter (little-endian words) and a spare
// zero. Taking a number and counting down are in ListRecords.cpp, beside the walks over
// the numbered records.
#include "model/ListRecordBytes.h"

namespace quentaro {

using namespace record_bytes;

HighBytes EncodeHigh(const HighRecord& high) {
    return {kTagHigh,
            static_cast<std::uint8_t>(kHighSize),
            Low(high.eventCounter),
            High(high.eventCounter),
            Low(high.locationCounter),
            High(high.locationCounter),
            0};
}

bool DecodeHigh(RecordSpan r, HighRecord& high) {
    high = HighRecord{};
    const Payload payload = PayloadOf(r);
    if (payload.end >= 4)
        high.eventCounter = WordAt(r, 2);
    if (payload.end >= 6)
        high.locationCounter = WordAt(r, 4);
    return payload.whole && payload.length == kHighSize;
}

HighRecord ReadHighCounters(SettingsImage& image) {
    RecordStore store(image);
    HighRecord high;
    FindHigh(store, high);
    return high;
}

} // namespace quentaro
