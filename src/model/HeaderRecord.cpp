// HEADER records: the outgoing headers. Tag, length, location count, key, audio source,
// attention duration, originator, event, flags, the name (bit 7 set) with a 0x00 after it,
// and the location words.
#include "model/ListRecordBytes.h"

#include <algorithm>

namespace quentaro {

using namespace record_bytes;

namespace {

// Both decoding and this check rely on the walk having found a 0x00 after the name; a record
// without one is still decoded, but reported as bad.
bool HeaderWithinLimits(const HeaderLayout& h) {
    return h.payload.whole && h.nameLength >= 1 && h.nameLength <= kMaxRecordName && h.terminated &&
           h.locations.WholeTo(h.payload.end);
}

} // namespace

// Finds where each variable part starts, since the locations' offset depends on the name's length.
// A payload that ends at or before the name returns early, with the later fields left at their
// defaults.
HeaderLayout record_bytes::WalkHeader(RecordSpan r) {
    HeaderLayout h;
    h.payload = PayloadOf(r);
    const std::size_t end = h.payload.end;
    if (end <= kHeaderNameAt)
        return h;
    h.nameLength = NameLength(r, kHeaderNameAt, end);
    std::size_t p = kHeaderNameAt + h.nameLength;
    if (p < end) {
        h.terminated = r[p] == 0;
        ++p; // the terminator is skipped whatever it holds
    }
    h.locations = WordListAt(r, p, end);
    return h;
}

HeaderBytes EncodeHeader(HeaderRecord& header) {
    HeaderBytes out{};
    out[0] = kTagHeader;
    out[2] = static_cast<std::uint8_t>(std::min(header.locations.size(), kMaxRecordLocations));
    // Only the key's first character is stored. An empty key becomes 0, which DecodeHeader reads
    // back as no key.
    out[3] = header.key.empty() ? 0 : static_cast<std::uint8_t>(header.key[0]);
    out[4] = Low(static_cast<unsigned>(header.audioSource));
    out[5] = Low(static_cast<unsigned>(header.attentionDuration));
    out[6] = Low(static_cast<unsigned>(header.originator));
    out[kHeaderEventAt] = Low(static_cast<unsigned>(header.event));
    out[8] = EncodeFlags(header);
    std::size_t p = kHeaderNameAt + PutName(&out[kHeaderNameAt], header.name);
    out[p++] = 0;
    p += PutWords(&out[p], header.locations);
    // With a three-character name and no locations, the name fills offsets 9 to 11, the 0x00 sits
    // at 12, p is 13 and the length is 14.
    out[1] = static_cast<std::uint8_t>(p + 1); // (p - 9) written from offset 9, plus 10
    return out;
}

// Clears the header, then fills each field whose byte lies inside the payload, so a cut-off record
// yields what it holds together with false.
bool DecodeHeader(RecordSpan r, HeaderRecord& header) {
    header = HeaderRecord{};
    const HeaderLayout h = WalkHeader(r);
    const std::size_t end = h.payload.end;
    if (end > 3 && r[3] != 0)
        header.key = std::string(1, static_cast<char>(r[3]));
    if (end > 4)
        header.audioSource = r[4];
    if (end > 5)
        header.attentionDuration = r[5];
    if (end > 6)
        header.originator = r[6];
    if (end > kHeaderEventAt)
        header.event = r[kHeaderEventAt];
    if (end > 8)
        DecodeFlags(r[8], header);
    if (end <= kHeaderNameAt)
        return false;
    header.name = NameOf(r, kHeaderNameAt, h.nameLength);
    GetWords(r, h.locations, header.locations);
    return HeaderWithinLimits(h);
}

std::string HeaderName(RecordSpan r) {
    const HeaderLayout h = WalkHeader(r);
    return h.payload.end > kHeaderNameAt ? NameOf(r, kHeaderNameAt, h.nameLength) : std::string();
}

} // namespace quentaro
