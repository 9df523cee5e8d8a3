#include "model/ListRecords.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace quentaro {

namespace {

constexpr std::uint8_t kNameBit = 0x80;
constexpr std::uint8_t kOriginatorEnd = 0x40;
constexpr std::uint8_t kEventEnd = 0x80;
constexpr std::uint8_t kCrawlOnlyBit = 0x80;
constexpr std::uint8_t kNvLeadInBit = 0x40;
constexpr std::uint8_t kHighRelayMask = 0x07;

// Offsets inside the records.
constexpr std::size_t kFilterNameAt = 7;
constexpr std::size_t kHeaderNameAt = 9;
constexpr std::size_t kLocalWordsAt = 3;
constexpr std::size_t kEventTextAt = 8;
constexpr std::size_t kFipsNameAt = 7;

std::uint8_t Low(unsigned value) {
    return static_cast<std::uint8_t>(value & 0xFF);
}
std::uint8_t High(unsigned value) {
    return static_cast<std::uint8_t>((value >> 8) & 0xFF);
}
std::uint16_t WordAt(RecordSpan r, std::size_t at) {
    return static_cast<std::uint16_t>(r[at] | (r[at + 1] << 8));
}

// The bytes of a record that hold its fields: [0, end) covers the tag, the length byte and
// the payload, never the checksum byte nor anything past the bytes given. `whole` is true
// when the whole payload was given.
struct Payload {
    std::size_t end = 0;
    std::size_t length = 0; // the record's length byte
    bool whole = false;
};

Payload PayloadOf(RecordSpan r) {
    Payload p;
    if (r.size() < 2) {
        p.end = r.size();
        return p;
    }
    p.length = r[1];
    const std::size_t payloadEnd = p.length >= 1 ? p.length - 1 : 0;
    p.end = std::min(payloadEnd, r.size());
    p.whole = r.size() >= payloadEnd;
    return p;
}

// Where the fields of a FILTER record lie. Counts are of entries inside the payload.
struct FilterLayout {
    Payload payload;
    std::size_t nameLength = 0;
    std::size_t originatorsAt = 0, originatorCount = 0;
    bool originatorsEnded = false;
    std::size_t eventsAt = 0, eventCount = 0;
    bool eventsEnded = false;
    std::size_t locationsAt = 0, locationCount = 0, declaredLocations = 0;
    std::size_t fieldsEnd = 0; // the first byte after the last field found
};

FilterLayout WalkFilter(RecordSpan r) {
    FilterLayout f;
    f.payload = PayloadOf(r);
    const std::size_t end = f.payload.end;
    if (end <= kFilterNameAt)
        return f;
    std::size_t p = kFilterNameAt;
    while (p < end && (r[p] & kNameBit))
        ++p;
    f.nameLength = p - kFilterNameAt;
    f.originatorsAt = p;
    while (p < end) {
        ++f.originatorCount;
        if (r[p++] & kOriginatorEnd) {
            f.originatorsEnded = true;
            break;
        }
    }
    f.eventsAt = p;
    while (p < end) {
        ++f.eventCount;
        if (r[p++] & kEventEnd) {
            f.eventsEnded = true;
            break;
        }
    }
    f.locationsAt = p;
    f.declaredLocations = r[2];
    f.locationCount = std::min(f.declaredLocations, (end - p) / 2);
    f.fieldsEnd = p + 2 * f.locationCount;
    return f;
}

bool FilterWithinLimits(const FilterLayout& f) {
    return f.payload.whole && f.nameLength >= 1 && f.nameLength <= kMaxRecordName &&
           f.originatorsEnded && f.originatorCount <= kMaxFilterOriginators && f.eventsEnded &&
           f.eventCount <= kMaxFilterEvents && f.declaredLocations <= kMaxRecordLocations &&
           f.locationCount == f.declaredLocations && f.fieldsEnd == f.payload.end;
}

struct HeaderLayout {
    Payload payload;
    std::size_t nameLength = 0;
    bool terminated = false; // the 0x00 after the name is there
    std::size_t locationsAt = 0, locationCount = 0, declaredLocations = 0;
    std::size_t fieldsEnd = 0;
};

HeaderLayout WalkHeader(RecordSpan r) {
    HeaderLayout h;
    h.payload = PayloadOf(r);
    const std::size_t end = h.payload.end;
    if (end <= kHeaderNameAt)
        return h;
    std::size_t p = kHeaderNameAt;
    while (p < end && (r[p] & kNameBit))
        ++p;
    h.nameLength = p - kHeaderNameAt;
    if (p < end) {
        h.terminated = r[p] == 0;
        ++p; // the terminator is skipped whatever it holds
    }
    h.locationsAt = p;
    h.declaredLocations = r[2];
    h.locationCount = std::min(h.declaredLocations, (end - p) / 2);
    h.fieldsEnd = p + 2 * h.locationCount;
    return h;
}

bool HeaderWithinLimits(const HeaderLayout& h) {
    return h.payload.whole && h.nameLength >= 1 && h.nameLength <= kMaxRecordName && h.terminated &&
           h.declaredLocations <= kMaxRecordLocations && h.locationCount == h.declaredLocations &&
           h.fieldsEnd == h.payload.end;
}

struct LocalLayout {
    Payload payload;
    std::size_t locationCount = 0, declaredLocations = 0;
};

LocalLayout WalkLocal(RecordSpan r) {
    LocalLayout l;
    l.payload = PayloadOf(r);
    if (l.payload.end <= kLocalWordsAt)
        return l;
    l.declaredLocations = r[2];
    l.locationCount = std::min(l.declaredLocations, (l.payload.end - kLocalWordsAt) / 2);
    return l;
}

// A zero-terminated text inside [at, end). `length` counts its characters up to the
// terminator (or to `end` when there is none).
struct TextField {
    std::size_t length = 0;
    bool terminated = false;
};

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

std::string NameOf(RecordSpan r, std::size_t at, std::size_t length) {
    std::string name;
    const std::size_t n = std::min(length, kMaxRecordName);
    for (std::size_t i = 0; i < n; ++i)
        name.push_back(static_cast<char>(r[at + i] & ~kNameBit));
    return name;
}

// A text as it goes into a record: cut at its first 0 byte and at `limit` characters.
std::string RecordText(const std::string& text, std::size_t limit) {
    return text.substr(0, std::min(text.find('\0'), limit));
}

// Stores a FILTER or HEADER name: characters 0 to k with bit 7 set, where k is the last
// character that is not a space (a name of spaces keeps its first one). Returns the count.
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

std::uint8_t MakeFlags(std::uint8_t raw, bool nvLeadIn, bool crawlOnly, int highRelay) {
    unsigned flags = raw;
    flags = nvLeadIn ? (flags | kNvLeadInBit) : (flags & ~unsigned{kNvLeadInBit});
    flags = crawlOnly ? (flags | kCrawlOnlyBit) : (flags & ~unsigned{kCrawlOnlyBit});
    flags =
        (flags & ~unsigned{kHighRelayMask}) | (static_cast<unsigned>(highRelay) & kHighRelayMask);
    return static_cast<std::uint8_t>(flags);
}

std::size_t PutWords(std::uint8_t* out, const std::vector<std::uint16_t>& words) {
    const std::size_t n = std::min(words.size(), kMaxRecordLocations);
    for (std::size_t i = 0; i < n; ++i) {
        out[2 * i] = Low(words[i]);
        out[2 * i + 1] = High(words[i]);
    }
    return 2 * n;
}

void GetWords(RecordSpan r, std::size_t at, std::size_t count, std::vector<std::uint16_t>& words) {
    const std::size_t n = std::min(count, kMaxRecordLocations);
    for (std::size_t i = 0; i < n; ++i)
        words.push_back(WordAt(r, at + 2 * i));
}

// One whole record read from the store into a buffer that holds any length.
struct StoredRecord {
    std::array<std::uint8_t, 256> bytes{};
    std::size_t size = 0;
    RecordSpan Span() const { return RecordSpan(bytes.data(), size); }
};

StoredRecord ReadWhole(const RecordStore& store, std::uint16_t at) {
    StoredRecord record;
    record.size = store.ReadRecord(record.bytes.data(), at, 255);
    return record;
}

// The internal number in bytes 2-3 of an EVENT or FIPS record.
std::optional<unsigned> InternalNumber(const StoredRecord& record) {
    if (PayloadOf(record.Span()).end < 4)
        return std::nullopt;
    return WordAt(record.Span(), 2);
}

void SetInternalNumber(StoredRecord& record, unsigned number) {
    record.bytes[2] = Low(number);
    record.bytes[3] = High(number);
}

std::uint16_t FindNumbered(RecordStore& store, std::uint8_t tag, unsigned number) {
    std::uint16_t found = kNoRecord;
    store.ForEachRecord(tag, [&](std::uint16_t at) {
        if (InternalNumber(ReadWhole(store, at)) == number) {
            found = at;
            return false;
        }
        return true;
    });
    return found;
}

// Lowers the internal number of every record of `tag` numbered above `number`, in place.
void RenumberRecordsAbove(RecordStore& store, std::uint8_t tag, unsigned number) {
    store.ForEachRecord(tag, [&](std::uint16_t at) {
        StoredRecord record = ReadWhole(store, at);
        const auto own = InternalNumber(record);
        if (own && *own > number) {
            SetInternalNumber(record, *own - 1);
            store.RewriteRecord(record.bytes.data(), at);
        }
        return true;
    });
}

// Reads, deletes and adds the HIGH record again with `change` applied to its counters.
void UpdateHighRecord(RecordStore& store, void (*change)(HighRecord&)) {
    HighRecord high;
    const std::uint16_t at = store.FindRecord(0, kTagHigh);
    if (at != kNoRecord) {
        DecodeHigh(ReadWhole(store, at).Span(), high);
        store.DeleteRecord(at);
    }
    change(high);
    store.AddRecord(EncodeHigh(high).data());
}

enum class Counter { Event, Location };

int TakeNumber(SettingsImage& image, Counter which, ListAddResult& why) {
    SettingsImage work = image;
    RecordStore store(work);
    HighRecord high;
    const std::uint16_t at = store.FindRecord(0, kTagHigh);
    if (at != kNoRecord)
        DecodeHigh(ReadWhole(store, at).Span(), high);
    std::uint16_t& counter = which == Counter::Event ? high.eventCounter : high.locationCounter;
    const unsigned limit = which == Counter::Event ? kMaxNewEvents : kMaxNewLocations;
    if (counter >= limit) {
        why = ListAddResult::TooMany;
        return kUnnumbered;
    }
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

// The location word after user-defined location `number` is gone: indexes of later
// user-defined locations move down by one, keeping the subdivision digit. Catalog
// indexes, the special words and 0xFFFF (no location: it would become "All Locations")
// stay as they are.
std::uint16_t RenumberedWord(std::uint16_t word, unsigned number) {
    if (word >= kLocalAreaWord)
        return word;
    if (LocationIndex(word) > kNewLocationBase + number)
        return static_cast<std::uint16_t>(word - 1);
    return word;
}

// Applies RenumberedWord to `count` words from `at` inside the record; true when any changed.
bool RenumberWords(StoredRecord& record, std::size_t at, std::size_t count, unsigned number) {
    bool changed = false;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t p = at + 2 * i;
        const std::uint16_t word = WordAt(record.Span(), p);
        const std::uint16_t renumbered = RenumberedWord(word, number);
        if (renumbered != word) {
            record.bytes[p] = Low(renumbered);
            record.bytes[p + 1] = High(renumbered);
            changed = true;
        }
    }
    return changed;
}

bool AnyWordUses(RecordSpan r, std::size_t at, std::size_t count, unsigned number) {
    for (std::size_t i = 0; i < count; ++i)
        if (IsNewLocationUse(WordAt(r, at + 2 * i), number))
            return true;
    return false;
}

LocationCatalogRebuild& CatalogRebuildHook() {
    static LocationCatalogRebuild hook;
    return hook;
}

} // namespace

