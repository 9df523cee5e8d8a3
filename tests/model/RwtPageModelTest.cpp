/*
 * Checks the random weekly test times of a settings image: how they are listed, drawn, edited,
 * saved, exported and imported. Many tests put a known record of 52 slot words into an image, hand
 * that to a RandomTimesEditor and compare three places: the editor's buffer, the record in the
 * image and the messages a ScriptedPrompt collected. Refresh fills the editor and comes before
 * BeginEditTime, whose request ApplyEditTime needs. An edit stays in the buffer until
 * SaveRandomTimes writes it, while Randomize and ImportRandomTimes write the image themselves. A
 * refused import has to leave the image as it was.
 */
#include "model/RwtPageModel.h"

#include "model/ConfigBlock.h"
#include "model/ImageBuilder.h"
#include "model/ListRecords.h"
#include "model/PageMembers.h"
#include "refdata/LocationCatalog.h"
#include "report/SettingsReport.h"
#include "support/CatalogFiles.h"
#include "support/ScriptedPrompt.h"
#include "support/TempDir.h"
#include "support/UtcTime.h"

#include <ctime>
#include <filesystem>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace quentaro {
namespace {

using test::ReadFileBytes;
using test::ScriptedPrompt;
using test::TempDir;
using test::Utc;
using test::WriteFileBytes;

// Slot k holds minute k * 61, with the flag bits of every seventh slot set.
RandomTimesRecord MakeTimes() {
    RandomTimesRecord record{};
    // Byte 0 is the tag and byte 1 the length of the whole record: 2 header bytes, 52 words of 2
    // bytes and the checksum byte at 106 make 107. The checksum byte stays zero here.
    record[0] = kTagRandomTimes;
    record[1] = static_cast<std::uint8_t>(kRandomTimesSize);
    // The step of 61 gives every slot a minute of its own, from 0 in slot 0 to 51 * 61 = 3111 in
    // slot 51, well inside the 10080 minutes of a week.
    for (unsigned k = 0; k < kRandomTimesSlots; ++k)
        SetSlotWord(record, k, static_cast<std::uint16_t>(k * 61 | (k % 7 == 0 ? kSlotFlags : 0)));
    return record;
}

// EXPECT and not ASSERT, because the ASSERT macros return without a value and so compile only in
// void functions. After a failed add the test is marked failed but still gets an image, one
// without times.
SettingsImage ImageWithTimes() {
    SettingsImage image = MakeMinimalImage(0x0200);
    const RandomTimesRecord record = MakeTimes();
    EXPECT_EQ(RecordStore(image).AddRecord(record.data()), 0);
    return image;
}

// Reads from the image and not from an editor, so that comparing the result with Buffer() shows
// whether an edit really reached the record.
RandomTimesRecord Stored(SettingsImage& image) {
    RandomTimesRecord record{};
    EXPECT_TRUE(ReadRandomTimes(image, record));
    return record;
}

// Built from iterators and not as a C string, since the record holds zero bytes that would end the
// text early. The result has all 107 bytes and can be compared with a file's content.
std::string Bytes(const RandomTimesRecord& record) {
    return std::string(record.begin(), record.end());
}

// The ASSERT keeps a null field from being used, but it leaves only this helper: the calling test
// goes on with the value unset.
void SetField(SettingsImage& image, const char* key, std::int32_t value) {
    const ConfigField* field = FindConfigField(key);
    ASSERT_NE(field, nullptr) << key;
    WriteConfigField(image, *field, value);
}

// The lines of the report's random-times section.
std::vector<std::string> ReportedTimes(const std::string& report) {
    // Has to match the report to the last space. If the heading is not found the result is empty,
    // which the caller's check for 52 lines turns into a failure.
    const std::string heading = "Random Weekly Times  : \n";
    std::vector<std::string> lines;
    auto at = report.find(heading);
    if (at == std::string::npos)
        return lines;
    at += heading.size();
    // The section has no end mark: the first line that does not begin with a tab is the first one
    // after it.
    while (at < report.size() && report[at] == '\t') {
        const auto end = report.find('\n', at);
        // Drops the leading tab and the newline: "\t07/08/24 08:31:00\n" becomes "07/08/24
        // 08:31:00".
        lines.push_back(report.substr(at + 1, end - at - 1));
        at = end + 1;
    }
    return lines;
}

// Two independent ways to the same times: the report prints them from the loaded image, the editor
// lists them as rows. Both get the same moment, so line i and row i have to speak of the same
// week.
TEST(RwtPage, ListAgreesWithTheReportOfTheSameFile) {
    struct Case {
        // Hours behind UTC, so 5 means UTC-5 and -3 means UTC+3. With 8, the week turns on Sunday
        // 10/27/24 at 08:00 UTC, which is midnight in standard time although daylight time is
        // still in force.
        int offset;
        bool daylight;
        std::int64_t now;
    };
    const Case cases[] = {
        {5, true, Utc(2024, 7, 10, 12)},       {5, false, Utc(2024, 7, 10, 12)},
        {-3, true, Utc(2024, 3, 9, 23, 30)}, // the last hours of a week, DST begins next day
        {8, true, Utc(2024, 10, 27, 7, 59)}, // one minute before the unit's week turns
        {0, false, Utc(2025, 12, 31, 23, 59)},
    };
    TempDir dir;
    test::WriteCatalogFixture(dir.Path());
    WriteFileBytes(dir.File("6/show.dat"), "~No local area entries\n"); // prints nothing
    // Not handed to any call, yet what the model asks or reports turns up in its messages. The
    // list has to be built without any.
    ScriptedPrompt prompt;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.offset) + (c.daylight ? " DST " : " ") +
                     std::to_string(c.now));
        SettingsDocument written;
        written.CurrentImage() = ImageWithTimes();
        SetField(written.CurrentImage(), "date.utc_offset", c.offset);
        SetField(written.CurrentImage(), "date.daylight enable", c.daylight ? 1 : 0);
        SetField(written.CurrentImage(), "timed rwt.enable timed rwt", kTimedRwtRandom);
        const std::string path = dir.File("unit.qsf");
        ASSERT_EQ(written.WriteSettingsFile(path, written.CurrentImage()), 0);

        // A second document, read back from disk, so that the offset, the daylight switch and the
        // record compared below have all been through the file.
        SettingsDocument document;
        ASSERT_EQ(document.LoadSettingsFile(path), 0);
        LocationCatalog catalog(dir.Path().string() + "/");
        ASSERT_TRUE(catalog.LoadCatalogs(document));
        SettingsReport report(document.CurrentImage(), document.mConfigVersion, catalog);
        report.SetDataDirectory(dir.Path().string() + "/");
        report.SetWriteDate(false);
        const auto file = report.Write(path, static_cast<std::time_t>(c.now));
        ASSERT_TRUE(file);
        const std::vector<std::string> reported = ReportedTimes(file->text);
        // Guards the indexing of reported[i] in the loop; an EXPECT would let the loop run past
        // the end of a short list.
        ASSERT_EQ(reported.size(), kRandomTimesSlots);

        PageMembers pages;
        // Has to come before Refresh, which takes the unit's offset and daylight switch from the
        // page members filled here.
        ImageToPages(document.CurrentImage(), document.mConfigVersion, pages);
        RandomTimesEditor editor(pages.mRwt);
        const auto rows =
            editor.Refresh(document.CurrentImage(), UnitClockOf(pages.mConfig), c.now);
        ASSERT_TRUE(rows);
        ASSERT_EQ(rows->size(), kRandomTimesSlots);
        for (std::size_t i = 0; i < kRandomTimesSlots; ++i) {
            const std::string& line = reported[i]; // "MM/DD/YY hh:mm:ss"
            // Cuts the year and the seconds out of the report's line: "07/08/24 08:31:00" becomes
            // "07/08 08:31", the form a row shows.
            EXPECT_EQ((*rows)[i].alertTime, line.substr(0, 5) + " " + line.substr(9, 5)) << i;
            // The week starts on the unit's Sunday, at most a week before the alert.
            std::tm start{};
            ASSERT_TRUE(strptime((*rows)[i].weekStarting.c_str(), "%m/%d/%y", &start)) << i;
            std::tm alert{};
            ASSERT_TRUE(strptime(line.substr(0, 8).c_str(), "%m/%d/%y", &alert)) << i;
            // timegm takes both dates as UTC midnights, so the difference is a whole number of
            // days whatever time zone the test runs in. The limit is 7 and not 6 because minutes
            // count in standard time: minute 10079 is Saturday 23:59, which a clock in daylight
            // time shows as 00:59 on the next Sunday.
            const std::int64_t days = (timegm(&alert) - timegm(&start)) / 86400;
            EXPECT_GE(days, 0) << i;
            EXPECT_LE(days, 7) << i;
            start.tm_isdst = 0;
            // Called for its side effect: timegm works out tm_wday from the date, and Sunday is 0.
            timegm(&start);
            EXPECT_EQ(start.tm_wday, 0) << (*rows)[i].weekStarting;
        }
        EXPECT_TRUE(prompt.messages.empty());
    }
    // One row checked by hand: week of Sunday 07/07/24 uses slot 31, minute 1891 (Monday
    // 07:31 standard time, 08:31 on a clock in daylight time).
    SettingsImage image = ImageWithTimes();
    RwtPageMembers members;
    RandomTimesEditor editor(members);
    const auto rows = editor.Refresh(image, {5, true}, Utc(2024, 7, 10, 12));
    ASSERT_TRUE(rows);
    EXPECT_EQ((*rows)[0].weekStarting, "07/07/24");
    EXPECT_EQ((*rows)[0].alertTime, "07/08 08:31");
}

