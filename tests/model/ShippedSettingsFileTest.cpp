// The shipped default settings file and the sample of a unit before 6.1: they open the way
// the editor opens a file, hold the three required filters, and every setting lies where
// its page accepts it, so looking at a page and leaving it changes nothing.
#include "model/ConfigBlock.h"
#include "model/ListRecords.h"
#include "model/ListValues.h"
#include "model/RecordStore.h"
#include "model/SettingsImage.h"
#include "support/ScriptedPrompt.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

namespace quentaro {
namespace {

using test::ScriptedPrompt;

// QUENTARO_SOURCE_DIR must be defined by the build as a string literal, since it is joined to the
// slash by literal concatenation. Paths in this file are appended to it, so they carry no leading
// slash and the tests run from whatever working directory.
const std::string kSource = QUENTARO_SOURCE_DIR "/";

// One file under test with the values it must show once open. The path is relative to kSource. The
// two versions are written here by hand, so a file saved with another generation or settings
// version fails instead of being taken as it is.
struct ShippedFile {
    const char* path;
    std::uint8_t configVersion;
    std::uint16_t settingsVersion;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as
// ShippedFile. Without it a failing parameter would be printed as the raw bytes of the struct.
void PrintTo(const ShippedFile& file, std::ostream* out) {
    *out << file.path;
}

// The generation, 5 here, also picks the test name in the instantiation below, so changing it
// renames the test.
const ShippedFile kDefault{"data/6/61dflt.qsf", 5, 2};
const ShippedFile kSample{"tests/fixtures/5.12x-sample.qsf", 3, 1};

// Opens a file as the editor does: load, then validate the store. No message may appear.
bool Open(const ShippedFile& file, SettingsDocument& document) {
    // The prompt is handed to no one, yet its messages are read below, so it has to exist before
    // the load starts and live until the last check.
    ScriptedPrompt prompt;
    // Any result but 0 is a failed load. Returning here keeps the validation below from running on
    // a document that holds no loaded file.
    if (document.LoadSettingsFile(kSource + file.path) != 0) {
        ADD_FAILURE() << file.path << " does not load";
        return false;
    }
    // An empty string means the store is sound; otherwise the text names the fault and appears in
    // the failure output.
    std::string fault = RecordStore(document.CurrentImage()).ValidateStore();
    EXPECT_EQ(fault, "") << file.path;
    // The streamed part is evaluated only when the expectation fails, that is when there is at
    // least one message, so front() is not reached on an empty list.
    EXPECT_TRUE(prompt.messages.empty()) << file.path << ": " << prompt.Texts().front();
    // The expectations above record a failure but do not stop the test. The result lets callers
    // stop with ASSERT_TRUE before they look into a faulty document.
    return fault.empty() && prompt.messages.empty();
}

// Collects the filters in store order by hopping from one filter record to the next until
// FindRecord reports kNoRecord. A record that does not decode fails the test but is still added,
// so the size of the result stays the number of filter records.
std::vector<FilterRecord> Filters(SettingsImage& image) {
    std::vector<FilterRecord> filters;
    RecordStore store(image);
    // Each search is given the position of the last hit and has to continue behind it; a search
    // that found the same record again would never end.
    for (std::uint16_t at = store.FindRecord(0, kTagFilter); at != kNoRecord;
         at = store.FindRecord(at, kTagFilter)) {
        FilterBytes bytes{};
        // The buffer is as large as a filter can be, so the length actually read goes to the
        // decoder, which must not take the zeros behind it for data.
        std::size_t length = store.ReadRecord(bytes.data(), at, bytes.size());
        FilterRecord filter;
        EXPECT_TRUE(DecodeFilter(RecordSpan(bytes.data(), length), filter));
        filters.push_back(filter);
    }
    return filters;
}

// Index of the entry with this code in a location file, counting from 0.
std::uint16_t CatalogIndex(const std::string& path, long code) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes(std::istreambuf_iterator<char>(in), {});
    std::uint16_t index = 0;
    // Each entry is a three-byte code, a length byte and that many bytes of text, so a step is 4
    // plus the length. The size test comes first, which keeps the read of the length byte inside
    // the buffer. A length of 0 ends the list. A file that cannot be opened gives no bytes and
    // ends in the failure below.
    for (std::size_t p = 0; p + 4 <= bytes.size() && bytes[p + 3] != 0; p += 4 + bytes[p + 3]) {
        // The code is stored low byte first: 48201 is 0xBC49, so its entry starts with 0x49, 0xBC,
        // 0x00.
        if ((bytes[p] | (bytes[p + 1] << 8) | (bytes[p + 2] << 16)) == code) {
            return index;
        }
        ++index;
    }
    ADD_FAILURE() << code << " not in " << path;
    // The failure is already recorded; this value only lets the caller go on to its own
    // comparisons.
    return 0xFFF;
}

// Needs no state of its own, as each test opens the file into a fresh document. The parameterized
// tests are registered as Files/ShippedSettings, which keeps them apart from the plain tests at
// the end that use the bare name.
class ShippedSettings : public ::testing::TestWithParam<ShippedFile> {};

TEST_P(ShippedSettings, OpensWithItsGenerationAndSettingsVersion) {
    const ShippedFile file = GetParam();
    SettingsDocument document;
    ASSERT_TRUE(Open(file, document));
    EXPECT_EQ(document.mConfigVersion, file.configVersion);
    EXPECT_EQ(document.ReadSettingsVersion(), file.settingsVersion);
    // The init record must be the very first thing in the store; the record searches in these
    // tests start from this same offset 0.
    EXPECT_EQ(RecordStore(document.CurrentImage()).ByteAt(0), kTagInit);
    EXPECT_NE(RecordStore(document.CurrentImage()).FindRecord(0, kTagHigh), kNoRecord);
}

// Filters are looked up by name, so their position does not matter and a file may hold others
// besides, as the sample does with LOCAL WX.
TEST_P(ShippedSettings, HoldsTheThreeRequiredFilters) {
    SettingsDocument document;
    ASSERT_TRUE(Open(GetParam(), document));
    std::vector<FilterRecord> filters = Filters(document.CurrentImage());

    // Each row gives one event and one location, which are compared as lists of one element: a
    // required filter with a second event or location fails. The order of the originators counts
    // too, so {3, 4} would not match {4, 3}.
    const struct {
        const char* name;
        std::vector<std::uint8_t> originators;
        std::uint8_t event;
        std::uint16_t location;
        int action;
        int priority;
        int attention;
        int hold;
    } required[] = {
        // EAN: "Emergency Action Network" and "Primary Entry Point", as the page sorts them.
        {"REQUIRED EAN", {4, 3}, 0, kAllLocations, 0, 63, 8, 0},
        {"REQUIRED RMT", {kAllOriginators}, 4, kLocalAreaWord, 1, 59, 8, 15},
        {"REQUIRED RWT", {kAllOriginators}, 5, kAllLocations, 4, 0, 0, 0},
    };
    for (const auto& want : required) {
        auto found = std::find_if(filters.begin(), filters.end(),
                                  [&](const FilterRecord& f) { return f.name == want.name; });
        // This has to stop the test, because the lines below dereference the iterator.
        ASSERT_NE(found, filters.end()) << want.name;
        EXPECT_EQ(found->originators, want.originators) << want.name;
        EXPECT_EQ(found->events, std::vector<std::uint8_t>{want.event}) << want.name;
        EXPECT_EQ(found->locations, std::vector<std::uint16_t>{want.location}) << want.name;
        EXPECT_EQ(found->action, want.action) << want.name;
        EXPECT_EQ(found->priority, want.priority) << want.name;
        EXPECT_EQ(found->attentionDuration, want.attention) << want.name;
        EXPECT_EQ(found->holdTime, want.hold) << want.name;
        EXPECT_EQ(found->highRelay, 0) << want.name;
        EXPECT_FALSE(found->nvLeadIn || found->crawlOnly) << want.name;
    }
}

// Every setting within what its page offers: a value outside would be refused or changed
// the first time the page is left.
TEST_P(ShippedSettings, EverySettingIsOneItsPageAccepts) {
    SettingsDocument document;
    ASSERT_TRUE(Open(GetParam(), document));
    const SettingsImage& image = document.CurrentImage();
    // A key missing from the field table is reported here and then reads as -99999, which lies
    // below every low limit in the table below. The test goes on without dereferencing null and
    // still names the other bad settings.
    auto value = [&](const std::string& key) {
        const ConfigField* field = FindConfigField(key);
        EXPECT_NE(field, nullptr) << key;
        return field != nullptr ? ReadConfigField(image, *field) : -99999;
    };
    // For an unknown key the result "?" fails the later checks as well: it is not 8 characters
    // long and not a password digit.
    auto text = [&](const std::string& key) {
        const ConfigField* field = FindConfigField(key);
        EXPECT_NE(field, nullptr) << key;
        return field != nullptr ? ReadConfigText(image, *field) : std::string("?");
    };
    auto inList = [](auto& list, std::int32_t code) {
        return std::any_of(std::begin(list), std::end(list),
                           [&](const NamedCode& entry) { return entry.code == code; });
    };

    // Both limits belong to the range: a menu timeout of 10 passes and 9 fails. The UTC offset is
    // the one setting here that may be negative, so its field must be read as signed.
    const struct {
        const char* key;
        std::int32_t low;
        std::int32_t high;
    } ranges[] = {
        {"config.menu timeout", 10, 255},
        {"config.attn decode", 1, 255},
        {"config.NWS hunt time", 3, 100},
        {"config.processor lead", 0, 15},
        {"config.autostart hour", 0, 23},
        {"config.autostart minute", 0, 59},
        {"config.autostop hour", 0, 23},
        {"config.autostop minute", 0, 59},
        {"date.utc_offset", -12, 12},
        {"config.originator", 0, 2},
        {"config.default rec", 0, 7},
        {"Override Use", 0, 4},
        {"Override Polarity", 0, 1},
        {"config.mode", 0, 2},
        {"mhz sub-alert.enable", 0, 3},
        {"mhz sub-alert.rwt mode", 0, 1},
        {"config.NV Audio Len", 0, 2},
        {"config.NV lead-in", 0, 2},
        {"mhz sub-alert.attn duration", 0, 60},
        {"mhz sub-alert.repeats", 0, 255},
        {"mhz sub-alert.tune to chan", 1, 255},
        {"mhz sub-alert.tune to rep", 0, 10},
        {"config.crawl reps", 1, 9},
        {"config.codi speed", 1, 9},
        {"config.CODI Mode", 0, 1},
        {"config.language", 0, 2},
        {"internal.ptt delay", 0, 1000},
        {"internal.ready max delay", 0, 255},
        {"internal.softdog timeout", 0, 32767},
        {"internal.day only delay", 0, 255},
        {"timed rwt.enable timed rwt", 0, 2},
        {"timed rwt.rwt hour", 0, 23},
        {"timed rwt.rwt minute", 0, 59},
        {"timed rwt.rwt day of week", 0, 6},
        {"user password length", 0, 8},
        {"admin password length", 0, 8},
    };
    for (const auto& range : ranges) {
        std::int32_t v = value(range.key);
        EXPECT_TRUE(v >= range.low && v <= range.high) << range.key << " = " << v;
    }
    // These are on/off settings, and a stored number other than 0 and 1 fails even though it might
    // pass for "on".
    for (const char* key :
         {"config.printer",           "config.NWS Practice",      "config.print all alerts",
          "config.print_zczc",        "config.strict time",       "config.unknown fips",
          "config.status on console", "config.led sign sound",    "config.led sign time",
          "date.daylight enable",     "config.old scan method",   "config.pro read only",
          "config.pro extra status",  "config.scan select mon 1", "config.scan select mon 6",
          "config.NWS Select Mon 1",  "config.NWS Select Mon 3",  "config.NWS Select Mon 5",
          "mhz sub-alert.user page",  "config.crawl RWT",         "config.VDS relay on",
          "config.allow build EAN"}) {
        std::int32_t v = value(key);
        EXPECT_TRUE(v == 0 || v == 1) << key << " = " << v;
    }

    // These two are checked against lists of codes instead of a range, so an entry added to a list
    // is accepted here without a change to the test.
    EXPECT_TRUE(inList(kLedSignModes, value("config.led sign mode")));
    EXPECT_TRUE(inList(kMonitorSources, value("config.monitor source")));
    // Below 60 only 15, 30 and 45 are accepted; from 60 to 5940 the value must be a multiple of
    // 30. So 90 passes, while 75 fails because it leaves a remainder of 15.
    std::int32_t duration = value("config.default duration");
    EXPECT_TRUE(duration == 15 || duration == 30 || duration == 45 ||
                (duration >= 60 && duration <= 5940 && duration % 30 == 0))
        << "default duration " << duration;

    // Call signs are stored padded to 8 characters, as the Config and MSRP pages leave them.
    const std::string callSignCharacters = " ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789/()";
    for (std::string key :
         {"config.call sign", "msrp.station 1.call sign", "msrp.station 2.call sign",
          "msrp.station 3.call sign", "msrp.station 4.call sign"}) {
        // The 8 characters include the padding, which is why the blank is among the allowed
        // characters. A sign of four letters must come back with four blanks behind it; lower-case
        // letters fail.
        std::string sign = text(key);
        EXPECT_EQ(sign.size(), 8u) << key;
        EXPECT_EQ(sign.find_first_not_of(callSignCharacters), std::string::npos) << key;
    }
    // The length is a setting of its own and must agree with the text: four digits go with a
    // stored length of 4. An empty password with length 0 passes both checks, since there is no
    // character to reject.
    for (std::string key : {"user password", "admin password"}) {
        std::string digits = text(key);
        EXPECT_EQ(static_cast<std::int32_t>(digits.size()), value(key + " length")) << key;
        EXPECT_EQ(digits.find_first_not_of("1234"), std::string::npos) << key;
    }

    // Every level has its own upper limit, taken from the table that also gives its key.
    for (std::size_t level = 0; level < kLevelCount; ++level) {
        std::int32_t v = value(kLevels[level].key);
        EXPECT_TRUE(v >= 0 && v <= kLevels[level].highest) << kLevels[level].key << " = " << v;
    }
    for (std::size_t port = 0; port < kPortCount; ++port) {
        std::int32_t type = value(DeviceFieldKey(port, "type"));
        // The type must be below the number of device types, so the count itself is already out of
        // range.
        EXPECT_TRUE(type >= 0 && type < static_cast<std::int32_t>(kDeviceTypeCount)) << port;
        std::int32_t station = value(DeviceFieldKey(port, "station"));
        EXPECT_TRUE(station >= 0 && station <= 4) << port;
        if (port == 0 || port == 2) { // the two ports whose speed the page offers
            std::int32_t baud = value(DeviceFieldKey(port, "baud"));
            EXPECT_TRUE(baud == 1200 || baud == 2400 || baud == 4800 || baud == 9600) << port;
        }
    }
    // A relay entry is read as bytes: function code, mode code, and a third value of at most 60.
    // The stored mode is turned into "start or not" and given back to RelayModeCode, which must
    // return the same byte, so a mode that does not belong to the function fails.
    for (std::size_t relay = 0; relay < kRelayCount; ++relay) {
        const ConfigField* field = FindConfigField(RelayFieldKey(relay));
        // Fatal, because the field is dereferenced on the next line; the same holds for the
        // function looked up below.
        ASSERT_NE(field, nullptr);
        auto entry = ConfigBytes(image, *field);
        const RelayFunction* function = FindRelayFunction(entry[0]);
        ASSERT_NE(function, nullptr) << RelayFieldKey(relay);
        // The mode code the Relay page would compute for the function.
        EXPECT_EQ(entry[1], RelayModeCode(entry[0], entry[1] == kRelayModeStart))
            << RelayFieldKey(relay);
        EXPECT_LE(entry[2], 60) << RelayFieldKey(relay);
    }
    for (std::size_t station = 0; station < kMsrpStationCount; ++station) {
        std::int32_t mode = value(MsrpStationKey(station, "mode"));
        std::int32_t enable = value(MsrpStationKey(station, "enable"));
        EXPECT_TRUE(mode >= 0 && mode <= 2 && (enable == 0 || enable == 1)) << station;
    }
    const ConfigField* msrpRelay = FindConfigField("msrp.relay");
    ASSERT_NE(msrpRelay, nullptr);
    // The field is a row of separate byte values, so each byte is checked by itself and not as
    // part of a larger number.
    for (std::uint8_t assigned : ConfigBytes(image, *msrpRelay)) {
        EXPECT_LE(assigned, 4);
    }
}

// GoogleTest allows only letters, digits and underscores in these names and requires them to
// differ, so the paths with their slashes and dots cannot serve as names.
INSTANTIATE_TEST_SUITE_P(Files, ShippedSettings, ::testing::Values(kDefault, kSample),
                         [](const auto& info) {
                             return std::string(info.param.configVersion == 5 ? "Default6_1"
                                                                              : "Sample5_12x");
                         });

TEST(ShippedSettings, DefaultFileHasNothingStationSpecific) {
    SettingsDocument document;
    ASSERT_TRUE(Open(kDefault, document));
    SettingsImage& image = document.CurrentImage();
    HighRecord high = ReadHighCounters(image);
    EXPECT_EQ(high.eventCounter, 0);
    EXPECT_EQ(high.locationCounter, 0);
    RecordStore store(image);
    EXPECT_EQ(store.FindRecord(0, kTagLocal), kNoRecord);
    EXPECT_EQ(store.FindRecord(0, kTagHeader), kNoRecord);
    // Together with the test for the required filters this means the default file holds those
    // three and no others.
    EXPECT_EQ(Filters(image).size(), 3u);
    EXPECT_EQ(ReadConfigField(image, *FindConfigField("user password length")), 0);
    EXPECT_EQ(ReadConfigField(image, *FindConfigField("admin password length")), 0);
    EXPECT_EQ(ReadConfigField(image, *FindConfigField("config.allow build EAN")), 0);
}

TEST(ShippedSettings, SampleUsesItsUserDefinedEventAndLocation) {
    SettingsDocument document;
    ASSERT_TRUE(Open(kSample, document));
    SettingsImage& image = document.CurrentImage();
    HighRecord high = ReadHighCounters(image);
    EXPECT_EQ(high.eventCounter, 1);
    EXPECT_EQ(high.locationCounter, 1);

    // Filters and local areas store a location as its index in the catalog, not as its code, so
    // the codes are turned into indexes before comparing.
    const std::string oldLocations = kSource + "data/FIPS.DAT";
    std::uint16_t harris = CatalogIndex(oldLocations, 48201);
    std::uint16_t fortBend = CatalogIndex(oldLocations, 48157);

    std::vector<FilterRecord> filters = Filters(image);
    auto local = std::find_if(filters.begin(), filters.end(),
                              [](const FilterRecord& f) { return f.name == "LOCAL WX"; });
    ASSERT_NE(local, filters.end());
    // Sample Exercise (the first user-defined event), then SVR and TOR.
    EXPECT_EQ(local->events, (std::vector<std::uint8_t>{kFirstNewEvent, 9, 7}));
    // Northwest Harris County, then the first user-defined location.
    EXPECT_EQ(local->locations,
              (std::vector<std::uint16_t>{MakeLocationWord(1, harris), kNewLocationBase}));
    // Index 0 is the first user-defined entry of each kind. The LOCAL WX filter checked above
    // refers to both, so a search for a user has to find one.
    EXPECT_TRUE(FindNewEventUser(image, 0).has_value());
    EXPECT_TRUE(FindNewLocationUser(image, 0).has_value());

    RecordStore store(image);
    std::uint16_t at = store.FindRecord(0, kTagLocal);
    ASSERT_NE(at, kNoRecord);
    LocalAreaBytes bytes{};
    std::size_t length = store.ReadRecord(bytes.data(), at, bytes.size());
    LocalAreaRecord area;
    ASSERT_TRUE(DecodeLocalArea(RecordSpan(bytes.data(), length), area));
    // The local area holds the bare catalog indexes, whereas the filter's word for Harris is built
    // with a 1 besides the index. The order is compared as well.
    EXPECT_EQ(area.locations, (std::vector<std::uint16_t>{fortBend, harris}));

    // The flag only 6.1 units show is kept in a file of the older generation.
    EXPECT_EQ(ReadConfigField(image, *FindConfigField("config.old scan method")), 1);
    EXPECT_EQ(ReadConfigText(image, *FindConfigField("user password")), "1432");
}

} // namespace
} // namespace quentaro
