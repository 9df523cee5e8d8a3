/*
 * Tests the settings report in two ways: single pieces printed into a memory stream, and whole
 * reports produced by Write. The fixture holds a minimal image, the catalogs, a scripted prompt
 * and a private directory that also serves as TMPDIR. A test changes the image, adds its list
 * records before loading the catalogs from it, then compares the printed text character by
 * character. Messages the report shows land in the prompt, so tests can check both that a failure
 * is announced and that a good run stays silent.
 */
#include "report/SettingsReport.h"

#include "model/ConfigBlock.h"
#include "model/ImageBuilder.h"
#include "model/ListRecords.h"
#include "model/RandomTimes.h"
#include "model/RecordStore.h"
#include "support/CatalogFiles.h"
#include "support/ScopedEnv.h"
#include "support/ScriptedPrompt.h"
#include "support/TempDir.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace quentaro {
namespace {

using test::ReadFileBytes;
using test::ScriptedPrompt;
using test::TempDir;
using test::WriteFileBytes;

// Returns void because ASSERT_NE needs that. An unknown key ends the helper before the null field
// is dereferenced, but only the helper: the calling test records the failure and goes on with an
// unchanged image.
void SetField(SettingsImage& image, const char* key, std::int32_t value) {
    const ConfigField* field = FindConfigField(key);
    ASSERT_NE(field, nullptr) << key;
    WriteConfigField(image, *field, value);
}

// Text counterpart of SetField, with the same early return on an unknown key. For the admin
// password the write also updates the stored length, since the key "admin password length" prints
// 2 after "90" has been written.
void SetText(SettingsImage& image, const char* key, const char* text) {
    const ConfigField* field = FindConfigField(key);
    ASSERT_NE(field, nullptr) << key;
    WriteConfigText(image, *field, text);
}

// Member order matters here: the catalog's initializer calls Data(), which reads dir, so dir has
// to be declared before catalog. The image starts minimal for each test because googletest builds
// a new fixture object every time.
class SettingsReportTest : public ::testing::Test {
protected:
    // TMPDIR is pointed at a subdirectory of its own, kept apart from the catalog files. This lets
    // tests demand that "tmp" be empty after a write, which could not hold for the directory that
    // contains the catalogs and templates.
    void SetUp() override {
        test::WriteCatalogFixture(dir.Path());
        std::filesystem::create_directory(dir.Path() / "tmp");
        tmpdir.Set(dir.File("tmp").c_str());
    }
    // Ends in a slash so that a relative name such as "6/show.dat" can follow it directly.
    std::string Data() const { return dir.Path().string() + "/"; }

    // Takes the catalogs from the image as it is at this moment. Tests that add events or
    // locations therefore do so first; a plain field such as "config.mode" can still be changed
    // after loading, as KeyLines does.
    bool Load(std::uint8_t version = kConfigVersionNew) {
        return catalog.LoadCatalogs(version, image);
    }

    // The lines the keys print, one after another.
    std::string Keys(const std::vector<std::string>& keys) {
        // open_memstream fills in both variables, and their values count only after a flush or
        // close. They must outlive the stream, so they are declared ahead of it.
        char* buffer = nullptr;
        std::size_t size = 0;
        std::FILE* out = ::open_memstream(&buffer, &size);
        // A new report is built for each call, so no state is carried from one set of keys to the
        // next and the image is read in its current condition.
        SettingsReport report(image, kConfigVersionNew, catalog);
        report.SetOutput(out);
        for (const auto& key : keys)
            report.PrintReportKey(key);
        // The close comes before the string is built: it flushes the pending output and settles
        // buffer and size. Reading them earlier could give a short or missing text.
        std::fclose(out);
        std::string text(buffer, size);
        // The stream allocates the buffer with malloc and leaves it to the caller, also after the
        // close, so it is released with free once the text has been copied.
        std::free(buffer);
        return text;
    }

    // The list section alone.
    std::string ListSection(std::time_t now) {
        char* buffer = nullptr;
        std::size_t size = 0;
        std::FILE* out = ::open_memstream(&buffer, &size);
        SettingsReport report(image, kConfigVersionNew, catalog);
        report.SetOutput(out);
        report.WriteListSection(now);
        std::fclose(out);
        std::string text(buffer, size);
        std::free(buffer);
        return text;
    }

    // Writes the whole report with this template, returns its text and removes the file.
    std::string Report(const std::string& templateText, const std::string& name = "doc.qsf",
                       std::time_t now = 0) {
        // The template is rewritten on each call, so a test may ask for several reports with
        // different templates. It goes into the "6" subdirectory, which the new configuration
        // version reads.
        WriteFileBytes(dir.File("6/show.dat"), templateText);
        SettingsReport report(image, kConfigVersionNew, catalog);
        report.SetDataDirectory(Data());
        // Without this the second line of the report would hold a date that depends on the time
        // zone of the machine. With the date off that line is still there but empty, hence the
        // three line breaks after the name in the expected texts.
        report.SetWriteDate(false);
        const auto file = report.Write(name, now);
        // A failed write comes back as an empty optional. Turning it into a marker text makes the
        // caller's comparison fail with a readable message and avoids dereferencing nothing.
        if (!file)
            return "(no report)";
        // Nothing is deleted here: Write has already taken the name away by the time it returns.
        // The path is kept only as information, and the contents have to be taken from the text
        // member.
        EXPECT_FALSE(std::filesystem::exists(file->path)) << "no name from the moment it was open";
        return file->text;
    }

