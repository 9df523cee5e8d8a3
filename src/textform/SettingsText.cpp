/*
 * Turns a settings image into a TOML document and back. On export, fields and list records are
 * written under readable keys and their bytes ticked off; what is left goes out as hexadecimal
 * runs in [raw]. Import works on an empty image or a copy of BASE: raw bytes first, then page
 * fields, the checks, the record store, and the checksum last. New events and locations have to be
 * in the store before filters and headers are read, because those look them up. Inside the import
 * a refusal travels as an exception, which the entry point turns into a returned error with its
 * position.
 */
#include "textform/SettingsText.h"

#include "lists/FilterEditor.h"
#include "lists/HeaderEditor.h"
#include "lists/LocalAreaEditor.h"
#include "lists/NameRules.h"
#include "lists/NewEventEditor.h"
#include "lists/NewLocationEditor.h"
#include "model/CgenFields.h"
#include "model/ConfigBlock.h"
#include "model/LevelFields.h"
#include "model/ConfigFields.h"
#include "model/DeviceFields.h"
#include "model/FieldChecks.h"
#include "model/FieldTable.h"
#include "model/InternalFields.h"
#include "model/ListRecords.h"
#include "model/MhzFields.h"
#include "model/MonitorFields.h"
#include "model/MsrpFields.h"
#include "model/PageMembers.h"
#include "model/RandomTimes.h"
#include "model/RecordStore.h"
#include "model/RwtFields.h"
#include "model/Text.h"
#include "refdata/EventCatalog.h"
#include "refdata/LocationCatalog.h"

#include <toml++/toml.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <sstream>

namespace quentaro {

namespace {

// ---- Texts of this module ----
constexpr const char* kFileTable = "file";
constexpr const char* kRawTable = "raw";
constexpr const char* kOtherTable = "other";
constexpr const char* kNotATableText = "%s must be a table";
constexpr const char* kUnknownKeyText = "unknown key %s";
constexpr const char* kUnknownTableText = "unknown table %s";
constexpr const char* kMissingKeyText = "%s is missing";
constexpr const char* kWrongTypeText = "%s must be %s";
constexpr const char* kUnknownNameText = "%s is not one of the names the page offers";
constexpr const char* kNotOfferedText = "%s is not one of the values the page offers";
// The known format is spelled out in this text while ReadHeader compares with kSettingsTextFormat,
// so a change of that constant needs a change here too.
constexpr const char* kFormatText = "format %d is not known (this program reads format 1)";
// Spells out the two versions that ReadHeader tests as kConfigVersionOld and kConfigVersionNew;
// keep text and constants in step.
constexpr const char* kVersionText = "config_version must be 3 (5.12x) or 5 (6.1)";
constexpr const char* kMaskedPasswordText =
    "%s is masked; export with --passwords, or import with --into BASE to keep BASE's";
constexpr const char* kRawText = "raw bytes must be pairs of hexadecimal digits";
constexpr const char* kRawOffsetText = "raw offset %s lies outside the image";
constexpr const char* kRawSlotText = "the raw table does not hold a sound record store";
constexpr const char* kUnknownOriginatorText = "unknown originator %s";
constexpr const char* kUnknownEventText = "unknown event %s";
constexpr const char* kUnknownLocationText = "unknown location %s";
constexpr const char* kDuplicateNameText = "%s is used by another entry";
// The lower limit is tested as kMinNewLocationCode; the upper one follows from accepting at most
// five digits, so 99999 has no constant of its own.
constexpr const char* kLocationCodeText = "location code must be 1000 to 99999";

// The format must hold exactly one %s. The argument goes in by its C string, so anything behind a
// zero byte in it would not show.
std::string Fill(const char* format, const std::string& a) { return Format(format, a.c_str()); }

// ---- Text in the image: 8-bit Latin-1, through the one codec every page uses ----
std::string ImageTextToUtf8(std::string_view bytes) { return RecordTextToUtf8(bytes); }

// Gives nothing as soon as one character has no place in the stored character set, so a caller
// compares either the whole text or none of it.
std::optional<std::string> Utf8ToImageText(std::string_view text) {
    RecordTextBytes stored = RecordTextFromUtf8(text);
    if (!stored.unstorable.empty())
        return std::nullopt;
    return std::move(stored.bytes);
}

// ---- Writing TOML ----
std::string Quoted(std::string_view utf8) {
    // Builds a TOML basic string. The input has to be UTF-8 already, so stored text goes through
    // ImageTextToUtf8 before it comes here; bytes from 0x80 up are passed through unchanged.
    std::string out = "\"";
    for (const char c : utf8) {
        const auto b = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out.push_back('\\');
            out.push_back(c);
        } else if (b < 0x20 || b == 0x7F) {
            out += Format("\\u%04X", b);
        } else {
            out.push_back(c);
        }
    }
    return out + "\"";
}

// ---- Keys ----
std::string LowerKey(std::string_view text) {
    // For example "Port #2 Baud-Rate" becomes "port_2_baud_rate": the number sign vanishes, and
    // blank, dot and hyphen all become underscores. Different report keys can therefore meet in
    // one result, so the fields of one page must differ in more than these characters:
    // ApplyPageTables maps a key to a single field.
    std::string out;
    for (const char c : text) {
        if (c == ' ' || c == '.' || c == '-')
            out.push_back('_');
        else if (c >= 'A' && c <= 'Z')
            out.push_back(static_cast<char>(c - 'A' + 'a'));
        else if (c == '#')
            continue;
        else
            out.push_back(c);
    }
    return out;
}

// The key of a field in its page's table: the report key without the family it shares
// with its page, lower case, blanks as underscores.
std::string TomlKeyOf(const ConfigField& field) {
    std::string_view key = field.key;
    // The first match wins and only one prefix is removed, so "config.level." has to stand before
    // "config.". In the other order a key such as "config.level.x" would come out as "level_x"
    // instead of "x".
    for (const std::string_view prefix :
         {"config.level.", "config.", "internal.", "mhz sub-alert.", "timed rwt.", "date.",
          "devices.", "relay.", "msrp."})
        if (key.substr(0, prefix.size()) == prefix) {
            key.remove_prefix(prefix.size());
            break;
        }
    return LowerKey(key);
}

// The names returned here are both written by the export and looked up by the import, so changing
// one makes existing documents fail as having an unknown table.
const char* TableOf(ConfigPage page) {
    switch (page) {
    case ConfigPage::None: return kOtherTable;
    case ConfigPage::Config: return "config";
    case ConfigPage::Device: return "device";
    case ConfigPage::Levels: return "levels";
    case ConfigPage::Monitor: return "monitor";
    case ConfigPage::Mhz: return "mhz_sub_alert";
    case ConfigPage::Cgen: return "cgen";
    case ConfigPage::Internal: return "internal";
    case ConfigPage::Relay: return "relay";
    case ConfigPage::Msrp: return "msrp";
    case ConfigPage::Rwt: return "rwt";
    }
    return kOtherTable;
}

// Sets the order of the tables in the document and the table names Run accepts. A new page needs
// an entry here and in TableOf and, if its fields are to show names or be checked, its rows in
// BoundPages.
constexpr std::array kPages = {ConfigPage::Config, ConfigPage::Device,   ConfigPage::Levels,
                               ConfigPage::Monitor, ConfigPage::Mhz,     ConfigPage::Cgen,
                               ConfigPage::Internal, ConfigPage::Relay,  ConfigPage::Msrp,
                               ConfigPage::Rwt,    ConfigPage::None};

// ---- The pages' rows, bound to one set of members ----
const std::array<FieldSpec, kLevelCount>& LevelSpecs() {
    // The Levels page's fields: signed numbers checked against 0 and each level's highest.
    static const std::array<FieldSpec, kLevelCount> specs = [] {
        // Ids run from 1, so level i carries id i + 1. The array is static because BoundPages and
        // FieldRows keep pointers to its elements, and CheckPages works out the level from an
        // element's place in it.
        std::array<FieldSpec, kLevelCount> rows{};
        for (std::size_t i = 0; i < kLevelCount; ++i)
            rows[i] = FieldSpec{.id = static_cast<int>(i + 1), .label = kLevels[i].pageLabel,
                                .kind = ControlKind::SignedNumber};
        return rows;
    }();
    return specs;
}

// One set of page members together with the rows that point into it. ImageToPages fills the
// members, after which the rows show the values of that image without being bound again.
struct BoundPages {
    PageMembers members;
    std::int32_t fixedSpeed = 0;
    std::map<ConfigPage, std::vector<BoundField>> rows;

