/*
 * Compares two settings images and lists their differences as lines of text, going from readable
 * to raw. SettingsCompare::Compare first compares decoded records by meaning, then the bytes of
 * store records that no readable line covers, then the fixed fields through two settings reports,
 * and last the bytes still unaccounted for. The steps share the collected lines, the record tags
 * already shown and a mask of shown bits, so their order matters: later steps consult these to
 * avoid repeats. CompareSettings loads both location catalogs and runs the comparison, while
 * CheckUnitImage tests a single image on its own.
 */
#include "report/SettingsCompare.h"

#include "model/ConfigBlock.h"
#include "model/ListRecords.h"
#include "model/ListValues.h"
#include "model/RandomTimes.h"
#include "model/RecordStore.h"
#include "model/Text.h"
#include "model/UserPrompt.h"
#include "refdata/EventCatalog.h"
#include "report/SettingsReport.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <set>
#include <string_view>
#include <utility>

namespace quentaro {

namespace {

// What a value is shown as when it is empty.
constexpr const char* kEmptyValue = "(none)";

// Text made up of nothing but blanks and line ends gives an empty string, because the search for a
// first character then finds none.
std::string Trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// The cast to unsigned char matters for bytes above 127: as negative char values they would be
// outside what std::tolower accepts.
std::string Lower(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string Shown(const std::string& value) {
    return value.empty() ? kEmptyValue : value;
}

// An empty value on either side is spelled out, so label "key" with an empty text before and "A1"
// after gives "key: (none) -> A1".
std::string Change(const std::string& label, const std::string& before, const std::string& after) {
    return label + ": " + Shown(before) + " -> " + Shown(after);
}

// A report line split at its first colon: the label and the value, both trimmed.
struct LabelValue {
    std::string label;
    std::string value;
};

// Just the first line of the text is used, and later colons stay in the value: "Time: 12:30" gives
// "Time" and "12:30". A line without a colon becomes a label with an empty value.
LabelValue SplitReportLine(const std::string& text) {
    const std::string line = text.substr(0, text.find('\n'));
    const auto colon = line.find(':');
    if (colon == std::string::npos)
        return {Trimmed(line), {}};
    return {Trimmed(line.substr(0, colon)), Trimmed(line.substr(colon + 1))};
}

// Pairs the items of two lists that have the same key, the n-th of a key on one side with
// the n-th on the other. The pairs come in the order of `before` (the unpaired ones as
// removed), then the items only `after` has, in its order.
template <typename T, typename Key>
std::vector<std::pair<const T*, const T*>> Pair(const std::vector<T>& before,
                                                const std::vector<T>& after, Key key) {
    // Marks the items of `after` that already have a partner, so none is paired twice. Keys A, A,
    // B against A, B, C give (A, A), (A, null), (B, B) and (null, C); a pair never has null on
    // both sides. The pointers lead into the two vectors, which must stay alive and unchanged
    // while the pairs are in use.
    std::vector<bool> taken(after.size(), false);
    std::vector<std::pair<const T*, const T*>> pairs;
    for (const T& item : before) {
        const T* match = nullptr;
        for (std::size_t j = 0; j < after.size(); ++j) {
            if (!taken[j] && key(after[j]) == key(item)) {
                taken[j] = true;
                match = &after[j];
                break;
            }
        }
        pairs.emplace_back(&item, match);
    }
    for (std::size_t j = 0; j < after.size(); ++j)
        if (!taken[j])
            pairs.emplace_back(nullptr, &after[j]);
    return pairs;
}

template <typename Record> std::vector<Record> DecodedRecords(SettingsImage& image) {
    std::vector<Record> records;
    ForEachDecoded<Record>(image, [&](const Record& record) { records.push_back(record); });
    return records;
}

// One entry of a record as the comparison sees it: what it means (`id`, equal on both
// sides when the entry means the same) and how it is shown, worked out only for the
// entries that differ.
struct Item {
    std::string id;
    // Runs when a line is written, which is later than the item's creation, so whatever the
    // function refers to must still exist then.
    std::function<std::string()> show;
    std::string Shown() const { return show(); }
};

// A field of a filter or header: one item, or a list compared as a collection.
struct RecordField {
    const char* label;
    bool list;
    // When `list` is false this must hold at least one entry, because CompareFields reads the
    // front one without testing.
    std::vector<Item> items;
};

// The text serves as identity and display at once, so two such items differ exactly when their
// texts do.
Item TextItem(std::string text) {
    return {text, [text] { return text; }};
}

Item NumberItem(int value) {
    return TextItem(std::to_string(value));
}

Item YesNoItem(bool value) {
    return TextItem(value ? "Y" : "N");
}

// Reading the names of one side.
class SideNames {
public:
    explicit SideNames(const CompareSide& side)
        : mSide(side), mEvents(DecodedRecords<NewEventRecord>(side.image)) {}

    // A user-defined event by its code, whatever its number; others by number.
    Item Event(unsigned value) const {
        // The "#" and "code " prefixes keep a plain number from ever matching a code. A
        // user-defined event of value kBuiltInEventCount + 3 is looked up as number 3; if no
        // record has that number, the identity stays "#" and the value. If several have it, the
        // last one's code is taken. The value 127 skips this lookup and is compared by number.
        std::string id = "#" + std::to_string(value);
        if (value >= kBuiltInEventCount && value != 127) {
            const int number = static_cast<int>(value - kBuiltInEventCount);
            for (const auto& event : mEvents)
                if (event.number == number)
                    id = "code " + event.code;
        }
        return {id, [this, value] { return Trimmed(EventName(value, mSide.image)); }};
    }

    Item Originator(unsigned value) const {
        return {std::to_string(value), [value] { return OriginatorName(value); }};
    }

    // A location by its code: the same place whatever word points to it.
    Item Location(std::uint16_t word) const {
        // The code is worked out at once because it is the identity, while the name is fetched
        // when a line needs it. With code 48201 the text begins "(048201)".
        const long code = mSide.catalog.LocationWordToCode(word);
        return {std::to_string(code), [this, code, word] {
                    return Format("(%06ld) %s", code, mSide.catalog.LocationName(word).c_str());
                }};
    }

    std::vector<Item> Locations(const std::vector<std::uint16_t>& words) const {
        std::vector<Item> items;
        items.reserve(words.size());
        for (const std::uint16_t word : words)
            items.push_back(Location(word));
        return items;
    }

private:
    // A reference, so the side must outlive this object. The event and location items capture the
    // object itself, so it must in turn outlive them and stay where it is.
    const CompareSide& mSide;
    std::vector<NewEventRecord> mEvents;
};

// CompareFields matches fields by position, not by label, so the fields must come in the same
// order and number for every filter. Values that may lack a name are shown by number instead of
// being left out.
std::vector<RecordField> DescribeFilter(const FilterRecord& filter, const SideNames& names) {
    std::vector<RecordField> fields;
    RecordField originators{"originator", true, {}};
    for (const std::uint8_t originator : filter.originators)
        originators.items.push_back(names.Originator(originator));
    RecordField events{"event", true, {}};
    for (const std::uint8_t event : filter.events)
        events.items.push_back(names.Event(event));
    // A filter without locations takes every location.
    const std::vector<std::uint16_t> words =
        filter.locations.empty() ? std::vector<std::uint16_t>{kAllLocations} : filter.locations;
    // Null for an action without a name; its number then stands in as both identity and text.
    const char* action = ActionName(static_cast<unsigned>(filter.action));
    fields.push_back(std::move(originators));
    fields.push_back(std::move(events));
    fields.push_back({"location", true, names.Locations(words)});
    fields.push_back({"priority", false, {NumberItem(filter.priority)}});
    fields.push_back(
        {"action", false, {action ? TextItem(action) : NumberItem(filter.action)}});
    fields.push_back({"ATTN Duration", false, {NumberItem(filter.attentionDuration)}});
    fields.push_back({"Hold Time", false, {NumberItem(filter.holdTime)}});
    fields.push_back({"NV lead in", false, {YesNoItem(filter.nvLeadIn)}});
    fields.push_back({"crawl only", false, {YesNoItem(filter.crawlOnly)}});
    fields.push_back({"High Relay", false, {NumberItem(filter.highRelay)}});
    return fields;
}

// As with filters, the order of the fields must not depend on the record. The locations are the
// one field compared as a collection here, and unlike a filter's, an empty list stays empty and is
// not read as all locations.
std::vector<RecordField> DescribeHeader(const HeaderRecord& header, const SideNames& names) {
    const char* audio = AudioSourceName(static_cast<unsigned>(header.audioSource));
    std::vector<RecordField> fields;
    fields.push_back(
        {"originator", false, {names.Originator(static_cast<unsigned>(header.originator))}});
    fields.push_back({"event", false, {names.Event(static_cast<unsigned>(header.event))}});
    fields.push_back({"ATTN Duration", false, {NumberItem(header.attentionDuration)}});
    fields.push_back(
        {"Audio", false, {audio ? TextItem(audio) : NumberItem(header.audioSource)}});
    fields.push_back({"High Relay", false, {NumberItem(header.highRelay)}});
    fields.push_back({"NV lead in", false, {YesNoItem(header.nvLeadIn)}});
    fields.push_back({"crawl only", false, {YesNoItem(header.crawlOnly)}});
    fields.push_back({"location", true, names.Locations(header.locations)});
    fields.push_back({"key", false, {TextItem(header.key)}});
    return fields;
}

// The lines of the entries one list has and the other lacks.
void CompareItems(const std::string& label, const std::vector<Item>& before,
                  const std::vector<Item>& after, std::vector<std::string>& lines) {
    // Entries found on both sides give no line, and neither does a mere change of order, since
    // pairing ignores positions. Duplicates do count: an event listed twice before and once after
    // gives one "removed" line.
    for (const auto& [was, is] : Pair(before, after, [](const Item& item) { return item.id; })) {
        if (!is)
            lines.push_back(label + " removed: " + was->Shown());
        else if (!was)
            lines.push_back(label + " added: " + is->Shown());
    }
}

// Both lists must describe the same kind of record, so that equal positions hold the same field.
// Identities decide whether a line is due; the display texts are worked out after that, for the
// entries that differ.
void CompareFields(const std::string& subject, const std::vector<RecordField>& before,
                   const std::vector<RecordField>& after, std::vector<std::string>& lines) {
    for (std::size_t i = 0; i < before.size() && i < after.size(); ++i) {
        const std::string label = subject + " " + before[i].label;
        if (before[i].list) {
            CompareItems(label, before[i].items, after[i].items, lines);
            continue;
        }
        const Item& was = before[i].items.front();
        const Item& is = after[i].items.front();
        if (was.id != is.id)
            lines.push_back(Change(label, was.Shown(), is.Shown()));
    }
}

// Filters or headers: paired by name, then compared field by field.
template <typename Record, typename Describe>
void CompareNamedRecords(const char* kind, const CompareSide& beforeSide,
                         const CompareSide& afterSide, Describe describe,
                         std::vector<std::string>& lines) {
    const auto before = DecodedRecords<Record>(beforeSide.image);
    const auto after = DecodedRecords<Record>(afterSide.image);
    // The items made by `describe` call back into these two objects when a line is written, so
    // both are kept alive for the whole loop.
    const SideNames namesBefore(beforeSide);
    const SideNames namesAfter(afterSide);
    const auto name = [](const Record& record) { return record.name; };
    // The name is the only key, so a renamed record comes out as one removed and one added,
    // without a comparison of its fields.
    for (const auto& [was, is] : Pair(before, after, name)) {
        // CompareStoreRecords searches the finished lines for this beginning, kind and quoted
        // name, to tell whether a record has been reported. A change of the wording here needs the
        // same change there.
        const std::string subject = std::string(kind) + " \"" + (was ? was->name : is->name) + "\"";
        if (!is)
            lines.push_back(subject + " removed");
        else if (!was)
            lines.push_back(subject + " added");
        else
            CompareFields(subject, describe(*was, namesBefore), describe(*is, namesAfter), lines);
    }
}

// Joins both texts so that one comparison covers them: "Flood" and "Crecida" give "Flood~Crecida".
// A record with an empty Spanish text and one with none look alike here, so such a difference is
// left to the raw comparison of the store.
std::string EventText(const NewEventRecord& event) {
    return event.spanish.empty() ? event.english : event.english + "~" + event.spanish;
}

std::string SeverityText(int severity) {
    const char* name = SeverityName(static_cast<unsigned>(severity));
    return name ? name : std::to_string(severity);
}

// A record of the store as it sits there: its image offset and all its bytes.
struct RawRecord {
    std::size_t at;
    std::string bytes;
};

// The records in store order, free records left out; the walk ends at the end mark or at
// the first record that does not fit.
std::vector<RawRecord> LiveRecords(SettingsImage& image) {
    std::vector<RawRecord> records;
    const RecordStore store(image);
    const std::uint8_t* bytes = image.data() + kStoreOffset;
    // Offsets count from the start of the store, and the tag and length bytes must both lie inside
    // it before they are read.
    for (std::uint16_t at = 0; at + 2u <= kStoreSize;) {
        const std::uint8_t tag = bytes[at];
        const std::uint8_t length = bytes[at + 1];
        // The length counts from the tag byte on, so a zero could not even cover the tag and ends
        // the walk. This also means that no returned record is empty, which lets other code read
        // bytes[0] without a test.
        if (tag == kTagEnd || length == 0 || at + std::size_t{length} > kStoreSize)
            break;
        // A set top bit in the tag marks a free record, which is passed over while the walk goes
        // on behind it.
        if ((tag & 0x80) == 0)
            records.push_back(
                {kStoreOffset + at, std::string(reinterpret_cast<const char*>(bytes + at), length)});
        // The offset has to grow with each step; staying in place or going back would make the
        // walk endless.
        const std::uint16_t next = store.NextRecord(at);
        if (next == kNoRecord || next <= at)
            break;
        at = next;
    }
    return records;
}

// What names a record among those of its kind: a filter's or header's name, a new event's
// or location's code; "" for other kinds.
std::string RecordKey(const std::string& bytes) {
    // The name and code functions take a span, so the stored bytes are viewed as such without a
    // copy. The string must not be empty, because its first byte, the tag, selects the function.
    const RecordSpan span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    switch (static_cast<std::uint8_t>(bytes[0])) {
    case kTagFilter:
        return FilterName(span);
    case kTagHeader:
        return HeaderName(span);
    case kTagEvent:
        return NewEventCode(span);
    case kTagFips:
        return std::to_string(NewLocationCode(span));
    default:
        return {};
    }
}

std::string HexBytes(std::string_view bytes) {
    std::string text;
    // Masking with 0xFF undoes the sign extension of a negative char: the byte f0 prints as "f0",
    // not "fffffff0". The format with the leading blank is used from the second byte on.
    for (const char byte : bytes)
        text += Format(text.empty() ? "%02x" : " %02x", static_cast<unsigned>(byte & 0xFF));
    return text;
}

// "byte 7" or "bytes 7-9".
std::string ByteRange(std::size_t from, std::size_t to) {
    return from == to ? Format("byte %zu", from) : Format("bytes %zu-%zu", from, to);
}

// The most bytes one raw line shows.
constexpr std::size_t kBytesPerLine = 16;

// The runs of offsets in [from, to) where `differs` holds, as [first, last] pairs of at
// most kBytesPerLine bytes each.
template <typename Differs>
std::vector<std::pair<std::size_t, std::size_t>> Runs(std::size_t from, std::size_t to,
                                                      Differs differs) {
    std::vector<std::pair<std::size_t, std::size_t>> runs;
    for (std::size_t i = from; i < to; ++i) {
        if (!differs(i))
            continue;
        // A run grows only while the offsets are adjacent and it is below the limit. Differences
        // at 3, 4, 5 and 9 give [3, 5] and [9, 9]; twenty in a row from 0 give [0, 15] and [16,
        // 19]. The last offset is inclusive, so callers add 1 where they need an end.
        if (!runs.empty() && runs.back().second + 1 == i &&
            i - runs.back().first < kBytesPerLine)
            runs.back().second = i;
        else
            runs.emplace_back(i, i);
    }
    return runs;
}

// Covers image offsets 98 to 105 and 126 to 133, two stretches of eight bytes that Hex masks on
// request. The bounds are plain numbers, so they have to follow any change in the layout of the
// image.
bool IsPasswordByte(std::size_t offset) {
    return (offset >= 98 && offset < 106) || (offset >= 126 && offset < 134);
}

} // namespace

SettingsCompare::SettingsCompare(CompareSide before, CompareSide after)
    : mBefore(before), mAfter(after) {}

std::optional<std::vector<std::string>> SettingsCompare::Compare(std::time_t now) {
    // Starts from nothing on each call. The return at the end moves mLines out, and clear() brings
    // a moved-from vector back to a known state.
    mLines.clear();
    mShown.fill(0);
    mTagsShown.clear();
    // Each comparison by meaning, with the tag of the records it reads: a kind with a line
    // of its own needs no raw lines.
    const auto kind = [this](std::uint8_t tag, const std::function<void()>& step) {
        // The tag is noted only if the step added a line. Records whose bytes differ but whose
        // meaning is the same therefore add no tag, and CompareStoreRecords still gives them raw
        // lines.
        const std::size_t count = mLines.size();
        step();
        if (mLines.size() != count)
            mTagsShown.insert(tag);
    };
    kind(kTagSettingsVersion, [&] { CompareVersions(); });
    kind(kTagEvent, [&] { CompareNewEvents(); });
    kind(kTagFips, [&] { CompareNewLocations(); });
    kind(kTagLocal, [&] { CompareLocalArea(); });
    kind(kTagHeader, [&] { CompareHeaders(); });
    kind(kTagFilter, [&] { CompareFilters(); });
    kind(kTagRandomTimes, [&] { CompareRandomTimes(now); });
    // Has to run after the steps above, because it reads mTagsShown and looks for record names in
    // the lines they added.
    CompareStoreRecords();
    // When the template keys cannot be had, the whole comparison yields nothing, even though lines
    // may already have been collected.
    if (!CompareFixedSettings())
        return std::nullopt;
    // Comes last because it leaves out the bits that CompareFixedSettings has marked in mShown.
    CompareUnshownBytes();
    return std::move(mLines);
}

// The range excludes `to`, and the offsets are those of the whole image, since masking depends on
// the position. With masking on, the range 98 to 100 gives "** **".
std::string SettingsCompare::Hex(const SettingsImage& image, std::size_t from,
                                 std::size_t to) const {
    std::string text;
    for (std::size_t i = from; i < to; ++i) {
        if (!text.empty())
            text += ' ';
        text += mMaskPasswords && IsPasswordByte(i) ? std::string("**")
                                                     : Format("%02x", unsigned{image[i]});
    }
    return text;
}

void SettingsCompare::CompareVersions() {
    // Two separate versions are compared: the configuration version passed in with each side, and
    // the settings version read from the image itself. Either can change without the other.
    if (mBefore.configVersion != mAfter.configVersion)
        Add(Change("generation", VersionText(mBefore.configVersion),
                   VersionText(mAfter.configVersion)));
    const unsigned before = ReadSettingsVersion(mBefore.image);
    const unsigned after = ReadSettingsVersion(mAfter.image);
    if (before != after)
        Add(Change("settings version", std::to_string(before), std::to_string(after)));
}

void SettingsCompare::CompareNewEvents() {
    const auto before = DecodedRecords<NewEventRecord>(mBefore.image);
    const auto after = DecodedRecords<NewEventRecord>(mAfter.image);
    const auto code = [](const NewEventRecord& event) { return event.code; };
    for (const auto& [was, is] : Pair(before, after, code)) {
        // Pair fills at least one half, so the reference is always valid. If both are there, it
        // means the earlier event, and the summary made from it is not used.
        const NewEventRecord& any = was ? *was : *is;
        // The text "New Event ", the code and the blank that follows it are what
        // CompareStoreRecords looks for, so each line below has to begin in this way.
        const std::string subject = "New Event " + any.code;
        // Code, severity and both texts, readable: "severity Warning, English "...", Spanish "..."".
        std::string summary = "severity " + SeverityText(any.severity) + ", English \"" +
                              any.english + "\"";
        if (any.hasSpanish)
            summary += ", Spanish \"" + any.spanish + "\"";
        if (!is) {
            Add(subject + " removed: " + summary);
        } else if (!was) {
            Add(subject + " added: " + summary);
        } else {
            if (was->severity != is->severity)
                Add(Change(subject + " severity", SeverityText(was->severity),
                           SeverityText(is->severity)));
            if (EventText(*was) != EventText(*is))
                Add(Change(subject + " text", EventText(*was), EventText(*is)));
        }
    }
}

void SettingsCompare::CompareNewLocations() {
    const auto before = DecodedRecords<NewLocationRecord>(mBefore.image);
    const auto after = DecodedRecords<NewLocationRecord>(mAfter.image);
    const auto code = [](const NewLocationRecord& location) { return location.code; };
    for (const auto& [was, is] : Pair(before, after, code)) {
        const NewLocationRecord& any = was ? *was : *is;
        // Pads the code to five digits, so 1001 becomes "01001". CompareStoreRecords builds the
        // same beginning to recognise these lines, so both formats must stay alike.
        const std::string subject =
            "New Location " + Format("%05lu", static_cast<unsigned long>(any.code));
        if (!is)
            Add(subject + " removed: " + any.name);
        else if (!was)
            Add(subject + " added: " + any.name);
        else if (was->name != is->name)
            Add(Change(subject + " name", was->name, is->name));
    }
}

void SettingsCompare::CompareLocalArea() {
    const auto read = [](SettingsImage& image) {
        // A side without the record counts as one with no locations, so a record that is new on
        // one side shows up as one line per place.
        return ReadLocalArea(image).value_or(LocalAreaRecord{}).locations;
    };
    const SideNames namesBefore(mBefore);
    const SideNames namesAfter(mAfter);
    std::vector<Item> before = namesBefore.Locations(read(mBefore.image));
    std::vector<Item> after = namesAfter.Locations(read(mAfter.image));
    // A set: one entry per place, whatever the order.
    const auto unique = [](std::vector<Item>& items) {
        // insert() reports whether the identity is new, so the first entry of a place is kept and
        // later ones go. Otherwise a place listed twice on one side and once on the other would be
        // reported as added or removed.
        std::set<std::string> seen;
        std::erase_if(items, [&](const Item& item) { return !seen.insert(item.id).second; });
    };
    unique(before);
    unique(after);
    CompareItems("Local Area location", before, after, mLines);
}

void SettingsCompare::CompareHeaders() {
    CompareNamedRecords<HeaderRecord>("Outgoing", mBefore, mAfter, DescribeHeader, mLines);
}

void SettingsCompare::CompareFilters() {
    CompareNamedRecords<FilterRecord>("Incoming", mBefore, mAfter, DescribeFilter, mLines);
}

void SettingsCompare::CompareRandomTimes(std::time_t now) {
    RandomTimesRecord before{};
    RandomTimesRecord after{};
    const bool hadTimes = ReadRandomTimes(mBefore.image, before);
    const bool hasTimes = ReadRandomTimes(mAfter.image, after);
    // If just one side has the record there are no times to set against each other, so a single
    // line stands for the whole change.
    if (hadTimes != hasTimes) {
        Add(std::string("Random Weekly Times ") + (hasTimes ? "added" : "removed"));
        return;
    }
    if (!hadTimes)
        return;
    const auto unitClock = [](const CompareSide& side) {
        // Both lookups are dereferenced without a test, so these two names have to exist in the
        // table of configuration fields.
        return std::pair<int, bool>{
            ReadConfigField(side.image, *FindConfigField("date.utc_offset")),
            ReadConfigField(side.image, *FindConfigField("date.daylight enable")) != 0};
    };
    const auto [offsetBefore, daylightBefore] = unitClock(mBefore);
    const auto [offsetAfter, daylightAfter] = unitClock(mAfter);
    // The coming 52 weeks as the report lists them; each slot is one of them.
    const std::int64_t first = WeekIndex(now, offsetAfter);
    // Both sides are walked over the same weeks, counted from the current week by the clock of the
    // later side, and each week is then turned into its slot.
    for (std::int64_t week = first; week < first + kRandomTimesSlots; ++week) {
        const unsigned slot = SlotOf(week);
        // XOR leaves the bits in which the two words differ, and the mask keeps those of the
        // minute of the week. Slots that differ in other bits alone, or sides that differ just in
        // their clock, give no line here.
        if (((SlotWord(before, slot) ^ SlotWord(after, slot)) & kMinuteOfWeekMask) == 0)
            continue;
        // Each moment is worked out and printed with its own side's offset and daylight setting.
        Add(Change("Random Weekly Times",
                   FormatUnitTime(AlertMoment(week, before, offsetBefore), offsetBefore,
                                  daylightBefore),
                   FormatUnitTime(AlertMoment(week, after, offsetAfter), offsetAfter,
                                  daylightAfter)));
    }
}

void SettingsCompare::CompareStoreRecords() {
    const auto before = LiveRecords(mBefore.image);
    const auto after = LiveRecords(mAfter.image);
    // Records with the same bytes on both sides are the same, wherever they sit.
    std::vector<bool> paired(before.size(), false);
    std::vector<bool> taken(after.size(), false);
    // Exact copies are taken out first, each record being used once, so that a record that merely
    // moved is not reported and cannot take the partner of a changed one.
    for (std::size_t i = 0; i < before.size(); ++i) {
        for (std::size_t j = 0; j < after.size(); ++j) {
            if (!taken[j] && after[j].bytes == before[i].bytes) {
                paired[i] = taken[j] = true;
                break;
            }
        }
    }
    // The others, kind by kind in the order they first appear, unless a line above has
    // shown that kind's change: the n-th of a kind on one side against the n-th on the
    // other, byte by byte when their lengths agree.
    std::vector<std::uint8_t> tags;
    const auto note = [&](const RawRecord& record) {
        const auto tag = static_cast<std::uint8_t>(record.bytes[0]);
        if (std::find(tags.begin(), tags.end(), tag) == tags.end())
            tags.push_back(tag);
    };
    for (std::size_t i = 0; i < before.size(); ++i)
        if (!paired[i])
            note(before[i]);
    for (std::size_t j = 0; j < after.size(); ++j)
        if (!taken[j])
            note(after[j]);
    // A kind with readable lines: a record its lines name (by name or code) needs no raw
    // line; one they do not name still gets its own.
    const auto named = [this](const std::string& bytes) {
        const std::string key = RecordKey(bytes);
        // A record without a key cannot be looked for by name, so any readable line for its kind
        // is taken to cover it.
        if (key.empty())
            return true;
        std::string subject;
        switch (static_cast<std::uint8_t>(bytes[0])) {
        case kTagFilter:
            subject = "Incoming \"" + key + "\"";
            break;
        case kTagHeader:
            subject = "Outgoing \"" + key + "\"";
            break;
        case kTagEvent:
            // The closing blank ends the code, so a line about a longer code with the same
            // beginning does not match. The closing quote does the same for filter and header
            // names.
            subject = "New Event " + key + " ";
            break;
        default:
            // The key that arrives here was written by RecordKey from a number, so std::stoul can
            // read it back before it is padded to five digits.
            subject = "New Location " + Format("%05lu", std::stoul(key)) + " ";
            break;
        }
        return std::any_of(mLines.begin(), mLines.end(), [&](const std::string& line) {
            return line.compare(0, subject.size(), subject) == 0;
        });
    };
    for (const std::uint8_t tag : tags) {
        std::vector<const RawRecord*> gone;
        std::vector<const RawRecord*> come;
        for (std::size_t i = 0; i < before.size(); ++i)
            if (!paired[i] && static_cast<std::uint8_t>(before[i].bytes[0]) == tag)
                gone.push_back(&before[i]);
        for (std::size_t j = 0; j < after.size(); ++j)
            if (!taken[j] && static_cast<std::uint8_t>(after[j].bytes[0]) == tag)
                come.push_back(&after[j]);
        // A record against the one with the same name or code, then the rest in order.
        std::vector<std::pair<const RawRecord*, const RawRecord*>> pairs;
        std::vector<bool> used(come.size(), false);
        std::vector<const RawRecord*> left;
        for (const RawRecord* was : gone) {
            const std::string key = RecordKey(was->bytes);
            // The size of `come` stands for "no match". A record with an empty key skips the
            // search and goes to `left`, to be paired by order.
            std::size_t match = come.size();
            for (std::size_t j = 0; j < come.size() && !key.empty(); ++j)
                if (!used[j] && RecordKey(come[j]->bytes) == key) {
                    match = j;
                    break;
                }
            if (match < come.size()) {
                used[match] = true;
                pairs.emplace_back(was, come[match]);
            } else {
                left.push_back(was);
            }
        }
        // Hands the records without a match by key the next unused ones, in order. With A and B
        // gone and B and C come, B has met B already, so A is set against C. The index stays on
        // the record just taken, and the while loop steps past it in the next round.
        std::size_t next = 0;
        for (const RawRecord* was : left) {
            while (next < come.size() && used[next])
                ++next;
            if (next < come.size())
                used[next] = true;
            pairs.emplace_back(was, next < come.size() ? come[next] : nullptr);
        }
        for (std::size_t j = 0; j < come.size(); ++j)
            if (!used[j])
                pairs.emplace_back(nullptr, come[j]);
        for (const auto& pair : pairs) {
            const RawRecord* was = pair.first;
            const RawRecord* is = pair.second;
            // Both conditions are needed: the kind has a readable line, and one of the lines names
            // this record. For a pair, the name on the earlier side decides.
            if (mTagsShown.count(tag) && named(was ? was->bytes : is->bytes))
                continue;
            // Bytes are matched by position, which makes sense only at equal length. A pair of
            // unequal lengths falls through to the two lines below, which show the old and the new
            // record in full.
            if (was && is && was->bytes.size() == is->bytes.size()) {
                const std::string where =
                    Format("Record (tag %u) at %zu", unsigned{tag}, was->at) +
                    (was->at != is->at ? Format(" (now at %zu)", is->at) : std::string());
                // These offsets count from the record's tag byte, whereas the place named in
                // `where` is an offset in the image.
                for (const auto& [first, last] :
                     Runs(0, was->bytes.size(),
                          [&](std::size_t i) { return was->bytes[i] != is->bytes[i]; }))
                    Add(where + ", " + ByteRange(first, last) + ": " +
                        HexBytes(std::string_view(was->bytes).substr(first, last - first + 1)) +
                        " -> " +
                        HexBytes(std::string_view(is->bytes).substr(first, last - first + 1)));
                continue;
            }
            if (was)
                Add(Format("Record (tag %u) removed: %zu bytes at %zu: ", unsigned{tag},
                           was->bytes.size(), was->at) +
                    HexBytes(was->bytes));
            if (is)
                Add(Format("Record (tag %u) added: %zu bytes at %zu: ", unsigned{tag},
                           is->bytes.size(), is->at) +
                    HexBytes(is->bytes));
        }
    }

    // Records that sit where they sat: the bytes between and after them count as well.
    const auto layout = [](const std::vector<RawRecord>& records) {
        std::vector<std::pair<std::size_t, std::size_t>> places;
        for (const RawRecord& record : records)
            places.emplace_back(record.at, record.bytes.size());
        return places;
    };
    // Once a record has moved or changed its length, the gaps on the two sides no longer
    // correspond, so they are not compared.
    if (layout(before) != layout(after))
        return;
    // One map serves both sides, because the layouts have just been found equal. It is indexed by
    // image offset, as is RawRecord::at.
    std::vector<bool> inRecord(kImageSize, false);
    for (const RawRecord& record : before)
        std::fill_n(inRecord.begin() + static_cast<std::ptrdiff_t>(record.at), record.bytes.size(),
                    true);
    for (const auto& [first, last] : Runs(kStoreOffset, kImageSize, [&](std::size_t i) {
             return !inRecord[i] && mBefore.image[i] != mAfter.image[i];
         }))
        Add(ByteRange(first, last) + " (record store, outside the records): " +
            Hex(mBefore.image, first, last + 1) + " -> " + Hex(mAfter.image, first, last + 1));
}

bool SettingsCompare::CompareFixedSettings() {
    SettingsReport before(mBefore.image, mBefore.configVersion, mBefore.catalog);
    SettingsReport after(mAfter.image, mAfter.configVersion, mAfter.catalog);
    // Both reports get the same directory and the same masking, so neither setting can be the
    // cause of a differing line.
    before.SetDataDirectory(mDataDirectory);
    after.SetDataDirectory(mDataDirectory);
    before.SetMaskPasswords(mMaskPasswords);
    after.SetMaskPasswords(mMaskPasswords);
    auto keys = before.TemplateKeys();
    if (!keys)
        return false;
    // Sides that use different templates may list different keys. The later side's additional keys
    // go behind the earlier side's, and keys that differ only in case count as one.
    if (after.TemplatePath() != before.TemplatePath()) {
        const auto afterKeys = after.TemplateKeys();
        if (!afterKeys)
            return false;
        std::set<std::string> listed;
        for (const auto& key : *keys)
            listed.insert(Lower(key));
        for (const auto& key : *afterKeys)
            if (listed.insert(Lower(key)).second)
                keys->push_back(key);
    }
    // Then every field the templates leave out, so nothing the unit holds goes unseen.
    for (const ConfigField& field : ConfigFields())
        keys->push_back(field.key);

    // Labels compared already: a field comes once, whichever key named it first.
    std::set<std::string> seen;
    // Labels with a line of their own.
    std::set<std::string> changed;
    for (const std::string& key : *keys) {
        const std::string was = before.ReportKeyText(key);
        const std::string is = after.ReportKeyText(key);
        if (was.empty() && is.empty())
            continue;
        const LabelValue wasLine = SplitReportLine(was);
        const LabelValue isLine = SplitReportLine(is);
        // The later side's label is preferred; the earlier one serves when the later side prints
        // nothing for this key.
        const std::string& label = isLine.label.empty() ? wasLine.label : isLine.label;
        // The insertion stands first so that it runs for equal lines too. A label is thus marked
        // as seen at its first key, whether or not that key shows a change.
        if (!seen.insert(Lower(label)).second || was == is)
            continue;
        changed.insert(Lower(label));
        Add(Change(label, wasLine.value, isLine.value));
    }

    // Each field's bytes: a change that no line above has shown (the report prints both
    // values alike, or prints nothing for the field) shows as the stored values under the
    // field's own name.
    const auto stored = [&](const ConfigField& field, const std::string& printed,
                            std::size_t count) {
        // The suffix tells this line from a normal report line, as the values are read straight
        // from the image: numbers for numeric fields, hex bytes for the others. `count` limits the
        // hex to the part of the field that was compared.
        const std::string label = printed.empty() ? field.key : printed + " (stored value)";
        if (field.IsNumeric())
            Add(Change(label,
                       std::to_string(ReadConfigField(mBefore.image, field)),
                       std::to_string(ReadConfigField(mAfter.image, field))));
        else
            Add(Change(label, Hex(mBefore.image, field.offset, field.offset + count),
                       Hex(mAfter.image, field.offset, field.offset + count)));
    };
    for (const ConfigField& field : ConfigFields()) {
        const std::string printed = SplitReportLine(before.ReportKeyText(field.key)).label;
        const std::string label = printed.empty() ? field.key : printed;
        // True if a line for this label exists already. The field's bytes are still compared then,
        // so that they can be marked as shown, but no second line is added.
        const bool lined = changed.count(Lower(label)) != 0;
        const auto was = ConfigBytes(mBefore.image, field);
        const auto is = ConfigBytes(mAfter.image, field);
        // The bytes whose value the field shows: a text up to its zero byte, the digits a
        // password counts, all of any other field.
        std::size_t count = field.width;
        std::uint8_t mask = 0xFF;
        if (field.kind == FieldKind::Flag) {
            // Narrows the comparison to the flag's own bit: bit 3 gives the mask 0x08, so a
            // neighbouring flag in the same byte does not make this field differ.
            mask = static_cast<std::uint8_t>(1u << field.bit);
        } else if (field.kind == FieldKind::Text) {
            // Counts the zero byte along with the text: "AB" followed by a zero gives 3, and a
            // field without a zero gives its full width. The larger extent is used, so the longer
            // text is compared to its end.
            const auto extent = [&](std::span<const std::uint8_t> bytes) {
                const auto zero = std::find(bytes.begin(), bytes.end(), 0);
                return static_cast<std::size_t>(zero - bytes.begin()) + (zero != bytes.end());
            };
            count = std::max(extent(was), extent(is));
        } else if (field.kind == FieldKind::Digits) {
            // The larger of the two stored counts is used, capped at the field's width so that a
            // large count cannot lead past the field: 4 and 6 in a field of 8 give 6, while 200
            // gives 8.
            count = std::min<std::size_t>(
                field.width,
                std::max(mBefore.image[field.lengthOffset], mAfter.image[field.lengthOffset]));
        }
        bool differs = false;
        for (std::size_t i = 0; i < count; ++i)
            differs = differs || ((was[i] ^ is[i]) & mask) != 0;
        // Fields that agree leave here without being marked. Differences behind the compared part,
        // such as those after a text's zero byte, also stay unmarked and are left for
        // CompareUnshownBytes.
        if (!differs)
            continue;
        if (!lined) {
            changed.insert(Lower(label));
            stored(field, printed, count);
        }
        // Marks just the bits that were compared. For a flag that is one bit, so a change
        // elsewhere in its byte still gets a raw line.
        for (std::size_t i = 0; i < count; ++i)
            Shown(field.offset + i, mask);
    }
    return true;
}

void SettingsCompare::CompareUnshownBytes() {
    struct Region {
        std::size_t from;
        std::size_t to;
        const char* name;
    };
    // The checksum (291-292) follows the block, and a put writes it afresh.
    for (const Region& region : {Region{0, kConfigBlockEnd, "configuration block"},
                                 Region{kChecksumOffset + 2, kStoreOffset, "not interpreted"}}) {
        // Differing bits count unless they are marked as shown. Bytes 0x0D and 0x04 differ in
        // 0x09; if 0x01 is marked, 0x08 remains and the byte is reported. The line then shows the
        // whole byte, not the single bits.
        for (const auto& [first, last] : Runs(region.from, region.to, [&](std::size_t i) {
                 return ((mBefore.image[i] ^ mAfter.image[i]) & ~mShown[i]) != 0;
             }))
            Add(ByteRange(first, last) + " (" + region.name + "): " +
                Hex(mBefore.image, first, last + 1) + " -> " + Hex(mAfter.image, first, last + 1));
    }
}

bool CheckUnitImage(SettingsImage& image, std::uint8_t configVersion) {
    // Returns false so that a failed test can show its message and leave the function in one
    // statement.
    const auto error = [](const std::string& text) {
        ShowMessage("Error", text, MsgIcon::Warning, MsgButtons::Ok);
        return false;
    };
    SettingsDocument scratch;
    // A negative result ends the check without a message from this function, zero means that the
    // settings are too old, and a positive one lets the check go on.
    const int settingsVersion = scratch.CheckReceivedImage(image);
    if (settingsVersion < 0)
        return false;
    if (settingsVersion == 0)
        return error(kUnitTooOldText);
    if (configVersion != kConfigVersionOld && configVersion != kConfigVersionNew)
        return error(Format(kUnitBadVersionText, static_cast<unsigned>(configVersion)));
    // An empty text means that no fault was found; otherwise the fault is put in front of the
    // general message. This test precedes the loading of the catalog, which is given the same
    // image.
    const std::string fault = RecordStore(image).ValidateStore();
    if (!fault.empty())
        return error(fault + kUnitStoreBadText);
    LocationCatalog catalog;
    if (!catalog.LoadCatalogs(configVersion, image))
        return false;
    if (!catalog.LocationsConsistent(image))
        return error(kFipsInconsistentText);
    return true;
}

std::optional<std::vector<std::string>> CompareSettings(SettingsImage& before,
                                                        std::uint8_t beforeVersion,
                                                        SettingsImage& after,
                                                        std::uint8_t afterVersion,
                                                        std::time_t now,
                                                        bool maskPasswords) {
    // Each side needs a catalog of its own, because it is loaded from that side's version and
    // image, and the same location word may lead to different places. If either fails to load,
    // there is no result.
    LocationCatalog beforeCatalog;
    LocationCatalog afterCatalog;
    if (!beforeCatalog.LoadCatalogs(beforeVersion, before) ||
        !afterCatalog.LoadCatalogs(afterVersion, after))
        return std::nullopt;
    SettingsCompare compare({before, beforeVersion, beforeCatalog},
                            {after, afterVersion, afterCatalog});
    // Must be set before Compare runs, since the reports and the hex lines read this setting as
    // they are made.
    compare.SetMaskPasswords(maskPasswords);
    return compare.Compare(now);
}

} // namespace quentaro