    TempDir dir;
    ScriptedPrompt prompt;
    SettingsImage image = MakeMinimalImage(2);
    LocationCatalog catalog{Data()};
    // TMPDIR starts out unset, which shields the tests from the caller's environment, and SetUp
    // gives it a value once the directory exists.
    test::ScopedEnv tmpdir{"TMPDIR", std::nullopt};
};

// The rule looks at the first colon only, so "key : a : b" keeps its second gap. It needs
// something other than spaces in front of the run, and a leading tab counts as such: "\t : tab"
// becomes two tabs and a colon. Double spaces inside a label, as in "(001001)  location", stay as
// they are.
TEST(ReportTabRule, SpacesBeforeTheFirstColonBecomeOneTab) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"config.call sign           : WXYZ\n", "config.call sign\t: WXYZ\n"},
        {"key : a : b\n", "key\t: a : b\n"},
        {"key: value\n", "key: value\n"},   // no space in front of the colon
        {"    : value\n", "    : value\n"}, // nothing but spaces in front
        {": value\n", ": value\n"},
        {"no colon at all   \n", "no colon at all   \n"},
        {"\t(001001)  location : Autauga, AL\n", "\t(001001)  location\t: Autauga, AL\n"},
        {"\tname : x\n", "\tname\t: x\n"},
        {"\t : tab before the spaces\n", "\t\t: tab before the spaces\n"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ApplyTabRule(c.in), c.out) << c.in;
}

