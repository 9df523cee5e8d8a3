// Reading a settings document's list records: new events and locations, filters, headers,
// the local area and the random weekly times, with the checks the list pages make, placed in
// the record store as a whole document's [raw] table left room for them.
#include "textform/SettingsImport.h"

#include "lists/FilterEditor.h"
#include "lists/HeaderEditor.h"
#include "lists/LocalAreaEditor.h"
#include "lists/NameRules.h"
#include "lists/NewEventEditor.h"
#include "lists/NewLocationEditor.h"
#include "model/FieldChecks.h"
#include "model/RandomTimes.h"
#include "model/RecordStore.h"
#include "refdata/EventCatalog.h"
#include "refdata/LocationCatalog.h"

#include <algorithm>

namespace quentaro::textform {

namespace {

// Converts document text to the bytes the image stores. One character that cannot be stored makes
// the whole result empty, so a caller never gets a partly converted text.
std::optional<std::string> Utf8ToImageText(std::string_view text) {
    RecordTextBytes stored = RecordTextFromUtf8(text);
    if (!stored.unstorable.empty())
        return std::nullopt;
    return std::move(stored.bytes);
}

} // namespace

// A name is looked up in kOriginatorTable, with "All Originators" handled apart. No range is
// checked here because the callers differ: a filter accepts 0 to 63, a header 0 to 255.
int Importer::OriginatorNumber(const toml::node* node) {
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

// Takes an event by code or by number. mNewEventCodes must already be filled, because a new
// event's number is kFirstNewEvent plus its index there: the third entry gives kFirstNewEvent + 2.
// ApplyLists therefore reads the new events before any filter or header.
int Importer::EventNumber(const toml::node* node) {
    if (node->is_string()) {
        // A text that cannot be stored leaves `code` empty, which skips both searches and ends in
        // the unknown-event failure, quoting the text as the document has it.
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
    // Three kinds of number are accepted: the all-events value, a built-in index, and a new event
    // that exists. With two new events, kFirstNewEvent + 1 passes and kFirstNewEvent + 2 fails.
    const bool known = value == kAllEvents || value < static_cast<std::int64_t>(kBuiltInEventCount) ||
                       (value >= kFirstNewEvent && value - kFirstNewEvent < static_cast<std::int64_t>(mNewEventCodes.size()));
    if (!known)
        Fail(node, Fill(kUnknownEventText, std::to_string(value)));
    return static_cast<int>(value);
}

// Takes a location by name, by six-digit code or as the stored word itself. Text in any other form
// ends in Fail, and the code below that call relies on Fail not returning.
std::uint16_t Importer::LocationWord(const toml::node* node, LocationCatalog& catalog) {
    if (node->is_string()) {
        const std::string text = node->as_string()->get();
        if (text == "All Locations")
            return kAllLocations;
        if (text == "Local Area")
            return kLocalAreaWord;
        if (text.size() == 6 && std::all_of(text.begin(), text.end(), ::isdigit)) {
            const std::uint16_t word = catalog.CodeToLocationWord(std::stoi(text));
            // The word is converted back and must give the same code, so a code that the catalog
            // only maps to some other location's word is refused instead of being silently
            // changed.
            if (word != kNoLocationWord && catalog.LocationWordToCode(word) == std::stoi(text))
                return word;
        }
        Fail(node, Fill(kUnknownLocationText, text));
    }
    // A number is used as the word without asking the catalog; only its range is checked, which
    // leaves out 0xFFFF.
    return static_cast<std::uint16_t>(IntegerIn(node, "a location", 0, 0xFFFE));
}

// Reads a list of locations in document order. A missing list gives an empty result, not a
// failure, so a caller that needs at least one location must check for that itself, as the headers
// do.
std::vector<std::uint16_t> Importer::Locations(const toml::node* node, const std::string& what,
                                               std::size_t most, const char* tooManyText,
                                               LocationCatalog& catalog) {
    std::vector<std::uint16_t> words;
    if (node == nullptr)
        return words;
    const toml::array& array = Array(node, what);
    for (std::size_t i = 0; i < array.size(); ++i) {
        // The failure is pinned on the first element over the limit: with a limit of 3, the
        // element at index 3, the fourth, is the one reported.
        if (i == most)
            Fail(array.get(i), Format(tooManyText, static_cast<unsigned>(most)));
        words.push_back(LocationWord(array.get(i), catalog));
    }
    return words;
}

namespace {

// Name rules of filters and headers, as the pages make them on save.
void CheckRecordName(const toml::node* node, const std::string& name, bool rules) {
    // The length limit and the ban on blank names hold in both modes; `rules` adds the checks on
    // the leading space and on the characters. The blank check must come before name.front(),
    // which needs a name that is not empty.
    std::string message;
    if (!CheckMaxChars(name, kMaxRecordName, message))
        Fail(node, message);
    if (TrimRight(name).empty())
        Fail(node, kNoNameText);
    if (!rules)
        return;
    if (name.front() == ' ')
        Fail(node, kNameStartsWithSpaceText);
    if (!NameCharactersValid(name))
        Fail(node, kNameCharactersText);
}

// The number goes through its decimal text so that CheckIntField can judge it and supply the
// message, which is then reported at the number's own place in the document.
std::int32_t CheckedNumber(const toml::table& table, std::string_view key, SpinRange range) {
    const toml::node& node = Required(table, key);
    std::int32_t value = 0;
    std::string message;
    if (!CheckIntField(std::to_string(Integer(&node, std::string(key))), range.lowest,
                       range.highest, value, message))
        Fail(&node, message);
    return value;
}


// The flags of a filter or header.
void ReadFlags(const toml::table& t, bool& nvLeadIn, bool& crawlOnly, std::uint8_t& rawFlags) {
    nvLeadIn = Boolean(&Required(t, "nv_lead_in"), "nv_lead_in");
    crawlOnly = Boolean(&Required(t, "crawl_only"), "crawl_only");
    // The mask keeps bits 3 to 5 only, so 255 is stored as 0x38 and 7 as 0. Without the key,
    // rawFlags keeps the value the record started with.
    if (const toml::node* flags = t.get("other_flags"))
        rawFlags = static_cast<std::uint8_t>(IntegerIn(flags, "other_flags", 0, 255) & 0x38);
}

// Null means that the document does not mention the kind at all. Callers then leave the kind out
// of byTag, and a base keeps its own records of it.
const toml::array* ArrayOfTables(const toml::table& root, std::string_view name) {
    const toml::node* node = root.get(name);
    if (node == nullptr)
        return nullptr;
    if (!node->is_array_of_tables())
        Fail(node, Format(kWrongTypeText, std::string(name).c_str(), "an array of tables"));
    return node->as_array();
}

// Cuts an encoded record to the length held in its second byte and sets the last byte so that all
// bytes add up to 0 modulo 256. For a record starting 3, 5, 10, 20 the sum is 38, so the fifth
// byte becomes 218.
template <typename Bytes> std::vector<std::uint8_t> Record(const Bytes& bytes) {
    std::vector<std::uint8_t> record(bytes.begin(), bytes.begin() + bytes[1]);
    std::uint8_t sum = 0;
    for (std::size_t i = 0; i + 1 < record.size(); ++i)
        sum = static_cast<std::uint8_t>(sum + record[i]);
    record.back() = static_cast<std::uint8_t>(-sum);
    return record;
}

} // namespace

// Works in two rounds, because later lists refer to earlier ones. New events and locations are
// read, numbered and placed, and the counters brought in line; then the catalog is loaded from the
// image, and filters, headers, local area and random weekly times are read against it and placed.
// Every list is parsed into byTag first, and placeKinds moves it into the store. The closing
// validation covers the store as a whole.
void Importer::ApplyLists() {
    const bool whole = mWhole;
    RecordStore store(mImage);

    if (mOptions.base != nullptr) {
        // The walk uses a copy, so the base the caller handed in is not touched. The exact bytes
        // of its filters and headers are collected in mBaseRecords.
        SettingsImage base = *mOptions.base;
        RecordStore baseStore(base);
        for (const std::uint8_t tag : {kTagFilter, kTagHeader})
            baseStore.ForEachRecord(tag, [&](std::uint16_t at) {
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
            // The vector is indexed by event number, so gaps in the numbering stay as empty codes.
            // A base with events 0 and 2 gives a size of 3, and the next new code gets number 3,
            // not 1.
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
            // A new event may not reuse a built-in code. EventNumber searches the new codes first,
            // so such an event would hide the built-in one.
            for (std::size_t b = 0; b < kBuiltInEventCount; ++b)
                if (e.code == kBuiltInEventTable[b].code)
                    Fail(codeNode, Fill(kDuplicateNameText, e.code));
            if (!codes.insert(e.code).second)
                Fail(codeNode, Fill(kDuplicateNameText, e.code));
            // A severity name stands for its index in kSeverityNames; a severity given as a number
            // has to fit the range 0 to 255 tested below.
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
            // Whether there is a Spanish text depends on the key being present, not on its
            // content. A key with an empty text is refused further down, so "no Spanish" can be
            // written in one way only.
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
            // Each text has its own limit, but together they must also stay within
            // kNewEventTextsLimit, so two texts that pass alone can still fail here.
            if (e.hasSpanish && !NewEventTextsFit(e.english, e.spanish))
                Fail(english, std::string(kTotalLengthText) + " " + std::to_string(kNewEventTextsLimit));
            if (e.hasSpanish && e.spanish.empty())
                Fail(spanish, Format(kWrongTypeText, "spanish", "left out when empty"));
            // The number: BASE's for a code it has, else the next one.
            const auto known = std::find(mNewEventCodes.begin(), mNewEventCodes.end(), e.code);
            // In a whole document the numbers follow the order of the array; repeated codes were
            // refused above, so no search result is needed. With a base, a known code keeps its
            // number, since the base's filters and headers refer to the event by it.
            if (whole || known == mNewEventCodes.end()) {
                if (mNewEventCodes.size() >= kMaxNewEvents)
                    Fail(codeNode, Format(kTooManyNewEventsText, kMaxNewEvents));
                e.number = static_cast<int>(mNewEventCodes.size());
                mNewEventCodes.push_back(e.code);
            } else {
                e.number = static_cast<int>(known - mNewEventCodes.begin());
            }
            // The table is kept beside the bytes so that a failure while placing, such as a full
            // store, can still be reported at the event's place in the document.
            events.push_back({&t, Record(EncodeNewEvent(e))});
        }
    }
    // Indexed by location number in the same way as mNewEventCodes, with 0 in the gaps. Its final
    // size becomes the location counter.
    std::vector<std::uint32_t> locationCodes;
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
            // The order of these tests matters: std::stoul is reached only with one to five
            // digits, so it can neither throw nor overflow.
            if (code.empty() || code.size() > 5 || !std::all_of(code.begin(), code.end(), ::isdigit) ||
                std::stoul(code) < kMinNewLocationCode)
                Fail(codeNode, kLocationCodeText);
            l.code = static_cast<std::uint32_t>(std::stoul(code));
            // Duplicates are found by value, so leading zeros do not turn a code into a different
            // one.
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
            // Same numbering as for the events: array order in a whole document, otherwise the
            // base's number for a known code or the next one after the highest in use.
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
    // A kind that was not given gets no entry in byTag. For a document with a base, placeKinds and
    // dropBase take a missing entry as "leave the stored records alone", which is different from
    // an entry with an empty list.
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
        // The kind read from [raw]. It has to be remembered here because the byte in the image is
        // overwritten with kTagOld until the slot is dealt with.
        std::uint8_t tag;
        bool filled;
    };
    std::vector<Slot> slots;
    if (whole) {
        // A slot starts at a list tag that was given while the length byte after it was not. Bytes
        // of a slot already found are marked as given, so the scan does not find a second slot
        // inside it.
        for (std::size_t p = kStoreOffset; p + 1 < kImageSize; ++p) {
            if (!mGiven[p] || mGiven[p + 1] || !IsListTag(mImage[p]))
                continue;
            const std::uint8_t tag = mImage[p];
            // For events and locations the number in bytes 2 and 3 is given too, so the search for
            // the end starts behind it. An event tag at 1000 with the next given byte at 1060
            // makes a slot of 60 bytes.
            std::size_t end = tag == kTagEvent || tag == kTagFips ? p + 4 : p + 1;
            if (end > p + 1 && (!mGiven[p + 2] || !mGiven[p + 3]))
                Fail(mRoot.get(kRawTable), kRawSlotText);
            while (end < kImageSize && !mGiven[end])
                ++end;
            const std::size_t length = end - p;
            // The length must fit the record's single length byte, and 3 is the least that holds
            // tag, length, one byte of content and the checksum in place of the last.
            if (length < 3 || length > 255)
                Fail(mRoot.get(kRawTable), kRawSlotText);
            slots.push_back({p, length, tag, false});
            // Held as a sound record of an unused kind until its record is placed, so no
            // record added meanwhile takes the place.
            mImage[p] = kTagOld;
            mImage[p + 1] = static_cast<std::uint8_t>(length);
            // The sum is taken after the tag and length are written, so the placeholder has a
            // valid checksum. Bytes 2 and 3 are left alone, because placeKinds reads an event's or
            // location's number from them.
            std::uint8_t sum = 0;
            for (std::size_t i = p; i + 1 < end; ++i)
                sum = static_cast<std::uint8_t>(sum + mImage[i]);
            mImage[end - 1] = static_cast<std::uint8_t>(-sum);
            // From here on the whole slot counts as given, although its content is still only a
            // placeholder.
            for (std::size_t i = p; i < end; ++i)
                mGiven[i] = true;
        }
    }

    // Placing: a whole document's [raw] keeps every list record's tag where it stood, so a
    // record that comes back at its own length takes its old place; the others are added.
    std::vector<std::pair<std::uint8_t, Entry>> toAdd;
    // Puts the parsed records of the given kinds into the store. A whole document fills its slots;
    // one with a base replaces matching records. In both cases the remaining records wait in toAdd
    // until this is finished, so that additions do not come before the fixed places are settled.
    const auto placeKinds = [&](const std::vector<std::uint8_t>& tags) {
        if (whole) {
            std::map<std::uint8_t, std::size_t> next;
            std::map<std::uint8_t, std::vector<bool>> placed;
            // Using [] also creates an empty list for a kind the document lacks, so that kind's
            // slots find no entry and are freed below.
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
                    // The number is stored low byte first and serves as the index into the
                    // entries, which works because a whole document numbers them in array order.
                    // If two slots carry the same number, only the first can be filled.
                    const std::size_t n = mImage[p + 2] | (mImage[p + 3] << 8);
                    if (n < entries.size() && !placed[tag][n])
                        index = n;
                } else if (next[tag] < entries.size()) {
                    // Records without a number are paired by position, and the position moves on
                    // even if the lengths differ. With slots of 30, 40 and 30 bytes and records of
                    // 30, 42 and 30, the first and third go back to their places; the second slot
                    // is freed and its record is added later.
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
                        // When merging, a filter is identified by its name without trailing
                        // blanks. A stored filter of that name is replaced where it is, and
                        // filters the document does not name stay.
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
                        // The new record may be longer than the old one, so replacing can fail for
                        // lack of room just as adding can.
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
        // The vector is shared by both calls of placeKinds; without this the second call would add
        // the new events and locations again.
        toAdd.clear();
    };

    // A base loses the records of the kinds the document replaces.
    const auto dropBase = [&](std::uint8_t tag) {
        if (whole || byTag.count(tag) == 0)
            return;
        if (tag == kTagFilter && mOptions.mergeFilters)
            return;
        // Each search starts again from 0, so no offset found before a deletion is used after it.
        for (std::uint16_t at = store.FindRecord(0, tag); at != kNoRecord; at = store.FindRecord(0, tag))
            store.DeleteRecord(at);
    };
    placeKinds({kTagEvent, kTagFips});

    // The counters of new events and locations follow the lists.
    {
        const HighRecord high = ReadHighCounters(mImage);
        // The counter is the size of the vector, so gaps in the numbering count too: events 0 and
        // 2 give 3.
        const auto eventCount = static_cast<std::uint16_t>(mNewEventCodes.size());
        const auto locationCount = static_cast<std::uint16_t>(locationCodes.size());
        const std::uint16_t at = store.FindRecord(0, kTagHigh);
        // The record is written only when a counter differs, so an image whose counters already
        // agree keeps its bytes. If there is no such record yet, one is added.
        if (high.eventCounter != eventCount || high.locationCounter != locationCount) {
            HighBytes bytes = EncodeHigh({eventCount, locationCount});
            if (at != kNoRecord ? store.RewriteRecord(bytes.data(), at) != 0
                                : store.AddRecord(bytes.data()) != 0)
                Fail(&mRoot, kNoRoomText);
        }
    }

    // Must stay below the first placeKinds call, because the catalog is loaded from mImage, and
    // LocationWord uses it for every six-digit code in the lists that follow.
    LocationCatalog catalog(mOptions.dataDirectory);
    catalog.LoadCatalogs(mConfigVersion, mImage);

    // Filters.
    if (const toml::array* filters = ArrayOfTables(mRoot, "filter")) {
        std::vector<Entry> entries;
        std::set<std::string> names;
        for (std::size_t i = 0; i < filters->size(); ++i) {
            const toml::table& t = *filters->get(i)->as_table();
            // `rules` reaches only the name check here; the originators, events, locations and
            // ranges are checked either way. TakeEntry decides how parse is called and shares
            // `names` across all filters of the document.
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
                    // The range is checked before the value is narrowed to a byte, so a number
                    // such as 256 cannot turn into 0.
                    if (value < 0 || value > 63)
                        Fail(originators.get(k), Fill(kUnknownOriginatorText, std::to_string(value)));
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
                    // Compares resolved numbers, so the same event given once by code and once by
                    // number is still found to be a duplicate.
                    if (std::count(f.events.begin(), f.events.end(), value) != 0)
                        Fail(eventList.get(k), Fill(kAlreadyInEventsText, EventName(static_cast<unsigned>(value), mImage)));
                    f.events.push_back(static_cast<std::uint8_t>(value));
                }
                f.locations = Locations(t.get("locations"), "locations", kMaxRecordLocations,
                                        kTooManyFilterLocationsText, catalog);
                // An action name stands for its index in kActionNames; a plain number is accepted
                // from 0 to 7.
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
        // The keys taken so far, across all headers. A header parsed without `rules` neither
        // checks this set nor adds to it.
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
                // Once this passes, the key has at most one character, so h.key.front() below is
                // the whole key.
                if (!CheckMaxChars(h.key, 1, message))
                    Fail(keyNode, message);
                if (rules && !std::all_of(h.key.begin(), h.key.end(), IsHeaderKeyCharacter))
                    Fail(keyNode, kBadKeyText);
                // An empty key or a single space means no key, and any number of headers may have
                // that. Other keys must be unique among the headers parsed with `rules`.
                if (rules && !h.key.empty() && h.key != " " && keys.count(h.key.front()) != 0)
                    Fail(keyNode, kKeyTakenText);
                if (rules && !h.key.empty() && h.key != " ")
                    keys.insert(h.key.front());
                h.originator = OriginatorNumber(&Required(t, "originator"));
                if (h.originator < 0 || h.originator > 255)
                    Fail(t.get("originator"), EnterIntegerBetweenText(0, 255));
                h.event = EventNumber(&Required(t, "event"));
                h.locations = Locations(t.get("locations"), "locations", kMaxRecordLocations,
                                        kTooManyHeaderLocationsText, catalog);
                // Reported at the header's table and not at "locations", because that key may be
                // missing altogether. A filter, in contrast, may have no locations.
                if (h.locations.empty())
                    Fail(&t, kHeaderNoLocationText);
                // A source name is translated through kAudioSources to its code, which need not be
                // its position in the table; a number is used directly if it fits a byte.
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
        // An empty list makes no record, but the kind still goes into byTag. With a base this
        // removes the stored local area, whereas leaving out the table keeps it.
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
        // The flags may be left out, and each one then counts as 0. If they are given, there must
        // be exactly one for each slot.
        const toml::array* flags = times->get("flags") ? &Array(times->get("flags"), "flags") : nullptr;
        if (flags && flags->size() != kRandomTimesSlots)
            Fail(flags, Format("flags must hold %u numbers", kRandomTimesSlots));
        RandomTimesRecord record{};
        record[0] = kTagRandomTimes;
        record[1] = static_cast<std::uint8_t>(kRandomTimesSize);
        for (unsigned k = 0; k < kRandomTimesSlots; ++k) {
            // 10079 is the last minute of a week, 7 * 24 * 60 - 1.
            const auto minute = IntegerIn(minutes.get(k), "a minute", 0, 10079);
            const auto flag = flags ? IntegerIn(flags->get(k), "a flag", 0, 3) : 0;
            // The minute needs 14 bits at most (10079 is below 16384), so the flag fits in the top
            // two bits without overlap. Minute 600 with flag 2 gives 600 + 32768 = 33368.
            SetSlotWord(record, k, static_cast<std::uint16_t>(minute | (flag << 14)));
        }
        byTag[kTagRandomTimes] = {{times, Record(record)}};
    }
    // All four kinds are dropped before any is placed, so the new records can use the room of the
    // old ones, whatever their kind.
    for (const std::uint8_t tag : {kTagFilter, kTagHeader, kTagLocal, kTagRandomTimes})
        dropBase(tag);
    placeKinds({kTagFilter, kTagHeader, kTagLocal, kTagRandomTimes});

    // Checks the store after all placing is done. An empty text means no fault was found;
    // otherwise the text itself becomes the failure message.
    const std::string fault = store.ValidateStore();
    if (!fault.empty())
        Fail(mRoot.get(kRawTable), TrimRight(fault));
}

} // namespace quentaro::textform