// The mode decides what a missing record means. In the fixed mode Refresh returns nothing and
// stays silent; in the random mode it also reports the missing times and switches the timed test
// off, so the unit is not left in a mode it has no times for.
TEST(RwtPage, RandomWithoutRecordIsSwitchedOff) {
    ScriptedPrompt prompt;
    SettingsImage image = MakeMinimalImage(2);
    RwtPageMembers members;
    members.mMode = kTimedRwtFixed;
    RandomTimesEditor editor(members);
    EXPECT_FALSE(editor.Refresh(image, {}, Utc(2024, 1, 1)));
    EXPECT_FALSE(RandomTimesEditor::RandomizeNeeded(image, kTimedRwtFixed));
    EXPECT_EQ(members.mMode, kTimedRwtFixed);
    EXPECT_TRUE(prompt.messages.empty());

    // Choosing Random here asks for new times; answered No, the next refresh says so.
    EXPECT_TRUE(RandomTimesEditor::RandomizeNeeded(image, kTimedRwtRandom));
    // RandomizeNeeded is static and only answers the question, so the test sets the mode itself
    // before the next Refresh.
    members.mMode = kTimedRwtRandom;
    EXPECT_FALSE(editor.Refresh(image, {}, Utc(2024, 1, 1)));
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.messages[0].text, kRandomTimesMissingText);
    EXPECT_EQ(prompt.messages[0].caption, kAppName);
    EXPECT_EQ(members.mMode, kTimedRwtOff);
}