// Covers how a key is found and how its value is formatted. Letter case is ignored and the printed
// label uses the report's own spelling, so "config.crawl reps" gives "config.Crawl Reps". Level
// names also match by their beginning: "config.level.Speak" finds Speaker, and the bare
// "config.level." stops at the first level. Other keys must match fully, so "config.call signs"
// prints nothing.
TEST_F(SettingsReportTest, KeyLines) {
    ASSERT_TRUE(Load());
    struct Case {
        const char* key;
        std::function<void(SettingsImage&)> set;
        // The expected line includes the blanks after the value. Values are padded to a width that
        // differs by key, for example "12   " for a level and "2  " for a password length, and the
        // tab rule touches only the blanks before the colon.
        std::string lines;
    };
    // Used where the minimal image itself is the input, either to show the output for an untouched
    // field or to show that a key prints nothing at all.
    const auto none = [](SettingsImage&) {};
    // Several fields appear twice, once with a value that has a name or limit and once outside it.
    // Some fall back to the bare number, as a default rec of 9 does, others to a fixed word or
    // value: originator 9 gives "Unknown", and 255 crawl reps give 2.
    const Case cases[] = {
        {"config.call sign", [](auto& i) { SetText(i, "config.call sign", "WXYZ-FM"); },
         "config.call sign\t: WXYZ-FM\n"},
        {"config.level.Speaker", [](auto& i) { SetField(i, "config.level.Speaker", 12); },
         "config.level.Speaker\t: 12   \n"},
        {"config.level.Speak", [](auto& i) { SetField(i, "config.level.Speaker", 12); },
         "config.level.Speaker\t: 12   \n"},
        {"CONFIG.LEVEL.line out", [](auto& i) { SetField(i, "config.level.Line Out", 5); },
         "config.level.Line Out\t: 5    \n"},
        {"config.level.Attn Threshold",
         [](auto& i) { SetField(i, "config.level.Attn Threshold", 127); },
         "config.level.Attn Threshold\t: 127  \n"},
        {"config.level.", [](auto& i) { SetField(i, "config.level.Speaker", 1); },
         "config.level.Speaker\t: 1    \n"},
        {"config.level.LCD Contrast", none, ""},
        {"config.level.Speaker        x", none, ""}, // longer than the padded name
        {"lcd contrast", [](auto& i) { SetField(i, "lcd contrast", 3); },
         "lcd contrast\t: 3    \n"},
        {"CONFIG.MODE", [](auto& i) { SetField(i, "config.mode", 1); }, "config.mode\t: Auto\n"},
        {"config.mode", [](auto& i) { SetField(i, "config.mode", 7); }, "config.mode\t: Timed\n"},
        {"config.crawl reps", [](auto& i) { SetField(i, "config.crawl reps", 255); },
         "config.Crawl Reps\t: 2    \n"},
        {"config.crawl reps", [](auto& i) { SetField(i, "config.crawl reps", 5); },
         "config.Crawl Reps\t: 5    \n"},
        {"config.codi speed", [](auto& i) { SetField(i, "config.codi speed", 255); },
         "config.Codi Speed\t: 2    \n"},
        {"user password", [](auto& i) { SetText(i, "user password", "1432"); },
         "user password\t: 1432 \n"},
        {"admin password", [](auto& i) { SetText(i, "admin password", "90"); },
         "admin password\t: 90\n"},
        {"admin password",
         [](auto& i) {
             SetText(i, "admin password", "12345678");
             // Comes after the text because writing the text sets the length too, and the other
             // order would undo the 200. The expected line shows that the oversized length does
             // not carry the output past the eight characters of the password.
             SetField(i, "admin password length", 200);
         },
         "admin password\t: 12345678\n"},
        {"admin password length", [](auto& i) { SetText(i, "admin password", "90"); },
         "admin password length\t: 2  \n"},
        {"config.originator", [](auto& i) { SetField(i, "config.originator", 2); },
         "config.originator\t: National Weather Service \n"},
        {"config.originator", [](auto& i) { SetField(i, "config.originator", 9); },
         "config.originator\t: Unknown \n"},
        {"config.default rec", [](auto& i) { SetField(i, "config.default rec", 3); },
         "config.default rec\t: Monitor 2 \n"},
        {"config.default rec", [](auto& i) { SetField(i, "config.default rec", 9); },
         "config.default rec\t: 9     \n"},
        {"Override Use", [](auto& i) { SetField(i, "Override Use", 4); },
         "Override Use\t: Hold Off Night \n"},
        {"config.monitor source", [](auto& i) { SetField(i, "config.monitor source", 14); },
         "config.monitor source\t: Playback \n"},
        {"config.monitor source", [](auto& i) { SetField(i, "config.monitor source", 0); },
         "config.monitor source\t: 0  \n"},
        {"devices.Computer.type", [](auto& i) { SetField(i, "devices.Computer.type", 7); },
         "devices.Computer.type\t: OVRIN PRO \n"},
        {"devices.COM 2.type", [](auto& i) { SetField(i, "devices.COM 2.type", 40); },
         "devices.COM 2.type\t: 40    \n"},
        {"devices.com 3.baud", [](auto& i) { SetField(i, "devices.COM 3.baud", 9600); },
         "devices.COM 3.baud\t: 9600\n"},
        {"devices.COM 6.station", [](auto& i) { SetField(i, "devices.COM 6.station", 4); },
         "devices.COM 6.station\t: 4  \n"},
        {"devices.COM 7.type", none, ""},
        {"relay.ATTN",
         [](auto& i) {
             // Each relay takes three bytes from offset 189 on, so relay n starts at 189 + 3n:
             // ATTN at 189, ENCODER at 192, DECODER at 195, EXT #1 at 198. The line shows them in
             // order: 8 becomes "Delay Pre CGEN", 15 becomes "start" and the 20 is printed as it
             // is.
             i[189] = 8;
             i[190] = 15;
             i[191] = 20;
         },
         "relay.ATTN\t: Delay Pre CGEN,start,20 \n"},
        {"relay.EXT #1",
         [](auto& i) {
             // The offset 9 is three relays of three bytes, past ATTN, ENCODER and DECODER. Here
             // the middle byte is 16 where the previous relay had 15, and it prints as "end".
             i[189 + 9] = 9;
             i[190 + 9] = 16;
             i[191 + 9] = 5;
         },
         "relay.EXT #1\t: Delay Post CGEN,end,5 \n"},
        {"relay.encoder",
         [](auto& i) {
             // The third byte is set to 9 on purpose: mode 3 uses neither the middle byte nor the
             // time, so the line must show "x" and 0 and not the stored 9.
             i[192] = 3;
             i[194] = 9;
         },
         "relay.ENCODER\t: PTT,x,0 \n"},
        {"relay.DECODER",
         [](auto& i) {
             // A mode between the two other kinds: it prints its time, 7, but has no start or end
             // choice, so the middle part is "x".
             i[195] = 10;
             i[197] = 7;
         },
         "relay.DECODER\t: End Pulse Pre,x,7 \n"},
        {"relay.EXT #5",
         [](auto& i) {
             // An unknown mode counts as "None", and its leftover time of 7 must not show up.
             // Offset 21 is relay 7 of the row, counting ATTN as 0.
             i[189 + 21] = 99;
             i[191 + 21] = 7;
         },
         "relay.EXT #5\t: None,x,0 \n"},
        {"relay.EXT #2", [](auto& i) { i[189 + 12] = 24; }, "relay.EXT #2\t: Console,x,0 \n"},
        {"config.default duration", [](auto& i) { SetField(i, "config.default duration", 125); },
         "config.default duration\t: 02:05\n"},
        {"timed rwt.rwt day of week", [](auto& i) { SetField(i, "timed rwt.rwt day of week", 3); },
         "timed rwt.rwt day of week\t: Wednesday\n"},
        {"timed rwt.rwt day of week", [](auto& i) { SetField(i, "timed rwt.rwt day of week", 9); },
         "timed rwt.rwt day of week\t: 9\n"},
        {"date.utc_offset", [](auto& i) { SetField(i, "date.utc_offset", -5); },
         "date.utc_offset\t: -5   \n"},
        {"config.led sign mode", [](auto& i) { SetField(i, "config.led sign mode", 'b'); },
         "config.led sign mode\t: b    \n"},
        {"config.led sign mode", none, "config.led sign mode\t:      \n"},
        {"config.printer", [](auto& i) { SetField(i, "config.printer", 0x100); },
         "config.printer\t: Y  \n"},
        {"config.pro read only", [](auto& i) { SetField(i, "config.pro read only", 1); },
         "config.pro read only\t: Y  \n"},
        {"config.old scan method", [](auto& i) { SetField(i, "config.pro read only", 1); },
         "config.old scan method\t: N  \n"},
        {"config.NV Audio Len", [](auto& i) { SetField(i, "config.NV Audio Len", 2); },
         "config.NV Audio Len\t: 40  \n"},
        {"config.NV Audio Len", none, "config.NV Audio Len\t: NONE  \n"},
        {"mhz sub-alert.rwt mode", [](auto& i) { SetField(i, "mhz sub-alert.rwt mode", 1); },
         "mhz sub-alert.rwt mode\t: Details only\n"},
        {"msrp.relay",
         [](auto& i) {
             // The eight bytes from offset 275 get 0 to 4 and then start over, so a swapped or
             // skipped byte would change the printed list 0,1,2,3,4,0,1,2.
             for (int k = 0; k < 8; ++k)
                 i[275 + k] = static_cast<std::uint8_t>(k % 5);
         },
         "msrp.relay\t: 0,1,2,3,4,0,1,2\n"},
        {"msrp.station 2.call sign",
         [](auto& i) { SetText(i, "msrp.station 2.call sign", "KABC"); },
         "msrp.station 2.callsign\t: KABC\n"},
        {"No local area entries", none, ""},
        {"No incoming filters defined", none, ""},
        {"no outgoing headers", none, ""},
        {"incoming name", none, ""},
        {"outgoing key", none, ""},
        {"config.call signs", none, ""},
        {"bogus", none, ""},
        {"", none, ""},
    };
    for (const auto& c : cases) {
        // Each case starts from a new image. Otherwise a value set by one case would show up in a
        // later one that expects the untouched field, such as the second "config.led sign mode"
        // case.
        image = MakeMinimalImage(2);
        c.set(image);
        EXPECT_EQ(Keys({c.key}), c.lines) << "key '" << c.key << "'";
    }
}

