/*
 * Checks a location catalog that is loaded from small data files in a temporary directory and from
 * records in a settings image. Tests change the files or the image first and then call
 * LoadCatalogs, because the catalog answers from what the last load read. They compare three views
 * of a location: the decimal code (subdivision digit, state, county), the 16-bit word (subdivision
 * in the top four bits, index in the rest) and the display name. Messages for the user are read
 * back from the prompt object. The last test goes through the program-wide catalog and the active
 * document instead of an object of its own.
 */
#include "refdata/LocationCatalog.h"

#include "model/ImageBuilder.h"
#include "model/ListRecords.h"
#include "model/RecordStore.h"
#include "support/CatalogFiles.h"
#include "support/ScopedEnv.h"
#include "support/ScriptedPrompt.h"
#include "support/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace quentaro {
namespace {

using test::CatalogFixture;
using test::LocationFileBytes;
using test::LocationLine;
using test::MarineFile;
using test::ScriptedPrompt;
using test::StateFileText;
using test::TempDir;
using test::WriteFileBytes;

constexpr std::uint8_t kOld = kConfigVersionOld;
constexpr std::uint8_t kNew = kConfigVersionNew;

// Packs the subdivision into bits 12 to 15 and the index into bits 0 to 11, so Word(3, 5) is
// 0x3005. The index must stay below 4096, or it would spill into the subdivision.
std::uint16_t Word(unsigned subdivision, unsigned index) {
    return static_cast<std::uint16_t>((subdivision << 12) | index);
}

// Adds a new location through the list records, as the New Locations page does.
unsigned AddLocation(SettingsImage& image, std::uint32_t code, const std::string& name) {
    NewLocationRecord location;
    location.code = code;
    location.name = name;
    // AddNewLocation fills in location.number, which is why the number is read after the call. A
    // test adds it to kNewLocationBase to get the index of the location.
    EXPECT_EQ(AddNewLocation(image, location), ListAddResult::Stored);
    return static_cast<unsigned>(location.number);
}

class LocationCatalogTest : public ::testing::Test {
protected:
    // The files are written after the catalog member has been constructed, so each test has to
    // call LoadCatalogs itself, which also leaves it room to alter the files first.
    void SetUp() override { test::WriteCatalogFixture(dir.Path()); }
    std::string Data() const { return dir.Path().string() + "/"; }