// ---- Codec ----

FilterBytes EncodeFilter(FilterRecord& filter) {
    FilterBytes out{};
    out[0] = kTagFilter;
    out[2] = static_cast<std::uint8_t>(std::min(filter.locations.size(), kMaxRecordLocations));
    out[3] = static_cast<std::uint8_t>((static_cast<unsigned>(filter.attentionDuration) & 0x1F) |
                                       ((static_cast<unsigned>(filter.action) & 0x07) << 5));
    out[4] = Low(static_cast<unsigned>(filter.holdTime));
    out[5] = Low(static_cast<unsigned>(63 - filter.priority));
    filter.rawFlags =
        MakeFlags(filter.rawFlags, filter.nvLeadIn, filter.crawlOnly, filter.highRelay);
    out[6] = filter.rawFlags;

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
    if (end > 6) {
        filter.rawFlags = r[6];
        filter.nvLeadIn = (r[6] & kNvLeadInBit) != 0;
        filter.crawlOnly = (r[6] & kCrawlOnlyBit) != 0;
        filter.highRelay = r[6] & kHighRelayMask;
    }
    if (end <= kFilterNameAt)
        return false;
    filter.name = NameOf(r, kFilterNameAt, f.nameLength);
    for (std::size_t i = 0; i < std::min(f.originatorCount, kMaxFilterOriginators); ++i)
        filter.originators.push_back(static_cast<std::uint8_t>(r[f.originatorsAt + i] & 0x3F));
    for (std::size_t i = 0; i < std::min(f.eventCount, kMaxFilterEvents); ++i)
        filter.events.push_back(static_cast<std::uint8_t>(r[f.eventsAt + i] & 0x7F));
    GetWords(r, f.locationsAt, f.locationCount, filter.locations);
    return FilterWithinLimits(f);
}

