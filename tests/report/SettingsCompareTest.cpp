/*
 * Checks the exact lines, and their order, that a comparison of two settings images gives,
 * including byte-level lines for differences that have no readable meaning. Small helpers write
 * fields or encoded records straight into an image. The fixture holds a before and an after image
 * that start out the same; a test changes one or both, and Compare() then loads a catalog for each
 * side and returns the report. The tables of cases share those two images, so their loops reset
 * them before each case. Offsets in the expected lines depend on the order in which records were
 * added, the first one landing at 608.
 */
#include "report/SettingsCompare.h"

#include "model/ConfigBlock.h"
#include "model/ImageBuilder.h"
#include "model/ListRecords.h"
#include "model/RandomTimes.h"
#include "model/RecordStore.h"
#include "support/CatalogFiles.h"
#include "support/ScriptedPrompt.h"
#include "support/TempDir.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace quentaro {
namespace {

using Lines = std::vector<std::string>;
using Change = std::function<void(SettingsImage&)>;

// Sunday 2026-12-20 12:00 UTC: the random weekly times shown start with this week.
constexpr std::time_t kNow = 1797768000;

// The result of FindConfigField is dereferenced unchecked, so the key must be one the
// configuration block knows; a misspelt key would not end in a neat test failure.
void SetField(SettingsImage& image, const char* key, std::int32_t value) {
    WriteConfigField(image, *FindConfigField(key), value);
}

void SetText(SettingsImage& image, const char* key, const char* text) {
    WriteConfigText(image, *FindConfigField(key), text);
}

// An ASSERT leaves only the function it stands in. If adding fails, the test is marked failed but
// its body runs on, so later mismatches may just follow from this one.
void Add(SettingsImage& image, const std::uint8_t* record) {
    ASSERT_EQ(RecordStore(image).AddRecord(record), 0);
}

// Searches from offset 0, so with several records of one tag the first in the store goes. The
// check comes before the deletion because kNoRecord is not the place of a record.
void DeleteFirst(SettingsImage& image, std::uint8_t tag) {
    RecordStore store(image);
    const std::uint16_t at = store.FindRecord(0, tag);
    ASSERT_NE(at, kNoRecord);
    store.DeleteRecord(at);
}

// Words of the fixture's catalog (index into the location file, subdivision digit 0).
constexpr std::uint16_t kAutauga = 1;
constexpr std::uint16_t kBaldwin = 2;
constexpr std::uint16_t kTravis = 5;

// The baseline the filter cases vary. Fields not set here keep the record's defaults, and expected
// lines rely on them: the unset priority is the 59 in "priority: 59 -> 12".
FilterRecord Filter(const std::string& name) {
    FilterRecord filter;
    filter.name = name;
    filter.originators = {1};
    filter.events = {5, 127};
    filter.locations = {kAutauga, kTravis};
    return filter;
}

// The encoded record is a temporary that lives until the end of the full expression, so its data()
// pointer is valid during Add but must not be kept.
void AddFilter(SettingsImage& image, FilterRecord filter) {
    Add(image, EncodeFilter(filter).data());
}

// The event is left at its default, which the "header changed" case expects to be printed as
// Required Weekly Test (RWT).
HeaderRecord Header(const std::string& name) {
    HeaderRecord header;
    header.name = name;
    header.originator = 1;
    header.locations = {kBaldwin};
    header.key = "A";
    return header;
}

void AddHeader(SettingsImage& image, HeaderRecord header) {
    Add(image, EncodeHeader(header).data());
}

// A user-defined event with the given internal number, stored as it is.
void AddEvent(SettingsImage& image, int number, const std::string& code,
              const std::string& english = "Local Drill", const std::string& spanish = {}) {
    // Severity is not set, so the expected lines show the default, "Test (green)".
    NewEventRecord event;
    event.number = number;
    event.code = code;
    event.english = english;
    event.spanish = spanish;
    // An empty Spanish text means the event has none, and the expected lines then end after the
    // English text.
    event.hasSpanish = !spanish.empty();
    Add(image, EncodeNewEvent(event).data());
}

// Order and duplicates of the words reach the record as given: {5, 1, 5} is stored as 05 00 01 00
// 05 00, low byte first. The "local area order" case depends on that.
void AddLocalArea(SettingsImage& image, std::vector<std::uint16_t> words) {
    LocalAreaRecord area;
    area.locations = std::move(words);
    Add(image, EncodeLocalArea(area).data());
}

// Every week at the same minute of the week.
void AddRandomTimes(SettingsImage& image, std::uint16_t minute, std::uint16_t flags = 0) {
    // Zeroed first, so the byte after the last slot starts at 0. The record has tag, size, 52
    // two-byte slots and a checksum: 2 + 104 + 1 = 107 bytes, which puts the checksum at byte 106.
    RandomTimesRecord record{};
    record[0] = kTagRandomTimes;
    record[1] = kRandomTimesSize;
    // Slot n sits at bytes 2 + 2n and 3 + 2n. A week has 10080 minutes, which fits in 14 bits, so
    // flags in the two top bits can be or-ed in without touching the minute.
    for (unsigned slot = 0; slot < kRandomTimesSlots; ++slot)
        SetSlotWord(record, slot, static_cast<std::uint16_t>(minute | flags));
    Add(image, record.data());
}

class SettingsCompareTest : public ::testing::Test {
protected:
    // Writes the same template for both generations, in the data directory itself and in its
    // subdirectory 6, so a test may compare either version. The template's order sets the order of
    // the expected lines. "config.menu timeout" and "config.level.Line Out" are left out on
    // purpose: two cases need fields the template does not name.
    void SetUp() override {
        test::WriteCatalogFixture(dir.Path());
        for (const char* name : {"show.dat", "6/show.dat"})
            test::WriteFileBytes(dir.File(name), "' keys\n~config.call sign\n~config.level.Speaker\n"
                                                 "~devices.Computer.type\n~relay.ATTN\n"
                                                 "~user password\n~config.mode\n");
    }

