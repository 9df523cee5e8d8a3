/*
 * Compiles a text description into a settings file. The description is parsed into sections, the
 * merged [config] section fills the configuration block of a new image, and the remaining sections
 * become list records in the order they are written. That order matters, because a record can name
 * only those new events and locations that stand before it. Location codes are resolved through
 * the files that the location build wrote, so those must exist first. Each key is looked up
 * through Fields, which lets a missing, repeated or unknown one stop the build.
 */
#include "SettingsFiles.h"

#include "LocationFiles.h"
#include "SourceText.h"
#include "model/ConfigBlock.h"
#include "model/ImageBuilder.h"
#include "model/ListRecords.h"
#include "model/ListValues.h"
#include "model/RecordStore.h"
#include "model/SettingsImage.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <string_view>
#include <vector>

namespace quentaro::databuild {
namespace {

// One "key = value" line of a description.
struct Setting {
    // Kept with the value so that an error found much later can still point at the line it came
    // from.
    SourceLine line;
    std::string key;
    std::string value; // without surrounding quotes
};

// The settings stay in source order, repeats included; Fields finds the repeats.
struct Section {
    SourceLine line; // the [name] line
    std::string name;
    std::vector<Setting> settings;
};

struct Description {
    std::vector<Section> sections;
};

// Takes off spaces only, not tabs. Text made up of spaces alone gives an empty string.
std::string Trimmed(std::string_view text) {
    std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        return "";
    }
    std::size_t last = text.find_last_not_of(' ');
    return std::string(text.substr(first, last - first + 1));
}

// Checks only the form of the lines. Section names and keys are taken as they stand, and whether
// they are known is found out when the sections are used.
bool ParseDescription(const std::string& path, Description& description) {
    std::vector<SourceLine> lines;
    if (!ReadSourceLines(path, lines)) {
        return false;
    }
    for (const SourceLine& line : lines) {
        if (line.text.front() == '[') {
            if (line.text.back() != ']') {
                return SourceError(line, "a section line reads [name]");
            }
            description.sections.push_back({line, line.text.substr(1, line.text.size() - 2), {}});
            continue;
        }
        // The first "=" separates key and value, so a value may contain further ones.
        std::size_t equals = line.text.find('=');
        if (equals == std::string::npos || description.sections.empty()) {
            return SourceError(line, "expected key = value inside a section");
        }
        std::string value = Trimmed(std::string_view(line.text).substr(equals + 1));
        // Quotes come off after the trimming, so spaces inside them survive, and "" gives an empty
        // value. The size test keeps a single quote character from counting as both the opening
        // and the closing one.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
            value = value.substr(1, value.size() - 2);
        }
        description.sections.back().settings.push_back(
            {line, Trimmed(std::string_view(line.text).substr(0, equals)), value});
    }
    return true;
}

// The settings of one section by key; every key must be used exactly once.
class Fields {
public:
    // Keeps a reference to the section and pointers to its settings, so the section must outlive
    // this object and its settings must not change meanwhile.
    explicit Fields(const Section& section) : mSection(section) {
        for (const Setting& setting : section.settings) {
            mByKey.emplace(setting.key, &setting);
        }
    }

    // Works because mByKey is a multimap, which keeps repeated keys side by side instead of
    // dropping the later one.
    bool CheckUnique() const {
        for (const Setting& setting : mSection.settings) {
            if (mByKey.count(setting.key) != 1) {
                return SourceError(setting.line, "\"" + setting.key + "\" given twice");
            }
        }
        return true;
    }

    // For optional keys: a missing one gives nullptr without a message. A key that is found counts
    // as used from then on, whatever the caller does with its value.
    const Setting* Find(const std::string& key) {
        auto found = mByKey.find(key);
        if (found == mByKey.end()) {
            return nullptr;
        }
        mUsed.insert(key);
        return found->second;
    }