HeaderBytes EncodeHeader(HeaderRecord& header) {
    HeaderBytes out{};
    out[0] = kTagHeader;
    out[2] = static_cast<std::uint8_t>(std::min(header.locations.size(), kMaxRecordLocations));
    out[3] = header.key.empty() ? 0 : static_cast<std::uint8_t>(header.key[0]);
    out[4] = Low(static_cast<unsigned>(header.audioSource));
    out[5] = Low(static_cast<unsigned>(header.attentionDuration));
    out[6] = Low(static_cast<unsigned>(header.originator));
    out[7] = Low(static_cast<unsigned>(header.event));
    header.rawFlags =
        MakeFlags(header.rawFlags, header.nvLeadIn, header.crawlOnly, header.highRelay);
    out[8] = header.rawFlags;
    std::size_t p = kHeaderNameAt + PutName(&out[kHeaderNameAt], header.name);
    out[p++] = 0;
    p += PutWords(&out[p], header.locations);
    out[1] = static_cast<std::uint8_t>(p + 1); // (p - 9) written from offset 9, plus 10
    return out;
}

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
    if (end > 7)
        header.event = r[7];
    if (end > 8) {
        header.rawFlags = r[8];
        header.nvLeadIn = (r[8] & kNvLeadInBit) != 0;
        header.crawlOnly = (r[8] & kCrawlOnlyBit) != 0;
        header.highRelay = r[8] & kHighRelayMask;
    }
    if (end <= kHeaderNameAt)
        return false;
    header.name = NameOf(r, kHeaderNameAt, h.nameLength);
    GetWords(r, h.locationsAt, h.locationCount, header.locations);
    return HeaderWithinLimits(h);
}