// Every key of the report prints one line with its label; the word at offset 34 (the
// 1050 Hz threshold) is never printed.
TEST_F(SettingsReportTest, EveryKeyPrintsOneLine) {
    ASSERT_TRUE(Load());
    const std::vector<std::string> keys = {"admin password length",
                                           "admin password",
                                           "config.allow build EAN",
                                           "config.attn decode",
                                           "config.autostart hour",
                                           "config.autostart minute",
                                           "config.autostop hour",
                                           "config.autostop minute",
                                           "config.call sign",
                                           "config.CODI Mode",
                                           "config.crawl reps",
                                           "config.crawl RWT",
                                           "config.codi speed",
                                           "config.default duration",
                                           "config.default rec",
                                           "config.language",
                                           "config.led sign mode",
                                           "config.led sign sound",
                                           "config.led sign time",
                                           "config.menu timeout",
                                           "config.mode",
                                           "config.monitor source",
                                           "config.NV Audio Len",
                                           "config.NV lead-in",
                                           "config.NWS hunt time",
                                           "config.NWS Practice",
                                           "config.NWS Select Mon 1",
                                           "config.NWS Select Mon 3",
                                           "config.NWS Select Mon 5",
                                           "config.originator",
                                           "config.print all alerts",
                                           "config.printer",
                                           "config.old scan method",
                                           "config.pro read only",
                                           "config.pro extra status",
                                           "config.print_zczc",
                                           "config.processor lead",
                                           "config.vemo text",
                                           "config.scan select mon 1",
                                           "config.scan select mon 2",
                                           "config.scan select mon 3",
                                           "config.scan select mon 4",
                                           "config.scan select mon 5",
                                           "config.scan select mon 6",
                                           "config.status on console",
                                           "config.strict time",
                                           "config.unknown fips",
                                           "config.VDS relay on",
                                           "date.daylight enable",
                                           "date.utc_offset",
                                           "internal.day only delay",
                                           "internal.nv stored length",
                                           "internal.ptt delay",
                                           "internal.ready max delay",
                                           "internal.softdog timeout",
                                           "lcd contrast",
                                           "mhz sub-alert.attn duration",
                                           "mhz sub-alert.rwt mode",
                                           "mhz sub-alert.enable",
                                           "mhz sub-alert.repeats",
                                           "mhz sub-alert.tune to chan",
                                           "mhz sub-alert.tune to rep",
                                           "mhz sub-alert.user page",
                                           "Override Polarity",
                                           "Override Use",
                                           "prs.audio timeout",
                                           "prs.format",
                                           "user password length",
                                           "user password",
                                           "timed rwt.enable timed rwt",
                                           "timed rwt.rwt minute",
                                           "timed rwt.rwt hour",
                                           "timed rwt.rwt day of week",
                                           "msrp.station 1.call sign",
                                           "msrp.station 2.call sign",
                                           "msrp.station 3.call sign",
                                           "msrp.station 4.call sign",
                                           "msrp.station 1.mode",
                                           "msrp.station 2.mode",
                                           "msrp.station 3.mode",
                                           "msrp.station 4.mode",
                                           "msrp.station 1.enable",
                                           "msrp.station 2.enable",
                                           "msrp.station 3.enable",
                                           "msrp.station 4.enable",
                                           "msrp.relay",
                                           "config.level.Speaker",
                                           "config.level.Line Out",
                                           "config.level.MIC",
                                           "config.level.Attn Tone",
                                           "config.level.Attn Low Tone",
                                           "config.level.Attn High Tone",
                                           "config.level.Data Tone",
                                           "config.level.Data Low Tone",
                                           "config.level.Data High Tone",
                                           "config.level.Record Mon 1",
                                           "config.level.Record Mon 2",
                                           "config.level.Playback",
                                           "config.level.Attn Threshold"};
    // Fills the fifteen words at offsets 6, 8 and so on up to 34 with small distinct numbers:
    // offset 6 gets 10, offset 8 gets 11, and offset 12 gets 3 in place of 13. None of them
    // contains "99", which the check below relies on.
    for (std::size_t i = 0; i < 15; ++i)
        WriteWord(image, 6 + 2 * i, static_cast<std::uint16_t>(i == 3 ? 3 : 10 + i));
    // Replaces the 24 that the loop has just put there, so it has to come after it. The value 99
    // is a marker: any line that shows it has read this word.
    WriteWord(image, 34, 99);
    for (const auto& key : keys) {
        const std::string line = Keys({key});
        // Exactly one line break also rules out an empty result, so a key that the report does not
        // know fails here.
        EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1) << key << ": " << line;
        EXPECT_NE(line.find("\t: "), std::string::npos) << key << ": " << line;
        EXPECT_EQ(line.find("99"), std::string::npos) << key << ": " << line;
    }
    // The port and relay keys are built by the same functions that name the fields, which keeps
    // the test in step with the counts. Calling rfind with position 0 tests whether the line
    // begins with the label.
    for (std::size_t k = 0; k < kPortCount; ++k)
        for (const char* item : {"type", "baud", "station"})
            EXPECT_EQ(Keys({DeviceFieldKey(k, item)}).rfind(DeviceFieldKey(k, item) + "\t: ", 0),
                      0u);
    // In the minimal image each relay has no mode, so the complete line is known and not just its
    // label.
    for (std::size_t j = 0; j < kRelayCount; ++j)
        EXPECT_EQ(Keys({RelayFieldKey(j)}).rfind(RelayFieldKey(j) + "\t: None,x,0 \n", 0), 0u);
}