    // Relay and None get no rows here. Code that uses rows.at() has to skip those two pages, as
    // FieldRows does, or it would throw.
    BoundPages() {
        rows[ConfigPage::Config] = BindFields(ConfigFieldTable(), members.mConfig);
        rows[ConfigPage::Device] = BindDeviceFields(members.mDevice, fixedSpeed);
        for (std::size_t i = 0; i < kLevelCount; ++i)
            rows[ConfigPage::Levels].push_back(
                {&LevelSpecs()[i], &members.mLevels.mLevel[i], nullptr});
        rows[ConfigPage::Monitor] = BindMonitorFields(members.mMonitor);
        rows[ConfigPage::Mhz] = BindFields(MhzFieldTable(), members.mMhz);
        rows[ConfigPage::Cgen] = BindFields(CgenFieldTable(), members.mCgen);
        rows[ConfigPage::Internal] = BindFields(InternalFieldTable(), members.mInternal);
        rows[ConfigPage::Msrp] = BindMsrpFields(members.mMsrp);
        rows[ConfigPage::Rwt] = BindFields(RwtFieldTable(), members.mRwt);
    }
    // The rows hold addresses of this object's own members and of fixedSpeed. A copy would carry
    // rows that still point into the source object, so copying is ruled out.
    BoundPages(const BoundPages&) = delete;
    BoundPages& operator=(const BoundPages&) = delete;
};

// Which row of its page shows each field: found by changing the field alone in an image
// and seeing which row's state moves.
struct FieldRow {
    ConfigPage page = ConfigPage::None;
    std::size_t row = 0;
    // Kept after the BoundPages it was read from is gone, so the specs have to live outside that
    // object, as the static array of LevelSpecs does.
    const FieldSpec* spec = nullptr;
};

const std::map<std::string, FieldRow>& FieldRows() {
    // Worked out once, at the first call, and kept for the run of the program. It costs a full set
    // of pages for each field tried, which is why the result is not rebuilt.
    static const std::map<std::string, FieldRow> rows = [] {
        std::map<std::string, FieldRow> found;
        const SettingsImage zero{};
        // The state of all rows for an image of zeros, against which each probe below is compared.
        BoundPages before;
        ImageToPages(zero, kConfigVersionNew, before.members);
        for (const ConfigField& field : ConfigFields()) {
            // Neither page has rows in BoundPages, so the at() calls below would throw for their
            // fields.
            if (field.page == ConfigPage::None || field.page == ConfigPage::Relay)
                continue;
            // Each probe starts again from the zero image, so only the one field differs. The
            // value 1 is used because it differs from the zero already there and is valid both as
            // a digit and as a number.
            SettingsImage probe = zero;
            if (field.kind == FieldKind::Text || field.kind == FieldKind::Digits)
                WriteConfigText(probe, field, "1");
            else if (field.IsNumeric())
                WriteConfigField(probe, field, 1);
            else
                continue;
            BoundPages after;
            ImageToPages(probe, kConfigVersionNew, after.members);
            const auto& a = before.rows.at(field.page);
            const auto& b = after.rows.at(field.page);
            for (std::size_t i = 0; i < a.size(); ++i) {
                // A row bound to neither a number nor a text has no state that a field could move.
                if (a[i].number == nullptr && a[i].text == nullptr)
                    continue;
                // fixedSpeed lies outside the members ImageToPages fills, so a one-entry list
                // bound to it does not show a stored field and is passed over.
                if (a[i].spec->kind == ControlKind::List && a[i].spec->entries.size() == 1 &&
                    a[i].number == &before.fixedSpeed)
                    continue;
                if (LoadFieldState(a[i]) != LoadFieldState(b[i])) {
                    // The first row that moves is taken. A field that moves none gets no entry,
                    // RowOf then returns null for it, and the export falls back to a plain number,
                    // or to true and false for a flag.
                    found[field.key] = {field.page, i, a[i].spec};
                    break;
                }
            }
        }
        return found;
    }();
    return rows;
}

const FieldRow* RowOf(const ConfigField& field) {
    const auto& rows = FieldRows();
    const auto it = rows.find(field.key);
    return it == rows.end() ? nullptr : &it->second;
}

// The field (key) whose row carries a control id.
const ConfigField* FieldOfControl(int controlId) {
    // Walks the fields in table order and returns the first whose row has the id. CheckPages uses
    // it to turn the control named in a refusal back into a key of the document.
    for (const ConfigField& field : ConfigFields())
        if (const FieldRow* row = RowOf(field); row != nullptr && row->spec->id == controlId)
            return &field;
    return nullptr;
}

// ---- Names of values ----
std::optional<std::string> NameOfValue(const FieldSpec& spec, std::int32_t value) {
    // The inverse of ValueOfName. A result is given only for a value that the row offers; for
    // anything else the caller writes the number, so an unusual stored value still survives the
    // trip.
    switch (spec.kind) {
    case ControlKind::Radio:
        // A radio value is the index of its button: with three buttons, 0 to 2 have names and 3 or
        // -1 has none.
        if (value >= 0 && static_cast<std::size_t>(value) < spec.buttons.size())
            return AccessibleNameOf(spec.buttons[static_cast<std::size_t>(value)].label);
        return std::nullopt;
    case ControlKind::List:
        for (const ListEntry& entry : spec.entries)
            if (entry.data == value) {
                // A name two entries share would not come back as this value.
                if (EntryDataForText(spec, entry.text) != value)
                    return std::nullopt;
                return std::string(entry.text);
            }
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

std::optional<std::int32_t> ValueOfName(const FieldSpec& spec, std::string_view name) {
    // The names must be made exactly as NameOfValue makes them, through AccessibleNameOf for
    // buttons, or exported documents would no longer be understood. The comparison is exact,
    // including case.
    if (spec.kind == ControlKind::Radio) {
        for (std::size_t i = 0; i < spec.buttons.size(); ++i)
            if (AccessibleNameOf(spec.buttons[i].label) == name)
                return static_cast<std::int32_t>(i);
        return std::nullopt;
    }
    if (spec.kind == ControlKind::List)
        return EntryDataForText(spec, name);
    return std::nullopt;
}

bool ValueOffered(const FieldSpec& spec, std::int32_t value) {
    // Tells whether a user could have picked the value on the page. Kinds without a fixed set of
    // choices count as offered here; their ranges are tested by SaveFieldState in CheckPages.
    switch (spec.kind) {
    case ControlKind::Check: return value == 0 || value == 1;
    case ControlKind::Radio:
        return value >= 0 && static_cast<std::size_t>(value) < spec.buttons.size();
    case ControlKind::List:
    case ControlKind::ListNumber:
        return std::any_of(spec.entries.begin(), spec.entries.end(),
                           [value](const ListEntry& e) { return e.data == value; });
    default: return true;
    }
}

// ---- Bytes no setting names ----
using Named = std::array<bool, kImageSize>;

void MarkField(Named& named, const SettingsImage& image, const ConfigField& field) {
    // Ticks off the bytes that the field's key will carry. A byte ticked here is missing from
    // [raw], so the key written by the export must be enough to restore it.
    const auto bytes = ConfigBytes(image, field);
    switch (field.kind) {
    case FieldKind::Text: {
        // The call sign and its terminating zero; what follows the zero is not a setting.
        const auto zero = std::find(bytes.begin(), bytes.end(), 0);
        // A stored "KABC" names five bytes, four letters and the zero; any older text behind them
        // stays in [raw]. The second loop condition keeps the walk inside the field if there is no
        // zero.
        const std::size_t n = static_cast<std::size_t>(zero - bytes.begin());
        for (std::size_t i = 0; i <= n && i < bytes.size(); ++i)
            named[field.offset + i] = true;
        break;
    }
    case FieldKind::Digits: {
        // Only the digits in use are named: with a length of 4, bytes 0 to 3. The length byte
        // itself is not ticked here, so it goes to [raw] unless another field names it.
        const std::size_t n = std::min<std::size_t>(image[field.lengthOffset], kPasswordMax);
        for (std::size_t i = 0; i < n; ++i)
            named[field.offset + i] = true;
        break;
    }
    case FieldKind::Flag:
        break; // the flag byte's other bits stay raw; its byte is never fully named
    default:
        for (std::size_t i = 0; i < field.width; ++i)
            named[field.offset + i] = true;
    }
}

// A text or password field that cannot be written as its value (no terminating zero, a
// digit above 9): its bytes stay raw and the key is left out.
bool FieldWritable(const SettingsImage& image, const ConfigField& field) {
    // Has to be asked before MarkField. A field refused here keeps its bytes unticked, and
    // CheckWhole later accepts the missing key because [raw] supplies them.
    const auto bytes = ConfigBytes(image, field);
    if (field.kind == FieldKind::Text)
        return std::find(bytes.begin(), bytes.end(), 0) != bytes.end();
    if (field.kind == FieldKind::Digits) {
        // Tested before the loop, since a length above kPasswordMax would lead the loop past the
        // digits.
        if (image[field.lengthOffset] > kPasswordMax)
            return false;
        for (std::size_t i = 0; i < image[field.lengthOffset]; ++i)
            if (bytes[i] > 9)
                return false;
    }
    return true;
}

// ---- List records of the store ----
constexpr std::array<std::uint8_t, 6> kListTags = {kTagFilter, kTagHeader, kTagEvent,
                                                   kTagFips,   kTagLocal,  kTagRandomTimes};
bool IsListTag(std::uint8_t tag) {
    return std::find(kListTags.begin(), kListTags.end(), tag) != kListTags.end();
}

std::vector<std::uint8_t> RecordBytes(SettingsImage& image, std::uint16_t at) {
    const std::size_t p = kStoreOffset + at;
    // The second byte counts the whole record, from its tag to its checksum. The result is a copy,
    // so it stays valid when the store is changed afterwards; the offset must be that of a sound
    // record.
    const std::size_t length = image[p + 1];
    return {image.begin() + static_cast<std::ptrdiff_t>(p),
            image.begin() + static_cast<std::ptrdiff_t>(p + length)};
}

template <typename Bytes> bool SameAsStored(const Bytes& encoded, const std::vector<std::uint8_t>& stored) {
    // Compares all but the last byte, since Record works the checksum out anew on import. For a
    // stored record of 10 bytes, bytes 0 to 8 must agree and the encoder must also have announced
    // a length of 10. Less than 3 bytes cannot hold tag, length and checksum.
    if (stored.size() < 3 || encoded[1] != stored.size())
        return false;
    return std::equal(stored.begin(), stored.end() - 1, encoded.begin());
}

struct StoreLists {
    // Each record is kept with its offset from kStoreOffset, which the export needs to tick off
    // the record's bytes.
    std::vector<std::pair<std::uint16_t, FilterRecord>> filters;
    std::vector<std::pair<std::uint16_t, HeaderRecord>> headers;
    std::vector<std::pair<std::uint16_t, NewEventRecord>> events;
    std::vector<std::pair<std::uint16_t, NewLocationRecord>> locations;
    std::optional<std::pair<std::uint16_t, LocalAreaRecord>> local;
    std::optional<std::pair<std::uint16_t, RandomTimesRecord>> times;
};

// The records that come back byte for byte from their decoded form, in store order. New
// events and locations only when their numbers run 0, 1, 2, ... without a gap.
StoreLists ReadLists(SettingsImage& image) {
    StoreLists lists;
    RecordStore store(image);
    // A record that fails its test below is simply not listed. Its bytes then stay unticked and go
    // to [raw] complete with the length byte, and that length byte is what tells ApplyLists it is
    // not an empty slot to be filled.
    for (const std::uint8_t tag : kListTags) {
        store.ForEachRecord(tag, [&](std::uint16_t at) {
            const auto stored = RecordBytes(image, at);
            const RecordSpan span(stored.data(), stored.size());
            switch (tag) {
            case kTagFilter: {
                FilterRecord r;
                // The encoder is given a copy, so whatever it does to its argument, the listed
                // record stays as it was decoded.
                FilterRecord copy;
                if (DecodeFilter(span, r) && (copy = r, SameAsStored(EncodeFilter(copy), stored)))
                    lists.filters.emplace_back(at, r);
                break;
            }
            case kTagHeader: {
                HeaderRecord r;
                HeaderRecord copy;
                if (DecodeHeader(span, r) && (copy = r, SameAsStored(EncodeHeader(copy), stored)))
                    lists.headers.emplace_back(at, r);
                break;
            }
            case kTagEvent: {
                NewEventRecord r;
                if (DecodeNewEvent(span, r) && SameAsStored(EncodeNewEvent(r), stored))
                    lists.events.emplace_back(at, r);
                break;
            }
            case kTagFips: {
                NewLocationRecord r;
                if (DecodeNewLocation(span, r) && SameAsStored(EncodeNewLocation(r), stored))
                    lists.locations.emplace_back(at, r);
                break;
            }
            case kTagLocal: {
                LocalAreaRecord r;
                // Only the first local area that survives the comparison is listed, as the
                // document has a single table for it; a further one stays in [raw].
                if (!lists.local && DecodeLocalArea(span, r) &&
                    SameAsStored(EncodeLocalArea(r), stored))
                    lists.local.emplace(at, r);
                break;
            }
            case kTagRandomTimes:
                // Copied without decoding, so the exact size is the one condition. As with the
                // local area, only the first record is taken.
                if (!lists.times && stored.size() == kRandomTimesSize) {
                    RandomTimesRecord r{};
                    std::copy(stored.begin(), stored.end(), r.begin());
                    lists.times.emplace(at, r);
                }
                break;
            }
            // True goes on to the next record; the searches in ApplyLists return false to stop.
            return true;
        });
    }
    const auto numbered = [](auto& list) {
        // Numbers 1, 0 are sorted and kept; 0, 2 or 0, 0 empties the list, and those records stay
        // in [raw]. Position must equal number because the import hands out numbers in document
        // order and fits the entries to their slots by that number.
        std::sort(list.begin(), list.end(),
                  [](const auto& a, const auto& b) { return a.second.number < b.second.number; });
        for (std::size_t i = 0; i < list.size(); ++i)
            if (list[i].second.number != static_cast<int>(i)) {
                list.clear();
                return;
            }
    };
    numbered(lists.events);
    numbered(lists.locations);
    return lists;
}

// ---- References: originators, events, locations ----
struct References {
    SettingsImage* image = nullptr;
    LocationCatalog* catalog = nullptr;
    // Held as stored bytes, not UTF-8, and converted only when written. The index is the number
    // because ReadLists returns the events sorted and without gaps.
    std::vector<std::string> newEventCodes; // by internal number

    std::string Originator(unsigned value) const {
        // A value with a code is written as a quoted string, any other as a bare number. The
        // import tells the two apart by the TOML type alone.
        if (value == kAllOriginators)
            return Quoted("All Originators");
        for (const auto& o : kOriginatorTable)
            if (o.value == value)
                return Quoted(o.code);
        return std::to_string(value);
    }
    std::string Event(unsigned value) const {
        if (value == kAllEvents)
            return Quoted("All Events");
        std::string code;
        if (value < kBuiltInEventCount)
            code = kBuiltInEventTable[value].code;
        else if (value >= kFirstNewEvent && value - kFirstNewEvent < newEventCodes.size())
            code = newEventCodes[value - kFirstNewEvent];
        // The code is used only if looking it up leads back to the same number. If two new events
        // share a code, EventOf finds the first, so the second is written as a number and does not
        // change its meaning on import.
        if (!code.empty() && EventOf(code) == static_cast<int>(value))
            return Quoted(ImageTextToUtf8(code));
        return std::to_string(value);
    }
    int EventOf(const std::string& code) const {
        // New events are searched before the built-in ones. Importer::EventNumber searches in the
        // same order, and the two must stay alike for an exported code to return to its number.
        for (std::size_t i = 0; i < newEventCodes.size(); ++i)
            if (newEventCodes[i] == code)
                return static_cast<int>(kFirstNewEvent + i);
        for (std::size_t i = 0; i < kBuiltInEventCount; ++i)
            if (code == kBuiltInEventTable[i].code)
                return static_cast<int>(i);
        return -1;
    }
    // The location's code and its name for the comment, or the stored word as a number.
    std::pair<std::string, std::string> Location(std::uint16_t word) const {
        if (word == kAllLocations)
            return {Quoted("All Locations"), ""};
        if (word == kLocalAreaWord)
            return {Quoted("Local Area"), ""};
        // Without a loaded catalog every ordinary location goes out as its stored word, which the
        // import accepts as a number.
        if (catalog != nullptr && catalog->IsLoaded()) {
            const std::int32_t code = catalog->LocationWordToCode(word);
            // Written as a code only if the catalog leads from that code back to this word. The
            // six digits with leading zeros are the form LocationWord asks for: code 1234 is
            // written as "001234".
            if (code >= 0 && code <= 999999 && catalog->CodeToLocationWord(code) == word)
                return {Quoted(Format("%06d", code)), ImageTextToUtf8(catalog->LocationName(word))};
        }
        return {std::to_string(word), ""};
    }
};

void WriteLocations(std::ostringstream& out, const char* key,
                    const std::vector<std::uint16_t>& words, const References& refs) {
    // One location stands on each line so that its name can follow as a comment. The comma after
    // the last entry is allowed in a TOML array, and an empty list stays on one line.
    out << key << " = [";
    if (words.empty()) {
        out << "]\n";
        return;
    }
    out << "\n";
    for (const std::uint16_t word : words) {
        const auto [value, name] = refs.Location(word);
        out << "  " << value << ",";
        if (!name.empty())
            out << " # " << name;
        out << "\n";
    }
    out << "]\n";
}

template <typename T, typename F>
std::string List(const std::vector<T>& values, F each) {
    std::string out = "[";
    // The callback must return a std::string, since the separator in front of it is a plain
    // character pointer. Three values 1, 2, 3 give [1, 2, 3] and an empty vector gives [].
    for (std::size_t i = 0; i < values.size(); ++i)
        out += (i ? ", " : "") + each(values[i]);
    return out + "]";
}

} // namespace

// ====================================================================================
// Export
// ====================================================================================

std::string ExportSettingsText(const SettingsImage& source, std::uint8_t configVersion,
                               const TextExportOptions& options, LocationCatalog* catalog) {
    // The store and the list readers take an image they could change, so they work on this copy
    // and the caller's image stays as it is.
    SettingsImage image = source;
    std::ostringstream out;
    Named named{};
    named[kChecksumOffset] = named[kChecksumOffset + 1] = true; // written with the file

    out << "# Quentaro settings " << VersionText(configVersion) << "\n\n";
    out << "[" << kFileTable << "]\n";
    out << "format = " << kSettingsTextFormat << "\n";
    out << "config_version = " << static_cast<int>(configVersion) << " # "
        << VersionText(configVersion) << "\n";
    out << "settings_version = " << ReadSettingsVersion(image) << " # kept in [raw]\n";

    BoundPages pages;
    ImageToPages(image, configVersion, pages.members);
    for (const ConfigPage page : kPages) {
        out << "\n[" << TableOf(page) << "]\n";
        for (const ConfigField& field : ConfigFields()) {
            // Each page picks its fields in the order of the field table, which fixes the order of
            // the keys. A field that cannot be written as its value is passed over before its
            // bytes are ticked off.
            if (field.page != page || !FieldWritable(image, field))
                continue;
            MarkField(named, image, field);
            const std::string key = TomlKeyOf(field);
            if (field.kind == FieldKind::Text) {
                out << key << " = " << Quoted(ImageTextToUtf8(ReadConfigText(image, field)))
                    << "\n";
                continue;
            }
            if (field.kind == FieldKind::Digits) {
                std::string digits = ReadConfigText(image, field);
                // Each digit is replaced by one mask character, so a password of 4 digits shows
                // four of them and an empty one stays "". The digits in use were ticked off above,
                // so they are not repeated in [raw].
                if (!options.passwords)
                    digits.assign(digits.size(), kPasswordMaskCharacter);
                out << key << " = " << Quoted(digits) << "\n";
                continue;
            }
            if (field.kind == FieldKind::Bytes) {
                const auto bytes = ConfigBytes(image, field);
                // The three bytes of a relay field are function code, mode and value. A code
                // without a known function is written as a number, which the import takes as well.
                if (field.page == ConfigPage::Relay && bytes.size() == 3) {
                    const RelayFunction* function = FindRelayFunction(bytes[0]);
                    out << key << " = { function = "
                        << (function ? Quoted(function->pageName) : std::to_string(bytes[0]))
                        << ", mode = " << static_cast<int>(bytes[1])
                        << ", value = " << static_cast<int>(bytes[2]) << " }\n";
                } else {
                    out << key << " = "
                        << List(std::vector<std::uint8_t>(bytes.begin(), bytes.end()),
                                [](std::uint8_t b) { return std::to_string(b); })
                        << "\n";
                }
                continue;
            }
            const std::int32_t value = ReadConfigField(image, field);
            std::string shown = std::to_string(value);
            // A check box that holds 1 is shown as true, while one that holds 5 is shown as 5,
            // since true would come back as 1. Names follow the same idea: a value without a
            // reversible name stays a number.
            if (const FieldRow* row = RowOf(field)) {
                if (row->spec->kind == ControlKind::Check && (value == 0 || value == 1))
                    shown = value ? "true" : "false";
                else if (const auto name = NameOfValue(*row->spec, value))
                    shown = Quoted(*name);
            } else if (field.kind == FieldKind::Flag) {
                shown = value ? "true" : "false";
            }
            out << key << " = " << shown << "\n";
        }
    }

    // Lists.
    StoreLists lists = ReadLists(image);
    References refs{&image, catalog, {}};
    // Must be filled before the filters and headers are written, as they name their events through
    // it.
    for (const auto& [at, event] : lists.events)
        refs.newEventCodes.push_back(event.code);
    // Ticks off a listed record except for its tag. The tag alone stays in [raw] and marks the
    // place, and ApplyLists finds the slot by just this pattern, a given tag followed by a byte
    // that is not given.
    const auto markRecord = [&](std::uint16_t at, bool keepNumber) {
        const std::size_t p = kStoreOffset + at;
        for (std::size_t i = 1; i < image[p + 1]; ++i)
            named[p + i] = true;
        if (keepNumber)
            named[p + 2] = named[p + 3] = false; // the internal number places the record
    };

    if (lists.times) {
        markRecord(lists.times->first, false);
        std::vector<std::uint16_t> minutes;
        std::vector<std::uint16_t> flags;
        bool anyFlags = false;
        for (unsigned k = 0; k < kRandomTimesSlots; ++k) {
            // A slot word holds the minute in its low 14 bits and a flag value in the top two:
            // 0x4005 is minute 5 with flag 1.
            const std::uint16_t word = SlotWord(lists.times->second, k);
            minutes.push_back(word & 0x3FFF);
            flags.push_back(static_cast<std::uint16_t>(word >> 14));
            anyFlags = anyFlags || (word >> 14) != 0;
        }
        out << "\n[random_weekly_times]\n# minutes of the week, 0 = Sunday 00:00\nminutes = "
            << List(minutes, [](std::uint16_t m) { return std::to_string(m); }) << "\n";
        // Left out when every slot has flag 0, which is also what the import assumes when the key
        // is missing.
        if (anyFlags)
            out << "flags = " << List(flags, [](std::uint16_t m) { return std::to_string(m); })
                << "\n";
    }
    if (lists.local) {
        markRecord(lists.local->first, false);
        out << "\n[local_area]\n";
        WriteLocations(out, "locations", lists.local->second.locations, refs);
    }
    for (const auto& [at, event] : lists.events) {
        markRecord(at, true);
        out << "\n[[new_event]]\ncode = " << Quoted(ImageTextToUtf8(event.code)) << "\n";
        const char* severity = SeverityName(static_cast<unsigned>(event.severity));
        out << "severity = " << (severity ? Quoted(severity) : std::to_string(event.severity))
            << "\nenglish = " << Quoted(ImageTextToUtf8(event.english)) << "\n";
        // The record tells an event without Spanish text from one that has it, and in the document
        // the presence of the key carries that difference.
        if (event.hasSpanish)
            out << "spanish = " << Quoted(ImageTextToUtf8(event.spanish)) << "\n";
    }
    for (const auto& [at, location] : lists.locations) {
        markRecord(at, true);
        out << "\n[[new_location]]\ncode = " << Quoted(Format("%05u", location.code))
            << "\nname = " << Quoted(ImageTextToUtf8(location.name)) << "\n";
    }
    for (const auto& [at, filter] : lists.filters) {
        markRecord(at, false);
        out << "\n[[filter]]\nname = " << Quoted(ImageTextToUtf8(filter.name)) << "\n";
        out << "originators = "
            << List(filter.originators, [&](std::uint8_t v) { return refs.Originator(v); }) << "\n";
        out << "events = " << List(filter.events, [&](std::uint8_t v) { return refs.Event(v); })
            << "\n";
        WriteLocations(out, "locations", filter.locations, refs);
        const char* action = ActionName(static_cast<unsigned>(filter.action));
        out << "action = " << (action ? Quoted(action) : std::to_string(filter.action)) << "\n";
        out << "priority = " << filter.priority << "\nattention_duration = "
            << filter.attentionDuration << "\nhold_time = " << filter.holdTime
            << "\nhigh_relay = " << filter.highRelay << "\nnv_lead_in = "
            << (filter.nvLeadIn ? "true" : "false") << "\ncrawl_only = "
            << (filter.crawlOnly ? "true" : "false") << "\n";
        // Bits 3 to 5 of the flags byte have no key of their own and are kept as a number. Flags
        // of 0x2A, for example, give 0x28, written as 40; ReadFlags uses the same mask.
        if ((filter.rawFlags & 0x38) != 0)
            out << "other_flags = " << (filter.rawFlags & 0x38) << "\n";
    }
    for (const auto& [at, header] : lists.headers) {
        markRecord(at, false);
        out << "\n[[header]]\nname = " << Quoted(ImageTextToUtf8(header.name)) << "\n";
        out << "key = " << Quoted(ImageTextToUtf8(header.key)) << "\n";
        out << "originator = " << refs.Originator(static_cast<unsigned>(header.originator))
            << "\nevent = " << refs.Event(static_cast<unsigned>(header.event)) << "\n";
        WriteLocations(out, "locations", header.locations, refs);
        const char* audio = AudioSourceName(static_cast<unsigned>(header.audioSource));
        out << "audio_source = " << (audio ? Quoted(audio) : std::to_string(header.audioSource))
            << "\nattention_duration = " << header.attentionDuration
            << "\nhigh_relay = " << header.highRelay << "\nnv_lead_in = "
            << (header.nvLeadIn ? "true" : "false") << "\ncrawl_only = "
            << (header.crawlOnly ? "true" : "false") << "\n";
        if ((header.rawFlags & 0x38) != 0)
            out << "other_flags = " << (header.rawFlags & 0x38) << "\n";
    }

    // Everything else, as runs of bytes.
    out << "\n[" << kRawTable << "]\n# image offset = bytes no setting names, in hexadecimal\n";
    // Gathers neighbouring unticked bytes into runs of at most 32, each keyed by its decimal
    // offset. 70 such bytes from offset 100 become the keys 100, 132 and 164 with 32, 32 and 6
    // bytes.
    for (std::size_t p = 0; p < kImageSize;) {
        if (named[p]) {
            ++p;
            continue;
        }
        std::size_t end = p;
        while (end < kImageSize && !named[end] && end - p < 32)
            ++end;
        std::string hex;
        for (std::size_t i = p; i < end; ++i)
            hex += Format("%02x", image[i]);
        out << p << " = \"" << hex << "\"\n";
        p = end;
    }
    return out.str();
}

// ====================================================================================
// Import
// ====================================================================================

namespace {

struct ImportFailure {
    // Thrown by the Fail functions and caught in ImportSettingsText, so the parsing code in
    // between needs no error returns and simply stops at the first refusal.
    TextImportError error;
};

[[noreturn]] void Fail(const toml::source_region& where, std::string message) {
    TextImportError error;
    // The position is where the offending node begins in the text, so the message can point at the
    // key or value itself.
    error.line = where.begin.line;
    error.column = where.begin.column;
    error.message = std::move(message);
    throw ImportFailure{error};
}

[[noreturn]] void Fail(const toml::node* node, std::string message) {
    if (node != nullptr)
        Fail(node->source(), std::move(message));
    throw ImportFailure{{0, 0, std::move(message)}};
}

const toml::table* TableNode(const toml::table& root, std::string_view name) {
    // A missing table is a normal case and gives null, to be handled by the caller. A key of that
    // name with another kind of value is an error.
    const toml::node* node = root.get(name);
    if (node == nullptr)
        return nullptr;
    if (!node->is_table())
        Fail(node, Fill(kNotATableText, std::string(name)));
    return node->as_table();
}

std::int64_t Integer(const toml::node* node, const std::string& what) {
    // Checks the type but not the size. The result has 64 bits, so a caller that stores it in
    // something narrower has to check the range.
    if (const auto* v = node->as_integer())
        return v->get();
    Fail(node, Format(kWrongTypeText, what.c_str(), "an integer"));
}

std::int64_t IntegerIn(const toml::node* node, const std::string& what, std::int64_t lowest,
                       std::int64_t highest) {
    // Both limits are allowed values. The message names the limits and not the key; the position
    // carries the rest.
    const toml::value<std::int64_t>* v = node->as_integer();
    if (v == nullptr)
        Fail(node, Format(kWrongTypeText, what.c_str(), "an integer"));
    if (v->get() < lowest || v->get() > highest)
        Fail(node, EnterIntegerBetweenText(lowest, highest));
    return v->get();
}

std::string String(const toml::node* node, const std::string& what) {
    const auto* v = node->as_string();
    if (v == nullptr)
        Fail(node, Format(kWrongTypeText, what.c_str(), "a string"));
    return v->get();
}

std::string ImageString(const toml::node* node, const std::string& what) {
    // For text that will be stored: the result is in the image's character set, so length checks
    // on it count stored bytes.
    RecordTextBytes text = RecordTextFromUtf8(String(node, what));
    if (!text.unstorable.empty())
        Fail(node, UnstorableCharacterText(text.unstorable));
    return std::move(text.bytes);
}

bool Boolean(const toml::node* node, const std::string& what) {
    const auto* v = node->as_boolean();
    if (v == nullptr)
        Fail(node, Format(kWrongTypeText, what.c_str(), "true or false"));
    return v->get();
}

const toml::array& Array(const toml::node* node, const std::string& what) {
    const auto* v = node->as_array();
    if (v == nullptr)
        Fail(node, Format(kWrongTypeText, what.c_str(), "an array"));
    return *v;
}

void OnlyKeys(const toml::table& table, std::initializer_list<std::string_view> keys) {
    // Called before the keys are read, so a misspelt optional key is refused instead of being
    // passed over as absent.
    for (const auto& [key, node] : table)
        if (std::find(keys.begin(), keys.end(), key.str()) == keys.end())
            Fail(key.source(), Fill(kUnknownKeyText, std::string(key.str())));
}

const toml::node& Required(const toml::table& table, std::string_view key) {
    const toml::node* node = table.get(key);
    // A missing key has no position of its own, so the error points at the table that should hold
    // it.
    if (node == nullptr)
        Fail(&table, Fill(kMissingKeyText, std::string(key)));
    return *node;
}

// A value given as a name or a number.
std::int64_t NamedInteger(const toml::node* node, const std::string& what,
                          const std::function<std::optional<std::int64_t>(const std::string&)>& byName) {
    // A string is looked up as a name only; "3" in quotes is not read as the number 3. A plain
    // number is passed on without a range check, which stays with the caller.
    if (node->is_string()) {
        const std::string name = node->as_string()->get();
        if (const auto value = byName(name))
            return *value;
        Fail(node, Fill(kUnknownNameText, name));
    }
    return Integer(node, what);
}

struct Entry {
    // Points into the parsed document and is used to place the message when there is no room for
    // the record.
    const toml::table* table;
    std::vector<std::uint8_t> bytes; // the encoded record, checksum byte last
};

class Importer {
public:
    Importer(const toml::table& root, const TextImportOptions& options)
        : mRoot(root), mOptions(options) {}

    TextImportResult Run();

private:
    void ReadHeader();
    void ApplyRaw();
    void ApplyPageTables();
    void CheckPages();
    void ApplyLists();
    void CheckWhole();
    // A filter or header: parsed with the pages' character rules unless BASE holds it
    // exactly so (the page keeps a stored entry the user leaves alone); its name unique.
    template <typename Parse>
    Entry TakeEntry(const toml::table& t, Parse parse, std::string (*nameOf)(RecordSpan),
                    std::set<std::string>& names) {
        // The entry is first parsed with the lenient rules to get its bytes. Only if BASE has no
        // such record is it parsed again with the full rules. A parse function can thus run twice
        // for one entry and must leave nothing behind in the first pass that would make the second
        // fail.
        Entry entry = parse(false);
        if (mBaseRecords.count(entry.bytes) == 0)
            entry = parse(true);
        // Trailing blanks do not count, so "Storm" and "Storm " are the same name here.
        if (!names.insert(TrimRight(nameOf(entry.bytes))).second)
            Fail(t.get("name"), Fill(kDuplicateNameText, nameOf(entry.bytes)));
        return entry;
    }

    std::uint16_t LocationWord(const toml::node* node, LocationCatalog& catalog);
    std::vector<std::uint16_t> Locations(const toml::node* node, const std::string& what,
                                         std::size_t most, const char* tooManyText,
                                         LocationCatalog& catalog);
    int EventNumber(const toml::node* node);
    int OriginatorNumber(const toml::node* node);

    const toml::table& mRoot;
    const TextImportOptions& mOptions;
    SettingsImage mImage{};
    std::uint8_t mConfigVersion = kConfigVersionNew;
    Named mGiven{};                                  // bytes the document set
    // Also the record of which fields the document named at all. CheckWhole and CheckPages both
    // ask it, so each accepted key has to be entered.
    std::map<std::string, const toml::node*> mKeys; // field key -> its node
    std::vector<std::string> mNewEventCodes;        // by number, once known
    std::set<std::vector<std::uint8_t>> mBaseRecords; // BASE's filters and headers
    // A document with a [raw] table describes a whole image (BASE then only tells which
    // values changed and lends its passwords); one without replaces BASE's tables.
    bool mWhole = mOptions.base == nullptr || mRoot.get(kRawTable) != nullptr;
};

void Importer::ReadHeader() {
    const toml::table* file = TableNode(mRoot, kFileTable);
    // The [file] table may be missing only when the document is laid over BASE; the version taken
    // from BASE in Run then stays in force.
    if (file == nullptr) {
        if (mWhole)
            Fail(&mRoot, Fill(kMissingKeyText, std::string("[") + kFileTable + "]"));
        return;
    }
    OnlyKeys(*file, {"format", "config_version", "settings_version"});
    // In a document laid over BASE both keys are optional, but a key that is there has to be valid
    // in either case.
    if (const toml::node* f = file->get("format"); f != nullptr) {
        if (Integer(f, "format") != kSettingsTextFormat)
            Fail(f, Format(kFormatText, static_cast<int>(Integer(f, "format"))));
    } else if (mWhole) {
        Required(*file, "format");
    }
    if (const toml::node* v = file->get("config_version"); v != nullptr) {
        const std::int64_t version = Integer(v, "config_version");
        if (version != kConfigVersionOld && version != kConfigVersionNew)
            Fail(v, kVersionText);
        mConfigVersion = static_cast<std::uint8_t>(version);
    } else if (mWhole) {
        Required(*file, "config_version");
    }
    if (const toml::node* s = file->get("settings_version"))
        Integer(s, "settings_version"); // informative: the record itself is in [raw]
}

void Importer::ApplyRaw() {
    const toml::table* raw = TableNode(mRoot, kRawTable);
    if (raw == nullptr)
        return;
    for (const auto& [key, node] : *raw) {
        std::size_t offset = 0;
        const std::string k(key.str());
        // Only plain decimal digits are taken, so "-1" and "0x10" are refused. At most five of
        // them also keeps std::stoul below from overflowing.
        if (k.empty() || k.size() > 5 || !std::all_of(k.begin(), k.end(), ::isdigit))
            Fail(&node, Format(kRawOffsetText, k.c_str()));
        offset = std::stoul(k);
        const std::string hex = String(&node, k);
        if (hex.size() % 2 != 0 || !std::all_of(hex.begin(), hex.end(), ::isxdigit))
            Fail(&node, kRawText);
        // Checks the end of the run, not only its start. Key 100 with "0a1f" sets bytes 100 and
        // 101 to 0x0A and 0x1F, so 102 must not exceed the image size.
        if (offset + hex.size() / 2 > kImageSize)
            Fail(&node, Format(kRawOffsetText, k.c_str()));
        for (std::size_t i = 0; i < hex.size() / 2; ++i) {
            mImage[offset + i] = static_cast<std::uint8_t>(std::stoul(hex.substr(2 * i, 2), nullptr, 16));
            mGiven[offset + i] = true;
        }
    }
}

void Importer::ApplyPageTables() {
    for (const ConfigPage page : kPages) {
        const toml::table* table = TableNode(mRoot, TableOf(page));
        if (table == nullptr)
            continue;
        // Built per page, as the short keys are unique only inside their own table.
        std::map<std::string, const ConfigField*> fields;
        for (const ConfigField& field : ConfigFields())
            if (field.page == page)
                fields[TomlKeyOf(field)] = &field;
        // Numbers first, so a password's length is in place before its digits.
        std::vector<std::pair<const ConfigField*, const toml::node*>> texts;
        for (const auto& [key, nodeRef] : *table) {
            const toml::node* node = &nodeRef;
            const std::string k(key.str());
            const auto it = fields.find(k);
            if (it == fields.end())
                Fail(key.source(), Fill(kUnknownKeyText, k));
            const ConfigField& field = *it->second;
            mKeys[field.key] = node;
            if (field.kind == FieldKind::Text || field.kind == FieldKind::Digits) {
                texts.emplace_back(&field, node);
                continue;
            }
            if (field.kind == FieldKind::Bytes) {
                // A window onto mImage: the assignments below write straight into the image. If a
                // later check fails, the half-written image is given up with the exception.
                auto bytes = ConfigBytes(mImage, field);
                if (field.page == ConfigPage::Relay && bytes.size() == 3) {
                    if (!node->is_table())
                        Fail(node, Format(kWrongTypeText, k.c_str(), "a table"));
                    const toml::table& relay = *node->as_table();
                    OnlyKeys(relay, {"function", "mode", "value"});
                    bytes[0] = static_cast<std::uint8_t>(NamedInteger(
                        &Required(relay, "function"), "function",
                        [](const std::string& name) -> std::optional<std::int64_t> {
                            for (const RelayFunction& f : kRelayFunctions)
                                if (name == f.pageName)
                                    return f.code;
                            return std::nullopt;
                        }));
                    // A name can only give a code from the table, so just a number typed in its
                    // place needs the range of one byte.
                    if (relay.get("function")->is_integer())
                        IntegerIn(relay.get("function"), "function", 0, 255);
                    bytes[1] = static_cast<std::uint8_t>(
                        IntegerIn(&Required(relay, "mode"), "mode", 0, 255));
                    bytes[2] = static_cast<std::uint8_t>(
                        IntegerIn(&Required(relay, "value"), "value", 0, 60));
                } else {
                    const toml::array& values = Array(node, k);
                    if (values.size() != bytes.size())
                        Fail(node, Format("%s must hold %zu numbers", k.c_str(), bytes.size()));
                    for (std::size_t i = 0; i < bytes.size(); ++i)
                        bytes[i] = static_cast<std::uint8_t>(IntegerIn(values.get(i), k, 0, 255));
                }
                for (std::size_t i = 0; i < field.width; ++i)
                    mGiven[field.offset + i] = true;
                continue;
            }
            // A number, a name or a check box.
            const FieldRow* row = RowOf(field);
            std::int64_t value = 0;
            // True and false are taken only where the export may write them. For other fields they
            // fall through to Integer, which refuses them.
            if (node->is_boolean() &&
                ((row && row->spec->kind == ControlKind::Check) || field.kind == FieldKind::Flag)) {
                value = node->as_boolean()->get() ? 1 : 0;
            } else if (node->is_string() && row != nullptr &&
                       (row->spec->kind == ControlKind::Radio ||
                        row->spec->kind == ControlKind::List)) {
                const std::string name = node->as_string()->get();
                const auto named = ValueOfName(*row->spec, name);
                if (!named)
                    Fail(node, Fill(kUnknownNameText, name));
                value = *named;
            } else {
                value = Integer(node, k);
                // These limits are those of the storage, so that nothing is cut off on writing: an
                // unsigned field of one byte takes 0 to 255. The narrower range of the page is
                // tested later in CheckPages.
                const std::int64_t lowest = field.IsSigned() ? -32768 : 0;
                const std::int64_t highest =
                    field.kind == FieldKind::Flag ? 1
                    : field.IsSigned()            ? 32767
                    : field.width == 1            ? 255
                                                  : 65535;
                if (value < lowest || value > highest)
                    Fail(node, EnterIntegerBetweenText(lowest, highest));
            }
            WriteConfigField(mImage, field, static_cast<std::int32_t>(value));
            // A flag fills only its own bit, so its byte is not counted as given. The other bits
            // come from [raw] or BASE, which is why both have to be in the image before this
            // point.
            if (field.kind != FieldKind::Flag)
                for (std::size_t i = 0; i < field.width; ++i)
                    mGiven[field.offset + i] = true;
        }
        for (const auto& [fieldPointer, node] : texts) {
            const ConfigField& field = *fieldPointer;
            const std::string text = ImageString(node, TomlKeyOf(field));
            if (field.kind == FieldKind::Digits) {
                // An empty string is not a mask; it stands for an empty password.
                const bool masked =
                    !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
                        return c == kPasswordMaskCharacter;
                    });
                if (masked) {
                    if (mOptions.base == nullptr)
                        Fail(node, Fill(kMaskedPasswordText, TomlKeyOf(field)));
                    // Digits and length are taken from BASE together. The length also overrides
                    // one the document may have set a moment ago, as it has to fit the digits that
                    // are kept.
                    const auto keep = ConfigBytes(*mOptions.base, field);
                    std::copy(keep.begin(), keep.end(), ConfigBytes(mImage, field).begin());
                    mImage[field.lengthOffset] = (*mOptions.base)[field.lengthOffset];
                    continue;
                }
                if (!std::all_of(text.begin(), text.end(), ::isdigit) || text.size() > kPasswordMax)
                    Fail(node, text.size() > kPasswordMax ? EnterNoMoreThanText(kPasswordMax)
                                                          : std::string(kPasswordCharactersMessage));
                WriteConfigText(mImage, field, text);
                for (std::size_t i = 0; i < text.size(); ++i)
                    mGiven[field.offset + i] = true;
            } else {
                // The zero byte ends a stored call sign, so one inside the text would cut it
                // short.
                if (text.size() > kCallSignMax || text.find('\0') != std::string::npos)
                    Fail(node, EnterNoMoreThanText(kCallSignMax));
                WriteConfigText(mImage, field, text);
                // One byte more than the text, for the terminating zero, matching what MarkField
                // ticks off.
                for (std::size_t i = 0; i <= text.size(); ++i)
                    mGiven[field.offset + i] = true;
            }
        }
    }
}

// The checks the pages make when their fields are read back: a value counts as typed by
// the user when it differs from BASE's (every value of a whole document does).
void Importer::CheckPages() {
    BoundPages now;
    BoundPages base;
    ImageToPages(mImage, mConfigVersion, now.members);
    if (mOptions.base != nullptr)
        ImageToPages(*mOptions.base, mOptions.baseConfigVersion, base.members);
    // Not the same as mWhole: a document with a [raw] table read against a BASE is whole there,
    // but here only its differences from BASE count as typed.
    const bool whole = mOptions.base == nullptr;
    const auto edited = [&](const ConfigField& field) {
        return whole ? mKeys.count(field.key) != 0
                     : mKeys.count(field.key) != 0 &&
                           ReadConfigText(mImage, field) != ReadConfigText(*mOptions.base, field);
    };
    const auto changedValue = [&](const ConfigField& field) {
        if (mKeys.count(field.key) == 0)
            return false;
        if (whole)
            return true;
        const auto a = ConfigBytes(mImage, field);
        const auto b = ConfigBytes(*mOptions.base, field);
        // The digits alone do not tell passwords apart. With stored bytes 1, 2, 0, a length of 2
        // means 12 and a length of 3 means 120, so the length byte has to be compared as well.
        return !std::equal(a.begin(), a.end(), b.begin(), b.end()) ||
               (field.kind == FieldKind::Digits &&
                mImage[field.lengthOffset] != (*mOptions.base)[field.lengthOffset]);
    };
    for (const ConfigField& field : ConfigFields()) {
        const FieldRow* row = RowOf(field);
        if (row == nullptr || !changedValue(field))
            continue;
        // The key is certain to be there, since changedValue is false for a field the document
        // does not name.
        const toml::node* node = mKeys.at(field.key);
        // Row numbers found by FieldRows fit here because BoundPages builds its rows in the same
        // order each time.
        const BoundField& shownRow = now.rows.at(row->page)[row->row];
        const FieldSpec& spec = *row->spec;
        if (field.page == ConfigPage::Levels) {
            // The spec is an element of the LevelSpecs array, so its distance from the start is
            // the index into kLevels.
            const auto level = static_cast<std::size_t>(&spec - LevelSpecs().data());
            const std::int32_t value = *shownRow.number;
            if (value < 0 || value > kLevels[level].highest)
                Fail(node, FillPlaceholders(kLevelRangeText,
                                            {"0", std::to_string(kLevels[level].highest)}));
            continue;
        }
        if (spec.IsNumber() || spec.kind == ControlKind::Text) {
            // The page's own read-back: its range and length checks.
            std::int32_t scratchNumber = 0;
            std::string scratchText;
            // The value read back goes into these scratch variables, so the check leaves the page
            // members as they are; only the outcome is of interest.
            BoundField scratch{&spec, &scratchNumber, &scratchText};
            ControlState shown = LoadFieldState(shownRow);
            if (field.kind == FieldKind::Text)
                shown.text = ReadConfigText(mImage, field);
            const FieldOutcome outcome = SaveFieldState(scratch, shown, ControlState{.index = -7});
            if (!outcome.ok)
                Fail(node, outcome.message);
            continue;
        }
        const std::int32_t value = ReadConfigField(mImage, field);
        // Can be true even though changedValue saw a difference: a flag shares its byte with
        // others, so the byte may differ while this flag still has BASE's value. Such a value is
        // let through even if the page would not offer it.
        const bool keptFromBase = !whole && ReadConfigField(*mOptions.base, field) == value;
        if (!whole && !keptFromBase && !ValueOffered(spec, value))
            Fail(node, Fill(kNotOfferedText, std::to_string(value)));
    }
    // The pages' cross-field character rules and the device type conflicts.
    const auto editedControl = [&](int id) {
        // An id without a field counts as not edited, so the character rules are told of nothing
        // the document did not contain.
        const ConfigField* field = FieldOfControl(id);
        return field != nullptr && edited(*field);
    };
    const auto failAtControl = [&](int id, const std::string& message) {
        const ConfigField* field = FieldOfControl(id);
        const auto it = field ? mKeys.find(field->key) : mKeys.end();
        // If the refused control has no key in the document, the error points at the document as a
        // whole.
        Fail(it != mKeys.end() ? it->second : &mRoot, message);
    };
    if (const auto refusal = CheckConfigCharacters(now.members.mConfig, editedControl))
        failAtControl(refusal->controlId, refusal->message);
    if (const auto refusal = CheckMsrpCallSigns(now.members.mMsrp, editedControl))
        failAtControl(refusal->controlId, refusal->message);
    // As on the Device page: a conflict between any two ports refuses, stored or typed.
    if (const auto refusal = CheckDeviceTypes(now.members.mDevice.mType))
        failAtControl(refusal->controlId, refusal->message);
}

int Importer::OriginatorNumber(const toml::node* node) {
    // Checks no range for a plain number. The filters accept 0 to 63 and the headers 0 to 255,
    // each testing its own limit after the call.
    return static_cast<int>(NamedInteger(node, "an originator", [](const std::string& name)
                                                                   -> std::optional<std::int64_t> {
        if (name == "All Originators")
            return kAllOriginators;
        for (const auto& o : kOriginatorTable)
            if (name == o.code)
                return o.value;
        return std::nullopt;
    }));
}

int Importer::EventNumber(const toml::node* node) {
    if (node->is_string()) {
        // Codes are compared as stored bytes, the form in which mNewEventCodes holds them. Text
        // that cannot be stored cannot match, so it ends as an unknown event.
        const auto code = Utf8ToImageText(node->as_string()->get());
        if (code && *code == "All Events")
            return kAllEvents;
        for (std::size_t i = 0; code && i < mNewEventCodes.size(); ++i)
            if (mNewEventCodes[i] == *code)
                return static_cast<int>(kFirstNewEvent + i);
        for (std::size_t i = 0; code && i < kBuiltInEventCount; ++i)
            if (*code == kBuiltInEventTable[i].code)
                return static_cast<int>(i);
        Fail(node, Fill(kUnknownEventText, node->as_string()->get()));
    }
    const std::int64_t value = IntegerIn(node, "an event", 0, 127);
    // A number must belong to something: the value for all events, a built-in event, or a new
    // event already numbered. This relies on ApplyLists having read the new events first.
    const bool known = value == kAllEvents || value < static_cast<std::int64_t>(kBuiltInEventCount) ||
                       (value >= kFirstNewEvent && value - kFirstNewEvent < static_cast<std::int64_t>(mNewEventCodes.size()));
    if (!known)
        Fail(node, Fill(kUnknownEventText, std::to_string(value)));
    return static_cast<int>(value);
}

std::uint16_t Importer::LocationWord(const toml::node* node, LocationCatalog& catalog) {
    if (node->is_string()) {
        const std::string text = node->as_string()->get();
        if (text == "All Locations")
            return kAllLocations;
        if (text == "Local Area")
            return kLocalAreaWord;
        // The code must lead to a word and that word back to the same code, the same test the
        // export makes. The catalog has to be loaded after the new locations are stored, or their
        // codes would be unknown here.
        if (text.size() == 6 && std::all_of(text.begin(), text.end(), ::isdigit)) {
            const std::uint16_t word = catalog.CodeToLocationWord(std::stoi(text));
            if (word != kNoLocationWord && catalog.LocationWordToCode(word) == std::stoi(text))
                return word;
        }
        Fail(node, Fill(kUnknownLocationText, text));
    }
    // A bare number is the stored word itself, not a location code: 1234 without quotes is word
    // 1234, while "001234" is looked up in the catalog.
    return static_cast<std::uint16_t>(IntegerIn(node, "a location", 0, 0xFFFE));
}

std::vector<std::uint16_t> Importer::Locations(const toml::node* node, const std::string& what,
                                               std::size_t most, const char* tooManyText,
                                               LocationCatalog& catalog) {
    std::vector<std::uint16_t> words;
    // A missing key counts as an empty list. Callers that need the key ask for it with Required or
    // test the result.
    if (node == nullptr)
        return words;
    const toml::array& array = Array(node, what);
    for (std::size_t i = 0; i < array.size(); ++i) {
        // Reports the first entry too many: with a limit of 2 the message points at the third.
        if (i == most)
            Fail(array.get(i), Format(tooManyText, static_cast<unsigned>(most)));
        words.push_back(LocationWord(array.get(i), catalog));
    }
    return words;
}

// Name rules of filters and headers, as the pages make them on save.
void CheckRecordName(const toml::node* node, const std::string& name, bool rules) {
    std::string message;
    if (!CheckMaxChars(name, kMaxRecordName, message))
        Fail(node, message);
    // Tested in both passes and before front() is used below, which needs at least one character.
    if (TrimRight(name).empty())
        Fail(node, kNoNameText);
    if (!rules)
        return;
    if (name.front() == ' ')
        Fail(node, kNameStartsWithSpaceText);
    if (!NameCharactersValid(name))
        Fail(node, kNameCharactersText);
}

std::int32_t CheckedNumber(const toml::table& table, std::string_view key, SpinRange range) {
    const toml::node& node = Required(table, key);
    std::int32_t value = 0;
    std::string message;
    // The number goes in as text because the check is the one for typed fields. A 64-bit value
    // thus reaches it uncut instead of being narrowed to fit first.
    if (!CheckIntField(std::to_string(Integer(&node, std::string(key))), range.lowest,
                       range.highest, value, message))
        Fail(&node, message);
    return value;
}


// The flags of a filter or header.
void ReadFlags(const toml::table& t, bool& nvLeadIn, bool& crawlOnly, std::uint8_t& rawFlags) {
    nvLeadIn = Boolean(&Required(t, "nv_lead_in"), "nv_lead_in");
    crawlOnly = Boolean(&Required(t, "crawl_only"), "crawl_only");
    if (const toml::node* flags = t.get("other_flags"))
        rawFlags = static_cast<std::uint8_t>(IntegerIn(flags, "other_flags", 0, 255) & 0x38);
}

const toml::array* ArrayOfTables(const toml::table& root, std::string_view name) {
    const toml::node* node = root.get(name);
    if (node == nullptr)
        return nullptr;
    // Settles that each element is a table, so the callers may use as_table() on every one without
    // testing for null.
    if (!node->is_array_of_tables())
        Fail(node, Format(kWrongTypeText, std::string(name).c_str(), "an array of tables"));
    return node->as_array();
}

template <typename Bytes> std::vector<std::uint8_t> Record(const Bytes& bytes) {
    // Takes as many bytes as the record's own length byte says, which must be at least 1 for
    // back() to be valid.
    std::vector<std::uint8_t> record(bytes.begin(), bytes.begin() + bytes[1]);
    std::uint8_t sum = 0;
    for (std::size_t i = 0; i + 1 < record.size(); ++i)
        sum = static_cast<std::uint8_t>(sum + record[i]);
    // Makes the bytes of the record add up to 0 modulo 256. If the others add up to 0x1F0, sum
    // holds 0xF0 and the last byte becomes 0x10.
    record.back() = static_cast<std::uint8_t>(-sum);
    return record;
}

void Importer::ApplyLists() {
    const bool whole = mWhole;
    RecordStore store(mImage);

    if (mOptions.base != nullptr) {
        SettingsImage base = *mOptions.base;
        RecordStore baseStore(base);
        for (const std::uint8_t tag : {kTagFilter, kTagHeader})
            baseStore.ForEachRecord(tag, [&](std::uint16_t at) {
                // The complete bytes are kept, so TakeEntry recognises an entry as unchanged only
                // if each byte of its encoded record agrees.
                mBaseRecords.insert(RecordBytes(base, at));
                return true;
            });
    }
    // New events and locations first: the other lists refer to them.
    std::vector<Entry> events;
    std::vector<Entry> locations;
    std::set<std::string> codes;
    const toml::array* eventArray = ArrayOfTables(mRoot, "new_event");
    const toml::array* locationArray = ArrayOfTables(mRoot, "new_location");
    if (!whole) {
        // With a base, events and locations are added or replaced by code and never
        // dropped: BASE's filters and headers may use them.
        ForEachDecoded<NewEventRecord>(mImage, [&](const NewEventRecord& e) {
            // The list is indexed by the stored number, whatever order the records stand in, so it
            // grows to fit the highest number met.
            if (e.number >= 0 && static_cast<std::size_t>(e.number) >= mNewEventCodes.size())
                mNewEventCodes.resize(static_cast<std::size_t>(e.number) + 1);
            if (e.number >= 0)
                mNewEventCodes[static_cast<std::size_t>(e.number)] = e.code;
        });
    }
    if (eventArray != nullptr) {
        for (std::size_t i = 0; i < eventArray->size(); ++i) {
            const toml::table& t = *eventArray->get(i)->as_table();
            OnlyKeys(t, {"code", "severity", "english", "spanish"});
            NewEventRecord e;
            const toml::node* codeNode = &Required(t, "code");
            e.code = ImageString(codeNode, "code");
            std::string message;
            if (e.code.size() != kNewEventCodeLength)
                Fail(codeNode, Format(kMustBeExactlyText, static_cast<unsigned>(kNewEventCodeLength)));
            // A new event may not take a built-in code: codes are searched among the new events
            // first, so the built-in one could no longer be named.
            for (std::size_t b = 0; b < kBuiltInEventCount; ++b)
                if (e.code == kBuiltInEventTable[b].code)
                    Fail(codeNode, Fill(kDuplicateNameText, e.code));
            if (!codes.insert(e.code).second)
                Fail(codeNode, Fill(kDuplicateNameText, e.code));
            e.severity = static_cast<int>(NamedInteger(
                &Required(t, "severity"), "severity", [](const std::string& name) -> std::optional<std::int64_t> {
                    for (unsigned s = 0; s < kSeverityCount; ++s)
                        if (name == kSeverityNames[s])
                            return s;
                    return std::nullopt;
                }));
            if (e.severity < 0 || e.severity > 255)
                Fail(t.get("severity"), EnterIntegerBetweenText(0, 255));
            const toml::node* english = &Required(t, "english");
            e.english = ImageString(english, "english");
            const toml::node* spanish = t.get("spanish");
            // The key's presence decides, not its content. The check further down refuses a key
            // that is there but empty.
            e.hasSpanish = spanish != nullptr;
            if (spanish)
                e.spanish = ImageString(spanish, "spanish");
            if (!CheckMaxChars(e.english, kMaxNewEventText, message))
                Fail(english, message);
            if (!CheckMaxChars(e.spanish, kMaxNewEventText, message))
                Fail(spanish, message);
            if (e.english.find('~') != std::string::npos)
                Fail(english, kNoTildeText);
            if (e.spanish.find('~') != std::string::npos)
                Fail(spanish, kNoTildeText);
            if (e.english.empty())
                Fail(english, kNoEnglishText);
            if (e.hasSpanish && !NewEventTextsFit(e.english, e.spanish))
                Fail(english, std::string(kTotalLengthText) + " " + std::to_string(kNewEventTextsLimit));
            if (e.hasSpanish && e.spanish.empty())
                Fail(spanish, Format(kWrongTypeText, "spanish", "left out when empty"));
            // The number: BASE's for a code it has, else the next one.
            const auto known = std::find(mNewEventCodes.begin(), mNewEventCodes.end(), e.code);
            // If BASE has "AAA" as 0 and "BBB" as 1, then "BBB" in the document keeps 1 and
            // replaces that record, and "CCC" becomes 2. A whole document starts from an empty
            // list, so its events are numbered 0, 1, 2 in document order.
            if (whole || known == mNewEventCodes.end()) {
                if (mNewEventCodes.size() >= kMaxNewEvents)
                    Fail(codeNode, Format(kTooManyNewEventsText, kMaxNewEvents));
                e.number = static_cast<int>(mNewEventCodes.size());
                mNewEventCodes.push_back(e.code);
            } else {
                e.number = static_cast<int>(known - mNewEventCodes.begin());
            }
            events.push_back({&t, Record(EncodeNewEvent(e))});
        }
    }
    std::vector<std::uint32_t> locationCodes;
    // Same as for the events: BASE's codes by number, so that a location already known keeps the
    // number under which other records may refer to it.
    if (!whole)
        ForEachDecoded<NewLocationRecord>(mImage, [&](const NewLocationRecord& l) {
            if (l.number >= 0 && static_cast<std::size_t>(l.number) >= locationCodes.size())
                locationCodes.resize(static_cast<std::size_t>(l.number) + 1);
            if (l.number >= 0)
                locationCodes[static_cast<std::size_t>(l.number)] = l.code;
        });
    if (locationArray != nullptr) {
        std::set<std::uint32_t> seen;
        for (std::size_t i = 0; i < locationArray->size(); ++i) {
            const toml::table& t = *locationArray->get(i)->as_table();
            OnlyKeys(t, {"code", "name"});
            NewLocationRecord l;
            const toml::node* codeNode = &Required(t, "code");
            const std::string code = String(codeNode, "code");
            // The length is tested before the conversion, so at most five digits reach std::stoul
            // and it cannot overflow.
            if (code.empty() || code.size() > 5 || !std::all_of(code.begin(), code.end(), ::isdigit) ||
                std::stoul(code) < kMinNewLocationCode)
                Fail(codeNode, kLocationCodeText);
            l.code = static_cast<std::uint32_t>(std::stoul(code));
            // Compared as numbers, so "01000" and "1000" count as the same code.
            if (!seen.insert(l.code).second)
                Fail(codeNode, kLocationCodeExistsText);
            const toml::node* nameNode = &Required(t, "name");
            l.name = ImageString(nameNode, "name");
            std::string message;
            if (!CheckMaxChars(l.name, kMaxNewLocationName, message))
                Fail(nameNode, message);
            if (l.name.empty())
                Fail(nameNode, kNoLocationNameText);
            const auto known = std::find(locationCodes.begin(), locationCodes.end(), l.code);
            if (whole || known == locationCodes.end()) {
                if (locationCodes.size() >= kMaxNewLocations)
                    Fail(codeNode, Format(kTooManyNewLocationsText, kMaxNewLocations));
                l.number = static_cast<int>(locationCodes.size());
                locationCodes.push_back(l.code);
            } else {
                l.number = static_cast<int>(known - locationCodes.begin());
            }
            locations.push_back({&t, Record(EncodeNewLocation(l))});
        }
    }

    // Store the new events and locations, so the catalog knows the locations.
    std::map<std::uint8_t, std::vector<Entry>> byTag;
    const auto place = [&](std::uint8_t tag, std::vector<Entry> entries, bool given) {
        if (given)
            byTag[tag] = std::move(entries);
    };
    place(kTagEvent, events, eventArray != nullptr);
    place(kTagFips, locations, locationArray != nullptr);

    // The slots of a whole document's list records: [raw] keeps each one's tag (and a new
    // event's or location's number) where it stood, and the bytes up to the next raw byte
    // are the record. They start out as free records, so the chain can be walked.
    struct Slot {
        std::size_t at;
        std::size_t length;
        std::uint8_t tag;
        bool filled;
    };
    std::vector<Slot> slots;
    if (whole) {
        // The store cannot be walked as a chain yet because the length bytes of the listed records
        // are missing, so it is searched byte by byte for a given tag followed by a gap.
        for (std::size_t p = kStoreOffset; p + 1 < kImageSize; ++p) {
            if (!mGiven[p] || mGiven[p + 1] || !IsListTag(mImage[p]))
                continue;
            const std::uint8_t tag = mImage[p];
            // The gap is measured from behind the last byte [raw] keeps of the record. A filter
            // tag at p with the next given byte at p + 40 makes a slot of 40 bytes; for an event
            // the search starts at p + 4, behind its number.
            std::size_t end = tag == kTagEvent || tag == kTagFips ? p + 4 : p + 1;
            if (end > p + 1 && (!mGiven[p + 2] || !mGiven[p + 3]))
                Fail(mRoot.get(kRawTable), kRawSlotText);
            while (end < kImageSize && !mGiven[end])
                ++end;
            const std::size_t length = end - p;
            // A record needs at least tag, length and checksum, and its length has to fit in one
            // byte.
            if (length < 3 || length > 255)
                Fail(mRoot.get(kRawTable), kRawSlotText);
            slots.push_back({p, length, tag, false});
            // Held as a sound record of an unused kind until its record is placed, so no
            // record added meanwhile takes the place.
            mImage[p] = kTagOld;
            mImage[p + 1] = static_cast<std::uint8_t>(length);
            std::uint8_t sum = 0;
            for (std::size_t i = p; i + 1 < end; ++i)
                sum = static_cast<std::uint8_t>(sum + mImage[i]);
            mImage[end - 1] = static_cast<std::uint8_t>(-sum);
            // Marked as given so that the search, which goes on at p + 1, does not take a byte
            // inside this slot for another tag.
            for (std::size_t i = p; i < end; ++i)
                mGiven[i] = true;
        }
    }

    // Placing: a whole document's [raw] keeps every list record's tag where it stood, so a
    // record that comes back at its own length takes its old place; the others are added.
    std::vector<std::pair<std::uint8_t, Entry>> toAdd;
    // Called once for events and locations and once for the other kinds. Each call settles only
    // the slots of its own tags, and records that found no place are added after all of those
    // slots have been decided.
    const auto placeKinds = [&](const std::vector<std::uint8_t>& tags) {
        if (whole) {
            std::map<std::uint8_t, std::size_t> next;
            std::map<std::uint8_t, std::vector<bool>> placed;
            for (const std::uint8_t tag : tags)
                placed[tag].assign(byTag[tag].size(), false);
            for (Slot& slot : slots) {
                if (std::find(tags.begin(), tags.end(), slot.tag) == tags.end())
                    continue;
                const std::uint8_t tag = slot.tag;
                const std::size_t p = slot.at;
                auto& entries = byTag[tag];
                std::optional<std::size_t> index;
                if (tag == kTagEvent || tag == kTagFips) {
                    // The number left in [raw], low byte first, picks the entry: bytes 2 and 1
                    // mean number 258. It equals the entry's index because a whole document
                    // numbers its entries in order.
                    const std::size_t n = mImage[p + 2] | (mImage[p + 3] << 8);
                    if (n < entries.size() && !placed[tag][n])
                        index = n;
                } else if (next[tag] < entries.size()) {
                    // Counts on even if the entry then turns out not to fit, so later entries
                    // still meet their own slots. With slots of 40, 40 and 50 bytes and a second
                    // filter grown to 44, the first and third go back to their places and the
                    // second is added afterwards.
                    index = next[tag]++;
                }
                // A record that has kept its length takes its old place; the slot of one
                // that is gone or has changed stays free.
                if (index && entries[*index].bytes.size() == slot.length) {
                    std::copy(entries[*index].bytes.begin(), entries[*index].bytes.end(),
                              mImage.begin() + static_cast<std::ptrdiff_t>(p));
                    placed[tag][*index] = true;
                    slot.filled = true;
                } else {
                    mImage[p] = static_cast<std::uint8_t>(tag | 0x80); // free from now on
                }
            }
            for (const std::uint8_t tag : tags)
                for (std::size_t i = 0; i < byTag[tag].size(); ++i)
                    if (!placed[tag][i])
                        toAdd.emplace_back(tag, byTag[tag][i]);
        } else {
            for (const std::uint8_t tag : tags) {
                if (byTag.count(tag) == 0)
                    continue;
                for (const Entry& entry : byTag[tag]) {
                    std::uint16_t at = kNoRecord;
                    if (tag == kTagEvent || tag == kTagFips) {
                        // Same number: replace the record.
                        const unsigned number = entry.bytes[2] | (entry.bytes[3] << 8);
                        store.ForEachRecord(tag, [&](std::uint16_t o) {
                            const auto stored = RecordBytes(mImage, o);
                            if (static_cast<unsigned>(stored[2] | (stored[3] << 8)) == number) {
                                at = o;
                                return false;
                            }
                            return true;
                        });
                    } else if (tag == kTagFilter && mOptions.mergeFilters) {
                        // When merging, a filter of the same name is replaced where it stands, and
                        // trailing blanks do not count. Other kinds, and filters when not merging,
                        // have had BASE's records removed before this runs.
                        const std::string name = TrimRight(FilterName(entry.bytes));
                        store.ForEachRecord(tag, [&](std::uint16_t o) {
                            const auto stored = RecordBytes(mImage, o);
                            if (TrimRight(FilterName(stored)) == name) {
                                at = o;
                                return false;
                            }
                            return true;
                        });
                    }
                    if (at != kNoRecord) {
                        if (ReplaceRecord(mImage, at, entry.bytes.data()) != 0)
                            Fail(entry.table, kNoRoomText);
                    } else {
                        toAdd.emplace_back(tag, entry);
                    }
                }
            }
        }
        for (const auto& [tag, entry] : toAdd)
            if (store.AddRecord(entry.bytes.data()) != 0)
                Fail(entry.table, kNoRoomText);
        // The list belongs to the enclosing function and is used by both calls; without this the
        // second would add the first one's records again.
        toAdd.clear();
    };

    // A base loses the records of the kinds the document replaces.
    const auto dropBase = [&](std::uint8_t tag) {
        if (whole || byTag.count(tag) == 0)
            return;
        if (tag == kTagFilter && mOptions.mergeFilters)
            return;
        // Each search starts from the beginning again, so no offset from before a deletion is used
        // after it.
        for (std::uint16_t at = store.FindRecord(0, tag); at != kNoRecord; at = store.FindRecord(0, tag))
            store.DeleteRecord(at);
    };
    // Has to come before the catalog is loaded and before filters and headers are parsed, since
    // both read the new events and locations from mImage.
    placeKinds({kTagEvent, kTagFips});

    // The counters of new events and locations follow the lists.
    {
        // Rewritten only when a count has changed, so an image whose counters already fit keeps
        // the record as it was. With two events in BASE and a third added, the event counter goes
        // from 2 to 3.
        const HighRecord high = ReadHighCounters(mImage);
        const auto eventCount = static_cast<std::uint16_t>(mNewEventCodes.size());
        const auto locationCount = static_cast<std::uint16_t>(locationCodes.size());
        const std::uint16_t at = store.FindRecord(0, kTagHigh);
        if (high.eventCounter != eventCount || high.locationCounter != locationCount) {
            HighBytes bytes = EncodeHigh({eventCount, locationCount});
            if (at != kNoRecord ? store.RewriteRecord(bytes.data(), at) != 0
                                : store.AddRecord(bytes.data()) != 0)
                Fail(&mRoot, kNoRoomText);
        }
    }

    LocationCatalog catalog(mOptions.dataDirectory);
    // Loaded from the image as it stands now, with the new locations in it, and for the document's
    // version.
    catalog.LoadCatalogs(mConfigVersion, mImage);

    // Filters.
    if (const toml::array* filters = ArrayOfTables(mRoot, "filter")) {
        std::vector<Entry> entries;
        std::set<std::string> names;
        for (std::size_t i = 0; i < filters->size(); ++i) {
            const toml::table& t = *filters->get(i)->as_table();
            // Encodes one filter from its table. TakeEntry may call it twice, so everything it
            // builds is local; the argument only turns the character rules on.
            const auto parse = [&](bool rules) -> Entry {
                OnlyKeys(t, {"name", "originators", "events", "locations", "action", "priority",
                             "attention_duration", "hold_time", "high_relay", "nv_lead_in",
                             "crawl_only", "other_flags"});
                FilterRecord f;
                const toml::node* nameNode = &Required(t, "name");
                f.name = ImageString(nameNode, "name");
                CheckRecordName(nameNode, f.name, rules);
                const toml::array& originators = Array(&Required(t, "originators"), "originators");
                if (originators.empty())
                    Fail(&originators, kNoOriginatorText);
                for (std::size_t k = 0; k < originators.size(); ++k) {
                    if (k == kMaxFilterOriginators)
                        Fail(originators.get(k), Format(kTooManyFilterOriginatorsText,
                                                        static_cast<unsigned>(kMaxFilterOriginators)));
                    const int value = OriginatorNumber(originators.get(k));
                    if (value < 0 || value > 63)
                        Fail(originators.get(k), Fill(kUnknownOriginatorText, std::to_string(value)));
                    // Compared by value, so an originator given once by its code and once by its
                    // number is found as a duplicate. The events below are treated alike.
                    if (std::count(f.originators.begin(), f.originators.end(), value) != 0)
                        Fail(originators.get(k), Fill(kAlreadyInOriginatorsText, OriginatorName(static_cast<unsigned>(value))));
                    f.originators.push_back(static_cast<std::uint8_t>(value));
                }
                const toml::array& eventList = Array(&Required(t, "events"), "events");
                if (eventList.empty())
                    Fail(&eventList, kNoEventText);
                for (std::size_t k = 0; k < eventList.size(); ++k) {
                    if (k == kMaxFilterEvents)
                        Fail(eventList.get(k), Format(kTooManyFilterEventsText,
                                                      static_cast<unsigned>(kMaxFilterEvents)));
                    const int value = EventNumber(eventList.get(k));
                    if (std::count(f.events.begin(), f.events.end(), value) != 0)
                        Fail(eventList.get(k), Fill(kAlreadyInEventsText, EventName(static_cast<unsigned>(value), mImage)));
                    f.events.push_back(static_cast<std::uint8_t>(value));
                }
                f.locations = Locations(t.get("locations"), "locations", kMaxRecordLocations,
                                        kTooManyFilterLocationsText, catalog);
                f.action = static_cast<int>(NamedInteger(
                    &Required(t, "action"), "action", [](const std::string& name) -> std::optional<std::int64_t> {
                        for (unsigned a = 0; a < kActionCount; ++a)
                            if (name == kActionNames[a])
                                return a;
                        return std::nullopt;
                    }));
                if (f.action < 0 || f.action > 7)
                    Fail(t.get("action"), EnterIntegerBetweenText(0, 7));
                f.priority = CheckedNumber(t, "priority", kFilterPriorityRange);
                f.attentionDuration = CheckedNumber(t, "attention_duration", kFilterAttentionRange);
                f.holdTime = CheckedNumber(t, "hold_time", kFilterHoldTimeRange);
                f.highRelay = CheckedNumber(t, "high_relay", kFilterHighRelayRange);
                ReadFlags(t, f.nvLeadIn, f.crawlOnly, f.rawFlags);
                return {&t, Record(EncodeFilter(f))};
            };
            entries.push_back(TakeEntry(t, parse, FilterName, names));
        }
        byTag[kTagFilter] = std::move(entries);
    }
    // Headers.
    if (const toml::array* headers = ArrayOfTables(mRoot, "header")) {
        std::vector<Entry> entries;
        std::set<std::string> names;
        std::set<char> keys;
        for (std::size_t i = 0; i < headers->size(); ++i) {
            const toml::table& t = *headers->get(i)->as_table();
            const auto parse = [&](bool rules) -> Entry {
                OnlyKeys(t, {"name", "key", "originator", "event", "locations", "audio_source",
                             "attention_duration", "high_relay", "nv_lead_in", "crawl_only",
                             "other_flags"});
                HeaderRecord h;
                const toml::node* nameNode = &Required(t, "name");
                h.name = ImageString(nameNode, "name");
                CheckRecordName(nameNode, h.name, rules);
                const toml::node* keyNode = &Required(t, "key");
                h.key = ImageString(keyNode, "key");
                std::string message;
                if (!CheckMaxChars(h.key, 1, message))
                    Fail(keyNode, message);
                if (rules && !std::all_of(h.key.begin(), h.key.end(), IsHeaderKeyCharacter))
                    Fail(keyNode, kBadKeyText);
                if (rules && !h.key.empty() && h.key != " " && keys.count(h.key.front()) != 0)
                    Fail(keyNode, kKeyTakenText);
                // Entered only in the strict pass. Were the lenient pass to enter it as well, the
                // second parse of the same header would refuse its own key. An empty key or a
                // blank is not entered and may be used by several headers.
                if (rules && !h.key.empty() && h.key != " ")
                    keys.insert(h.key.front());
                h.originator = OriginatorNumber(&Required(t, "originator"));
                if (h.originator < 0 || h.originator > 255)
                    Fail(t.get("originator"), EnterIntegerBetweenText(0, 255));
                h.event = EventNumber(&Required(t, "event"));
                h.locations = Locations(t.get("locations"), "locations", kMaxRecordLocations,
                                        kTooManyHeaderLocationsText, catalog);
                // A header, unlike a filter, needs at least one location. The key itself may be
                // missing, so the error points at the table.
                if (h.locations.empty())
                    Fail(&t, kHeaderNoLocationText);
                h.audioSource = static_cast<int>(NamedInteger(
                    &Required(t, "audio_source"), "audio_source",
                    [](const std::string& name) -> std::optional<std::int64_t> {
                        for (const auto& source : kAudioSources)
                            if (name == source.name)
                                return source.code;
                        return std::nullopt;
                    }));
                if (h.audioSource < 0 || h.audioSource > 255)
                    Fail(t.get("audio_source"), EnterIntegerBetweenText(0, 255));
                h.attentionDuration = CheckedNumber(t, "attention_duration", kHeaderAttentionRange);
                h.highRelay = CheckedNumber(t, "high_relay", kHeaderHighRelayRange);
                ReadFlags(t, h.nvLeadIn, h.crawlOnly, h.rawFlags);
                return {&t, Record(EncodeHeader(h))};
            };
            entries.push_back(TakeEntry(t, parse, HeaderName, names));
        }
        byTag[kTagHeader] = std::move(entries);
    }
    // The local area.
    if (const toml::table* local = TableNode(mRoot, "local_area")) {
        OnlyKeys(*local, {"locations"});
        LocalAreaRecord area;
        area.locations = Locations(&Required(*local, "locations"), "locations", kMaxRecordLocations,
                                   kTooManyLocalLocationsText, catalog);
        std::vector<Entry> entries;
        // An empty list encodes no record, but the kind still counts as given, so BASE's local
        // area is removed and nothing takes its place.
        if (!area.locations.empty())
            entries.push_back({local, Record(EncodeLocalArea(area))});
        byTag[kTagLocal] = std::move(entries);
    }
    // The random weekly times.
    if (const toml::table* times = TableNode(mRoot, "random_weekly_times")) {
        OnlyKeys(*times, {"minutes", "flags"});
        const toml::array& minutes = Array(&Required(*times, "minutes"), "minutes");
        if (minutes.size() != kRandomTimesSlots)
            Fail(&minutes, Format("minutes must hold %u numbers", kRandomTimesSlots));
        const toml::array* flags = times->get("flags") ? &Array(times->get("flags"), "flags") : nullptr;
        if (flags && flags->size() != kRandomTimesSlots)
            Fail(flags, Format("flags must hold %u numbers", kRandomTimesSlots));
        RandomTimesRecord record{};
        record[0] = kTagRandomTimes;
        record[1] = static_cast<std::uint8_t>(kRandomTimesSize);
        for (unsigned k = 0; k < kRandomTimesSlots; ++k) {
            // A week has 7 * 1440 = 10080 minutes, so 10079 is the last one, Saturday 23:59, when
            // 0 is Sunday 00:00.
            const auto minute = IntegerIn(minutes.get(k), "a minute", 0, 10079);
            const auto flag = flags ? IntegerIn(flags->get(k), "a flag", 0, 3) : 0;
            // Puts the slot word together as the export takes it apart: minute 1440 with flag 2
            // gives 1440 + 32768 = 34208.
            SetSlotWord(record, k, static_cast<std::uint16_t>(minute | (flag << 14)));
        }
        byTag[kTagRandomTimes] = {{times, Record(record)}};
    }
    // Runs before the placing, so the old records' room can be used again and the new records are
    // not deleted along with the old.
    for (const std::uint8_t tag : {kTagFilter, kTagHeader, kTagLocal, kTagRandomTimes})
        dropBase(tag);
    placeKinds({kTagFilter, kTagHeader, kTagLocal, kTagRandomTimes});

    // A last look at the complete store after all changes; an empty text means no fault was found.
    const std::string fault = store.ValidateStore();
    if (!fault.empty())
        Fail(mRoot.get(kRawTable), TrimRight(fault));
}

// A whole document sets every byte: each setting by its key, the rest in [raw].
void Importer::CheckWhole() {
    if (!mWhole)
        return;
    for (const ConfigField& field : ConfigFields()) {
        if (mKeys.count(field.key) != 0)
            continue;
        const auto bytes = ConfigBytes(mImage, field);
        bool covered = true;
        // A missing key is accepted if [raw] supplied the field's bytes. That is the case for a
        // text without its terminating zero, which the export leaves out as a key and writes as
        // raw bytes.
        for (std::size_t i = 0; i < bytes.size(); ++i)
            covered = covered && mGiven[field.offset + i];
        if (field.kind == FieldKind::Flag)
            covered = mGiven[field.offset];
        if (!covered)
            Fail(TableNode(mRoot, TableOf(field.page)) ? mRoot.get(TableOf(field.page)) : &mRoot,
                 Fill(kMissingKeyText, TomlKeyOf(field)));
    }
}

TextImportResult Importer::Run() {
    // Done before anything is applied, so a misspelt table name is reported at once instead of its
    // content being passed over.
    for (const auto& [key, node] : mRoot) {
        static const std::set<std::string> known = [] {
            std::set<std::string> k{kFileTable,    kRawTable,    "new_event", "new_location",
                                    "filter",      "header",     "local_area",
                                    "random_weekly_times"};
            for (const ConfigPage page : kPages)
                k.insert(TableOf(page));
            return k;
        }();
        if (known.count(std::string(key.str())) == 0)
            Fail(key.source(), Fill(kUnknownTableText, std::string(key.str())));
    }
    if (!mWhole) {
        // The starting point for a document without [raw]: what it does not mention stays as in
        // BASE. ReadHeader comes afterwards and may still change the version.
        mImage = *mOptions.base;
        mConfigVersion = mOptions.baseConfigVersion;
    }
    ReadHeader();
    // Can only happen without a BASE, since with one the missing table makes the document a
    // partial one.
    if (mWhole && mRoot.get(kRawTable) == nullptr)
        Fail(nullptr, Fill(kMissingKeyText, std::string("[") + kRawTable + "]"));
    // The order matters: raw bytes come before the fields because flags change single bits in
    // them, and CheckWhole and CheckPages need to know all keys. The lists come after the fields,
    // as they change only the store.
    ApplyRaw();
    ApplyPageTables();
    CheckWhole();
    CheckPages();
    ApplyLists();
    // Last, because every step before it may have changed bytes the checksum covers.
    UpdateConfigChecksum(mImage);
    TextImportResult result;
    result.image = mImage;
    result.configVersion = mConfigVersion;
    return result;
}

} // namespace

TextImportResult ImportSettingsText(const std::string& text, const TextImportOptions& options) {
    TextImportResult result;
    try {
        toml::table root = toml::parse(text);
        // The document and the importer that refers to it live together inside this block; the
        // result is returned by value and keeps nothing of either.
        Importer importer(root, options);
        return importer.Run();
    } catch (const toml::parse_error& error) {
        // A syntax error stops in the parser, before an importer exists, and is given the same
        // form as a refusal. Exceptions of other types are not caught here and reach the caller.
        result.error = TextImportError{error.source().begin.line, error.source().begin.column,
                                       std::string(error.description())};
    } catch (const ImportFailure& failure) {
        result.error = failure.error;
    }
    return result;
}

std::string FormatImportError(const std::string& file, const TextImportError& error) {
    // With a position the result looks like "a.toml:12:5: message", without one like "a.toml:
    // message".
    if (error.line == 0)
        return file + ": " + error.message;
    return file + ":" + std::to_string(error.line) + ":" + std::to_string(error.column) + ": " +
           error.message;
}

} // namespace quentaro