    // For required keys: reports a missing one at the section's line, so callers only have to test
    // for nullptr and must not report it again.
    const Setting* Need(const std::string& key) {
        const Setting* setting = Find(key);
        if (setting == nullptr) {
            SourceError(mSection.line, "[" + mSection.name + "] lacks \"" + key + "\"");
        }
        return setting;
    }

    // Has to run after all lookups, since a key nobody asked for yet looks the same as an unknown
    // one.
    bool CheckAllUsed() const {
        for (const Setting& setting : mSection.settings) {
            if (!mUsed.contains(setting.key)) {
                return SourceError(setting.line, "unknown key \"" + setting.key + "\" in [" +
                                                     mSection.name + "]");
            }
        }
        return true;
    }

private:
    const Section& mSection;
    std::multimap<std::string, const Setting*> mByKey;
    std::set<std::string> mUsed;
};

// Handles the sign itself and leaves the digits to ParseNumber. With low -32768, "-5" is read as
// the magnitude 5 out of 0 to 32768 and negated. With low 0 a negative number fails, because its
// magnitude may only be 0.
bool ParseSigned(const std::string& text, long low, long high, long& value) {
    if (!text.empty() && text[0] == '-') {
        long magnitude = 0;
        if (!ParseNumber(text.substr(1), 0, -low, magnitude)) {
            return false;
        }
        value = -magnitude;
        return value >= low;
    }
    return ParseNumber(text, std::max(low, 0L), high, value);
}

// Empty text gives no items, but a gap between commas is kept as an empty item: "1,,3" gives "1",
// "" and "3". The callers check each item, so a gap is theirs to judge.
std::vector<std::string> ListItems(const std::string& text) {
    std::vector<std::string> items;
    if (Trimmed(text).empty()) {
        return items;
    }
    std::size_t start = 0;
    while (true) {
        std::size_t comma = text.find(',', start);
        items.push_back(Trimmed(std::string_view(text).substr(
            start, comma == std::string::npos ? std::string::npos : comma - start)));
        if (comma == std::string::npos) {
            return items;
        }
        start = comma + 1;
    }
}

// Limits are inclusive. On failure a message has been given and out keeps its earlier value.
bool NumberSetting(Fields& fields, const std::string& key, long low, long high, int& out) {
    const Setting* setting = fields.Need(key);
    long value = 0;
    if (setting == nullptr) {
        return false;
    }
    if (!ParseNumber(setting->value, low, high, value)) {
        return SourceError(setting->line, key + " must be a number from " + std::to_string(low) +
                                              " to " + std::to_string(high));
    }
    out = static_cast<int>(value);
    return true;
}

// Accepts 0 or 1 only; words such as yes or true are refused by NumberSetting.
bool FlagSetting(Fields& fields, const std::string& key, bool& out) {
    int value = 0;
    if (!NumberSetting(fields, key, 0, 1, value)) {
        return false;
    }
    out = value != 0;
    return true;
}

// Names of filters and headers: what the pages accept.
bool ValidRecordName(const std::string& name) {
    return !name.empty() && name.size() <= kMaxRecordName && name.front() != ' ' &&
           std::all_of(name.begin(), name.end(), [](char c) {
               // Lower-case letters are refused rather than converted. Spaces are allowed anywhere
               // but at the start, which the test above rules out.
               return c == ' ' || c == '-' || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
           });
}

// ---- The configuration block ----