// One record of each kind, in the order the list section prints them.
void AddListRecords(SettingsImage& image) {
    // No number is set: AddNewEvent is left to place the record, and the list prints it as "New
    // Event (0)". The Spanish text follows the English one after a "~".
    NewEventRecord event;
    event.code = "ZZZ";
    event.severity = 1;
    event.english = "a Zombie Warning";
    event.spanish = "Aviso de Zombis";
    ASSERT_EQ(AddNewEvent(image, event), ListAddResult::Stored);
    NewLocationRecord location;
    location.code = 48998;
    location.name = "Lake Travis Shore";
    ASSERT_EQ(AddNewLocation(image, location), ListAddResult::Stored);

    // Filter, header and local area are added in this order, while the list section prints local
    // area, outgoing header and incoming filter. The expected text therefore also shows that
    // output is grouped by kind and does not follow the order of adding.
    RecordStore store(image);
    FilterRecord filter;
    filter.name = "ALL TESTS";
    filter.originators = {63};
    // Event 5 is a built-in one and prints as Required Weekly Test. Event 53 is the added "ZZZ",
    // so the new events continue the numbering of the built-in ones. The filter has no locations,
    // which prints as "All Locations".
    filter.events = {5, 53};
    filter.priority = 7;
    filter.action = 3;
    filter.attentionDuration = 8;
    filter.holdTime = 30;
    filter.highRelay = 2;
    filter.crawlOnly = true;
    ASSERT_EQ(store.AddRecord(EncodeFilter(filter).data()), 0);

    HeaderRecord header;
    header.name = "TORNADO";
    header.originator = 2;
    header.event = 7;
    header.audioSource = 9;
    header.attentionDuration = 8;
    // A location word holds the part of the area in its top four bits and a table index below.
    // 0x5003 is part 5 of entry 3 and prints as (548000), All of Central Texas. The local area has
    // a word of its own and prints with the code -00002.
    header.locations = {0x5003, kLocalAreaWord};
    header.highRelay = 1;
    header.nvLeadIn = true;
    header.key = "T";
    ASSERT_EQ(store.AddRecord(EncodeHeader(header).data()), 0);

    LocalAreaRecord area;
    // The words decode in the same way: 0x3005 is the northeast part of entry 5, code 348453, and
    // 0x0001 is entry 1 as a whole, code 001001. The third is part 1 of the first added location,
    // 48998, hence 148998. It works only because that location was added above.
    area.locations = {0x3005, 0x0001, static_cast<std::uint16_t>(0x1000 | kNewLocationBase)};
    ASSERT_EQ(store.AddRecord(EncodeLocalArea(area).data()), 0);
}