// Every word a minute of the week without flags, and each week's test at least 480
// minutes after the one before (slot 0 comes after slot 51).
void ExpectSpreadOverTheirWeeks(const RandomTimesRecord& record) {
    for (unsigned k = 0; k < kRandomTimesSlots; ++k) {
        const unsigned word = SlotWord(record, k);
        EXPECT_LT(word, kMinutesPerWeek) << k;
        // Adding the slot count before subtracting 1 keeps the unsigned sum from going below zero;
        // for slot 0 this gives 51.
        const unsigned previous = SlotWord(record, (k + kRandomTimesSlots - 1) % kRandomTimesSlots);
        // The two minutes belong to successive weeks, hence the added week. After 10079 the next
        // word has to be at least 479: 479 + 10080 - 10079 = 480.
        EXPECT_GE(word + kMinutesPerWeek - previous, kRandomTimesSpacing) << k;
    }
    EXPECT_EQ(record[0], kTagRandomTimes);
    EXPECT_EQ(record[1], kRandomTimesSize);
}

TEST(RwtPage, RandomTimesStayInsideTheirWeeksAndApart) {
    // Sources that push every draw against a week's edges.
    const std::vector<std::vector<std::uint32_t>> sequences = {
        {10079, 0}, {10079, 479, 0}, {0xFFFFFFFF}, {9999, 10079, 10078, 0}, {0},
    };
    for (const auto& sequence : sequences) {
        std::size_t next = 0;
        RandomTimesRecord record{};
        // The sequence starts again at its end, so the drawing may ask for as many numbers as it
        // likes. The record goes in zeroed, which shows that DrawRandomTimes also sets the tag and
        // the length.
        DrawRandomTimes(record, [&] { return sequence[next++ % sequence.size()]; });
        ExpectSpreadOverTheirWeeks(record);
    }
    for (std::uint32_t seed = 1; seed <= 300; ++seed) {
        // The standard fixes the numbers mt19937 gives for a seed, so a seed that fails here fails
        // again on every platform.
        std::mt19937 engine(seed);
        RandomTimesRecord record{};
        DrawRandomTimes(record, [&] { return static_cast<std::uint32_t>(engine()); });
        ExpectSpreadOverTheirWeeks(record);
    }
}