bool WriteConfigSetting(SettingsImage& image, const ConfigField& field, const Setting& setting) {
    const std::string& value = setting.value;
    // Text, digits and byte lists are written and finished inside the switch. All other kinds
    // leave it and are written as one number below.
    switch (field.kind) {
    case FieldKind::Text:
        if (value.size() > kCallSignMax || !IsPrintableAscii(value)) {
            return SourceError(setting.line, "a call sign holds at most 8 characters");
        }
        WriteConfigText(image, field, value);
        return true;
    case FieldKind::Digits:
        if (value.size() > kPasswordMax || value.find_first_not_of("1234") != std::string::npos) {
            return SourceError(setting.line, "a password is up to 8 of the digits 1 to 4");
        }
        WriteConfigText(image, field, value);
        return true;
    case FieldKind::Bytes: {
        std::vector<std::string> items = ListItems(value);
        // The list must fill the field exactly; a shorter one is not padded.
        if (items.size() != field.width) {
            return SourceError(setting.line,
                               field.key + " takes " + std::to_string(field.width) + " bytes");
        }
        // The bytes go straight into the image as they are read. After a bad item the field is
        // partly filled, but the caller ends the build and drops the image.
        auto bytes = ConfigBytes(image, field);
        for (std::size_t i = 0; i < items.size(); ++i) {
            long byte = 0;
            if (!ParseNumber(items[i], 0, 255, byte)) {
                return SourceError(setting.line, "bytes are numbers from 0 to 255");
            }
            bytes[i] = static_cast<std::uint8_t>(byte);
        }
        return true;
    }
    default:
        break;
    }
    long number = 0;
    // A single character between single quotes stands for its code: 'A' gives 65. The cast to
    // unsigned char keeps a byte above 127 from turning negative.
    if (value.size() == 3 && value.front() == '\'' && value.back() == '\'') {
        number = static_cast<unsigned char>(value[1]);
    } else {
        // Only a signed word may be negative. Other signed kinds run from 0 to 32767, and the
        // unsigned ones up to 255, 1 or 65535 by kind.
        long low = field.kind == FieldKind::SignedWord ? -32768 : 0;
        long high = field.kind == FieldKind::Byte   ? 255
                    : field.kind == FieldKind::Flag ? 1
                    : field.IsSigned()              ? 32767
                                                    : 65535;
        if (!ParseSigned(value, low, high, number)) {
            return SourceError(setting.line, field.key + " must be a number from " +
                                                 std::to_string(low) + " to " +
                                                 std::to_string(high));
        }
    }
    WriteConfigField(image, field, static_cast<std::int32_t>(number));
    return true;
}

// Goes by the list of known fields, not by the section, so every field has to be given and none
// keeps the value of the minimal image unnoticed. What the section has beyond them is caught by
// CheckAllUsed.
bool WriteConfigBlock(SettingsImage& image, const Section& section) {
    Fields fields(section);
    if (!fields.CheckUnique()) {
        return false;
    }
    for (const ConfigField& field : ConfigFields()) {
        const Setting* setting = fields.Need(field.key);
        if (setting == nullptr || !WriteConfigSetting(image, field, *setting)) {
            return false;
        }
    }
    if (!fields.CheckAllUsed()) {
        return false;
    }
    // A password and its length byte describe the same thing.
    for (const char* key : {"user password", "admin password"}) {
        const ConfigField* digits = FindConfigField(key);
        const ConfigField* length = FindConfigField(std::string(key) + " length");
        // Compares what is now in the image, so both fields must have been written before. The
        // password 1234 with a length of 3 is refused.
        if (digits != nullptr && length != nullptr &&
            ReadConfigText(image, *digits).size() !=
                static_cast<std::size_t>(ReadConfigField(image, *length))) {
            return SourceError(section.line, std::string(key) + " length differs from the "
                                                                "password's digits");
        }
    }
    return true;
}

// ---- Location codes ----