// Compares the entire section, so order, separators and padding are all fixed here. The "internal
// high" line counts one added location and one added event. The location lines of an incoming
// filter have no leading tab, unlike those of the local area and the outgoing header.
TEST_F(SettingsReportTest, ListSectionOrder) {
    AddListRecords(image);
    ASSERT_TRUE(Load());
    EXPECT_EQ(ListSection(0), "internal high\t:  fips:1  event:1\n"
                              "'\n'\n"
                              "New Event (0)\t: ZZZ,1,a Zombie Warning~Aviso de Zombis\n"
                              "'\n'\n"
                              "New Location (0)\t: 48998,Lake Travis Shore\n"
                              "'\n'\n"
                              "Local Area\t: \n"
                              "\t(348453)  location\t: Northeast Travis, TX\n"
                              "\t(001001)  location\t: Autauga, AL\n"
                              "\t(148998)  location\t: Northwest Lake Travis Shore, TX\n"
                              "'\n'\n"
                              "Outgoing\t: \n"
                              "\tname\t: TORNADO\n"
                              "\toriginator\t: National Weather Service\n"
                              "\tevent\t: Tornado Warning (TOR) \n"
                              "\tATTN Duration\t: 8\n"
                              "\tAudio\t: NV Audio \n"
                              "\tHigh Relay\t: 1\n"
                              "\tNV lead in\t: Y  \n"
                              "\tcrawl only\t: N  \n"
                              "\t(548000)  location\t: All of Central Texas\n"
                              "\t(-00002)  location\t: \"Local Area\"\n"
                              "\tkey\t: T\n"
                              "'\n'\n"
                              "Incoming\t: \n"
                              "\tname\t: ALL TESTS\n"
                              "\toriginator\t: \"All Originators\"\n"
                              "\tevent\t: Required Weekly Test (RWT) \n"
                              "\tevent\t: Zombie Warning (ZZZ)\n"
                              "(-00001)  location\t: \"All Locations\"\n"
                              "\tpriority\t: 7  \n"
                              "\taction\t: Manual Relay\n"
                              "\tATTN Duration\t: 8     \n"
                              "\tHold Time\t: 30    \n"
                              "\tNV lead in\t: N  \n"
                              "\tcrawl only\t: Y  \n"
                              "\tHigh Relay\t: 2\n");
    EXPECT_TRUE(prompt.messages.empty());
}

// Covers the fallbacks and the lists with several entries. Audio source 6 and action 6 have no
// name and print as numbers, and a header without a key still gets its key line, holding just a
// blank. Each originator, event and location has a line of its own.
TEST_F(SettingsReportTest, HeaderWithoutKeyAndFilterWithLocations) {
    RecordStore store(image);
    HeaderRecord header;
    header.name = "RWT";
    header.audioSource = 6; // no name
    header.locations = {0x0000};
    ASSERT_EQ(store.AddRecord(EncodeHeader(header).data()), 0);
    FilterRecord filter;
    filter.name = "F";
    filter.originators = {1, 4};
    filter.events = {127};
    // 0x0019 is entry 25 as a whole, Casco Bay. The explicit word for all locations prints the
    // same line as the empty list does in ListSectionOrder.
    filter.locations = {0x0019, kAllLocations};
    filter.action = 6; // no name
    ASSERT_EQ(store.AddRecord(EncodeFilter(filter).data()), 0);
    ASSERT_TRUE(Load());
    const std::string section = ListSection(0);
    EXPECT_NE(section.find("\tAudio\t: 6     \n"), std::string::npos) << section;
    EXPECT_NE(section.find("\t(001000)  location\t: All of Alabama\n\tkey\t:  \n"),
              std::string::npos)
        << section;
    EXPECT_NE(section.find("\toriginator\t: Civil Authorities\n"
                           "\toriginator\t: Emergency Action Network\n"
                           "\tevent\t: \"All Events\"\n"
                           "(073530)  location\t: Casco Bay, AN\n"
                           "(-00001)  location\t: \"All Locations\"\n"),
              std::string::npos)
        << section;
    EXPECT_NE(section.find("\taction\t: 6\n"), std::string::npos) << section;
}

TEST_F(SettingsReportTest, RandomWeeklyTimesCloseTheListSection) {
    AddListRecords(image);
    RandomTimesRecord record{};
    // The record begins with its tag and its total size. Both are filled in by hand because the
    // record is passed to the store as raw bytes.
    record[0] = kTagRandomTimes;
    record[1] = static_cast<std::uint8_t>(kRandomTimesSize);
    // Each slot stores its own number as the minute of the day, so the printed time tells which
    // slot it came from: 00:12 can only be slot 12.
    for (unsigned slot = 0; slot < kRandomTimesSlots; ++slot)
        SetSlotWord(record, slot, static_cast<std::uint16_t>(slot));
    ASSERT_EQ(RecordStore(image).AddRecord(record.data()), 0);
    // Value 2 selects the random mode. It needs the record stored above; without one the report
    // shows a message, as RandomModeWithoutTimesAsksToSwitchItOff checks.
    SetField(image, "timed rwt.enable timed rwt", 2);
    SetField(image, "date.utc_offset", 5);
    SetField(image, "date.daylight enable", 1);
    ASSERT_TRUE(Load());

    // Monday of week 1000: the unit's weeks start on Sunday 05:00 UTC, week 1000 uses slot 12.
    const std::time_t now = 1009670400 + 1000 * 604800 + 86400;
    const std::string section = ListSection(now);
    // This heading keeps its two blanks before the colon, so the tab rule is not applied to it. It
    // also follows the last filter line directly, without the separator that stands between the
    // other groups.
    const std::size_t at = section.find("\tHigh Relay\t: 2\nRandom Weekly Times  : \n");
    ASSERT_NE(at, std::string::npos) << section;
    EXPECT_NE(section.find("Times  : \n\t02/28/21 00:12:00\n\t03/07/21 00:13:00\n"),
              std::string::npos);
    // July 18 is 20 weeks after February 28, so this is slot 12 + 20 = 32. Its stored minute 32
    // prints as 01:32 since daylight time adds an hour, while the February and March lines above
    // are not shifted.
    EXPECT_NE(section.find("\t07/18/21 01:32:00\n"), std::string::npos); // daylight time
    // The list runs for one full round of 52 weeks: after slot 51 it wraps to 0 and ends with slot
    // 11, 51 weeks after the first line.
    EXPECT_TRUE(section.ends_with("\t02/20/22 00:11:00\n"));
    EXPECT_TRUE(prompt.messages.empty());
}