TEST(RwtPage, RandomizeWritesTheRecordAndMarksThisWeekWhenItIsDue) {
    const std::int64_t weekStart = WeekStart(WeekIndex(Utc(2024, 7, 10), 5), 5);
    // Minute 5000 is 3 * 1440 + 680, Wednesday 11:20 standard time. The same minute in each slot
    // satisfies the spacing, since successive tests are then exactly a week apart.
    const std::int64_t at5000 = weekStart + 5000 * 60; // every drawn time below
    struct Case {
        std::int64_t now;
        bool marked;
    };
    // The limit lies an hour before the test: 3601 seconds ahead the slot stays unmarked, 3599
    // seconds ahead it is marked. A test already past is marked too.
    const Case cases[] = {
        {weekStart + 3600, false},
        {at5000 - 3601, false},
        {at5000 - 3599, true},
        {at5000 + 60, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.now - weekStart);
        ScriptedPrompt prompt;
        SettingsImage image = ImageWithTimes();
        RwtPageMembers members;
        members.mMode = kTimedRwtRandom;
        RandomTimesEditor editor(members);
        editor.SetRandomSource([] { return 5000u; });
        prompt.Answer(MsgAnswer::Yes);
        ASSERT_TRUE(editor.Randomize(image, {5, true}, c.now));
        ASSERT_EQ(prompt.messages.size(), 1u);
        EXPECT_EQ(prompt.messages[0].text, kRandomizeText);
        EXPECT_EQ(prompt.messages[0].buttons, MsgButtons::YesNo);

        const RandomTimesRecord stored = Stored(image);
        // Randomize has saved what it drew, so buffer and record agree to the last byte and there
        // is nothing left to ask about.
        EXPECT_EQ(stored, editor.Buffer());
        EXPECT_FALSE(editor.HasUnsavedChanges());
        const unsigned slot = SlotOf(WeekIndex(c.now, 5));
        // The old record had flags in every seventh slot. Only the slot of the current week may
        // carry them now, and only when its test is due or past.
        for (unsigned k = 0; k < kRandomTimesSlots; ++k) {
            const bool flagged = k == slot && c.marked;
            EXPECT_EQ(SlotWord(stored, k), 5000u | (flagged ? kSlotFlags : 0u)) << k;
        }
        // Only one record remains.
        RecordStore store(image);
        // Searching from the position of the record found goes on behind it, so a second record of
        // the same tag, left over from before, would be found here.
        EXPECT_EQ(store.FindRecord(FindRandomTimes(image), kTagRandomTimes), kNoRecord);
    }

    // No keeps the times there were.
    ScriptedPrompt prompt;
    SettingsImage image = ImageWithTimes();
    const SettingsImage before = image;
    RwtPageMembers members;
    RandomTimesEditor editor(members);
    prompt.Answer(MsgAnswer::No);
    EXPECT_FALSE(editor.Randomize(image, {5, true}, Utc(2024, 7, 10)));
    EXPECT_EQ(image, before);
}