// The location words of the generation's location files, by five-digit code, and the
// user-defined locations of the description as they are added.
class LocationWords {
public:
    // An entry's index is its position in the file, counted from 0, so the order in which
    // BuildLocationFiles wrote the entries fixes the words. Reordering or adding entries there
    // changes the words of every settings file built afterwards.
    bool Load(const std::string& dataDir, bool withMarine) {
        std::vector<long> codes;
        if (!ReadCodes(dataDir + "/FIPS.DAT", 0, codes)) {
            return false;
        }
        for (std::size_t i = 0; i < codes.size(); ++i) {
            mCatalog[codes[i]] = static_cast<std::uint16_t>(i);
        }
        if (withMarine) {
            // Repeats the rounding of BuildLocationFiles: 51 locations put the first marine area
            // at index 75. If the two differed, marine codes would get wrong words without any
            // error.
            std::size_t marineBase = (codes.size() + 24) / 25 * 25;
            std::vector<long> marine;
            std::vector<std::uint8_t> bytes;
            if (!ReadFile(dataDir + "/marine.bin", bytes) || bytes.size() < 2) {
                return BuildError("can't read " + dataDir + "/marine.bin");
            }
            // The first two bytes hold the dictionary size, low byte first. Skipping them and the
            // dictionary leads to the entries, which have the same layout as those in FIPS.DAT;
            // the packed names are stepped over unread.
            if (!ReadCodes(dataDir + "/marine.bin", 2 + (bytes[0] | (bytes[1] << 8)), marine)) {
                return false;
            }
            for (std::size_t i = 0; i < marine.size(); ++i) {
                mCatalog[marine[i]] = static_cast<std::uint16_t>(marineBase + i);
            }
        }
        return true;
    }

    // The number is the one the image gave the location, so this has to be called after the record
    // was stored.
    void AddNewLocation(long code, int number) {
        mNew[code] = static_cast<std::uint16_t>(kNewLocationBase + number);
    }

    // "All Locations", "Local Area" or a six-digit code PSSCCC.
    std::optional<std::uint16_t> Word(const std::string& text) const {
        if (text == "All Locations") {
            return kAllLocations;
        }
        if (text == "Local Area") {
            return kLocalAreaWord;
        }
        long code = 0;
        // Exactly six digits are needed, so leading zeros can't be left out.
        if (text.size() != 6 || !ParseNumber(text, 0, 999999, code)) {
            return std::nullopt;
        }
        // "148113" splits into subdivision 1 and county code 48113.
        unsigned subdivision = static_cast<unsigned>(code / 100000);
        long county = code % 100000;
        // User-defined locations are searched first. AddLocation refuses a code that is already
        // known, so the two maps don't overlap.
        auto found = mNew.find(county);
        if (found == mNew.end()) {
            found = mCatalog.find(county);
            if (found == mCatalog.end()) {
                return std::nullopt;
            }
        }
        return MakeLocationWord(subdivision, found->second);
    }

private:
    // Returns false without a message; the callers word their own.
    static bool ReadFile(const std::string& path, std::vector<std::uint8_t>& bytes) {
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            return false;
        }
        bytes.assign(std::istreambuf_iterator<char>(in), {});
        return true;
    }

    // Collects the codes from byte start onwards and skips the names. A start beyond the end of
    // the file gives an empty list, not an error.
    static bool ReadCodes(const std::string& path, std::size_t start, std::vector<long>& codes) {
        std::vector<std::uint8_t> bytes;
        if (!ReadFile(path, bytes)) {
            return BuildError("can't read " + path);
        }
        // Stops at a zero length byte, the end entry, or when fewer than four bytes are left. A
        // name of 5 bytes moves p on by 9.
        for (std::size_t p = start; p + 4 <= bytes.size() && bytes[p + 3] != 0;
             p += 4 + bytes[p + 3]) {
            codes.push_back(bytes[p] | (bytes[p + 1] << 8) | (bytes[p + 2] << 16));
        }
        // Indexes from kFirstUserIndex on mean user-defined locations, so a file that long would
        // make the two kinds of word run into each other.
        if (codes.size() >= kFirstUserIndex) {
            return BuildError(path + " holds too many entries");
        }
        return true;
    }

    std::map<long, std::uint16_t> mCatalog;
    std::map<long, std::uint16_t> mNew;
};

// ---- The list records ----

class ListBuilder {
public:
    // Holds both arguments by reference and changes them as sections are added, so they must
    // outlive the builder.
    ListBuilder(SettingsImage& image, LocationWords& locations)
        : mImage(image), mLocations(locations) {}

