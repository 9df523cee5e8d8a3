// FILTER records: the incoming filters. Tag, length, location count, attention duration
// and action, hold time, priority (inverted), flags, the name (bit 7 set), the originators
// (the last marked 0x40), the events (the last marked 0x80) and the location words.
#include "model/ListRecordBytes.h"

#include <algorithm>

namespace quentaro {

using namespace record_bytes;

namespace {

bool FilterWithinLimits(const FilterLayout& f) {
    return f.payload.whole && f.nameLength >= 1 && f.nameLength <= kMaxRecordName &&
           f.originatorsEnded && f.originatorCount <= kMaxFilterOriginators && f.eventsEnded &&
           f.eventCount <= kMaxFilterEvents && f.locations.WholeTo(f.payload.end);
}

// A list of one-byte entries from `p` whose last entry carries `endMark`: counts the entries
// inside the payload and moves `p` past them; `ended` tells whether the mark was found.
std::size_t ScanMarkedList(RecordSpan r, std::size_t& p, std::size_t end, std::uint8_t endMark,
                           bool& ended) {
    std::size_t count = 0;
    while (p < end) {
        ++count;
        if (r[p++] & endMark) {
            ended = true;
            break;
        }
    }
    return count;
}

} // namespace

FilterLayout record_bytes::WalkFilter(RecordSpan r) {
    FilterLayout f;
    f.payload = PayloadOf(r);
    const std::size_t end = f.payload.end;
    if (end <= kFilterNameAt)
        return f;
    f.nameLength = NameLength(r, kFilterNameAt, end);
    std::size_t p = kFilterNameAt + f.nameLength;
    f.originatorsAt = p;
    f.originatorCount = ScanMarkedList(r, p, end, kOriginatorEnd, f.originatorsEnded);
    f.eventsAt = p;
    f.eventCount = ScanMarkedList(r, p, end, kEventEnd, f.eventsEnded);
    f.locations = WordListAt(r, p, end);
    return f;
}

FilterBytes EncodeFilter(FilterRecord& filter) {
    FilterBytes out{};
    out[0] = kTagFilter;
    out[2] = static_cast<std::uint8_t>(std::min(filter.locations.size(), kMaxRecordLocations));
    out[3] = static_cast<std::uint8_t>((static_cast<unsigned>(filter.attentionDuration) & 0x1F) |
                                       ((static_cast<unsigned>(filter.action) & 0x07) << 5));
    out[4] = Low(static_cast<unsigned>(filter.holdTime));
    out[5] = Low(static_cast<unsigned>(63 - filter.priority));
    out[6] = EncodeFlags(filter);

    std::size_t p = kFilterNameAt + PutName(&out[kFilterNameAt], filter.name);
    // A list's end mark goes on its last entry; an empty list (which the pages refuse to
    // save) writes nothing, so no other field is marked in its place.
    const std::size_t originators = std::min(filter.originators.size(), kMaxFilterOriginators);
    for (std::size_t i = 0; i < originators; ++i)
        out[p++] = static_cast<std::uint8_t>(filter.originators[i] & 0x3F);
    if (originators > 0)
        out[p - 1] |= kOriginatorEnd;
    const std::size_t events = std::min(filter.events.size(), kMaxFilterEvents);
    for (std::size_t i = 0; i < events; ++i)
        out[p++] = static_cast<std::uint8_t>(filter.events[i] & 0x7F);
    if (events > 0)
        out[p - 1] |= kEventEnd;
    p += PutWords(&out[p], filter.locations);
    out[1] = static_cast<std::uint8_t>(p + 1); // (p - 7) written from offset 7, plus 8
    return out;
}

bool DecodeFilter(RecordSpan r, FilterRecord& filter) {
    filter = FilterRecord{};
    const FilterLayout f = WalkFilter(r);
    const std::size_t end = f.payload.end;
    if (end > 3) {
        filter.attentionDuration = r[3] & 0x1F;
        filter.action = r[3] >> 5;
    }
    if (end > 4)
        filter.holdTime = r[4];
    if (end > 5)
        filter.priority = 63 - r[5];
    if (end > 6)
        DecodeFlags(r[6], filter);
    if (end <= kFilterNameAt)
        return false;
    filter.name = NameOf(r, kFilterNameAt, f.nameLength);
    for (std::size_t i = 0; i < std::min(f.originatorCount, kMaxFilterOriginators); ++i)
        filter.originators.push_back(static_cast<std::uint8_t>(r[f.originatorsAt + i] & 0x3F));
    for (std::size_t i = 0; i < std::min(f.eventCount, kMaxFilterEvents); ++i)
        filter.events.push_back(static_cast<std::uint8_t>(r[f.eventsAt + i] & 0x7F));
    GetWords(r, f.locations, filter.locations);
    return FilterWithinLimits(f);
}

std::string FilterName(RecordSpan r) {
    const FilterLayout f = WalkFilter(r);
    return f.payload.end > kFilterNameAt ? NameOf(r, kFilterNameAt, f.nameLength) : std::string();
}

} // namespace quentaro