LocalAreaBytes EncodeLocalArea(const LocalAreaRecord& area) {
    LocalAreaBytes out{};
    const std::size_t n = std::min(area.locations.size(), kMaxRecordLocations);
    out[0] = kTagLocal;
    out[2] = static_cast<std::uint8_t>(n);
    PutWords(&out[kLocalWordsAt], area.locations);
    out[1] = static_cast<std::uint8_t>((n + 2) * 2);
    return out;
}

bool DecodeLocalArea(RecordSpan r, LocalAreaRecord& area) {
    area = LocalAreaRecord{};
    const LocalLayout l = WalkLocal(r);
    GetWords(r, kLocalWordsAt, l.locationCount, area.locations);
    return l.payload.whole && l.declaredLocations <= kMaxRecordLocations &&
           l.locationCount == l.declaredLocations &&
           kLocalWordsAt + 2 * l.locationCount == l.payload.end;
}

std::optional<LocalAreaRecord> ReadLocalArea(SettingsImage& image) {
    RecordStore store(image);
    const std::uint16_t at = store.FindRecord(0, kTagLocal);
    if (at == kNoRecord)
        return std::nullopt;
    std::uint8_t buffer[kLocalMax];
    const std::size_t n = store.ReadRecord(buffer, at, sizeof buffer);
    LocalAreaRecord area;
    DecodeLocalArea({buffer, n}, area);
    return area;
}

bool NewEventTextsFit(const std::string& english, const std::string& spanish) {
    return spanish.empty() || english.size() + spanish.size() <= kMaxNewEventTexts;
}