    // One call handles one section and adds one record or fails. The new events and the local area
    // flag are remembered between calls, so all sections of a description must go through the same
    // builder.
    bool Add(const Section& section) {
        Fields fields(section);
        if (!fields.CheckUnique()) {
            return false;
        }
        bool done = false;
        if (section.name == "filter") {
            done = AddFilter(fields, section);
        } else if (section.name == "header") {
            done = AddHeader(fields, section);
        } else if (section.name == "local area") {
            done = AddLocalArea(fields, section);
        } else if (section.name == "new event") {
            done = AddEvent(fields, section);
        } else if (section.name == "new location") {
            done = AddLocation(fields, section);
        } else {
            return SourceError(section.line, "unknown section [" + section.name + "]");
        }
        // CheckAllUsed runs only after success. After a failure some keys were never looked up and
        // would be reported as unknown on top of the real error.
        return done && fields.CheckAllUsed();
    }

private:
    bool Store(const Section& section, const std::uint8_t* record) {
        if (RecordStore(mImage).AddRecord(record) != 0) {
            return SourceError(section.line, "the record store has no room for this record");
        }
        return true;
    }

    // Serves both the list of a filter and the single originator of a header. It checks the values
    // only; how many there may be is left to the caller.
    bool Originators(Fields& fields, const std::string& key, std::vector<std::uint8_t>& out) {
        const Setting* setting = fields.Need(key);
        if (setting == nullptr) {
            return false;
        }
        for (const std::string& item : ListItems(setting->value)) {
            long value = 0;
            // The range reaches up to the code for all, so the second test has to refuse the
            // values between the built-in originators and that code, 5 to 62.
            if (!ParseNumber(item, 0, kAllOriginators, value) ||
                (value >= kBuiltInOriginators && value != kAllOriginators)) {
                return SourceError(setting->line, "an originator is 0 to 4, or 63 for all");
            }
            out.push_back(static_cast<std::uint8_t>(value));
        }
        return true;
    }

    // An item that reads as a number up to the code for all is judged as a number and never looked
    // up by name. Other text must be the code of an event that AddEvent has already stored.
    std::optional<std::uint8_t> Event(const std::string& item) const {
        long value = 0;
        if (ParseNumber(item, 0, kAllEvents, value)) {
            if (value < kBuiltInEvents || value == kAllEvents) {
                return static_cast<std::uint8_t>(value);
            }
            return std::nullopt;
        }
        auto found = mNewEvents.find(item);
        if (found == mNewEvents.end()) {
            return std::nullopt;
        }
        return found->second;
    }

    // Like Originators it leaves the count to the caller, and an empty value gives an empty list.
    bool Events(Fields& fields, const std::string& key, std::vector<std::uint8_t>& out) {
        const Setting* setting = fields.Need(key);
        if (setting == nullptr) {
            return false;
        }
        for (const std::string& item : ListItems(setting->value)) {
            std::optional<std::uint8_t> event = Event(item);
            if (!event) {
                return SourceError(setting->line, "an event is 0 to 52, 127 for all, or the "
                                                  "code of a new event given before");
            }
            out.push_back(*event);
        }
        return true;
    }

    // Shared by filters, headers and the local area. Only the upper limit is checked here: a
    // filter may have no locations, while the other two refuse an empty list themselves.
    bool Locations(Fields& fields, std::vector<std::uint16_t>& out) {
        const Setting* setting = fields.Need("locations");
        if (setting == nullptr) {
            return false;
        }
        for (const std::string& item : ListItems(setting->value)) {
            std::optional<std::uint16_t> word = mLocations.Word(item);
            if (!word) {
                return SourceError(setting->line, "\"" + item + "\" names no location");
            }
            out.push_back(*word);
        }
        if (out.size() > kMaxRecordLocations) {
            return SourceError(setting->line, "at most 31 locations");
        }
        return true;
    }

    bool Name(Fields& fields, std::string& out) {
        const Setting* setting = fields.Need("name");
        if (setting == nullptr) {
            return false;
        }
        if (!ValidRecordName(setting->value)) {
            return SourceError(setting->line, "a name is 1 to 12 of A-Z, 0-9, space and -, "
                                              "not starting with a space");
        }
        out = setting->value;
        return true;
    }

