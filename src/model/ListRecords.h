// The list records of the record store: incoming filters (FILTER), outgoing headers
// (HEADER), the local area (LOCAL), user-defined events (EVENT) and locations (FIPS), and
// the HIGH record with the counters that number the user-defined ones.
//
// The codec works without a store: a decoder takes the record bytes with the number of
// bytes available and never reads past either the record's own length or the span; an
// encoder fills a zero-filled buffer of the kind's largest size and never writes past it.
// The store adds the checksum when the record is written.
//
// The store-level operations work on one image through RecordStore and keep the
// numbering invariants: the EVENT records are numbered 0 to count-1, so are the FIPS
// records, and every reference in a FILTER, HEADER or LOCAL record names an existing one.
//
// Each kind's code is in its own file: FilterRecord.cpp, HeaderRecord.cpp,
// LocalAreaRecord.cpp, NewEventRecord.cpp, NewLocationRecord.cpp and HighRecord.cpp;
// ListRecords.cpp holds what they share.
#pragma once

#include "model/ListValues.h"
#include "model/RecordStore.h"
#include "model/SettingsImage.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

namespace quentaro {

// Encoded records, in buffers of each kind's largest size (byte 1 holds the length).
using FilterBytes = std::array<std::uint8_t, kFilterMax>;    // 118
using HeaderBytes = std::array<std::uint8_t, kHeaderMax>;    // 84: all but the checksum
using LocalAreaBytes = std::array<std::uint8_t, kLocalMax>;  // 66
using NewEventBytes = std::array<std::uint8_t, kEventMax>;   // 90
using NewLocationBytes = std::array<std::uint8_t, kFipsMax>; // 49: all but the checksum
using HighBytes = std::array<std::uint8_t, kHighSize>;       // 7

using RecordSpan = std::span<const std::uint8_t>;

// The internal number of a user-defined event or location that has not been stored yet.
inline constexpr int kUnnumbered = -1;

// Decoded forms; the pages use them as their working copies. The defaults are those of a
// new filter, header or event.
struct FilterRecord {
    std::string name;                      // up to 12 characters
    std::vector<std::uint8_t> originators; // up to 5 originator numbers, in record order
    std::vector<std::uint8_t> events;      // up to 31 event numbers
    std::vector<std::uint16_t> locations;  // up to 31 location words
    int priority = kNewFilterPriority;     // 0 to 63 (stored inverted)
    int action = kNewFilterAction;         // 0 to 7
    int attentionDuration = 0;             // 0 to 31
    int holdTime = 0;                      // 0 to 255
    int highRelay = 0;                     // 0 to 7
    bool nvLeadIn = false;
    bool crawlOnly = false;
    std::uint8_t rawFlags = 0; // the stored flags byte; bits 3-5 are written back unchanged
};

struct HeaderRecord {
    std::string name; // up to 12 characters
    std::string key;  // one character, or empty for no key
    int audioSource = 0;
    int attentionDuration = 0;
    int originator = 0;
    int event = kNewHeaderEvent;
    std::vector<std::uint16_t> locations; // up to 31 location words
    int highRelay = 0;
    bool nvLeadIn = false;
    bool crawlOnly = false;
    std::uint8_t rawFlags = 0;
};

struct LocalAreaRecord {
    std::vector<std::uint16_t> locations; // up to 31 location words
};

struct NewEventRecord {
    int number = kUnnumbered; // internal number n; the event number is 53 + n
    std::string code;         // three characters
    int severity = kNewEventSeverity;
    std::string english; // up to 80 characters
    std::string spanish; // possibly empty
    // The record carries a Spanish text (its length is more than 10 plus the English
    // text's), even an empty one.
    bool hasSpanish = false;
};

struct NewLocationRecord {
    int number = kUnnumbered; // internal number n; the location index is 0xF00 + n
    std::uint32_t code = 0;   // SSCCC, 1000 to 99999, shown as "%05u"
    std::string name;         // up to 40 characters
};

struct HighRecord {
    std::uint16_t eventCounter = 0;
    std::uint16_t locationCounter = 0;
};

// Codec. Each decoder resets its output first and returns true when the record is whole
// and within its kind's limits. A damaged record (a list without its end mark, a length
// past the bytes given, more names, originators, events or locations than the limits) is
// decoded as far as it goes: the first entries up to each limit are kept, the rest is
// skipped, and false is returned. Bytes past the record's length byte are never read.
FilterBytes EncodeFilter(FilterRecord& filter); // also updates filter.rawFlags
bool DecodeFilter(RecordSpan record, FilterRecord& filter);
HeaderBytes EncodeHeader(HeaderRecord& header); // also updates header.rawFlags
bool DecodeHeader(RecordSpan record, HeaderRecord& header);
LocalAreaBytes EncodeLocalArea(const LocalAreaRecord& area);
bool DecodeLocalArea(RecordSpan record, LocalAreaRecord& area);
// The store's local area record, decoded; nothing when the store holds none.
std::optional<LocalAreaRecord> ReadLocalArea(SettingsImage& image);
// Keeps the Spanish text only when NewEventTextsFit; otherwise the English text alone.
NewEventBytes EncodeNewEvent(const NewEventRecord& event);
bool DecodeNewEvent(RecordSpan record, NewEventRecord& event);
NewLocationBytes EncodeNewLocation(const NewLocationRecord& location);
bool DecodeNewLocation(RecordSpan record, NewLocationRecord& location);
HighBytes EncodeHigh(const HighRecord& high);
bool DecodeHigh(RecordSpan record, HighRecord& high);

// The store tag, read buffer and decoder of each decoded form, for ForEachDecoded.
template <typename Record, std::uint8_t Tag, std::size_t Buffer,
          bool (*Decoder)(RecordSpan, Record&)>
struct RecordKindOf {
    static constexpr std::uint8_t kTag = Tag;
    static constexpr std::size_t kBuffer = Buffer;
    static bool Decode(RecordSpan r, Record& out) { return Decoder(r, out); }
};
template <typename Record> struct RecordKind;
template <> struct RecordKind<FilterRecord>
    : RecordKindOf<FilterRecord, kTagFilter, kFilterMax, DecodeFilter> {};
template <> struct RecordKind<HeaderRecord>
    : RecordKindOf<HeaderRecord, kTagHeader, kHeaderMax, DecodeHeader> {};
template <> struct RecordKind<NewEventRecord>
    : RecordKindOf<NewEventRecord, kTagEvent, kEventMax, DecodeNewEvent> {};
template <> struct RecordKind<NewLocationRecord>
    : RecordKindOf<NewLocationRecord, kTagFips, kFipsMax, DecodeNewLocation> {};

// Reads and decodes every record of Record's kind in store order and calls visit(record);
// a visit that returns false ends the walk.
template <typename Record, typename Visit> void ForEachDecoded(SettingsImage& image, Visit visit) {
    RecordStore store(image);
    std::uint8_t buffer[RecordKind<Record>::kBuffer];
    store.ForEachRecord(RecordKind<Record>::kTag, [&](std::uint16_t at) {
        const std::size_t n = store.ReadRecord(buffer, at, sizeof buffer);
        Record record;
        RecordKind<Record>::Decode({buffer, n}, record);
        if constexpr (std::is_same_v<decltype(visit(record)), bool>)
            return visit(record);
        else {
            visit(record);
            return true;
        }
    });
}

// True when an event record can carry both texts: the Spanish text is empty, or the two
// lengths total at most 78. The event page refuses longer pairs, so no text is dropped.
bool NewEventTextsFit(const std::string& english, const std::string& spanish);

// The name alone, as stored (trailing spaces kept), at most 12 characters.
std::string FilterName(RecordSpan record);
std::string HeaderName(RecordSpan record);
// The three code characters (fewer when the record is short or holds a 0 byte).
std::string NewEventCode(RecordSpan record);
// The location code SSCCC, 0 when the record is too short to hold it.
std::uint32_t NewLocationCode(RecordSpan record);

// Unchanged detection: the same length byte and the same bytes up to the checksum byte.
bool SameRecord(RecordSpan a, RecordSpan b);

// Store level. All of these work on the given image (the current image).

// Both 0 when there is no HIGH record.
HighRecord ReadHighCounters(SettingsImage& image);

// The internal number for a user-defined event or location stored for the first time:
// the HIGH record's counter, which is advanced (a HIGH record is created when missing).
// kUnnumbered, with the image unchanged, when 74 events (256 locations) exist already or
// the HIGH record cannot be written.
int TakeNewEventNumber(SettingsImage& image);
int TakeNewLocationNumber(SettingsImage& image);

enum class ListAddResult {
    Stored,
    TooMany, // 74 user-defined events or 256 user-defined locations exist already
    NoRoom,  // the store has no room (or is damaged and has said so)
};
// Numbers a new user-defined event or location (sets its number), encodes it and adds
// it to the store. Anything but Stored leaves the image and the number as they were.
ListAddResult AddNewEvent(SettingsImage& image, NewEventRecord& event);
ListAddResult AddNewLocation(SettingsImage& image, NewLocationRecord& location);

// Replaces the record at `offset` by `record` (delete, then add; it may move). When the
// store has no room for the new record the image is left as it was and 1 is returned.
int ReplaceRecord(SettingsImage& image, std::uint16_t offset, const std::uint8_t* record);

// What to tell the user when AddNewEvent / AddNewLocation did not store.
inline constexpr const char* kTooManyNewEventsText = "Only %u new events can be defined";
inline constexpr const char* kTooManyNewLocationsText = "Only %u new locations can be defined";
inline constexpr const char* kTooManyEventsCaption = "Too Many Events";
inline constexpr const char* kTooManyLocationsCaption = "Too Many Locations";
inline constexpr const char* kNoRoomText =
    "There is no room left in this settings file, the change was not saved";
inline constexpr const char* kNoRoomCaption = "Settings File Error";

// A record that uses a user-defined event or location.
struct RecordUser {
    std::uint8_t kind = 0; // kTagFilter, kTagHeader or kTagLocal
    std::string name;      // the filter's or header's name as stored; empty for LOCAL
};
// The first FILTER, then HEADER (then LOCAL) record in store order that refers to
// user-defined event / location `number`, or nothing.
std::optional<RecordUser> FindNewEventUser(SettingsImage& image, unsigned number);
std::optional<RecordUser> FindNewLocationUser(SettingsImage& image, unsigned number);

// Delete user-defined event / location `number` (the caller has made sure nothing uses it)
// and renumber everything above it: the HIGH counter, every reference in FILTER, HEADER
// (and LOCAL) records, and the internal numbers of the later EVENT (FIPS) records.
// References are changed inside the records' own bytes and rewritten in place, so no
// record changes its length. False, with nothing changed, when there is no such record.
bool DeleteNewEvent(SettingsImage& image, unsigned number);
bool DeleteNewLocation(SettingsImage& image, unsigned number);

// The location catalog merges the FIPS records with its files; DeleteNewLocation calls
// this hook at its end so the catalog can rebuild itself. Returns the previous hook.
using LocationCatalogRebuild = std::function<void(SettingsImage&)>;
LocationCatalogRebuild SetLocationCatalogRebuild(LocationCatalogRebuild hook);

} // namespace quentaro