NewEventBytes EncodeNewEvent(const NewEventRecord& event) {
    NewEventBytes out{};
    out[0] = kTagEvent;
    out[2] = Low(static_cast<unsigned>(event.number));
    out[3] = High(static_cast<unsigned>(event.number));
    for (std::size_t i = 0; i < std::min(event.code.size(), kNewEventCodeLength); ++i)
        out[4 + i] = static_cast<std::uint8_t>(event.code[i]);
    out[7] = Low(static_cast<unsigned>(event.severity));
    const std::string english = RecordText(event.english, kMaxNewEventText);
    const std::string spanish = RecordText(event.spanish, kMaxNewEventText);
    std::memcpy(&out[kEventTextAt], english.data(), english.size());
    out[1] = static_cast<std::uint8_t>(10 + english.size());
    if (!spanish.empty() && NewEventTextsFit(english, spanish)) {
        // The English text's terminator separates the two texts.
        std::memcpy(&out[kEventTextAt + english.size() + 1], spanish.data(), spanish.size());
        out[1] = static_cast<std::uint8_t>(11 + english.size() + spanish.size());
    }
    return out;
}

bool DecodeNewEvent(RecordSpan r, NewEventRecord& event) {
    event = NewEventRecord{};
    const Payload payload = PayloadOf(r);
    const std::size_t end = payload.end;
    if (end >= 4)
        event.number = WordAt(r, 2);
    event.code = NewEventCode(r);
    if (end > 7)
        event.severity = r[7];
    if (end <= kEventTextAt)
        return false;
    const TextField english = FindText(r, kEventTextAt, end);
    event.english = TextOf(r, kEventTextAt, english.length, kMaxNewEventText);
    bool whole = payload.whole && english.terminated && english.length <= kMaxNewEventText &&
                 event.code.size() == kNewEventCodeLength;
    if (payload.length == 10 + english.length)
        return whole;
    event.hasSpanish = payload.length > 10 + english.length;
    const std::size_t spanishAt = kEventTextAt + english.length + 1;
    if (spanishAt >= end)
        return false;
    const TextField spanish = FindText(r, spanishAt, end);
    event.spanish = TextOf(r, spanishAt, spanish.length, kMaxNewEventText);
    return whole && spanish.terminated && spanish.length <= kMaxNewEventText &&
           payload.length == 11 + english.length + spanish.length;
}

NewLocationBytes EncodeNewLocation(const NewLocationRecord& location) {
    NewLocationBytes out{};
    out[0] = kTagFips;
    out[2] = Low(static_cast<unsigned>(location.number));
    out[3] = High(static_cast<unsigned>(location.number));
    out[4] = Low(location.code);
    out[5] = High(location.code);
    out[6] = static_cast<std::uint8_t>((location.code >> 16) & 0xFF);
    const std::string name = RecordText(location.name, kMaxNewLocationName);
    std::memcpy(&out[kFipsNameAt], name.data(), name.size());
    out[1] = static_cast<std::uint8_t>(10 + name.size()); // terminator and spare zero follow
    return out;
}

bool DecodeNewLocation(RecordSpan r, NewLocationRecord& location) {
    location = NewLocationRecord{};
    const Payload payload = PayloadOf(r);
    if (payload.end >= 4)
        location.number = WordAt(r, 2);
    location.code = NewLocationCode(r);
    if (payload.end <= kFipsNameAt)
        return false;
    const TextField name = FindText(r, kFipsNameAt, payload.end);
    location.name = TextOf(r, kFipsNameAt, name.length, kMaxNewLocationName);
    return payload.whole && name.terminated && name.length <= kMaxNewLocationName &&
           payload.length == 10 + name.length;
}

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

std::string FilterName(RecordSpan r) {
    const FilterLayout f = WalkFilter(r);
    return f.payload.end > kFilterNameAt ? NameOf(r, kFilterNameAt, f.nameLength) : std::string();
}

std::string HeaderName(RecordSpan r) {
    const HeaderLayout h = WalkHeader(r);
    return h.payload.end > kHeaderNameAt ? NameOf(r, kHeaderNameAt, h.nameLength) : std::string();
}

std::string NewEventCode(RecordSpan r) {
    const std::size_t end = PayloadOf(r).end;
    std::string code;
    for (std::size_t p = 4; p < 4 + kNewEventCodeLength && p < end && r[p] != 0; ++p)
        code.push_back(static_cast<char>(r[p]));
    return code;
}