    bool AddFilter(Fields& fields, const Section& section) {
        FilterRecord filter;
        // Looked up before the chain below but tested inside it, as the value is needed again once
        // the other fields are read. The chain stops at its first failure.
        const Setting* action = fields.Need("action");
        if (!Name(fields, filter.name) || !Originators(fields, "originators", filter.originators) ||
            !Events(fields, "events", filter.events) || !Locations(fields, filter.locations) ||
            action == nullptr || !NumberSetting(fields, "priority", 0, 63, filter.priority) ||
            !NumberSetting(fields, "attention duration", 0, 31, filter.attentionDuration) ||
            !NumberSetting(fields, "hold time", 0, 60, filter.holdTime) ||
            !NumberSetting(fields, "high relay", 0, 5, filter.highRelay) ||
            !FlagSetting(fields, "nv lead in", filter.nvLeadIn) ||
            !FlagSetting(fields, "crawl only", filter.crawlOnly)) {
            return false;
        }
        auto named = std::find_if(std::begin(kActionNames), std::end(kActionNames),
                                  [&](const char* name) { return action->value == name; });
        if (named == std::end(kActionNames)) {
            return SourceError(action->line, "unknown action \"" + action->value + "\"");
        }
        // The action is stored as its position in kActionNames, so reordering that table changes
        // the meaning of the records built from it.
        filter.action = static_cast<int>(named - std::begin(kActionNames));
        if (filter.originators.empty() || filter.originators.size() > kMaxFilterOriginators ||
            filter.events.empty() || filter.events.size() > kMaxFilterEvents) {
            return SourceError(section.line, "a filter has 1 to 5 originators and 1 to 31 "
                                             "events");
        }
        FilterBytes bytes = EncodeFilter(filter);
        return Store(section, bytes.data());
    }

    bool AddHeader(Fields& fields, const Section& section) {
        HeaderRecord header;
        std::vector<std::uint8_t> originator;
        std::vector<std::uint8_t> event;
        const Setting* key = fields.Need("key");
        // Originator and event go through the list readers, which brings the same checks and
        // messages as for a filter; that there is exactly one of each is tested afterwards.
        if (!Name(fields, header.name) || key == nullptr ||
            !Originators(fields, "originator", originator) || !Events(fields, "event", event) ||
            !Locations(fields, header.locations) ||
            !NumberSetting(fields, "audio source", 0, 9, header.audioSource) ||
            !NumberSetting(fields, "attention duration", 0, 31, header.attentionDuration) ||
            !NumberSetting(fields, "high relay", 0, 5, header.highRelay) ||
            !FlagSetting(fields, "nv lead in", header.nvLeadIn) ||
            !FlagSetting(fields, "crawl only", header.crawlOnly)) {
            return false;
        }
        if (originator.size() != 1 || event.size() != 1 || header.locations.empty()) {
            return SourceError(section.line, "a header has one originator, one event and 1 to "
                                             "31 locations");
        }
        // The source number has already passed the range 0 to 9, but not every number in it needs
        // to have a name; one without a name is refused here.
        if (key->value.size() > 1 ||
            AudioSourceName(static_cast<unsigned>(header.audioSource)) == nullptr) {
            return SourceError(section.line, "a header's key is one character or \"\", its "
                                             "audio source one of the audio source codes");
        }
        header.key = key->value;
        header.originator = originator[0];
        header.event = event[0];
        HeaderBytes bytes = EncodeHeader(header);
        return Store(section, bytes.data());
    }

    bool AddLocalArea(Fields& fields, const Section& section) {
        LocalAreaRecord area;
        if (!Locations(fields, area.locations)) {
            return false;
        }
        // mLocalArea is set by the first such section, so a second one is refused even if its
        // locations are valid.
        if (area.locations.empty() || mLocalArea) {
            return SourceError(section.line, "one local area with 1 to 31 locations");
        }
        mLocalArea = true;
        LocalAreaBytes bytes = EncodeLocalArea(area);
        return Store(section, bytes.data());
    }

