// The pieces of the list records' byte layout that the record kinds share, and the store
// walks that the user-defined events and locations share (their internal numbers, the HIGH
// counters, the records that refer to them). Only the list record files include this; the
// rest of the program works with ListRecords.h.
//
// Each kind's layout walk (WalkFilter, WalkHeader, WalkLocal) is defined in its own file
// (FilterRecord.cpp, HeaderRecord.cpp, LocalAreaRecord.cpp); everything else declared here
// is in ListRecords.cpp.
#pragma once

#include "model/ListRecords.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quentaro::record_bytes {

inline constexpr std::uint8_t kNameBit = 0x80;
inline constexpr std::uint8_t kOriginatorEnd = 0x40;
inline constexpr std::uint8_t kEventEnd = 0x80;
inline constexpr std::uint8_t kCrawlOnlyBit = 0x80;
inline constexpr std::uint8_t kNvLeadInBit = 0x40;
inline constexpr std::uint8_t kHighRelayMask = 0x07;

// Offsets inside the records.
inline constexpr std::size_t kFilterNameAt = 7;
inline constexpr std::size_t kHeaderNameAt = 9;
inline constexpr std::size_t kHeaderEventAt = 7;
inline constexpr std::size_t kLocalWordsAt = 3;
inline constexpr std::size_t kNumberAt = 2; // the internal number of an EVENT or FIPS record
inline constexpr std::size_t kEventTextAt = 8;
inline constexpr std::size_t kFipsNameAt = 7;

inline std::uint8_t Low(unsigned value) {
    return static_cast<std::uint8_t>(value & 0xFF);
}
inline std::uint8_t High(unsigned value) {
    return static_cast<std::uint8_t>((value >> 8) & 0xFF);
}
inline std::uint16_t WordAt(RecordSpan r, std::size_t at) {
    return static_cast<std::uint16_t>(r[at] | (r[at + 1] << 8));
}
// A little-endian word at out[0], out[1].
inline void PutWord(std::uint8_t* out, unsigned value) {
    out[0] = Low(value);
    out[1] = High(value);
}

// The bytes of a record that hold its fields: [0, end) covers the tag, the length byte and
// the payload, never the checksum byte nor anything past the bytes given. `whole` is true
// when the whole payload was given.
struct Payload {
    std::size_t end = 0;
    std::size_t length = 0; // the record's length byte
    bool whole = false;
};
Payload PayloadOf(RecordSpan r);

// A list of location words whose count is byte 2 of the record (FILTER, HEADER, LOCAL).
// `count` is of the words that lie inside the payload.
struct WordList {
    std::size_t at = 0, count = 0, declared = 0;
    // The list is within its limits, whole, and the last field of a payload ending at `end`.
    bool WholeTo(std::size_t end) const {
        return declared <= kMaxRecordLocations && count == declared && at + 2 * count == end;
    }
};
// The word list from `at` (at most `end`), as far as the payload goes.
WordList WordListAt(RecordSpan r, std::size_t at, std::size_t end);

// Where the fields of a FILTER record lie. Counts are of entries inside the payload.
struct FilterLayout {
    Payload payload;
    std::size_t nameLength = 0;
    std::size_t originatorsAt = 0, originatorCount = 0;
    bool originatorsEnded = false;
    std::size_t eventsAt = 0, eventCount = 0;
    bool eventsEnded = false;
    WordList locations;
};
FilterLayout WalkFilter(RecordSpan r);

struct HeaderLayout {
    Payload payload;
    std::size_t nameLength = 0;
    bool terminated = false; // the 0x00 after the name is there
    WordList locations;
};
HeaderLayout WalkHeader(RecordSpan r);

struct LocalLayout {
    Payload payload;
    WordList locations;
};
LocalLayout WalkLocal(RecordSpan r);

// The location words of a FILTER, HEADER or LOCAL record.
WordList LocationWordsOf(std::uint8_t tag, RecordSpan r);

// The characters of a FILTER or HEADER name from `at`: those with bit 7 set.
std::size_t NameLength(RecordSpan r, std::size_t at, std::size_t end);
std::string NameOf(RecordSpan r, std::size_t at, std::size_t length);
// Stores a FILTER or HEADER name: characters 0 to k with bit 7 set, where k is the last
// character that is not a space (a name of spaces keeps its first one). Returns the count.
std::size_t PutName(std::uint8_t* out, const std::string& name);