TEST_F(SettingsReportTest, WholeReport) {
    AddListRecords(image);
    SetText(image, "config.call sign", "WXYZ");
    SetField(image, "config.mode", 2);
    ASSERT_TRUE(Load());
    // Lines without a leading "~", such as the first and the third, print nothing. The last line
    // has no line break, and its final character is dropped all the same: "config.call signX" is
    // looked up as "config.call sign". The key "No local area entries" is accepted but adds no
    // output.
    const std::string report = Report("' Keys of the settings report\n"
                                      "~CONFIG.MODE\n"
                                      "config.call sign\n"
                                      "~No local area entries\n"
                                      "~config.call signX");
    const std::string listEnd = "\tHigh Relay\t: 2\n";
    EXPECT_TRUE(report.starts_with("doc.qsf\n\n\ninternal high\t:  fips:1  event:1\n'\n'\n"));
    EXPECT_TRUE(report.ends_with(listEnd + "'\n'\n"
                                           "config.mode\t: Timed\n"
                                           "config.call sign\t: WXYZ\n"))
        << report;
    EXPECT_TRUE(prompt.messages.empty());
}

// With no records the list section is empty, even without the "internal high" line, yet the
// separator before the keys is still written.
TEST_F(SettingsReportTest, EmptyStoreHasOnlyTheSeparatorBeforeTheKeys) {
    ASSERT_TRUE(Load());
    EXPECT_EQ(Report("~config.mode\n", "New File"), "New File\n\n\n'\n'\nconfig.mode\t: Manual\n");
}

TEST_F(SettingsReportTest, LongTemplateLinesAreReadInPieces) {
    ASSERT_TRUE(Load());
    // 119 characters are read at a time: a key line of 120 characters loses its end, and
    // the rest of the line is read as a line of its own.
    const std::string padding(119 - std::string("~config.mode").size(), ' ');
    EXPECT_EQ(Report("~config.mode" + padding + "~config.call sign\n"),
              "doc.qsf\n\n\n'\n'\nconfig.call sign\t: \n");
    // Templates with CR LF line ends give the same keys as those with plain line feeds.
    EXPECT_EQ(Report("~config.mode\r\n~lcd contrast\r\n"),
              "doc.qsf\n\n\n'\n'\nconfig.mode\t: Manual\nlcd contrast\t: 0    \n");
}

TEST_F(SettingsReportTest, HeaderDate) {
    ASSERT_TRUE(Load());
    WriteFileBytes(dir.File("6/show.dat"), "~No local area entries\n");
    // Declared outside the inner block so that the result can be checked after the time zone has
    // been put back. An ASSERT inside the block would leave the test before the second tzset.
    std::optional<ReportFile> file;
    {
        // The C library keeps its own copy of the zone, so tzset has to follow a change of TZ, and
        // again once the block has ended. UTC makes the expected date independent of the machine.
        test::ScopedEnv tz("TZ", "UTC");
        ::tzset();
        SettingsReport report(image, kConfigVersionNew, catalog);
        report.SetDataDirectory(Data());
        file = report.Write("/home/engineer/unit.qsf", 1009670400);
    }
    ::tzset();
    ASSERT_TRUE(file);
    // The name is printed as passed, with its directories, and the date takes the line that stays
    // empty in the other tests.
    EXPECT_EQ(file->text, "/home/engineer/unit.qsf\nSun Dec 30 00:00:00 2001\n\n'\n'\n");
}

TEST_F(SettingsReportTest, TemporaryFileHasNoNameOnceOpen) {
    ASSERT_TRUE(Load());
    WriteFileBytes(dir.File("6/show.dat"), "~config.mode\n");
    SettingsReport report(image, kConfigVersionNew, catalog);
    report.SetDataDirectory(Data());
    const auto first = report.Write("a", 0);
    const auto second = report.Write("b", 0);
    // Has to precede the loop, which dereferences both optionals to copy them into its list.
    ASSERT_TRUE(first && second);
    for (const auto& file : {*first, *second}) {
        EXPECT_EQ(std::filesystem::path(file.path).parent_path(), dir.Path() / "tmp");
        EXPECT_TRUE(std::filesystem::path(file.path).filename().string().starts_with("halvexqsf"));
        EXPECT_FALSE(file.randomTimesOff);
        // Only the end is compared, because the date is on in this test and the head of the text
        // depends on the local time zone.
        EXPECT_TRUE(file.text.ends_with("config.mode\t: Manual\n"));
    }
    // The passwords never stay in a file: the directory is empty after the writes.
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path() / "tmp"));

    // Without TMPDIR the file goes to /tmp.
    tmpdir.Set(std::nullopt);
    const auto inTmp = report.Write("c", 0);
    ASSERT_TRUE(inTmp);
    EXPECT_TRUE(inTmp->path.starts_with("/tmp/halvexqsf"));
    EXPECT_FALSE(std::filesystem::exists(inTmp->path));
}