// Picks are readings of the unit's clock, while slots hold minutes in standard time. The cases
// place the edited week before, across and after the daylight saving changes to show that the
// range offered still maps to minutes 0 to 10079.
TEST(RwtPage, EditTimeReachesBothEndsOfTheWeek) {
    struct Case {
        const char* what;
        int offset;
        bool daylight;
        std::int64_t now;
        unsigned row;
        std::int64_t span; // the unit's clock from the lowest moment to the next week's start
        const char* label;
    };
    // The week of 03/10/24 begins at 00:00 standard time and ends at 01:00 daylight time, so its
    // clock span is an hour longer; the week of 11/03/24 is the reverse. Row 51 of the summer case
    // lies 51 * 7 = 357 days after 07/07/24.
    const Case cases[] = {
        {"winter", 5, true, Utc(2024, 1, 10), 0, kSecondsPerWeek, "Week starting 01/07/24 "},
        {"summer, last row", 5, true, Utc(2024, 7, 10), 51, kSecondsPerWeek,
         "Week starting 06/29/25 "},
        {"the week before daylight saving begins", 5, true, Utc(2024, 3, 6), 0, kSecondsPerWeek,
         "Week starting 03/03/24 "},
        {"daylight saving begins, this week", -2, true, Utc(2024, 3, 12), 0, kSecondsPerWeek + 3600,
         "Week starting 03/10/24 "},
        {"daylight saving ends", 8, true, Utc(2024, 11, 5), 0, kSecondsPerWeek - 3600,
         "Week starting 11/03/24 "},
        {"switch off", 8, false, Utc(2024, 11, 5), 0, kSecondsPerWeek, "Week starting 11/03/24 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedPrompt prompt;
        SettingsImage image = ImageWithTimes();
        const RandomTimesRecord original = Stored(image);
        RwtPageMembers members;
        RandomTimesEditor editor(members);
        const UnitClock clock{c.offset, c.daylight};
        ASSERT_TRUE(editor.Refresh(image, clock, c.now));
        const auto request = editor.BeginEditTime(c.row, clock);
        ASSERT_TRUE(request);
        EXPECT_EQ(request->label, c.label);
        // The last minute is the week's own: the next week starts a minute later.
        EXPECT_EQ(request->highest - request->lowest, c.span - 60);
        EXPECT_LE(request->lowest, request->current);
        EXPECT_LE(request->current, request->highest);

        const unsigned slot = SlotOf(request->week);
        // Editing may change only the minute. The week of 03/10/24 is 17 weeks before that of slot
        // 31, so it uses slot 14, whose flags MakeTimes set and which have to survive.
        const std::uint16_t flags = SlotWord(editor.Buffer(), slot) & kSlotFlags;
        // The minutes are worked out here, before the first edit. Picking the current moment again
        // has to give back the minute the slot already held.
        std::vector<std::pair<std::int64_t, unsigned>> picks = {
            {request->current, SlotWord(editor.Buffer(), slot) & kMinuteOfWeekMask},
            {request->highest, kMinutesPerWeek - 1},
            {request->lowest, 0},
        };
        // In the week of 11/03/24 the lowest reading is 01:00 daylight time. Ninety minutes
        // further the clock shows 02:30 standard time, which is minute 150 and not 90.
        if (c.span == kSecondsPerWeek) // no hour skipped or repeated in between
            picks.push_back({request->lowest + 90 * 60, 90});
        for (const auto& [picked, minute] : picks) {
            const RwtRow row = editor.ApplyEditTime(*request, picked, clock);
            EXPECT_EQ(SlotWord(editor.Buffer(), slot), flags | minute) << picked - request->lowest;
            EXPECT_EQ(row.alertTime, editor.Row(c.row, clock).alertTime);
        }
        EXPECT_TRUE(editor.HasUnsavedChanges());
        EXPECT_EQ(Stored(image), original) << "Edit Time writes only the buffer";
        EXPECT_TRUE(prompt.messages.empty());
    }
}

TEST(RwtPage, EditTimeNeedsASelectedRow) {
    ScriptedPrompt prompt;
    SettingsImage image = ImageWithTimes();
    RwtPageMembers members;
    RandomTimesEditor editor(members);
    // The list is filled first, so that the missing selection is the only reason left for
    // BeginEditTime to refuse.
    ASSERT_TRUE(editor.Refresh(image, {}, Utc(2024, 1, 1)));
    EXPECT_FALSE(editor.BeginEditTime(std::nullopt, {}));
    EXPECT_EQ(prompt.Texts(), std::vector<std::string>{kSelectTimeText});
}

// The result of SaveRandomTimes tells whether the caller may go on, not whether something was
// written: No gives true and keeps the edit in the buffer, Cancel gives false. As long as the edit
// is unsaved, each call asks again.
TEST(RwtPage, UnsavedEditsAreWrittenOnlyOnYes) {
    ScriptedPrompt prompt;
    SettingsImage image = ImageWithTimes();
    RwtPageMembers members;
    RandomTimesEditor editor(members);
    const UnitClock clock{5, false};
    ASSERT_TRUE(editor.Refresh(image, clock, Utc(2024, 7, 10)));
    // Nothing changed: no question.
    EXPECT_TRUE(editor.SaveRandomTimes(image));
    EXPECT_TRUE(prompt.messages.empty());

    const auto request = editor.BeginEditTime(3u, clock);
    ASSERT_TRUE(request);
    // 600 seconds above the lowest moment is minute 10. The clock has daylight saving off, so no
    // hour shifts the result checked below.
    editor.ApplyEditTime(*request, request->lowest + 600, clock);
    const SettingsImage before = image;

    prompt.Answer(MsgAnswer::No);
    EXPECT_TRUE(editor.SaveRandomTimes(image));
    EXPECT_EQ(image, before);
    EXPECT_TRUE(editor.HasUnsavedChanges());

    prompt.Answer(MsgAnswer::Cancel);
    EXPECT_FALSE(editor.SaveRandomTimes(image));
    EXPECT_EQ(image, before);

    prompt.Answer(MsgAnswer::Yes);
    EXPECT_TRUE(editor.SaveRandomTimes(image));
    ASSERT_EQ(prompt.messages.size(), 3u);
    for (const Message& message : prompt.messages) {
        EXPECT_EQ(message.text, kSaveRandomTimesText);
        EXPECT_EQ(message.caption, "OVRIN Settings");
        EXPECT_EQ(message.buttons, MsgButtons::YesNoCancel);
    }
    EXPECT_FALSE(editor.HasUnsavedChanges());
    const RandomTimesRecord stored = Stored(image);
    EXPECT_EQ(SlotWord(stored, SlotOf(request->week)) & kMinuteOfWeekMask, 10u);
    EXPECT_EQ(stored, editor.Buffer());
    // Saved: the question does not come again.
    EXPECT_TRUE(editor.SaveRandomTimes(image));
    EXPECT_EQ(prompt.messages.size(), 3u);
}

TEST(RwtPage, ExportThenImportGivesBackTheRecord) {
    ScriptedPrompt prompt;
    TempDir dir;
    SettingsImage image = ImageWithTimes();
    RwtPageMembers members;
    RandomTimesEditor editor(members);
    ASSERT_TRUE(editor.Refresh(image, {}, Utc(2024, 7, 10)));
    // An unsaved edit goes into the file as the list shows it, with the record's checksum.
    const auto request = editor.BeginEditTime(0u, {});
    ASSERT_TRUE(request);
    // The highest moment is minute 10079, a value no slot of MakeTimes holds (its largest is
    // 3111), so the export is sure to differ from the stored record.
    editor.ApplyEditTime(*request, request->highest, {});
    RandomTimesRecord shown = editor.Buffer();
    // The checksum covers the 106 bytes before it. The edit changed two of them, so the expected
    // file needs a new one.
    shown[106] = RecordChecksum(shown.data(), 106);
    const auto exported = editor.BeginExport(image);
    ASSERT_TRUE(exported);
    EXPECT_EQ(*exported, shown);
    EXPECT_NE(*exported, Stored(image));
    const std::string path = dir.File("weekly.rwt");
    WriteFileBytes(path, "an older file");
    ASSERT_TRUE(RandomTimesEditor::ExportRandomTimes(*exported, path));
    EXPECT_EQ(ReadFileBytes(path), Bytes(shown));

    // A second image without a record and an editor that was never refreshed: an import has to
    // work from nothing and fill both.
    SettingsImage other = MakeMinimalImage(2);
    RwtPageMembers otherMembers;
    RandomTimesEditor importer(otherMembers);
    EXPECT_TRUE(importer.ConfirmImport(other)); // nothing to overwrite: no question
    ASSERT_TRUE(importer.ImportRandomTimes(other, path));
    EXPECT_EQ(Bytes(Stored(other)), ReadFileBytes(path));
    EXPECT_EQ(importer.Buffer(), Stored(other));
    EXPECT_FALSE(importer.HasUnsavedChanges());
    EXPECT_TRUE(prompt.messages.empty());

    // Importing over a record asks first.
    prompt.Answer(MsgAnswer::No);
    EXPECT_FALSE(importer.ConfirmImport(other));
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.messages[0].caption, kImportCaption);
    EXPECT_EQ(prompt.messages[0].text, kImportOverwriteText);
}

