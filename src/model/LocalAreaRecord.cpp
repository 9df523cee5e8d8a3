// The LOCAL record: the local area. Tag, length, location count and the location words.
#include "model/ListRecordBytes.h"

#include <algorithm>

namespace quentaro {

using namespace record_bytes;

// A payload that ends at or before kLocalWordsAt has no room for a location word. The list
// position is set before that early return, so DecodeLocalArea gets a defined position for a short
// record too.
LocalLayout record_bytes::WalkLocal(RecordSpan r) {
    LocalLayout l;
    l.payload = PayloadOf(r);
    l.locations.at = kLocalWordsAt;
    if (l.payload.end <= kLocalWordsAt)
        return l;
    l.locations = WordListAt(r, kLocalWordsAt, l.payload.end);
    return l;
}

LocalAreaBytes EncodeLocalArea(const LocalAreaRecord& area) {
    LocalAreaBytes out{};
    const std::size_t n = std::min(area.locations.size(), kMaxRecordLocations);
    out[0] = kTagLocal;
    out[2] = static_cast<std::uint8_t>(n);
    PutWords(&out[kLocalWordsAt], area.locations);
    // Each location adds two bytes to the length: none gives (0 + 2) * 2 = 4, three give (3 + 2) *
    // 2 = 10.
    out[1] = static_cast<std::uint8_t>((n + 2) * 2);
    return out;
}

bool DecodeLocalArea(RecordSpan r, LocalAreaRecord& area) {
    area = LocalAreaRecord{};
    const LocalLayout l = WalkLocal(r);
    GetWords(r, l.locations, area.locations);
    return l.payload.whole && l.locations.WholeTo(l.payload.end);
}

std::optional<LocalAreaRecord> ReadLocalArea(SettingsImage& image) {
    RecordStore store(image);
    const std::uint16_t at = store.FindRecord(0, kTagLocal);
    if (at == kNoRecord)
        return std::nullopt;
    std::uint8_t buffer[kLocalMax];
    const std::size_t n = store.ReadRecord(buffer, at, sizeof buffer);
    LocalAreaRecord area;
    // The decode's verdict is dropped here, so a damaged record still yields the words that could
    // be read. Only a missing record gives nullopt.
    DecodeLocalArea({buffer, n}, area);
    return area;
}

} // namespace quentaro