    bool AddEvent(Fields& fields, const Section& section) {
        NewEventRecord event;
        const Setting* code = fields.Need("code");
        const Setting* english = fields.Need("english");
        const Setting* spanish = fields.Need("spanish");
        if (code == nullptr || english == nullptr || spanish == nullptr ||
            !NumberSetting(fields, "severity", 0, 2, event.severity)) {
            return false;
        }
        // Only codes from this description are compared, as mNewEvents starts empty. The English
        // text is required, while the Spanish one may be empty if both fit together.
        if (code->value.size() != kNewEventCodeLength || mNewEvents.contains(code->value) ||
            english->value.empty() || english->value.size() > kMaxNewEventText ||
            !NewEventTextsFit(english->value, spanish->value)) {
            return SourceError(section.line, "a new event has a new three-character code and "
                                             "texts of at most 78 characters together");
        }
        event.code = code->value;
        event.english = english->value;
        event.spanish = spanish->value;
        if (AddNewEvent(mImage, event) != ListAddResult::Stored) {
            return SourceError(section.line, "the new event could not be stored");
        }
        // The number is read after AddNewEvent has stored the record. Added to kFirstNewEvent it
        // is the byte that Event returns when a later filter or header names this code.
        mNewEvents[event.code] = static_cast<std::uint8_t>(kFirstNewEvent + event.number);
        return true;
    }

    bool AddLocation(Fields& fields, const Section& section) {
        NewLocationRecord location;
        const Setting* code = fields.Need("code");
        const Setting* name = fields.Need("name");
        long value = 0;
        if (code == nullptr || name == nullptr) {
            return false;
        }
        if (code->value.size() != 5 ||
            !ParseNumber(code->value, kMinNewLocationCode, kMaxNewLocationCode, value) ||
            name->value.empty() || name->value.size() > kMaxNewLocationName ||
            !IsPrintableAscii(name->value) || mLocations.Word("0" + code->value)) {
            return SourceError(section.line, "a new location has a five-digit code no other "
                                             "location has and a name of 1 to 40 characters");
        }
        location.code = static_cast<std::uint32_t>(value);
        location.name = name->value;
        if (AddNewLocation(mImage, location) != ListAddResult::Stored) {
            return SourceError(section.line, "the new location could not be stored");
        }
        // From here on later sections can use this code, with a subdivision digit in front, in
        // their locations.
        mLocations.AddNewLocation(value, location.number);
        return true;
    }

    SettingsImage& mImage;
    LocationWords& mLocations;
    std::map<std::string, std::uint8_t> mNewEvents;
    bool mLocalArea = false;
};

// Returns the first section of that name, or nullptr. The pointer is valid only as long as the
// description lives and its sections don't change.
const Section* FindSection(const Description& description, const std::string& name) {
    for (const Section& section : description.sections) {
        if (section.name == name) {
            return &section;
        }
    }
    return nullptr;
}

} // namespace