    // Runs the comparison on the images as they stand. The checks are EXPECT because ASSERT cannot
    // be used in a function that returns a value. A failed comparison comes back as the line
    // "(failed)", so it cannot pass for an empty list, which means no differences.
    Lines Compare(std::uint8_t beforeVersion = kConfigVersionNew,
                  std::uint8_t afterVersion = kConfigVersionNew) {
        // One catalog per side, each loaded with its own image, because user-defined locations are
        // records of the image and the two sides may name the same one differently.
        LocationCatalog beforeCatalog(dir.Path().string() + "/");
        LocationCatalog afterCatalog(dir.Path().string() + "/");
        EXPECT_TRUE(beforeCatalog.LoadCatalogs(beforeVersion, before));
        EXPECT_TRUE(afterCatalog.LoadCatalogs(afterVersion, after));
        SettingsCompare compare({before, beforeVersion, beforeCatalog},
                                {after, afterVersion, afterCatalog});
        compare.SetDataDirectory(dir.Path().string() + "/");
        const auto lines = compare.Compare(kNow);
        EXPECT_TRUE(lines.has_value());
        return lines.value_or(Lines{"(failed)"});
    }

    // Applies `change` to the after side alone.
    Lines After(const Change& change) {
        change(after);
        return Compare();
    }