// Both templates exist and name different keys, so the output tells which one was read: the older
// version takes "show.dat" from the data directory itself and not from its "6" subdirectory.
TEST_F(SettingsReportTest, OlderGenerationUsesItsOwnTemplate) {
    ASSERT_TRUE(catalog.LoadCatalogs(kConfigVersionOld, image));
    WriteFileBytes(dir.File("show.dat"), "~lcd contrast\n");
    WriteFileBytes(dir.File("6/show.dat"), "~config.mode\n");
    SettingsReport report(image, kConfigVersionOld, catalog);
    report.SetDataDirectory(Data());
    report.SetWriteDate(false);
    const auto file = report.Write("old.qsf", 0);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->text, "old.qsf\n\n\n'\n'\nlcd contrast\t: 0    \n");
}

// The missing times do not stop the report: Write still returns one, with randomTimesOff set so
// that the caller can learn of it, and exactly one message is shown.
TEST_F(SettingsReportTest, RandomModeWithoutTimesAsksToSwitchItOff) {
    SetField(image, "timed rwt.enable timed rwt", 2);
    ASSERT_TRUE(Load());
    WriteFileBytes(dir.File("6/show.dat"), "~No local area entries\n");
    SettingsReport report(image, kConfigVersionNew, catalog);
    report.SetDataDirectory(Data());
    const auto file = report.Write("a", 0);
    ASSERT_TRUE(file);
    EXPECT_TRUE(file->randomTimesOff);
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.messages[0].text, kRandomTimesMissingText);
}

TEST_F(SettingsReportTest, FailuresAreShownInAnErrorBox) {
    ASSERT_TRUE(Load());
    struct Case {
        const char* what;
        // Run after the loop has restored a working setup, so each case breaks exactly one thing.
        std::function<void()> prepare;
        std::string text;
    };
    const std::string templatePath = dir.File("6/show.dat");
    const Case cases[] = {
        {"no template", [&] { std::filesystem::remove(templatePath); },
         "Can't open " + templatePath + ": No such file or directory"},
        {"a directory in place of the template",
         [&] {
             std::filesystem::remove(templatePath);
             std::filesystem::create_directory(templatePath);
         },
         "Can't open " + templatePath + ": Is a directory"},
        {"an empty template", [&] { WriteFileBytes(templatePath, ""); },
         "Report template " + templatePath + " names no settings"},
        {"a template without keys", [&] { WriteFileBytes(templatePath, "config.mode\n"); },
         "Report template " + templatePath + " names no settings"},
        {"no temporary directory", [&] { tmpdir.Set(dir.File("tmp/does-not-exist").c_str()); },
         "Can't create tempory file name in " + dir.File("tmp/does-not-exist") +
             "/: No such file or directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // An earlier case leaves a directory under this name, which a plain file could not
        // replace. remove_all clears either kind and accepts a path that does not exist.
        std::filesystem::remove_all(templatePath);
        WriteFileBytes(templatePath, "~config.mode\n");
        // Undoes the missing directory of the last case, so cases can be added or moved without
        // affecting each other.
        tmpdir.Set(dir.File("tmp").c_str());
        c.prepare();
        // Comes right before the write, so the count of one below covers this case alone.
        prompt.Clear();
        SettingsReport report(image, kConfigVersionNew, catalog);
        report.SetDataDirectory(Data());
        EXPECT_FALSE(report.Write("a", 0));
        ASSERT_EQ(prompt.messages.size(), 1u);
        EXPECT_EQ(prompt.messages[0].caption, "Error");
        EXPECT_EQ(prompt.messages[0].text, c.text);
        EXPECT_EQ(prompt.messages[0].icon, MsgIcon::Warning);
        // A failed write must not leave a temporary file behind either, at whatever point it
        // stopped.
        EXPECT_TRUE(std::filesystem::is_empty(dir.Path() / "tmp"));
    }
}

TEST_F(SettingsReportTest, EventWithAnEmptySpanishTextShowsTheTilde) {
    // The record carries a Spanish text (its length is 11 plus the English text's), but
    // that text is empty: the line still shows the "~" the format asks for.
    NewEventRecord event;
    event.number = 0;
    event.code = "ZZZ";
    event.severity = 1;
    event.english = "a Zombie Warning";
    NewEventBytes bytes = EncodeNewEvent(event);
    // Sets the length byte by hand to 11 + 16 = 27 for "a Zombie Warning", the value that marks a
    // Spanish text as present although no characters follow. The record then goes straight into
    // the store, bypassing AddNewEvent, which is why the number is set explicitly above.
    bytes[1] = static_cast<std::uint8_t>(11 + event.english.size());
    ASSERT_EQ(RecordStore(image).AddRecord(bytes.data()), 0);
    ASSERT_TRUE(Load());
    const std::string section = ListSection(0);
    EXPECT_NE(section.find("New Event (0)\t: ZZZ,1,a Zombie Warning~\n"), std::string::npos)
        << section;
}

} // namespace
} // namespace quentaro
