// What the list record kinds share: the byte layout pieces of ListRecordBytes.h, the store
// walks over the user-defined events' and locations' internal numbers, and the operations
// that take a record of any kind. Each kind's own codec and store operations are in its own
// file (FilterRecord.cpp, HeaderRecord.cpp, ...).
#include "model/ListRecords.h"

#include "model/ListRecordBytes.h"

#include <algorithm>

namespace quentaro {

namespace record_bytes {

// The length byte also counts the checksum, so the fields end one byte earlier. With a length byte
// of 10 the payload ends at 9; if only 6 bytes are given, `end` is 6 and `whole` is false.
Payload PayloadOf(RecordSpan r) {
    Payload p;
    if (r.size() < 2) {
        p.end = r.size();
        return p;
    }
    p.length = r[1];
    // A length byte of 0 gives an empty payload; subtracting 1 from it would wrap round to a huge
    // value.
    const std::size_t payloadEnd = p.length >= 1 ? p.length - 1 : 0;
    p.end = std::min(payloadEnd, r.size());
    p.whole = r.size() >= payloadEnd;
    return p;
}

// Byte 2 is read unchecked and `end - at` is unsigned, so the caller must have at least three
// bytes and `at` no greater than `end`. With `at` 3, `end` 10 and 5 words declared, 7 / 2 leaves a
// `count` of 3, and WholeTo then fails.
WordList WordListAt(RecordSpan r, std::size_t at, std::size_t end) {
    WordList list;
    list.at = at;
    list.declared = r[2];
    list.count = std::min(list.declared, (end - at) / 2);
    return list;
}

WordList LocationWordsOf(std::uint8_t tag, RecordSpan r) {
    switch (tag) {
    case kTagFilter:
        return WalkFilter(r).locations;
    case kTagHeader:
        return WalkHeader(r).locations;
    default:
        return WalkLocal(r).locations;
    }
}

// A name has no stored length: the first byte with bit 7 clear ends it. The result may exceed 12
// for a damaged record; NameOf applies that limit.
std::size_t NameLength(RecordSpan r, std::size_t at, std::size_t end) {
    std::size_t p = at;
    while (p < end && (r[p] & kNameBit))
        ++p;
    return p - at;
}

std::string NameOf(RecordSpan r, std::size_t at, std::size_t length) {
    std::string name;
    const std::size_t n = std::min(length, kMaxRecordName);
    for (std::size_t i = 0; i < n; ++i)
        name.push_back(static_cast<char>(r[at + i] & ~kNameBit));
    return name;
}

// The cut to 12 characters comes before the trimming, so spaces left at the cut go too. "AB"
// followed by two spaces stores 2 bytes, three spaces alone store 1, and an empty name stores
// none.
std::size_t PutName(std::uint8_t* out, const std::string& name) {
    const std::size_t n = std::min(name.size(), kMaxRecordName);
    if (n == 0)
        return 0;
    std::size_t k = n - 1;
    while (k > 0 && name[k] == ' ')
        --k;
    for (std::size_t i = 0; i <= k; ++i)
        out[i] = static_cast<std::uint8_t>(static_cast<std::uint8_t>(name[i]) | kNameBit);
    return k + 1;
}

TextField FindText(RecordSpan r, std::size_t at, std::size_t end) {
    TextField t;
    std::size_t p = at;
    while (p < end && r[p] != 0)
        ++p;
    t.length = p >= at ? p - at : 0;
    t.terminated = p < end;
    return t;
}

std::string TextOf(RecordSpan r, std::size_t at, std::size_t length, std::size_t limit) {
    std::string text;
    const std::size_t n = std::min(length, limit);
    text.reserve(n);
    for (std::size_t i = 0; i < n; ++i)
        text.push_back(static_cast<char>(r[at + i]));
    return text;
}

// Without a 0 byte find() returns npos, the largest value, so the minimum falls back to `limit`.
std::string RecordText(const std::string& text, std::size_t limit) {
    return text.substr(0, std::min(text.find('\0'), limit));
}

// Returns bytes, not words: 3 words give 6, and more than 31 are cut to 62 bytes.
std::size_t PutWords(std::uint8_t* out, const std::vector<std::uint16_t>& words) {
    const std::size_t n = std::min(words.size(), kMaxRecordLocations);
    for (std::size_t i = 0; i < n; ++i)
        PutWord(&out[2 * i], words[i]);
    return 2 * n;
}

// Appends to `words` without clearing it, and goes by `count`, not `declared`, to stay inside the
// payload.
void GetWords(RecordSpan r, const WordList& list, std::vector<std::uint16_t>& words) {
    const std::size_t n = std::min(list.count, kMaxRecordLocations);
    for (std::size_t i = 0; i < n; ++i)
        words.push_back(WordAt(r, list.at + 2 * i));
}

// Bits 3-5 pass through from `raw`. For example 0x39 with NV lead-in on, crawl only off and relay
// 5 becomes 0x7D.
std::uint8_t MakeFlags(std::uint8_t raw, bool nvLeadIn, bool crawlOnly, int highRelay) {
    unsigned flags = raw;
    flags = nvLeadIn ? (flags | kNvLeadInBit) : (flags & ~unsigned{kNvLeadInBit});
    flags = crawlOnly ? (flags | kCrawlOnlyBit) : (flags & ~unsigned{kCrawlOnlyBit});
    flags =
        (flags & ~unsigned{kHighRelayMask}) | (static_cast<unsigned>(highRelay) & kHighRelayMask);
    return static_cast<std::uint8_t>(flags);
}

StoredRecord ReadWhole(const RecordStore& store, std::uint16_t at) {
    StoredRecord record;
    record.size = store.ReadRecord(record.bytes.data(), at, 255);
    return record;
}

namespace {

std::uint8_t NumberedTag(Counter which) {
    return which == Counter::Event ? kTagEvent : kTagFips;
}

// The internal number of an EVENT or FIPS record.
std::optional<unsigned> InternalNumber(const StoredRecord& record) {
    // Both bytes of the number must lie before the checksum; a shorter record has no number and so
    // matches none.
    if (PayloadOf(record.Span()).end < kNumberAt + 2)
        return std::nullopt;
    return WordAt(record.Span(), kNumberAt);
}

} // namespace

std::uint16_t FindHigh(RecordStore& store, HighRecord& high) {
    const std::uint16_t at = store.FindRecord(0, kTagHigh);
    if (at != kNoRecord)
        DecodeHigh(ReadWhole(store, at).Span(), high);
    return at;
}

// Works on a copy that is assigned back only after the HIGH record is stored, so a failure leaves
// `image` unchanged. With no HIGH record both counters start at 0.
int TakeNumber(SettingsImage& image, Counter which, ListAddResult& why) {
    SettingsImage work = image;
    RecordStore store(work);
    HighRecord high;
    const std::uint16_t at = FindHigh(store, high);
    std::uint16_t& counter = which == Counter::Event ? high.eventCounter : high.locationCounter;
    const unsigned limit = which == Counter::Event ? kMaxNewEvents : kMaxNewLocations;
    if (counter >= limit) {
        why = ListAddResult::TooMany;
        return kUnnumbered;
    }
    // The counter's old value is the new number: a counter of 3 hands out 3 and is stored as 4.
    // For events the last number given is 73.
    const int number = counter;
    ++counter;
    if (at != kNoRecord)
        store.DeleteRecord(at);
    if (store.AddRecord(EncodeHigh(high).data()) != 0) {
        why = ListAddResult::NoRoom;
        return kUnnumbered;
    }
    image = work;
    why = ListAddResult::Stored;
    return number;
}

bool DeleteNumbered(RecordStore& store, Counter which, unsigned number) {
    if (number >= (which == Counter::Event ? kMaxNewEvents : kMaxNewLocations))
        return false;
    std::uint16_t target = kNoRecord;
    store.ForEachRecord(NumberedTag(which), [&](std::uint16_t at) {
        if (InternalNumber(ReadWhole(store, at)) == number) {
            target = at;
            return false;
        }
        return true;
    });
    if (target == kNoRecord)
        return false;
    // Deleted only after the walk has ended, and before the HIGH record is looked up, so that the
    // offset found below belongs to the store as it now stands.
    store.DeleteRecord(target);

    // The HIGH record is read, deleted and added again with its counter one lower.
    HighRecord high;
    const std::uint16_t at = FindHigh(store, high);
    if (at != kNoRecord)
        store.DeleteRecord(at);
    std::uint16_t& counter = which == Counter::Event ? high.eventCounter : high.locationCounter;
    // The counter is unsigned 16-bit, so lowering 0 would give 65535 and TakeNumber would then
    // report TooMany.
    if (counter > 0)
        --counter;
    store.AddRecord(EncodeHigh(high).data());
    return true;
}

// Closes the gap after a deletion: with `number` 5, record 6 becomes 5 and 7 becomes 6. Record 5
// must already be gone, or two records would share that number.
void RenumberRecordsAbove(RecordStore& store, Counter which, unsigned number) {
    RewriteEach(store, NumberedTag(which), [number](StoredRecord& record) {
        const auto own = InternalNumber(record);
        if (!own || *own <= number)
            return false;
        PutWord(&record.bytes[kNumberAt], *own - 1);
        return true;
    });
}

} // namespace record_bytes

bool SameRecord(RecordSpan a, RecordSpan b) {
    if (a.size() < 2 || b.size() < 2 || a[1] != b[1])
        return false;
    // The checksum is left out because the encoders do not fill it in, which lets a freshly
    // encoded record be compared with a stored one.
    const std::size_t n = a[1] >= 1 ? a[1] - 1u : 0;
    if (a.size() < n || b.size() < n)
        return false;
    return std::equal(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(n), b.begin());
}

int ReplaceRecord(SettingsImage& image, std::uint16_t offset, const std::uint8_t* record) {
    if (offset == 0) // the INIT record is never replaced
        return 1;
    SettingsImage work = image;
    RecordStore store(work);
    // Deleting first frees the old record's space for the new one. With kNoRecord nothing is
    // deleted and the call is a plain add.
    if (offset != kNoRecord)
        store.DeleteRecord(offset);
    if (store.AddRecord(record) != 0)
        return 1;
    image = work;
    return 0;
}

} // namespace quentaro