// A zero-terminated text inside [at, end). `length` counts its characters up to the
// terminator (or to `end` when there is none).
struct TextField {
    std::size_t length = 0;
    bool terminated = false;
};
TextField FindText(RecordSpan r, std::size_t at, std::size_t end);
std::string TextOf(RecordSpan r, std::size_t at, std::size_t length, std::size_t limit);
// A text as it goes into a record: cut at its first 0 byte and at `limit` characters.
std::string RecordText(const std::string& text, std::size_t limit);

std::size_t PutWords(std::uint8_t* out, const std::vector<std::uint16_t>& words);
void GetWords(RecordSpan r, const WordList& list, std::vector<std::uint16_t>& words);

// The flags byte of a FILTER or HEADER record (Record is FilterRecord or HeaderRecord):
// NV lead-in, crawl only and the high relay over the bits kept from the stored byte.
std::uint8_t MakeFlags(std::uint8_t raw, bool nvLeadIn, bool crawlOnly, int highRelay);
template <typename Record> std::uint8_t EncodeFlags(Record& record) {
    record.rawFlags =
        MakeFlags(record.rawFlags, record.nvLeadIn, record.crawlOnly, record.highRelay);
    return record.rawFlags;
}
template <typename Record> void DecodeFlags(std::uint8_t flags, Record& record) {
    record.rawFlags = flags;
    record.nvLeadIn = (flags & kNvLeadInBit) != 0;
    record.crawlOnly = (flags & kCrawlOnlyBit) != 0;
    record.highRelay = flags & kHighRelayMask;
}

// One whole record read from the store into a buffer that holds any length.
struct StoredRecord {
    std::array<std::uint8_t, 256> bytes{};
    std::size_t size = 0;
    RecordSpan Span() const { return RecordSpan(bytes.data(), size); }
};
StoredRecord ReadWhole(const RecordStore& store, std::uint16_t at);

// Rewrites in place every record of `tag` for which change(record) returns true (a change
// that keeps the record's length).
template <typename Change> void RewriteEach(RecordStore& store, std::uint8_t tag, Change change) {
    store.ForEachRecord(tag, [&](std::uint16_t at) {
        StoredRecord record = ReadWhole(store, at);
        if (change(record))
            store.RewriteRecord(record.bytes.data(), at);
        return true;
    });
}

// The first FILTER or HEADER record (by `tag`) in store order for which uses(record) is
// true, with its name, or nothing.
template <typename Uses>
std::optional<RecordUser> FirstUser(RecordStore& store, std::uint8_t tag, Uses uses) {
    std::optional<RecordUser> user;
    store.ForEachRecord(tag, [&](std::uint16_t at) {
        const StoredRecord record = ReadWhole(store, at);
        if (!uses(record))
            return true;
        user = RecordUser{tag, tag == kTagFilter ? FilterName(record.Span())
                                                 : HeaderName(record.Span())};
        return false;
    });
    return user;
}

// ---- User-defined events and locations: internal numbers and the HIGH counters ----

enum class Counter { Event, Location };

// The HIGH record decoded into `high` (left as it is when there is none); its offset or
// kNoRecord.
std::uint16_t FindHigh(RecordStore& store, HighRecord& high);

// Takes the next internal number from the HIGH record (see TakeNewEventNumber).
int TakeNumber(SettingsImage& image, Counter which, ListAddResult& why);

// Numbers `record`, stores encode(record) and sets record.number (see AddNewEvent).
template <typename Record, typename Encode>
ListAddResult AddNumbered(SettingsImage& image, Record& record, Counter which, Encode encode) {
    SettingsImage work = image;
    ListAddResult why = ListAddResult::NoRoom;
    const int number = TakeNumber(work, which, why);
    if (number == kUnnumbered)
        return why;
    Record numbered = record;
    numbered.number = number;
    const auto bytes = encode(numbered);
    if (RecordStore(work).AddRecord(bytes.data()) != 0)
        return ListAddResult::NoRoom;
    image = work;
    record.number = number;
    return ListAddResult::Stored;
}

// Deletes the EVENT (FIPS) record numbered `number` and counts the HIGH counter down.
// False, with nothing changed, when the number is out of range or there is no such record.
bool DeleteNumbered(RecordStore& store, Counter which, unsigned number);

// Lowers the internal number of every EVENT (FIPS) record numbered above `number`.
void RenumberRecordsAbove(RecordStore& store, Counter which, unsigned number);

} // namespace quentaro::record_bytes