std::uint32_t NewLocationCode(RecordSpan r) {
    if (PayloadOf(r).end < 7)
        return 0;
    return static_cast<std::uint32_t>(r[4]) | (static_cast<std::uint32_t>(r[5]) << 8) |
           (static_cast<std::uint32_t>(r[6]) << 16);
}

bool SameRecord(RecordSpan a, RecordSpan b) {
    if (a.size() < 2 || b.size() < 2 || a[1] != b[1])
        return false;
    const std::size_t n = a[1] >= 1 ? a[1] - 1u : 0;
    if (a.size() < n || b.size() < n)
        return false;
    return std::equal(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(n), b.begin());
}

// ---- Store level ----

HighRecord ReadHighCounters(SettingsImage& image) {
    RecordStore store(image);
    HighRecord high;
    const std::uint16_t at = store.FindRecord(0, kTagHigh);
    if (at != kNoRecord)
        DecodeHigh(ReadWhole(store, at).Span(), high);
    return high;
}

int TakeNewEventNumber(SettingsImage& image) {
    ListAddResult why;
    return TakeNumber(image, Counter::Event, why);
}

int TakeNewLocationNumber(SettingsImage& image) {
    ListAddResult why;
    return TakeNumber(image, Counter::Location, why);
}

ListAddResult AddNewEvent(SettingsImage& image, NewEventRecord& event) {
    return AddNumbered(image, event, Counter::Event,
                       [](const NewEventRecord& e) { return EncodeNewEvent(e); });
}

ListAddResult AddNewLocation(SettingsImage& image, NewLocationRecord& location) {
    return AddNumbered(image, location, Counter::Location,
                       [](const NewLocationRecord& l) { return EncodeNewLocation(l); });
}

int ReplaceRecord(SettingsImage& image, std::uint16_t offset, const std::uint8_t* record) {
    if (offset == 0) // the INIT record is never replaced
        return 1;
    SettingsImage work = image;
    RecordStore store(work);
    if (offset != kNoRecord)
        store.DeleteRecord(offset);
    if (store.AddRecord(record) != 0)
        return 1;
    image = work;
    return 0;
}

std::optional<RecordUser> FindNewEventUser(SettingsImage& image, unsigned number) {
    if (number >= kMaxNewEvents)
        return std::nullopt;
    const unsigned eventNumber = kFirstNewEvent + number;
    RecordStore store(image);
    std::optional<RecordUser> user;
    store.ForEachRecord(kTagFilter, [&](std::uint16_t at) {
        const StoredRecord record = ReadWhole(store, at);
        const FilterLayout f = WalkFilter(record.Span());
        for (std::size_t i = 0; i < f.eventCount; ++i)
            if ((record.bytes[f.eventsAt + i] & 0x7F) == eventNumber) {
                user = RecordUser{kTagFilter, FilterName(record.Span())};
                return false;
            }
        return true;
    });
    if (user)
        return user;
    store.ForEachRecord(kTagHeader, [&](std::uint16_t at) {
        const StoredRecord record = ReadWhole(store, at);
        if (PayloadOf(record.Span()).end > 7 && record.bytes[7] == eventNumber) {
            user = RecordUser{kTagHeader, HeaderName(record.Span())};
            return false;
        }
        return true;
    });
    return user;
}

std::optional<RecordUser> FindNewLocationUser(SettingsImage& image, unsigned number) {
    if (number >= kMaxNewLocations)
        return std::nullopt;
    RecordStore store(image);
    std::optional<RecordUser> user;
    store.ForEachRecord(kTagFilter, [&](std::uint16_t at) {
        const StoredRecord record = ReadWhole(store, at);
        const FilterLayout f = WalkFilter(record.Span());
        if (AnyWordUses(record.Span(), f.locationsAt, f.locationCount, number)) {
            user = RecordUser{kTagFilter, FilterName(record.Span())};
            return false;
        }
        return true;
    });
    if (user)
        return user;
    store.ForEachRecord(kTagHeader, [&](std::uint16_t at) {
        const StoredRecord record = ReadWhole(store, at);
        const HeaderLayout h = WalkHeader(record.Span());
        if (AnyWordUses(record.Span(), h.locationsAt, h.locationCount, number)) {
            user = RecordUser{kTagHeader, HeaderName(record.Span())};
            return false;
        }
        return true;
    });
    if (user)
        return user;
    const std::uint16_t at = store.FindRecord(0, kTagLocal);
    if (at != kNoRecord) {
        const StoredRecord record = ReadWhole(store, at);
        const LocalLayout l = WalkLocal(record.Span());
        if (AnyWordUses(record.Span(), kLocalWordsAt, l.locationCount, number))
            user = RecordUser{kTagLocal, {}};
    }
    return user;
}