    // Members are initialized in the order of declaration, and the initializer of catalog calls
    // Data(), which reads dir. Moving dir below catalog would use it before it exists.
    TempDir dir;
    // Nothing hands this object to the catalog, yet the messages raised during a test are found in
    // it.
    ScriptedPrompt prompt;
    SettingsImage image = MakeMinimalImage(2);
    LocationCatalog catalog{Data()};
};

TEST_F(LocationCatalogTest, LoadsStatesLocationsAndMarineAreas) {
    const unsigned number = AddLocation(image, 48999, "Lake Travis Shore");
    ASSERT_TRUE(catalog.LoadCatalogs(kNew, image));
    EXPECT_TRUE(prompt.messages.empty());
    // Counts the entries of the location file alone. The new location added above appears in
    // Codes() but not in this number.
    EXPECT_EQ(catalog.LocationCount(), 6);
    EXPECT_EQ(catalog.MarineBase(), 25);
    EXPECT_EQ(catalog.MarineCount(), 2);
    // One ascending list merged from three sources: the location file, the new location 48999 and
    // the marine file.
    EXPECT_EQ(catalog.Codes(), (std::vector<std::int32_t>{1000, 1001, 1003, 48000, 48001, 48453,
                                                          48999, 73530, 73535}));

    const auto& states = catalog.States();
    EXPECT_TRUE(states[48].used);
    EXPECT_EQ(states[48].name, "Texas");
    EXPECT_EQ(states[48].number, 48u);
    EXPECT_FALSE(states[2].used);
    EXPECT_EQ(catalog.StateAbbreviation(73), "AN");
    EXPECT_EQ(catalog.StateAbbreviation(2), "??");
    EXPECT_EQ(catalog.StateAbbreviation(1000), "??");

    // A location file entry, a marine entry and a new location, each both ways.
    struct Case {
        std::int32_t code;
        std::uint16_t word;
    };
    // In 348453 the first digit is subdivision 3, and 48453 is the sixth file entry, index 5,
    // giving 0x3005. In 973535 the subdivision is 9, and 73535 is the second marine entry, 25 + 1
    // = 26, giving 0x901A.
    const Case cases[] = {
        {1000, Word(0, 0)},
        {348453, Word(3, 5)},
        {973535, Word(9, 26)},
        {548999, Word(5, kNewLocationBase + number)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(catalog.CodeToLocationWord(c.code), c.word) << c.code;
        EXPECT_EQ(catalog.LocationWordToCode(c.word), c.code) << c.code;
    }
    // The two wildcard words convert to negative codes without a message. An inconsistent word
    // also gives -1, so the empty prompt checked below is what tells the two apart.
    EXPECT_EQ(catalog.LocationWordToCode(kAllLocations), -1);
    EXPECT_EQ(catalog.LocationWordToCode(kLocalAreaWord), -2);
    EXPECT_TRUE(prompt.messages.empty());
}

TEST_F(LocationCatalogTest, MarineBaseIsTheCountRaisedToAMultipleOf25) {
    // The counts sit on both sides of the rounding steps: 1 and 25 both give 25, 100 stays 100,
    // and 101 goes up to 125. An empty file gives base 0, so marine entries then start at index 0.
    for (const std::size_t count : {0u, 1u, 25u, 100u, 101u}) {
        std::vector<LocationLine> lines;
        for (std::size_t i = 0; i < count; ++i)
            lines.push_back({static_cast<std::uint32_t>(1001 + i), "County"});
        WriteFileBytes(dir.File("6/FIPS.DAT"), LocationFileBytes(lines));
        // The same catalog object is loaded again for each count, so a load must replace the
        // earlier entries rather than add to them.
        ASSERT_TRUE(catalog.LoadCatalogs(kNew, image));
        const std::uint16_t expected = count == 0 ? 0 : count <= 25 ? 25 : count == 100 ? 100 : 125;
        EXPECT_EQ(catalog.MarineBase(), expected) << count;
        // The first marine entry has the index of the marine base.
        EXPECT_EQ(catalog.CodeToLocationWord(73530), expected) << count;
    }
}

TEST_F(LocationCatalogTest, OlderGenerationReadsNoMarineFile) {
    // With both files of the newer generation gone, a load that touched either of them would fail
    // or leave a message.
    std::filesystem::remove(dir.Path() / "6/marine.bin");
    std::filesystem::remove(dir.Path() / "6/FIPS.DAT");
    ASSERT_TRUE(catalog.LoadCatalogs(kOld, image));
    EXPECT_TRUE(prompt.messages.empty());
    EXPECT_EQ(catalog.MarineCount(), 0);
    EXPECT_EQ(catalog.CodeToLocationWord(73530), kNoLocationWord);
    // The highest code comes from the location file, which shows that no marine code was merged in
    // at the end.
    EXPECT_EQ(catalog.Codes().back(), 48453);
    EXPECT_EQ(catalog.LocationName(Word(0, 5)), "Travis, TX");
}

TEST_F(LocationCatalogTest, NewWholeStateOfAnUnknownStateGetsAPlaceholder) {
    // A code divisible by 1000 stands for a whole state. The state file has no state 57, so the
    // load makes an entry for it, numbered 57 and marked used; without one the location would
    // belong to a state that is not in the table.
    AddLocation(image, 57000, "Pacific Coast");
    AddLocation(image, 58123, "Somewhere");   // not a whole state: no placeholder
    AddLocation(image, 48000, "Texas Again"); // Texas is known: stays as it was
    ASSERT_TRUE(catalog.LoadCatalogs(kNew, image));
    const StateEntry& placeholder = catalog.States()[57];
    EXPECT_TRUE(placeholder.used);
    EXPECT_EQ(placeholder.name, " Unknown state #57");
    EXPECT_EQ(placeholder.abbreviation, "??");
    EXPECT_EQ(placeholder.number, 57u);
    EXPECT_FALSE(catalog.States()[58].used);
    EXPECT_EQ(catalog.States()[48].name, "Texas");
    // The codes stay sorted although 57000 was the first location added.
    EXPECT_EQ(catalog.Codes().front(), 1000);
    EXPECT_NE(std::find(catalog.Codes().begin(), catalog.Codes().end(), 57000),
              catalog.Codes().end());
}

TEST_F(LocationCatalogTest, CodesOutsideTheCatalogHaveNoWord) {
    // 73999 sits in the location file too, but codes of marine states are only looked up
    // in the marine data.
    auto lines = CatalogFixture::Locations();
    lines.push_back({73999, "Marine code in the county file"});
    WriteFileBytes(dir.File("6/FIPS.DAT"), LocationFileBytes(lines));
    ASSERT_TRUE(catalog.LoadCatalogs(kNew, image));
    // The values cover a missing county in a known state (1002), an unknown state (99999), a gap
    // between two marine entries (73531), and numbers too small or negative to be a code.
    for (const std::int32_t code : {1002, 48002, 99999, 0, 73531, 73999, 100, -1})
        EXPECT_EQ(catalog.CodeToLocationWord(code), kNoLocationWord) << code;
    // The line appended to the file leaves the indexes before it alone: 48001 is still the fifth
    // entry, index 4.
    EXPECT_EQ(catalog.CodeToLocationWord(48001), Word(0, 4));
}

TEST_F(LocationCatalogTest, NewLocationsAreFoundByCodeOnlyWhileTheCounterSaysSo) {
    // A FIPS record without the HIGH record that counts it.
    NewLocationRecord location;
    // The record is written directly, without AddNewLocation, so the number has to be set by hand
    // and no counter is raised.
    location.number = 0;
    location.code = 48777;
    location.name = "Uncounted";
    const auto bytes = EncodeNewLocation(location);
    ASSERT_EQ(RecordStore(image).AddRecord(bytes.data()), 0);
    ASSERT_TRUE(catalog.LoadCatalogs(kNew, image));
    // The search by code goes up to the counter, whereas naming a word goes straight to the record
    // with that number. The two paths therefore disagree about this location.
    EXPECT_EQ(catalog.CodeToLocationWord(48777), kNoLocationWord);
    // Its word is still named from the record.
    EXPECT_EQ(catalog.LocationName(Word(0, kNewLocationBase)), "Uncounted, TX");
}

TEST_F(LocationCatalogTest, LocationNames) {
    const unsigned county = AddLocation(image, 48998, "Lake Travis Shore");
    const unsigned state = AddLocation(image, 57000, "Pacific Coast");
    ASSERT_TRUE(catalog.LoadCatalogs(kNew, image));
    struct Case {
        std::uint16_t word;
        const char* name;
    };
    // A whole-state entry reads "All of" plus the name and takes no state suffix; other entries
    // end in a comma and the abbreviation. The subdivision comes before the entry's own name, as
    // in "All of Northeast Texas". New locations follow the same two forms, so 57000 gives "All of
    // Pacific Coast".
    const Case cases[] = {
        {kAllLocations, "\"All Locations\""},
        {kLocalAreaWord, "\"Local Area\""},
        {Word(0, 3), "All of Texas"},
        {Word(3, 3), "All of Northeast Texas"},
        {Word(0, 5), "Travis, TX"},
        {Word(3, 5), "Northeast Travis, TX"},
        {Word(9, 1), "Southeast Autauga, AL"},
        {Word(0, 25), "Casco Bay, AN"},
        {Word(0, 26), "Saco Bay to Cape Elizabeth, AN"},
        {Word(1, kNewLocationBase + county), "Northwest Lake Travis Shore, TX"},
        {Word(0, kNewLocationBase + state), "All of Pacific Coast"},
        {Word(12, 5), "Travis, TX"}, // a subdivision digit above 9 adds no name
        {Word(0, 6), "unknown"},     // between the last county and the marine base
        {Word(0, 27), "unknown"},    // past the last marine area
        {Word(0, kNewLocationBase + 5), "unknown"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(catalog.LocationName(c.word), c.name) << std::hex << c.word;
    EXPECT_TRUE(prompt.messages.empty()); // LocationName never complains
}

TEST_F(LocationCatalogTest, WordsBeyondTheDataAreReportedAsInconsistent) {
    ASSERT_TRUE(catalog.LoadCatalogs(kNew, image));
    // These words point into the gap before the marine base (6 and 24), past the last marine area
    // (27 and 0xEFF), and at a new location when the image holds none.
    for (const std::uint16_t word :
         {Word(0, 6), Word(2, 24), Word(0, 27), Word(0, 0xEFF), Word(1, kNewLocationBase)}) {
        // Clearing for each word makes the count of one below prove that this very word was
        // reported, once.
        prompt.Clear();
        EXPECT_EQ(catalog.LocationWordToCode(word), -1) << std::hex << word;
        ASSERT_EQ(prompt.messages.size(), 1u);
        EXPECT_EQ(prompt.messages[0].caption, "Error");
        EXPECT_EQ(prompt.messages[0].text, "FIPS data inconsistant, settings file can't be used");
        EXPECT_EQ(prompt.messages[0].icon, MsgIcon::Error);
    }
}

TEST_F(LocationCatalogTest, LongNamesAreCut) {
    auto lines = CatalogFixture::Locations();
    // Becomes the seventh entry, index 6. Seven entries still round up to a marine base of 25, so
    // the marine entries below have indexes 25 to 31 in the order they are added.
    lines.push_back({48999, std::string(120, 'x')});
    WriteFileBytes(dir.File("6/FIPS.DAT"), LocationFileBytes(lines));

    MarineFile marine;
    const auto word = marine.AddWord("Breakwater "); // 11 characters
    std::string sixWords;
    for (int i = 0; i < 6; ++i)
        sixWords += marine.Word(word);                             // 66 characters
    marine.AddEntry(73001, sixWords + "12345678");                 // 74: fits
    // Plain characters are added one at a time: 66 + 9 reaches 75 while "tail" is still unread, so
    // the name stops there and gets "...".
    marine.AddEntry(73002, sixWords + "123456789" + "tail");       // 75 reached: cut
    // A dictionary word that would bring the name to 75 or more is dropped whole, so the name ends
    // after "1234" and not in the middle of "Breakwater".
    marine.AddEntry(73003, sixWords + "1234" + marine.Word(word)); // 70 + 11 reaches 75
    // The offset lies outside the dictionary. The word "error" takes the place of the reference,
    // and decoding goes on with "shore".
    marine.AddEntry(73004, "Off " + marine.Reference(0x7FFF) + "shore");
    // The lone first byte adds no text, and the space left at the end is removed, which gives
    // "Cut".
    marine.AddEntry(73005, "Cut " + std::string(1, '\x80')); // reference without its 2nd byte
    const auto nine = marine.AddWord("Jetty End");           // 66 + 9 reaches 75
    marine.AddEntry(73006, sixWords + marine.Word(nine));
    // This has to remain the last word added: its final character is not marked as the end, so a
    // word after it would be read as its continuation.
    const auto open = marine.AddWord("Open", false); // runs past the end of the dictionary
    marine.AddEntry(73007, "Lake " + marine.Word(open));
    WriteFileBytes(dir.File("6/marine.bin"), marine.Bytes());

    ASSERT_TRUE(catalog.LoadCatalogs(kNew, image));
    const std::string breakwaters = "Breakwater Breakwater Breakwater Breakwater Breakwater "
                                    "Breakwater ";
    // The limit of 79 applies to the stored name; the comma and the abbreviation come on top of
    // it, making 83 characters here.
    EXPECT_EQ(catalog.LocationName(Word(0, 6)), std::string(79, 'x') + ", TX");
    EXPECT_EQ(catalog.LocationName(Word(0, 25)), breakwaters + "12345678, AN");
    EXPECT_EQ(catalog.LocationName(Word(0, 26)), breakwaters + "123456789..., AN");
    EXPECT_EQ(catalog.LocationName(Word(0, 27)), breakwaters + "1234..., AN");
    EXPECT_EQ(catalog.LocationName(Word(0, 28)), "Off errorshore, AN");
    EXPECT_EQ(catalog.LocationName(Word(0, 29)), "Cut, AN");
    // A name that is cut keeps the space before the dots; the trailing space is removed only from
    // names decoded to their end.
    EXPECT_EQ(catalog.LocationName(Word(0, 30)), breakwaters + "..., AN");
    EXPECT_EQ(catalog.LocationName(Word(0, 31)), "Lake error, AN");
}

TEST_F(LocationCatalogTest, StateFileLines) {
    WriteFileBytes(dir.File("6/FIPSST.DAT"),
                   "'48,\"Comment\",\"CC\"\n"
                   "\n"
                   "9\n" // two characters with the line end
                   "48,\"Tejas\",\"TJX\"\r\n"
                   "48,\"Texas\",\"TEX\"\r\n" // replaces the line before
                   " 5 ,\"Spaced Number\",\"SN\"\n"
                   "6,\"No Abbreviation\"\n");
    ASSERT_TRUE(catalog.LoadCatalogs(kNew, image));
    const auto& states = catalog.States();
    EXPECT_EQ(states[48].name, "Texas");
    EXPECT_EQ(states[48].abbreviation, "TEX");
    // The entry keeps all three letters as read, and StateAbbreviation shortens them to two.
    EXPECT_EQ(catalog.StateAbbreviation(48), "TE");
    EXPECT_EQ(states[5].name, "Spaced Number");
    EXPECT_EQ(states[6].name, "No Abbreviation");
    EXPECT_EQ(catalog.StateAbbreviation(6), "");
    EXPECT_FALSE(states[9].used);
    // The states are 48, 5 and 6. The comment line, the empty line and the two-character line add
    // none, and the repeated 48 counts once.
    EXPECT_EQ(std::count_if(states.begin(), states.end(), [](const auto& s) { return s.used; }), 3);
}

TEST_F(LocationCatalogTest, LoadFailuresTellTheUserAndLeaveTheCatalogEmpty) {
    const std::string stateFile = dir.File("6/FIPSST.DAT");
    const std::string locationFile = dir.File("6/FIPS.DAT");
    const std::string marineFile = dir.File("6/marine.bin");
    struct Case {
        const char* what;
        std::function<void()> damage;
        std::string caption;
        std::string text;
        MsgIcon icon;
    };
    const std::string noFile = ": No such file or directory";
    // Files that cannot be opened or read give a warning that names the path and the system's
    // reason. A state file that opens but does not parse gives a plain message under the
    // application's own caption. States must lie in a range that leaves out both -1 and 100, and a
    // good line before the bad one does not save the file.
    const Case cases[] = {
        {"no state file", [&] { std::filesystem::remove(stateFile); }, "OVRIN Settings",
         "Can't open " + stateFile + noFile, MsgIcon::Warning},
        {"state 100", [&] { WriteFileBytes(stateFile, "100,\"Too Far\",\"TF\"\n"); }, kAppName,
         "Bad state name file", MsgIcon::None},
        {"state -1", [&] { WriteFileBytes(stateFile, "1,\"A\",\"A\"\n-1,\"B\",\"B\"\n"); },
         kAppName, "Bad state name file", MsgIcon::None},
        {"no number", [&] { WriteFileBytes(stateFile, "Texas,\"Texas\",\"TX\"\n"); }, kAppName,
         "Bad state name file", MsgIcon::None},
        {"no location file", [&] { std::filesystem::remove(locationFile); }, "OVRIN Settings",
         "Can't get " + locationFile + noFile, MsgIcon::Warning},
        {"unreadable location file",
         [&] {
             std::filesystem::remove(locationFile);
             // A directory in place of the file exists and yet cannot be read, so this reaches the
             // read error where the case above reaches the missing file.
             std::filesystem::create_directory(locationFile);
         },
         "OVRIN Settings", "Can't get " + locationFile + ": Is a directory", MsgIcon::Warning},
        {"no marine file", [&] { std::filesystem::remove(marineFile); }, "OVRIN Settings",
         "Can't get " + marineFile + noFile, MsgIcon::Warning},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the directory itself as well, so that the damage of the previous case, such as a
        // directory named FIPS.DAT, cannot carry over.
        std::filesystem::remove_all(dir.Path());
        test::WriteCatalogFixture(dir.Path());
        // A good load comes first so that the checks for emptiness below prove that the failed
        // load discarded data which was really there.
        ASSERT_TRUE(catalog.LoadCatalogs(kNew, image));
        c.damage();
        prompt.Clear();
        EXPECT_FALSE(catalog.LoadCatalogs(kNew, image));
        ASSERT_EQ(prompt.messages.size(), 1u);
        EXPECT_EQ(prompt.messages[0].caption, c.caption);
        EXPECT_EQ(prompt.messages[0].text, c.text);
        EXPECT_EQ(prompt.messages[0].icon, c.icon);
        EXPECT_FALSE(catalog.IsLoaded());
        EXPECT_TRUE(catalog.Codes().empty());
        EXPECT_FALSE(catalog.States()[48].used);
        EXPECT_EQ(catalog.LocationName(Word(0, 0)), "unknown");
    }
}

TEST_F(LocationCatalogTest, DamagedDataFilesEndTheWalkWhereTheyEnd) {
    const std::string full = LocationFileBytes(CatalogFixture::Locations());
    struct Case {
        const char* what;
        std::string locations;
        std::string marine;
        std::uint16_t locationCount;
        std::uint16_t marineCount;
    };
    const std::string marine = CatalogFixture::Marine().Bytes();
    // An end entry is four bytes, three of code and a zero length. Cutting 4 bytes removes just
    // that, and all six locations remain. Cutting 6 also takes two bytes of the last name, so that
    // entry is dropped and the counts fall to 5 and 1. Three stray bytes are too few for an entry
    // head. The marine bytes ff 7f announce a dictionary of 32767 bytes with three present, so no
    // marine entry is read.
    const Case cases[] = {
        {"no end entry", full.substr(0, full.size() - 4), marine, 6, 2},
        {"last entry cut short", full.substr(0, full.size() - 6),
         marine.substr(0, marine.size() - 6), 5, 1},
        {"only a length byte left",
         full.substr(0, full.size() - 4) + std::string("\x01\x02\x03", 3), marine, 6, 2},
        {"empty files", "", "", 0, 0},
        {"one byte of marine file", full, "\x05", 6, 0},
        {"dictionary longer than the file", full, std::string("\xff\x7f", 2) + "abc", 6, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFileBytes(dir.File("6/FIPS.DAT"), c.locations);
        WriteFileBytes(dir.File("6/marine.bin"), c.marine);
        // Truncated data is not a load failure: the catalog keeps the entries that were complete
        // and reports success.
        ASSERT_TRUE(catalog.LoadCatalogs(kNew, image));
        EXPECT_EQ(catalog.LocationCount(), c.locationCount);
        EXPECT_EQ(catalog.MarineCount(), c.marineCount);
        // The index just after the last complete entry must have no name, so a partly read entry
        // would show up here.
        EXPECT_EQ(catalog.LocationName(Word(0, c.locationCount)), "unknown");
    }
}

// Random bytes in every data file: every word of the 16-bit range is named and converted
// without reading outside the loaded data (the sanitizer build checks the reads).
TEST_F(LocationCatalogTest, RandomDataFilesAreReadSafely) {
    // The fixed seed repeats the same bytes on each run with the same standard library, so a
    // failure can be reproduced.
    std::mt19937 random(20240605);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int round = 0; round < 8; ++round) {
        std::string locations(static_cast<std::size_t>(300 + round * 97), '\0');
        std::string marine(static_cast<std::size_t>(200 + round * 53), '\0');
        for (auto& c : locations)
            c = static_cast<char>(byte(random));
        for (auto& c : marine)
            c = static_cast<char>(byte(random));
        // The first two bytes are the dictionary length, low byte first. They give 0 to 63 here,
        // which fits a file of at least 200 bytes; a random length would often exceed the file and
        // leave no marine entries to test.
        marine[0] = static_cast<char>(round * 9); // a dictionary that fits, mostly
        marine[1] = 0;
        WriteFileBytes(dir.File("6/FIPS.DAT"), locations);
        WriteFileBytes(dir.File("6/marine.bin"), marine);
        ASSERT_TRUE(catalog.LoadCatalogs(kNew, image));
        // Steps of 7 try 9363 words and, since 7 shares no factor with 4096, keep shifting through
        // the indexes. The counter is wider than 16 bits because a 16-bit one would wrap and never
        // pass 0xFFFF.
        for (unsigned word = 0; word <= 0xFFFF; word += 7) {
            const std::string name = catalog.LocationName(static_cast<std::uint16_t>(word));
            // A whole-state name of 79 characters with "All of " and "Northeast " before it comes
            // to 7 + 10 + 79 = 96.
            EXPECT_LE(name.size(), 100u);
        }
        // Random three-byte codes can reach 16777215, far beyond five digits. The comparison
        // therefore uses the last five digits, and codes without a word are skipped.
        for (const std::int32_t code : catalog.Codes())
            if (catalog.CodeToLocationWord(code) != kNoLocationWord)
                EXPECT_EQ(catalog.LocationWordToCode(catalog.CodeToLocationWord(code)) % 100000,
                          code % 100000);
    }
}

TEST_F(LocationCatalogTest, FreeEmptiesEverything) {
    ASSERT_TRUE(catalog.LoadCatalogs(kNew, image));
    catalog.FreeCatalogs();
    EXPECT_FALSE(catalog.IsLoaded());
    EXPECT_TRUE(catalog.Codes().empty());
    for (const auto& state : catalog.States())
        EXPECT_FALSE(state.used);
    EXPECT_EQ(catalog.CodeToLocationWord(1000), kNoLocationWord);
    // Reloading after a free fails although the data files are still in place; a new LoadCatalogs
    // is needed.
    EXPECT_FALSE(catalog.ReloadCatalogs());
}

TEST(IsMarineState, TheFifteenMarineStates) {
    for (std::int32_t state = 0; state < 100; ++state) {
        const bool marine = std::find(std::begin(kMarineStates), std::end(kMarineStates), state) !=
                            std::end(kMarineStates);
        // The function takes a full location code, so the state is multiplied by 1000 and given a
        // county part that must not matter.
        EXPECT_EQ(IsMarineState(state * 1000 + 123), marine) << state;
    }
    EXPECT_FALSE(IsMarineState(-57000));
    // 157000 could be read as subdivision 1 of state 57, but it is not accepted as marine: the
    // subdivision digit has to be removed before the call.
    EXPECT_FALSE(IsMarineState(157000));
}

// Deleting a new location rebuilds the program's catalog from its files and the records.
TEST(ProgramCatalog, RebuiltWhenANewLocationIsDeleted) {
    TempDir dir;
    test::WriteCatalogFixture(dir.Path());
    // LoadCatalogs() takes no path, so the variable has to name the fixture directory before that
    // call.
    test::ScopedEnv data("QUENTARO_DATA_DIR", dir.Path().c_str());

    ScriptedPrompt prompt;
    SettingsDocument document;
    document.CurrentImage() = MakeMinimalImage(2);
    // The free functions take no image either; they work on the active document, which must
    // therefore be set before loading.
    SetActiveDocument(&document);
    const unsigned first = AddLocation(document.CurrentImage(), 48901, "First");
    AddLocation(document.CurrentImage(), 48902, "Second");
    ASSERT_TRUE(LoadCatalogs());
    EXPECT_EQ(CodeToLocationWord(48902), kNewLocationBase + 1);

    // Deleting number 0 moves "Second" from number 1 to 0, and with it its word from
    // kNewLocationBase + 1 to kNewLocationBase. Words obtained before a deletion may thus name
    // another location afterwards.
    ASSERT_TRUE(DeleteNewLocation(document.CurrentImage(), first));
    EXPECT_EQ(CodeToLocationWord(48901), kNoLocationWord);
    EXPECT_EQ(CodeToLocationWord(48902), kNewLocationBase);
    EXPECT_EQ(LocationName(kNewLocationBase), "Second, TX");
    const auto& codes = Catalog().Codes();
    EXPECT_EQ(std::find(codes.begin(), codes.end(), 48901), codes.end());
    EXPECT_TRUE(prompt.messages.empty());

    FreeCatalogs();
    // The document is a local variable, so the global pointer to it must be cleared before the
    // test returns.
    SetActiveDocument(nullptr);
}

} // namespace
} // namespace quentaro