// The steps build on each other: [file] gives the versions, these choose the location files, and
// the configuration block goes into the image before any record. The output is written only when
// everything has been accepted, so an error in the description leaves an existing file untouched.
bool BuildSettingsFile(const std::string& descriptionPath, const std::string& dataDir,
                       const std::string& outputPath) {
    Description description;
    if (!ParseDescription(descriptionPath, description)) {
        return false;
    }
    const Section* file = FindSection(description, "file");
    if (file == nullptr) {
        return BuildError(descriptionPath + " has no [file] section");
    }
    Fields fileFields(*file);
    int configVersion = 0;
    int settingsVersion = 0;
    // Optional, so it is looked up with Find. This has to come before CheckAllUsed below, which
    // would otherwise report the key as unknown.
    const Setting* configFrom = fileFields.Find("config from");
    if (!fileFields.CheckUnique() ||
        !NumberSetting(fileFields, "config version", 3, 5, configVersion) ||
        !NumberSetting(fileFields, "settings version", 1, 65535, settingsVersion) ||
        !fileFields.CheckAllUsed()) {
        return false;
    }
    // The range check above lets 4 through, since it can only express 3 to 5.
    if (configVersion == 4) {
        return SourceError(file->line, "config version is 3 or 5");
    }

    // The configuration block: its own [config] section, laid over the one of the
    // description named by "config from".
    Section config{file->line, "config", {}};
    if (configFrom != nullptr) {
        Description base;
        // The name is taken relative to the folder of this description, not to the working
        // directory.
        std::filesystem::path basePath =
            std::filesystem::path(descriptionPath).parent_path() / configFrom->value;
        if (!ParseDescription(basePath.string(), base)) {
            return false;
        }
        // The settings are copied because base ends with this block. Only the first [config]
        // section of that file is used, and a "config from" of its own is not followed.
        if (const Section* baseConfig = FindSection(base, "config")) {
            config.settings = baseConfig->settings;
        }
    }
    // Repeats have to be caught before the merge. There the second value would replace the first,
    // and CheckUnique in WriteConfigBlock would see just one.
    std::set<std::string> ownKeys;
    for (const Section& section : description.sections) {
        if (section.name != "config") {
            continue;
        }
        for (const Setting& setting : section.settings) {
            if (!ownKeys.insert(setting.key).second) {
                return SourceError(setting.line, "\"" + setting.key + "\" given twice");
            }
            // An own value takes the place of the inherited one; a key the base lacks is added at
            // the end. With "a" and "b" inherited and "b" and "c" given, the result is a, the new
            // b, and c.
            auto inherited = std::find_if(config.settings.begin(), config.settings.end(),
                                          [&](const Setting& s) { return s.key == setting.key; });
            if (inherited != config.settings.end()) {
                *inherited = setting;
            } else {
                config.settings.push_back(setting);
            }
        }
    }

    SettingsImage image = MakeMinimalImage(static_cast<std::uint16_t>(settingsVersion));
    if (!WriteConfigBlock(image, config)) {
        return false;
    }

    // Decides both the folder and whether marine areas are known. For the older generation a
    // marine code names no location and is refused.
    bool newGeneration = configVersion >= kConfigVersionNew;
    LocationWords locations;
    if (!locations.Load(newGeneration ? dataDir + "/6" : dataDir, newGeneration)) {
        return false;
    }
    // The counters of user-defined events and locations, both 0 until some are added.
    HighBytes high = EncodeHigh(HighRecord{});
    if (RecordStore(image).AddRecord(high.data()) != 0) {
        return BuildError("can't add the HIGH record");
    }
    ListBuilder lists(image, locations);
    // Follows the description from top to bottom, so [new event] and [new location] must stand
    // above the records that use them.
    for (const Section& section : description.sections) {
        if (section.name != "file" && section.name != "config" && !lists.Add(section)) {
            return false;
        }
    }

    SettingsDocument document;
    document.CurrentImage() = image;
    document.mConfigVersion = static_cast<std::uint8_t>(configVersion);
    std::error_code error;
    std::filesystem::path target(outputPath);
    if (target.has_parent_path()) {
        // With the error argument a failure does not throw. It is not examined here, as the write
        // that follows decides the result.
        std::filesystem::create_directories(target.parent_path(), error);
    }
    if (document.WriteSettingsFile(outputPath, document.CurrentImage()) != 0) {
        return false;
    }
    // What the editor will do with it: load it and check its store.
    SettingsDocument check;
    if (check.LoadSettingsFile(outputPath) != 0) {
        return BuildError(outputPath + " does not load");
    }
    // An empty string means that no fault was found. The file has been written by now, so false
    // can also be returned with the output already on disk.
    std::string fault = RecordStore(check.CurrentImage()).ValidateStore();
    if (!fault.empty()) {
        return BuildError(outputPath + ": " + fault);
    }
    return true;
}

} // namespace quentaro::databuild
