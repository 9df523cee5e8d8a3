// FIPS records: the user-defined locations. Tag, length, the internal number n (the
// location index is 0xF00 + n), the code SSCCC in three bytes, and the name ending in a 0
// byte and a spare zero. The filters, headers and the local area refer to them by location
// word; deleting one renumbers them, and the location catalog rebuilds itself.
#include "model/ListRecordBytes.h"

#include <cstring>
#include <utility>

namespace quentaro {

using namespace record_bytes;

namespace {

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

// Applies RenumberedWord to the words of `list` inside the record; true when any changed.
bool RenumberWords(StoredRecord& record, const WordList& list, unsigned number) {
    bool changed = false;
    for (std::size_t i = 0; i < list.count; ++i) {
        const std::size_t p = list.at + 2 * i;
        const std::uint16_t word = WordAt(record.Span(), p);
        const std::uint16_t renumbered = RenumberedWord(word, number);
        if (renumbered != word) {
            PutWord(&record.bytes[p], renumbered);
            changed = true;
        }
    }
    return changed;
}

// A FILTER, HEADER or LOCAL record refers to user-defined location `number`.
bool UsesLocation(std::uint8_t tag, const StoredRecord& record, unsigned number) {
    const WordList list = LocationWordsOf(tag, record.Span());
    for (std::size_t i = 0; i < list.count; ++i)
        if (IsNewLocationUse(WordAt(record.Span(), list.at + 2 * i), number))
            return true;
    return false;
}

LocationCatalogRebuild& CatalogRebuildHook() {
    static LocationCatalogRebuild hook;
    return hook;
}

} // namespace

NewLocationBytes EncodeNewLocation(const NewLocationRecord& location) {
    NewLocationBytes out{};
    out[0] = kTagFips;
    PutWord(&out[kNumberAt], static_cast<unsigned>(location.number));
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
    if (payload.end >= kNumberAt + 2)
        location.number = WordAt(r, kNumberAt);
    location.code = NewLocationCode(r);
    if (payload.end <= kFipsNameAt)
        return false;
    const TextField name = FindText(r, kFipsNameAt, payload.end);
    location.name = TextOf(r, kFipsNameAt, name.length, kMaxNewLocationName);
    return payload.whole && name.terminated && name.length <= kMaxNewLocationName &&
           payload.length == 10 + name.length;
}

std::uint32_t NewLocationCode(RecordSpan r) {
    if (PayloadOf(r).end < 7)
        return 0;
    return static_cast<std::uint32_t>(r[4]) | (static_cast<std::uint32_t>(r[5]) << 8) |
           (static_cast<std::uint32_t>(r[6]) << 16);
}

int TakeNewLocationNumber(SettingsImage& image) {
    ListAddResult why;
    return TakeNumber(image, Counter::Location, why);
}

ListAddResult AddNewLocation(SettingsImage& image, NewLocationRecord& location) {
    return AddNumbered(image, location, Counter::Location, EncodeNewLocation);
}

std::optional<RecordUser> FindNewLocationUser(SettingsImage& image, unsigned number) {
    if (number >= kMaxNewLocations)
        return std::nullopt;
    RecordStore store(image);
    for (const std::uint8_t tag : {kTagFilter, kTagHeader}) {
        auto user = FirstUser(store, tag, [tag, number](const StoredRecord& record) {
            return UsesLocation(tag, record, number);
        });
        if (user)
            return user;
    }
    // The first LOCAL record only: the store holds one local area.
    const std::uint16_t at = store.FindRecord(0, kTagLocal);
    if (at != kNoRecord && UsesLocation(kTagLocal, ReadWhole(store, at), number))
        return RecordUser{kTagLocal, {}};
    return std::nullopt;
}

bool DeleteNewLocation(SettingsImage& image, unsigned number) {
    RecordStore store(image);
    if (!DeleteNumbered(store, Counter::Location, number))
        return false;

    for (const std::uint8_t tag : {kTagFilter, kTagHeader})
        RewriteEach(store, tag, [tag, number](StoredRecord& record) {
            return RenumberWords(record, LocationWordsOf(tag, record.Span()), number);
        });
    RenumberRecordsAbove(store, Counter::Location, number);

    // The local area is stored again as a whole when any of its words changed.
    const std::uint16_t local = store.FindRecord(0, kTagLocal);
    if (local != kNoRecord) {
        StoredRecord record = ReadWhole(store, local);
        if (RenumberWords(record, LocationWordsOf(kTagLocal, record.Span()), number)) {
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