TEST(RwtPage, ImportRefusesAnythingButAnRwtFile) {
    TempDir dir;
    // Each bad file differs from this one in a single respect: a byte less, a byte more, another
    // tag or another length byte.
    const std::string good = Bytes(MakeTimes());
    std::string wrongTag = good;
    wrongTag[0] = 11;
    std::string wrongLength = good;
    wrongLength[1] = 106;
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case files[] = {
        {"empty.rwt", ""},           {"short.rwt", good.substr(0, 106)},
        {"long.rwt", good + '\0'},   {"tag.rwt", wrongTag},
        {"length.rwt", wrongLength}, {"big.qsf", std::string(8193, '\x0C')},
    };
    for (const Case& c : files)
        WriteFileBytes(dir.File(c.name), c.bytes);
    std::filesystem::create_directory(dir.File("folder.rwt"));
    // Opening a FIFO for reading normally waits for a writer. None comes here, so an import that
    // simply opened the path would hang the test.
    ASSERT_EQ(::mkfifo(dir.File("pipe.rwt").c_str(), 0600), 0);

    std::vector<std::pair<std::string, std::string>> cases;
    for (const Case& c : files)
        cases.push_back({dir.File(c.name),
                         "File " + dir.File(c.name) + " is not a Random Weekly Test Time file"});
    for (const char* name : {"folder.rwt", "pipe.rwt"})
        cases.push_back(
            {dir.File(name), "File " + dir.File(name) + " is not a Random Weekly Test Time file"});
    // A file that can't be opened gets the system's reason and not the text about the wrong kind
    // of file.
    cases.push_back({dir.File("missing.rwt"),
                     "Can't open " + dir.File("missing.rwt") + ": No such file or directory"});

    for (const auto& [path, message] : cases) {
        SCOPED_TRACE(path);
        ScriptedPrompt prompt;
        SettingsImage image = ImageWithTimes();
        const SettingsImage before = image;
        RwtPageMembers members;
        RandomTimesEditor editor(members);
        ASSERT_TRUE(editor.Refresh(image, {}, Utc(2024, 7, 10)));
        // The buffer is compared as well as the image, since a refused file must not show up in
        // the list either.
        const RandomTimesRecord buffer = editor.Buffer();
        EXPECT_FALSE(editor.ImportRandomTimes(image, path));
        EXPECT_EQ(prompt.Texts(), std::vector<std::string>{message});
        EXPECT_EQ(image, before);
        EXPECT_EQ(editor.Buffer(), buffer);
    }
}