bool DeleteNewEvent(SettingsImage& image, unsigned number) {
    if (number >= kMaxNewEvents)
        return false;
    RecordStore store(image);
    const std::uint16_t target = FindNumbered(store, kTagEvent, number);
    if (target == kNoRecord)
        return false;
    store.DeleteRecord(target);
    UpdateHighRecord(store, [](HighRecord& high) {
        if (high.eventCounter > 0)
            --high.eventCounter;
    });

    // Event numbers above the deleted one move down; 127 (all events) and the built-in
    // numbers stay.
    const unsigned deleted = kFirstNewEvent + number;
    auto renumber = [deleted](unsigned event) {
        return event > deleted && event < kAllEvents ? event - 1 : event;
    };
    store.ForEachRecord(kTagFilter, [&](std::uint16_t at) {
        StoredRecord record = ReadWhole(store, at);
        const FilterLayout f = WalkFilter(record.Span());
        bool changed = false;
        for (std::size_t i = 0; i < f.eventCount; ++i) {
            std::uint8_t& byte = record.bytes[f.eventsAt + i];
            const unsigned event = byte & 0x7Fu;
            if (renumber(event) != event) {
                byte = static_cast<std::uint8_t>((byte & kEventEnd) | renumber(event));
                changed = true;
            }
        }
        if (changed)
            store.RewriteRecord(record.bytes.data(), at);
        return true;
    });
    store.ForEachRecord(kTagHeader, [&](std::uint16_t at) {
        StoredRecord record = ReadWhole(store, at);
        if (PayloadOf(record.Span()).end > 7 && renumber(record.bytes[7]) != record.bytes[7]) {
            record.bytes[7] = static_cast<std::uint8_t>(renumber(record.bytes[7]));
            store.RewriteRecord(record.bytes.data(), at);
        }
        return true;
    });
    RenumberRecordsAbove(store, kTagEvent, number);
    return true;
}

bool DeleteNewLocation(SettingsImage& image, unsigned number) {
    if (number >= kMaxNewLocations)
        return false;
    RecordStore store(image);
    const std::uint16_t target = FindNumbered(store, kTagFips, number);
    if (target == kNoRecord)
        return false;
    store.DeleteRecord(target);
    UpdateHighRecord(store, [](HighRecord& high) {
        if (high.locationCounter > 0)
            --high.locationCounter;
    });

    store.ForEachRecord(kTagFilter, [&](std::uint16_t at) {
        StoredRecord record = ReadWhole(store, at);
        const FilterLayout f = WalkFilter(record.Span());
        if (RenumberWords(record, f.locationsAt, f.locationCount, number))
            store.RewriteRecord(record.bytes.data(), at);
        return true;
    });
    store.ForEachRecord(kTagHeader, [&](std::uint16_t at) {
        StoredRecord record = ReadWhole(store, at);
        const HeaderLayout h = WalkHeader(record.Span());
        if (RenumberWords(record, h.locationsAt, h.locationCount, number))
            store.RewriteRecord(record.bytes.data(), at);
        return true;
    });
    RenumberRecordsAbove(store, kTagFips, number);

    // The local area is stored again as a whole when any of its words changed.
    const std::uint16_t local = store.FindRecord(0, kTagLocal);
    if (local != kNoRecord) {
        StoredRecord record = ReadWhole(store, local);
        const LocalLayout l = WalkLocal(record.Span());
        if (RenumberWords(record, kLocalWordsAt, l.locationCount, number)) {
            store.DeleteRecord(local);
            store.AddRecord(record.bytes.data());
        }
    }

    if (CatalogRebuildHook())
        CatalogRebuildHook()(image);
    return true;
}

LocationCatalogRebuild SetLocationCatalogRebuild(LocationCatalogRebuild hook) {
    return std::exchange(CatalogRebuildHook(), std::move(hook));
}

} // namespace quentaro