    test::TempDir dir;
    // Collects the messages shown to the user. It is a member so that it exists before a
    // comparison starts and still holds the messages when the test looks at them.
    test::ScriptedPrompt prompt;
    SettingsImage before = MakeMinimalImage(5125);
    SettingsImage after = MakeMinimalImage(5125);
};

// Fills both images with the same setting and records in the same order, so a line here would be a
// false difference. No message may appear either.
TEST_F(SettingsCompareTest, TheSameSettingsGiveNothing) {
    for (SettingsImage* image : {&before, &after}) {
        SetText(*image, "config.call sign", "WXYZ");
        AddFilter(*image, Filter("STORM"));
        AddHeader(*image, Header("RWT"));
        AddEvent(*image, 0, "DRL");
        AddLocalArea(*image, {kAutauga, kTravis});
        AddRandomTimes(*image, 600);
    }
    EXPECT_EQ(Compare(), Lines{});
    EXPECT_TRUE(prompt.messages.empty());
}

// Each case changes the after image alone, and the before image stays minimal, so the old values
// in the expected lines are the defaults of an empty block.
TEST_F(SettingsCompareTest, FixedSettingsAsTheReportPrintsThem) {
    struct Case {
        const char* what;
        Change change;
        Lines lines;
    };
    const Case cases[] = {
        {"text", [](auto& i) { SetText(i, "config.call sign", "KABC"); },
         {"config.call sign: (none) -> KABC"}},
        {"level", [](auto& i) { SetField(i, "config.level.Speaker", 12); },
         {"config.level.Speaker: 0 -> 12"}},
        {"device", [](auto& i) { SetField(i, "devices.Computer.type", 7); },
         {"devices.Computer.type: None -> OVRIN PRO"}},
        {"relay",
         [](auto& i) {
             // The relay takes three bytes, printed in this order: function 8 is "Delay Pre CGEN",
             // mode 15 is "start", and 20 is printed as the number. Without a function the mode is
             // printed as "x", which is why the "printed alike" case below has to fall back to
             // stored values.
             i[189] = 8;
             i[190] = 15;
             i[191] = 20;
         },
         {"relay.ATTN: None,x,0 -> Delay Pre CGEN,start,20"}},
        {"password", [](auto& i) { SetText(i, "user password", "1432"); },
         {"user password: (none) -> 1432", "user password length: 0 -> 4"}},
        {"choice", [](auto& i) { SetField(i, "config.mode", 1); },
         {"config.mode: Manual -> Auto"}},
        // Fields the template leaves out come after it, in the block's order.
        {"outside the template",
         [](auto& i) {
             // Written before the call sign but expected after it: the order of the lines comes
             // from the template, not from the order of the changes.
             SetField(i, "config.menu timeout", 30);
             SetText(i, "config.call sign", "KABC");
         },
         {"config.call sign: (none) -> KABC", "config.menu timeout: 0 -> 30"}},
        {"a level outside the template", [](auto& i) { SetField(i, "config.level.Line Out", 5); },
         {"config.level.Line Out: 0 -> 5"}},
        // The one field the report never prints: its stored value.
        {"not in the report", [](auto& i) { SetField(i, "level 1050 Hz threshold", 40); },
         {"level 1050 Hz threshold: 0 -> 40"}},
        // Bytes no setting uses: each run with its offset, old and new bytes.
        {"not interpreted", [](auto& i) { i[300] = 1; i[301] = 7; i[599] = 2; },
         {"bytes 300-301 (not interpreted): 00 00 -> 01 07", "byte 599 (not interpreted): 00 -> 02"}},
        {"a byte of the block no setting uses", [](auto& i) { i[36] = 9; },
         {"byte 36 (configuration block): 00 -> 09"}},
        // A value the report prints like the old one (the mode byte of a relay without a
        // function): the stored values.
        {"printed alike", [](auto& i) { i[190] = 15; },
         {"relay.ATTN (stored value): 00 00 00 -> 00 0f 00"}},
        // Digits after the password's length, and text after a call sign's zero byte.
        {"behind the password", [](auto& i) { i[105] = 4; },
         {"byte 105 (configuration block): 00 -> 04"}},
        {"behind the call sign", [](auto& i) { i[81 + 5] = 'Q'; },
         {"byte 86 (configuration block): 00 -> 51"}},
        // The checksum follows the block; it is no setting of its own.
        {"checksum", [](auto& i) { i[291] ^= 0xFF; }, {}},
    };
    // The after image still carries the previous case's change, so it is copied afresh from the
    // untouched before image. The case's name in the message tells which row failed.
    for (const auto& c : cases) {
        after = before;
        EXPECT_EQ(After(c.change), c.lines) << c.what;
    }
}

// The two version lines have different sources: the generation follows the version passed for each
// side, while the settings version is the number the image was made with. Both come ahead of the
// changed fields.
TEST_F(SettingsCompareTest, VersionsComeFirst) {
    after = MakeMinimalImage(5130);
    SetText(after, "config.call sign", "KABC");
    EXPECT_EQ(Compare(kConfigVersionOld, kConfigVersionNew),
              (Lines{"generation: (5.12x) -> (6.1)", "settings version: 5125 -> 5130",
                     "config.call sign: (none) -> KABC"}));
}

// Records are matched by what identifies them (a filter or header by name, an event or location by
// code) and their fields are compared by meaning. Where the meaning is equal but the bytes differ,
// raw lines are expected: records of equal size byte by byte, records of unequal size whole, as
// one removed and one added.
TEST_F(SettingsCompareTest, RecordsByMeaning) {
    struct Case {
        const char* what;
        Change setBoth;
        Change change;
        Lines lines;
    };
    const Change none = [](SettingsImage&) {};
    const Case cases[] = {
        {"filter added", none, [](auto& i) { AddFilter(i, Filter("STORM")); },
         {"Incoming \"STORM\" added"}},
        {"filter removed", [](auto& i) { AddFilter(i, Filter("STORM")); },
         [](auto& i) { DeleteFirst(i, kTagFilter); }, {"Incoming \"STORM\" removed"}},
        {"filter changed", [](auto& i) { AddFilter(i, Filter("STORM")); },
         [](auto& i) {
             // Replaced rather than edited, yet reported as changes of one filter, because the
             // name stays "STORM".
             DeleteFirst(i, kTagFilter);
             FilterRecord filter = Filter("STORM");
             filter.priority = 12;
             // 127 is in both lists and only moves, so it gives no line; 5 is replaced by 8,
             // giving one event removed and one added. The locations work alike: Travis stays, and
             // Baldwin replaces Autauga.
             filter.events = {127, 8};
             filter.locations = {kTravis, kBaldwin};
             filter.crawlOnly = true;
             AddFilter(i, filter);
         },
         {"Incoming \"STORM\" event removed: Required Weekly Test (RWT)",
          "Incoming \"STORM\" event added: Severe Thunderstorm Watch (SVA)",
          "Incoming \"STORM\" location removed: (001001) Autauga, AL",
          "Incoming \"STORM\" location added: (001003) Baldwin, AL",
          "Incoming \"STORM\" priority: 59 -> 12", "Incoming \"STORM\" crawl only: N -> Y"}},
        // A filter without locations takes all of them: the same meaning, but not the
        // same bytes in the unit.
        {"no locations means all", [](auto& i) {
             FilterRecord filter = Filter("ALL");
             filter.locations = {kAllLocations};
             AddFilter(i, filter);
         },
         [](auto& i) {
             DeleteFirst(i, kTagFilter);
             FilterRecord filter = Filter("ALL");
             // The record loses the two bytes fe ff: the size goes from 10 to 0e hex and the
             // location count from 1 to 0. Those two changes lower the byte sum by 3, and fe + ff
             // is 3 short of a multiple of 256, so both records end in the same checksum 2d.
             filter.locations = {};
             AddFilter(i, filter);
         },
         {"Record (tag 3) removed: 16 bytes at 608: 03 10 01 20 00 04 00 c1 cc cc 41 05 ff fe ff 2d",
          "Record (tag 3) added: 14 bytes at 608: 03 0e 00 20 00 04 00 c1 cc cc 41 05 ff 2d"}},
        {"header changed", [](auto& i) { AddHeader(i, Header("RWT")); },
         [](auto& i) {
             DeleteFirst(i, kTagHeader);
             HeaderRecord header = Header("RWT");
             // 127 stands for all events and is printed as "All Events" in quotes, without a code.
             // The emptied key is printed as "(none)".
             header.event = 127;
             header.key = "";
             header.locations = {kBaldwin, kAutauga};
             AddHeader(i, header);
         },
         {"Outgoing \"RWT\" event: Required Weekly Test (RWT) -> \"All Events\"",
          "Outgoing \"RWT\" location added: (001001) Autauga, AL",
          "Outgoing \"RWT\" key: A -> (none)"}},
        // One filter with a readable change, another whose locations only changed order:
        // the second still shows, as bytes.
        {"a second filter changed in bytes only",
         [](auto& i) {
             AddFilter(i, Filter("A"));
             AddFilter(i, Filter("B"));
         },
         [](auto& i) {
             // Removes the first filter, and the next line the one that is then first, so both are
             // gone before the new ones go in.
             RecordStore(i).DeleteRecord(RecordStore(i).FindRecord(0, kTagFilter));
             DeleteFirst(i, kTagFilter);
             FilterRecord a = Filter("A");
             a.priority = 12;
             AddFilter(i, a);
             FilterRecord b = Filter("B");
             // Swapping the two words changes bytes 11 and 13 only: their high bytes are 0 and the
             // byte sum stays the same, so there is no checksum line. The record is at 624 because
             // filter A before it takes 16 bytes from 608.
             b.locations = {kTravis, kAutauga};
             AddFilter(i, b);
         },
         {"Incoming \"A\" priority: 59 -> 12", "Record (tag 3) at 624, byte 11: 01 -> 05",
          "Record (tag 3) at 624, byte 13: 05 -> 01"}},
        {"header renamed", [](auto& i) { AddHeader(i, Header("RWT")); },
         [](auto& i) {
             // The name is the header's identity, so a new name is expected as one header removed
             // and another added, not as a changed field.
             DeleteFirst(i, kTagHeader);
             AddHeader(i, Header("TEST"));
         },
         {"Outgoing \"RWT\" removed", "Outgoing \"TEST\" added"}},
        {"event added", none, [](auto& i) { AddEvent(i, 0, "DRL", "Local Drill"); },
         {"New Event DRL added: severity Test (green), English \"Local Drill\""}},
        {"event with Spanish removed",
         [](auto& i) { AddEvent(i, 0, "ASW", "an Asteroid Strike Warning", "un Aviso de Impacto"); },
         [](auto& i) { DeleteFirst(i, kTagEvent); },
         {"New Event ASW removed: severity Test (green), English \"an Asteroid Strike Warning\", "
          "Spanish \"un Aviso de Impacto\""}},
        {"event text", [](auto& i) { AddEvent(i, 0, "DRL", "Local Drill"); },
         [](auto& i) {
             DeleteFirst(i, kTagEvent);
             AddEvent(i, 0, "DRL", "County Drill");
         },
         {"New Event DRL text: Local Drill -> County Drill"}},
        {"location added", none,
         [](auto& i) {
             NewLocationRecord location;
             location.number = 0;
             location.code = 48999;
             location.name = "Lake Travis";
             Add(i, EncodeNewLocation(location).data());
         },
         {"New Location 48999 added: Lake Travis"}},
        {"local area", [](auto& i) { AddLocalArea(i, {kAutauga, kTravis}); },
         [](auto& i) {
             DeleteFirst(i, kTagLocal);
             AddLocalArea(i, {kTravis, kBaldwin});
         },
         {"Local Area location removed: (001001) Autauga, AL",
          "Local Area location added: (001003) Baldwin, AL"}},
        {"local area order", [](auto& i) { AddLocalArea(i, {kAutauga, kTravis}); },
         [](auto& i) {
             // As a set of places this equals the old list, so no location line is expected. Each
             // word takes two bytes, so a third one makes the record 10 bytes instead of 8, and
             // both are shown whole.
             DeleteFirst(i, kTagLocal);
             AddLocalArea(i, {kTravis, kAutauga, kTravis});
         },
         // The same places, but a duplicate and another order are other bytes in the unit.
         {"Record (tag 6) removed: 8 bytes at 608: 06 08 02 01 00 05 00 ea",
          "Record (tag 6) added: 10 bytes at 608: 06 0a 03 05 00 01 00 05 00 e2"}},
        {"random times added", none, [](auto& i) { AddRandomTimes(i, 600); },
         {"Random Weekly Times added"}},
        // Flag bits of a slot change no time, but the unit's bytes.
        {"random times flags", [](auto& i) { AddRandomTimes(i, 600); },
         [](auto& i) {
             const std::uint16_t at = FindRandomTimes(i);
             RandomTimesRecord record{};
             ReadRandomTimes(i, record);
             // 600 is 0258 hex, stored as 58 02. The flags turn the high byte 02 into c2, and the
             // checksum drops by the same c0, from 41 to 81 modulo 256.
             SetSlotWord(record, 0, 600 | kSlotFlags);
             // Rewritten in place, since the size is unchanged; the record keeps its offset 608.
             RecordStore(i).RewriteRecord(record.data(), at);
         },
         {"Record (tag 12) at 608, byte 3: 02 -> c2",
          "Record (tag 12) at 608, byte 106: 41 -> 81"}}, // and the record's checksum
        {"one random time", [](auto& i) { AddRandomTimes(i, 600); },
         [](auto& i) {
             const std::uint16_t at = FindRandomTimes(i);
             RandomTimesRecord record{};
             ReadRandomTimes(i, record);
             // The slot of the week of kNow: 10:00 on Sunday becomes 11:30 on Monday.
             const unsigned slot = SlotOf(WeekIndex(kNow, 0));
             // One day of 1440 minutes plus 690 (11:30) counts from Sunday midnight. The other
             // slots keep 600, so a single line is expected.
             SetSlotWord(record, slot, 1440 + 690);
             RecordStore(i).RewriteRecord(record.data(), at);
         },
         {"Random Weekly Times: 12/20/26 10:00:00 -> 12/21/26 11:30:00"}},
        {"other record kinds", [](auto& i) {
             // The last byte is passed as 0 but expected as ec, so the checksum is filled in when
             // the record is added. The bytes of a record sum to 0 modulo 256: 09 + 04 + 07 = 14
             // hex, and 14 + ec = 100.
             const std::uint8_t alert[] = {kTagAlert, 4, 7, 0};
             Add(i, alert);
         },
         [](auto& i) { DeleteFirst(i, kTagAlert); },
         {"Record (tag 9) removed: 4 bytes at 608: 09 04 07 ec"}},
    };
    // Unlike the fixed settings, these cases also alter the before image, so both are rebuilt.
    // Copying it after setBoth gives both sides the same records at the same offsets until the
    // change is applied.
    for (const auto& c : cases) {
        before = MakeMinimalImage(5125);
        c.setBoth(before);
        after = before;
        EXPECT_EQ(After(c.change), c.lines) << c.what;
    }
}

// The store keeps no order: records with the same bytes are the same wherever they sit. A
// user-defined event renumbered (and the references to it) is other bytes in the unit, and
// shows as such; the events keep their meaning.
TEST_F(SettingsCompareTest, PlaceDoesNotCountNumbersDo) {
    AddEvent(before, 0, "AAA");
    AddEvent(before, 1, "BBB");
    FilterRecord filter = Filter("DRILL");
    // A filter refers to a user-defined event as 53 plus its internal number, so BBB with number 1
    // is 54 and with number 0 is 53.
    filter.events = {54}; // BBB
    AddFilter(before, filter);
    AddHeader(before, Header("RWT"));
    AddLocalArea(before, {kAutauga});

    // The same five records as before, added in another order, with numbers and references
    // unchanged.
    AddLocalArea(after, {kAutauga});
    AddHeader(after, Header("RWT"));
    AddEvent(after, 1, "BBB");
    AddFilter(after, filter);
    AddEvent(after, 0, "AAA");
    EXPECT_EQ(Compare(), Lines{});

    // Numbered the other way round: each event record against the one with its code.
    after = MakeMinimalImage(5125);
    // Byte 2 of an event record is its number and byte 20 its checksum, which moves the opposite
    // way: AAA goes from 0 to 1, and its checksum from 20 to 1f. In the filter, byte 13 is the
    // event with the high bit set: 54 is 36 hex, stored as b6, and 53 becomes b5.
    AddEvent(after, 1, "AAA");
    AddEvent(after, 0, "BBB");
    filter.events = {53}; // BBB
    AddFilter(after, filter);
    AddHeader(after, Header("RWT"));
    AddLocalArea(after, {kAutauga});
    EXPECT_EQ(Compare(), (Lines{"Record (tag 4) at 608, byte 2: 00 -> 01",
                                "Record (tag 4) at 608, byte 20: 20 -> 1f",
                                "Record (tag 4) at 629, byte 2: 01 -> 00",
                                "Record (tag 4) at 629, byte 20: 1c -> 1d",
                                "Record (tag 3) at 650, byte 13: b6 -> b5",
                                "Record (tag 3) at 650, byte 18: d0 -> d1"}));

    // Deleting AAA renumbers BBB and its references: the deletion, and what it rewrote.
    after = before;
    // Not the plain record deletion of DeleteFirst: this also renumbers the remaining event,
    // adjusts the filter's reference and leaves a new record with tag 10, so each of these is
    // expected as a line of its own.
    ASSERT_TRUE(DeleteNewEvent(after, 0));
    EXPECT_EQ(Compare(), (Lines{"New Event AAA removed: severity Test (green), English \"Local Drill\"",
                                "Record (tag 4) at 629, byte 2: 01 -> 00",
                                "Record (tag 4) at 629, byte 20: 1c -> 1d",
                                "Record (tag 3) at 650, byte 13: b6 -> b5",
                                "Record (tag 3) at 650, byte 18: d0 -> d1",
                                "Record (tag 10) added: 7 bytes at 608: 0a 07 00 00 00 00 ef"}));
}

// Both local areas hold the same word, so the different names behind it give no local area line.
// Only the location record itself is reported, matched by its code 48999.
TEST_F(SettingsCompareTest, NamesComeFromEachSidesCatalog) {
    // A user-defined location is named from its own side's records.
    for (SettingsImage* image : {&before, &after}) {
        NewLocationRecord location;
        location.number = 0;
        location.code = 48999;
        location.name = image == &before ? "Old Name" : "New Name";
        Add(*image, EncodeNewLocation(location).data());
        // The words from kCatalogIndexLimit on refer to user-defined locations, so this one is the
        // location with number 0 added just above.
        AddLocalArea(*image, {static_cast<std::uint16_t>(kCatalogIndexLimit)});
    }
    EXPECT_EQ(Compare(), Lines{"New Location 48999 name: Old Name -> New Name"});
}

// Calls SettingsCompare directly, because the fixture's Compare() expects a result. Here the
// result must be empty, which differs from a list without lines: the comparison did not take
// place.
TEST_F(SettingsCompareTest, AMissingTemplateIsTold) {
    std::filesystem::remove(dir.File("6/show.dat"));
    // One catalog can serve both sides here, as the two images are equal.
    LocationCatalog catalog(dir.Path().string() + "/");
    ASSERT_TRUE(catalog.LoadCatalogs(kConfigVersionNew, before));
    SettingsCompare compare({before, kConfigVersionNew, catalog},
                            {after, kConfigVersionNew, catalog});
    compare.SetDataDirectory(dir.Path().string() + "/");
    EXPECT_FALSE(compare.Compare(kNow).has_value());
    // An ASSERT, because the next line reads the first message and must not run on an empty list.
    // It also demands that the missing file is told once, although both sides are of the same
    // generation.
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.messages[0].text, "Can't open " + dir.File("6/show.dat") + ": No such file or directory");
}

} // namespace
} // namespace quentaro