TEST(RwtPage, ExportFailuresAreReported) {
    TempDir dir;
    ScriptedPrompt prompt;
    SettingsImage empty = MakeMinimalImage(2);
    RwtPageMembers members;
    RandomTimesEditor editor(members);
    EXPECT_FALSE(editor.BeginExport(empty));
    EXPECT_EQ(prompt.Texts(), std::vector<std::string>{kNoRandomTimesText});

    prompt.Clear();
    const std::string path = dir.File("no/such/dir/weekly.rwt");
    EXPECT_FALSE(RandomTimesEditor::ExportRandomTimes(MakeTimes(), path));
    EXPECT_EQ(prompt.Texts(),
              std::vector<std::string>{"Can't write to " + path + ": No such file or directory"});
    // The failed export has created neither the file nor any of the directories on its path.
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}

TEST(RwtPage, AFullStoreKeepsTheTimesItHad) {
    ScriptedPrompt prompt;
    SettingsImage image = MakeMinimalImage(2);
    // A store with a short RWT record and no room for a whole one.
    RandomTimesRecord shortRecord = MakeTimes();
    // Byte 1 is the record's length, so only the first 20 bytes count. Deleting this record would
    // free 20 bytes, far fewer than the 107 an import needs.
    shortRecord[1] = 20;
    ASSERT_EQ(RecordStore(image).AddRecord(shortRecord.data()), 0);
    std::vector<std::uint8_t> filler(200, 0);
    filler[0] = kTagOld;
    filler[1] = 200;
    while (RecordStore(image).AddRecord(filler.data()) == 0) {
    }
    // The long fillers stop when fewer than 200 bytes are free, which could still leave room for
    // the import. Records of 3 bytes, just tag, length and checksum, use up the rest.
    filler[1] = 3;
    while (RecordStore(image).AddRecord(filler.data()) == 0) {
    }
    const SettingsImage before = image;

    TempDir dir;
    const std::string path = dir.File("weekly.rwt");
    WriteFileBytes(path, Bytes(MakeTimes()));
    RwtPageMembers members;
    RandomTimesEditor editor(members);
    prompt.Answer(MsgAnswer::Yes);
    ASSERT_TRUE(editor.ConfirmImport(image));
    EXPECT_FALSE(editor.ImportRandomTimes(image, path));
    // Replacing means taking the old record out and putting a new one in. When the second step
    // finds no room, the old record has to be in its place again, byte for byte.
    EXPECT_EQ(image, before);
    EXPECT_EQ(prompt.messages.back().text, kNoRoomText);
}

} // namespace
} // namespace quentaro
