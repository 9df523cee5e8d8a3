// Writing a settings document: every setting by its key, the list records as tables, and
// the bytes no setting names as [raw] runs.
#include "textform/SettingsText.h"
#include "textform/TextFormParts.h"

#include "model/ListRecords.h"
#include "model/RandomTimes.h"
#include "model/RecordStore.h"
#include "model/Text.h"
#include "refdata/EventCatalog.h"
#include "refdata/LocationCatalog.h"

#include <algorithm>
#include <sstream>
#include <type_traits>

namespace quentaro {

using namespace textform;

namespace {

// ---- Text in the image: 8-bit Latin-1, through the one codec every page uses ----
std::string ImageTextToUtf8(std::string_view bytes) { return RecordTextToUtf8(bytes); }

// ---- Writing TOML ----
std::string Quoted(std::string_view utf8) {
    std::string out = "\"";
    for (const char c : utf8) {
        // The cast matters where char is signed: the UTF-8 byte 0xC3 would otherwise be negative,
        // pass the test for control characters and be escaped.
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

// ---- Bytes no setting names ----


void MarkField(Named& named, const SettingsImage& image, const ConfigField& field) {
    const auto bytes = ConfigBytes(image, field);
    switch (field.kind) {
    case FieldKind::Text: {
        // The call sign and its terminating zero; what follows the zero is not a setting.
        const auto zero = std::find(bytes.begin(), bytes.end(), 0);
        const std::size_t n = static_cast<std::size_t>(zero - bytes.begin());
        // The bound is inclusive so that the terminating zero is named too: for "AB" followed by a
        // zero, n is 2 and three bytes are marked. The second test stops at the field's end when
        // there is no zero.
        for (std::size_t i = 0; i <= n && i < bytes.size(); ++i)
            named[field.offset + i] = true;
        break;
    }
    case FieldKind::Digits: {
        // Only the digits in use are named; what lies behind them in the field stays raw. The
        // length byte is not marked here. Capping at kPasswordMax keeps a wild length from marking
        // bytes of the neighbouring settings.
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
    const auto bytes = ConfigBytes(image, field);
    if (field.kind == FieldKind::Text)
        return std::find(bytes.begin(), bytes.end(), 0) != bytes.end();
    if (field.kind == FieldKind::Digits) {
        // This test must come before the loop, because the length byte bounds the reads from the
        // field's bytes.
        if (image[field.lengthOffset] > kPasswordMax)
            return false;
        for (std::size_t i = 0; i < image[field.lengthOffset]; ++i)
            if (bytes[i] > 9)
                return false;
    }
    return true;
}

// ---- List records of the store ----

template <typename Bytes> bool SameAsStored(const Bytes& encoded, const std::vector<std::uint8_t>& stored) {
    // Byte 1 of a record is its total length, so a different length is rejected before any
    // contents are compared. The minimum of 3 leaves something to compare besides tag, length and
    // last byte.
    if (stored.size() < 3 || encoded[1] != stored.size())
        return false;
    // Compares everything but the last stored byte. std::equal has no bound of its own on the
    // encoded side, so that buffer must hold at least as many bytes as its length byte claims,
    // less one.
    return std::equal(stored.begin(), stored.end() - 1, encoded.begin());
}

// Each record is paired with its offset from the start of the store, which the export needs later
// to mark the record's bytes as named. Records that do not get in here are not marked, so their
// bytes come out in [raw].
struct StoreLists {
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
    for (const std::uint8_t tag : kListTags) {
        store.ForEachRecord(tag, [&](std::uint16_t at) {
            const auto stored = RecordBytes(image, at);
            const RecordSpan span(stored.data(), stored.size());
            // A decoded record that encodes to the stored bytes again joins `list`.
            const auto keepExact = [&](auto& list, auto decode, auto encode) {
                // The record type is taken from the list's element type, which lets one lambda
                // serve filters, headers, events and locations.
                typename std::remove_reference_t<decltype(list)>::value_type::second_type r;
                if (!decode(span, r))
                    return;
                auto copy = r; // the filter and header encoders update their flags
                if (SameAsStored(encode(copy), stored))
                    list.emplace_back(at, r);
            };
            switch (tag) {
            case kTagFilter:
                keepExact(lists.filters, DecodeFilter, EncodeFilter);
                break;
            case kTagHeader:
                keepExact(lists.headers, DecodeHeader, EncodeHeader);
                break;
            case kTagEvent:
                keepExact(lists.events, DecodeNewEvent, EncodeNewEvent);
                break;
            case kTagFips:
                keepExact(lists.locations, DecodeNewLocation, EncodeNewLocation);
                break;
            case kTagLocal: {
                LocalAreaRecord r;
                // The first local area that encodes back exactly wins. Any later one is ignored
                // here and stays raw.
                if (!lists.local && DecodeLocalArea(span, r) &&
                    SameAsStored(EncodeLocalArea(r), stored))
                    lists.local.emplace(at, r);
                break;
            }
            case kTagRandomTimes:
                // Random times have no decode and encode check: the record is kept as its plain
                // bytes, so the right size is the only condition, and the first such record is
                // taken.
                if (!lists.times && stored.size() == kRandomTimesSize) {
                    RandomTimesRecord r{};
                    std::copy(stored.begin(), stored.end(), r.begin());
                    lists.times.emplace(at, r);
                }
                break;
            }
            return true;
        });
    }
    // Numbers must equal positions after sorting, because the export uses the position as the
    // event's number. With 0, 1, 3 the record at position 2 has number 3, so the whole list is
    // dropped, not just its tail; a duplicate such as 0, 1, 1 fails the same way. Dropped records
    // are then kept as raw bytes.
    const auto numbered = [](auto& list) {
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
    std::vector<std::string> newEventCodes; // by internal number

    // Returns a finished TOML value: a quoted code when the table knows the number, otherwise the
    // bare number, so an unknown originator is not lost.
    std::string Originator(unsigned value) const {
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
        // A code is written only if looking it up gives the same number again. If new event 0
        // reuses the code of built-in event 5, the code means the new event, so a reference to 5
        // is written as the number 5.
        if (!code.empty() && EventOf(code) == static_cast<int>(value))
            return Quoted(ImageTextToUtf8(code));
        return std::to_string(value);
    }
    // New events are searched before built-in ones, so a new event takes over a code that both
    // use, and among equal new codes the lowest number wins. Gives -1 when the code is unknown.
    int EventOf(const std::string& code) const {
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
        // Without a loaded catalog every ordinary location is written as its stored word.
        if (catalog != nullptr && catalog->IsLoaded()) {
            const std::int32_t code = catalog->LocationWordToCode(word);
            // The code must fit six digits and convert back to the very same word; otherwise the
            // number is written, since the code would lead to another location. Code 1001 is
            // written as "001001".
            if (code >= 0 && code <= 999999 && catalog->CodeToLocationWord(code) == word)
                return {Quoted(Format("%06d", code)), ImageTextToUtf8(catalog->LocationName(word))};
        }
        return {std::to_string(word), ""};
    }
};

// Writes one location per line so that each can carry its name as a comment. The comma comes
// before the comment, which runs to the end of the line, and TOML allows the trailing comma after
// the last item.
void WriteLocations(std::ostringstream& out, const char* key,
                    const std::vector<std::uint16_t>& words, const References& refs) {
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

// Joins the values on one line, as in [1, 2, 3]. The callback must return text that is already
// valid TOML, as nothing is quoted here.
template <typename T, typename F>
std::string List(const std::vector<T>& values, F each) {
    std::string out = "[";
    for (std::size_t i = 0; i < values.size(); ++i)
        out += (i ? ", " : "") + each(values[i]);
    return out + "]";
}

} // namespace

// Writes the document from top to bottom while recording in `named` which image bytes it has
// expressed. Whatever is still unmarked at the end becomes [raw], so a new setting or list must
// mark its bytes before that last step, and mark nothing it does not write.
std::string ExportSettingsText(const SettingsImage& source, std::uint8_t configVersion,
                               const TextExportOptions& options, LocationCatalog* catalog) {
    // ReadLists takes a non-const image, so the work is done on a copy and the caller's image
    // stays as it was.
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
            // A field that cannot be written is skipped before it is marked, which is what sends
            // its bytes to [raw].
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
                // The mask replaces each digit but keeps the count, so a four-digit password
                // becomes four mask characters. The digits' bytes are already marked, so they do
                // not reappear in [raw].
                if (!options.passwords)
                    digits.assign(digits.size(), kPasswordMaskCharacter);
                out << key << " = " << Quoted(digits) << "\n";
                continue;
            }
            if (field.kind == FieldKind::Bytes) {
                const auto bytes = ConfigBytes(image, field);
                // A three-byte field on the relay page becomes an inline table of function, mode
                // and value. A function number without a known name is written as the number.
                if (field.page == ConfigPage::Relay && bytes.size() == 3) {
                    const RelayFunction* function = FindRelayFunction(bytes[0]);
                    out << key << " = { function = "
                        << (function ? Quoted(function->pageName) : std::to_string(bytes[0]))
                        << ", mode = " << static_cast<int>(bytes[1])
                        << ", value = " << static_cast<int>(bytes[2]) << " }\n";
                } else {
                    // Other byte fields are written as a plain list of decimal numbers.
                    out << key << " = "
                        << List(std::vector<std::uint8_t>(bytes.begin(), bytes.end()),
                                [](std::uint8_t b) { return std::to_string(b); })
                        << "\n";
                }
                continue;
            }
            const std::int32_t value = ReadConfigField(image, field);
            // The number is the fallback whenever no clearer form below applies.
            std::string shown = std::to_string(value);
            if (const FieldRow* row = RowOf(field)) {
                // Only 0 and 1 become false and true. A check box holding 2, say, is tried as a
                // named value and otherwise keeps its number, so the odd value stays visible.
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
    // The event codes have to be in place before any filter or header is written, since those
    // refer to new events by code. ReadLists sorted the events by number, so appending them puts
    // each code at its own index.
    References refs{&image, catalog, {}};
    for (const auto& [at, event] : lists.events)
        refs.newEventCodes.push_back(event.code);
    // Marking starts at byte 1, so the tag byte stays in [raw] and still shows where the record
    // begins. For a record of length 10 with keepNumber set, bytes 1 and 4 to 9 are named, while
    // 0, 2 and 3 remain raw.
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
            const std::uint16_t word = SlotWord(lists.times->second, k);
            // The low 14 bits hold the minute and the top two bits the flags. The word 0x45A0
            // gives minute 1440, which is Monday 00:00, and flags 1.
            minutes.push_back(word & 0x3FFF);
            flags.push_back(static_cast<std::uint16_t>(word >> 14));
            anyFlags = anyFlags || (word >> 14) != 0;
        }
        out << "\n[random_weekly_times]\n# minutes of the week, 0 = Sunday 00:00\nminutes = "
            << List(minutes, [](std::uint16_t m) { return std::to_string(m); }) << "\n";
        // The flags list is written only when at least one slot has a flag set; leaving the key
        // out means they are all zero.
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
        // The internal number has no key of its own in this table, so its two bytes are left for
        // [raw]. The same holds for new locations below.
        markRecord(at, true);
        out << "\n[[new_event]]\ncode = " << Quoted(ImageTextToUtf8(event.code)) << "\n";
        const char* severity = SeverityName(static_cast<unsigned>(event.severity));
        out << "severity = " << (severity ? Quoted(severity) : std::to_string(event.severity))
            << "\nenglish = " << Quoted(ImageTextToUtf8(event.english)) << "\n";
        // The key appears only if the record has a Spanish text, which keeps a missing text apart
        // from an empty one.
        if (event.hasSpanish)
            out << "spanish = " << Quoted(ImageTextToUtf8(event.spanish)) << "\n";
    }
    for (const auto& [at, location] : lists.locations) {
        markRecord(at, true);
        // A new location's code is padded to five digits, so 1234 becomes "01234", unlike the six
        // digits used in location lists.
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
        // Bits 3 to 5 of the flags byte are written in place, not shifted down: flags of 0x0B give
        // other_flags = 8. The record's bytes are already marked, so without this key these bits
        // would vanish from the document.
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
        // As for filters, bits 3 to 5 are kept as a number and left out when they are all zero.
        if ((header.rawFlags & 0x38) != 0)
            out << "other_flags = " << (header.rawFlags & 0x38) << "\n";
    }

    // Everything else, as runs of bytes.
    out << "\n[" << kRawTable << "]\n# image offset = bytes no setting names, in hexadecimal\n";
    // The loop has no step of its own: it moves on by one over a named byte, or to the end of the
    // run just written.
    for (std::size_t p = 0; p < kImageSize;) {
        if (named[p]) {
            ++p;
            continue;
        }
        std::size_t end = p;
        // A run ends at a named byte, at the end of the image or after 32 bytes. Seventy unnamed
        // bytes from offset 100 give three lines with the keys 100, 132 and 164, the last one
        // holding 6 bytes.
        while (end < kImageSize && !named[end] && end - p < 32)
            ++end;
        std::string hex;
        for (std::size_t i = p; i < end; ++i)
            hex += Format("%02x", image[i]);
        // The key is the decimal image offset of the run's first byte, and the string has two hex
        // digits for each byte.
        out << p << " = \"" << hex << "\"\n";
        p = end;
    }
    return out.str();
}

} // namespace quentaro
