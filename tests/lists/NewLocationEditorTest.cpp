/*
 * Drives the page that edits user-defined locations, and checks the image, the messages and above
 * all the catalog, which must be loaded again after a change so that location words keep their
 * meaning. In a word for such a location the low twelve bits are 0xF00 plus its number and the top
 * four bits are the subdivision, so 0x1F02 is subdivision 1 of location 2. Tests that need
 * existing locations store them first and reload the catalog, then let the page be built on first
 * use. Filters, headers and the local area all hold such words, and the delete tests follow each
 * of them.
 */
#include "lists/NewLocationEditor.h"

#include "lists/ListPageFixture.h"

#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <map>

namespace quentaro {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Beyond the event tests' pattern this fixture also needs the catalog to agree with the image,
// since words are turned into codes and names through the catalog.
class NewLocationEditorTest : public test::ListPageTest {
protected:
    // Stores locations numbered from 0 through the HIGH counter, as the page would, and
    // loads the catalog again so that it knows them.
    void StoreLocations(std::initializer_list<std::uint32_t> codes) {
        for (const std::uint32_t code : codes) {
            NewLocationRecord location;
            location.code = code;
            location.name = "Place " + std::to_string(code);
            ASSERT_EQ(AddNewLocation(image, location), ListAddResult::Stored);
        }
        ASSERT_TRUE(catalog.ReloadCatalogs());
    }

    // Built on the first call, so it lists what the image holds at that moment. Call
    // StoreLocations before it.
    NewLocationEditor& Editor() {
        if (!mEditor) {
            mEditor = std::make_unique<NewLocationEditor>(image, catalog, host);
            mEditor->Initialise();
        }
        return *mEditor;
    }

    // Adds a new location through the Name dialog (as it returns a valid code).
    PageResult AddLocation(std::uint32_t code) {
        // The reply carries the code both as text and as a number: 1005 goes in as "01005" and
        // 1005. The result is returned instead of asserted, because several tests expect a
        // refusal. The name is left for the caller to fill in.
        host.names.push_back(NamePick{NewLocationCodeText(code), code});
        return Editor().AddNew();
    }

    // The six-digit code that each location word of the filters, headers and the local
    // area names, in store order.
    std::vector<std::int32_t> ReferencedCodes() {
        // Resolves words to codes through the catalog, so the result does not depend on the
        // numbering. A list taken before a delete equals one taken after it only if the words were
        // rewritten and the catalog was reloaded to match.
        std::vector<std::int32_t> codes;
        auto add = [&](const std::vector<std::uint16_t>& words) {
            for (const std::uint16_t word : words)
                codes.push_back(catalog.LocationWordToCode(word));
        };
        ForEachDecoded<FilterRecord>(image, [&](const FilterRecord& f) { add(f.locations); });
        ForEachDecoded<HeaderRecord>(image, [&](const HeaderRecord& h) { add(h.locations); });
        add(LocalWords());
        return codes;
    }

    // Reads the first local area record directly, and gives an empty list when the image has none.
    std::vector<std::uint16_t> LocalWords() {
        RecordStore store(image);
        const std::uint16_t at = store.FindRecord(0, kTagLocal);
        if (at == kNoRecord)
            return {};
        // The buffer has the largest size of such a record, and only the length that ReadRecord
        // returns is passed to the decoder.
        std::uint8_t buffer[kLocalMax];
        LocalAreaRecord area;
        DecodeLocalArea({buffer, store.ReadRecord(buffer, at, sizeof buffer)}, area);
        return area.locations;
    }

    std::unique_ptr<NewLocationEditor> mEditor;
};

// Walks through the order a user must keep for an unknown state: first the code ending in 000,
// then its counties.
TEST_F(NewLocationEditorTest, ACountyNeedsItsStateFirstAndSavingReloadsTheCatalog) {
    NewLocationEditor& editor = Editor();
    // State 12 is in no data file.
    EXPECT_FALSE(AddLocation(12345).done);
    // 12345 is county 345 of state 12, so the code to build first is 12000, as the message says.
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.messages[0].text, "This state or marine area does not exist.\nYou must first "
                                       "build an \"all of\" location, for example, 12000");
    EXPECT_EQ(prompt.messages[0].caption, "Error");
    EXPECT_EQ(prompt.messages[0].icon, MsgIcon::Warning);
    EXPECT_TRUE(editor.Entries().empty());
    EXPECT_FALSE(editor.NewUnsaved());

    // A whole state is allowed although the state is unknown.
    prompt.Clear();
    const PageResult added = AddLocation(12000);
    ASSERT_TRUE(added.done);
    EXPECT_EQ(added.focus, newlocationids::kName);
    EXPECT_EQ(editor.Form().code, "12000");
    // The refused code and the accepted one each opened the dialog, so the state is checked after
    // the code has been entered.
    EXPECT_THAT(host.nameModes, ElementsAre(NameMode::LocationCode, NameMode::LocationCode));
    // An empty name is refused.
    const PageResult unnamed = editor.Save();
    EXPECT_FALSE(unnamed.done);
    EXPECT_EQ(unnamed.focus, newlocationids::kName);
    EXPECT_THAT(prompt.Texts(), ElementsAre("You must specify a name for this location"));
    EXPECT_EQ(prompt.messages[0].caption, "OVRIN Settings");
    editor.Form().name = "Atlantis";
    prompt.Clear();
    ASSERT_TRUE(editor.Save().done);
    EXPECT_TRUE(prompt.messages.empty());
    EXPECT_THAT(prompt.statusTexts, ElementsAre("New Location Saved"));
    // The code is stored with its low byte first: 0xE0, 0x2E is 0x2EE0, which is 12000.
    EXPECT_THAT(Records(kTagFips), ElementsAre(ElementsAre(5, 18, 0, 0, 0xE0, 0x2E, 0x00, 'A', 't',
                                                           'l', 'a', 'n', 't', 'i', 's', 0, 0)));
    // The location counter is separate from the event counter: the fifth byte is now 1, while the
    // third, which counts events, is still 0.
    EXPECT_THAT(Records(kTagHigh), ElementsAre(ElementsAre(10, 7, 0, 0, 1, 0)));
    EXPECT_EQ(host.reloads, 1);
    // The catalog knows it at once: its word, its name and its placeholder state.
    EXPECT_EQ(catalog.CodeToLocationWord(12000), 0xF00);
    // A code ending in 000 covers the whole state, so the catalog puts "All of" before the name
    // that was entered.
    EXPECT_EQ(catalog.LocationName(0xF00), "All of Atlantis");
    EXPECT_EQ(catalog.States()[12].name, " Unknown state #12");

    // Now the county is accepted, and it is numbered 1.
    ASSERT_TRUE(AddLocation(12345).done);
    editor.Form().name = "Poseidonia";
    ASSERT_TRUE(editor.Save().done);
    EXPECT_THAT(editor.Entries(), ElementsAre("12000", "12345"));
    EXPECT_EQ(catalog.CodeToLocationWord(12345), 0xF01);
    EXPECT_EQ(catalog.LocationName(0x1F01), "Northwest Poseidonia, ??");
}

TEST_F(NewLocationEditorTest, CodesAreShownWithFiveDigitsAndDuplicatesAreRefused) {
    StoreLocations({1000 + 5, 48000 + 7});
    NewLocationEditor& editor = Editor();
    EXPECT_THAT(editor.Entries(), ElementsAre("01005", "48007"));
    EXPECT_EQ(editor.Form().code, "01005");
    // Selects the second entry, so that a jump to the first one, or to the duplicate itself, would
    // be seen after the refusal.
    ASSERT_TRUE(editor.PickEntry(1).done);
    EXPECT_FALSE(AddLocation(1005).done);
    EXPECT_THAT(prompt.Texts(), ElementsAre("That location code already exists as a new location"));
    EXPECT_EQ(*editor.Selected(), 1u);
    EXPECT_EQ(editor.Form().code, "48007");
    // A marine area's county needs no placeholder: its area is in the state file.
    prompt.Clear();
    EXPECT_TRUE(AddLocation(73999).done);
    EXPECT_TRUE(prompt.messages.empty());
}

TEST_F(NewLocationEditorTest, EditingTheNameKeepsTheNumber) {
    StoreLocations({1005, 1006});
    NewLocationEditor& editor = Editor();
    editor.Form().name = "Renamed";
    ASSERT_TRUE(editor.Save().done);
    // Keyed by code, so number and name can be checked for both locations whatever their order in
    // the store.
    std::map<std::uint32_t, std::pair<int, std::string>> stored;
    ForEachDecoded<NewLocationRecord>(image, [&](const NewLocationRecord& l) {
        stored[l.code] = {l.number, l.name};
    });
    EXPECT_EQ(stored[1005], std::make_pair(0, std::string("Renamed")));
    EXPECT_EQ(stored[1006], std::make_pair(1, std::string("Place 1006")));
    // The new name is visible because Save reloads the catalog. The word is still 0xF00, since the
    // number stayed 0.
    EXPECT_EQ(catalog.LocationName(0xF00), "Renamed, AL");
    const SettingsImage before = image;
    ASSERT_TRUE(editor.Save().done);
    // The text has a small "c" here, unlike the event page's "No Changes".
    EXPECT_EQ(prompt.statusTexts.back(), "No changes");
    EXPECT_EQ(image, before);
    // A name longer than 40 characters is refused by the field check.
    editor.Form().name = std::string(41, 'n');
    prompt.Clear();
    EXPECT_FALSE(editor.Validate().done);
    EXPECT_THAT(prompt.Texts(), ElementsAre("Please enter no more than 40 characters."));
}

TEST_F(NewLocationEditorTest, DeleteRenumbersEveryLaterLocationWhereverItIsUsed) {
    StoreLocations({1005, 1006, 1007, 1008});
    FilterRecord filter;
    filter.name = "FLT";
    filter.originators = {kAllOriginators};
    filter.events = {kAllEvents};
    // Once number 1 is gone, 0x1F02 must become 0x1F01 and 0xF03 must become 0xF02, with the
    // subdivision kept. 0x2F00 is number 0, below the deleted one, and the other two words are not
    // user-defined locations, so these three stay as they are.
    filter.locations = {0x1F02, 0xF03, test::kAutaugaWord, kLocalAreaWord, 0x2F00};
    Store(EncodeFilter(filter).data());
    HeaderRecord header;
    header.name = "HDR";
    header.locations = {0x3F03, kAllLocations};
    Store(EncodeHeader(header).data());
    LocalAreaRecord area;
    area.locations = {0xF02, test::kNortheastTravisWord};
    Store(EncodeLocalArea(area).data());
    // Has to be read before the delete, while the catalog and the records still use the old
    // numbers.
    const std::vector<std::int32_t> before = ReferencedCodes();

    NewLocationEditor& editor = Editor();
    ASSERT_TRUE(editor.PickEntry(1).done); // 01006, number 1, used nowhere
    prompt.Answer(MsgAnswer::Yes);
    ASSERT_TRUE(editor.Delete().done);
    EXPECT_EQ(prompt.messages[0].text, "Are you sure you want to delete 01006?");
    EXPECT_EQ(prompt.messages[0].caption, "Delete location");
    EXPECT_EQ(prompt.messages.size(), 1u);
    EXPECT_THAT(prompt.statusTexts, ElementsAre("Location 01006 deleted"));
    EXPECT_EQ(host.reloads, 1);
    EXPECT_THAT(editor.Entries(), ElementsAre("01005", "01007", "01008"));
    EXPECT_EQ(ReadHighCounters(image).locationCounter, 3);

    FilterRecord storedFilter;
    ForEachDecoded<FilterRecord>(image, [&](const FilterRecord& f) { storedFilter = f; });
    HeaderRecord storedHeader;
    ForEachDecoded<HeaderRecord>(image, [&](const HeaderRecord& h) { storedHeader = h; });
    EXPECT_THAT(storedFilter.locations,
                ElementsAre(0x1F01, 0xF02, test::kAutaugaWord, kLocalAreaWord, 0x2F00));
    EXPECT_THAT(storedHeader.locations, ElementsAre(0x3F02, kAllLocations));
    EXPECT_THAT(LocalWords(), ElementsAre(0xF01, test::kNortheastTravisWord));
    // Through the reloaded catalog every word names the place it named before.
    EXPECT_EQ(ReferencedCodes(), before);
    // The deleted code must have no word any more, and 0xF02, which named 01007 before, now names
    // 01008. A catalog left with the old numbers would fail here.
    EXPECT_EQ(catalog.CodeToLocationWord(1006), kNoLocationWord);
    EXPECT_EQ(catalog.LocationName(0xF02), "Place 1008, AL");
}

TEST_F(NewLocationEditorTest, ALocationInUseIsNotDeleted) {
    StoreLocations({1005, 1006, 1007});
    FilterRecord filter;
    filter.name = "FLT";
    filter.originators = {kAllOriginators};
    filter.events = {kAllEvents};
    // 0x5F00 is subdivision 5 of number 0. A check that compared whole words with 0xF00 would miss
    // it and allow the delete.
    filter.locations = {0x5F00}; // any subdivision of the location is a use
    Store(EncodeFilter(filter).data());
    HeaderRecord header;
    header.name = "HDR";
    header.locations = {0xF01};
    Store(EncodeHeader(header).data());
    LocalAreaRecord area;
    area.locations = {0x9F02};
    Store(EncodeLocalArea(area).data());
    const SettingsImage before = image;
    NewLocationEditor& editor = Editor();
    // In the order of the entries: the filter uses number 0, the header number 1 and the local
    // area number 2.
    const char* texts[] = {"Filter FLT uses this location, can't delete\n",
                           "Header HDR uses this location, can't delete\n",
                           "Local Area uses this location, can't delete\n"};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        prompt.Clear();
        ASSERT_TRUE(editor.PickEntry(i).done);
        EXPECT_FALSE(editor.Delete().done);
        // Refused at once: nobody is asked "Are you sure?" first.
        ASSERT_EQ(prompt.messages.size(), 1u);
        EXPECT_EQ(prompt.messages[0].text, texts[i]);
        EXPECT_EQ(prompt.messages[0].caption, kAppName);
    }
    EXPECT_EQ(image, before);
    EXPECT_EQ(host.reloads, 0);
    EXPECT_TRUE(prompt.statusTexts.empty());
}

TEST_F(NewLocationEditorTest, TheLimitOf256IsKeptBeforeTheCodeIsAsked) {
    // Numbers 0 to 255 fill the words 0xF00 to 0xFFF exactly. One more would give 0x1000, which
    // runs into the subdivision bits, so the limit follows from the word layout.
    for (std::uint32_t i = 0; i < 256; ++i) {
        NewLocationRecord location;
        location.code = 1100 + i;
        location.name = "x";
        ASSERT_EQ(AddNewLocation(image, location), ListAddResult::Stored) << i;
    }
    // The records were added behind the catalog's back, so it is reloaded before the page is
    // built.
    ASSERT_TRUE(catalog.ReloadCatalogs());
    NewLocationEditor& editor = Editor();
    ASSERT_EQ(editor.Entries().size(), 256u);
    const SettingsImage before = image;
    EXPECT_FALSE(editor.AddNew().done);
    EXPECT_TRUE(host.nameModes.empty());
    EXPECT_THAT(prompt.Texts(), ElementsAre("Only 256 new locations can be defined"));
    EXPECT_EQ(image, before);
}

TEST_F(NewLocationEditorTest, ACatalogThatFailsToReloadKeepsItsNamesAndTheSavedChange) {
    StoreLocations({1005});
    NewLocationEditor& editor = Editor();
    // Removed only now, because StoreLocations needs the file for its own reload. The reload
    // inside Save is then the one that fails.
    std::filesystem::remove(dir.Path() / "6" / "FIPSST.DAT");
    editor.Form().name = "Renamed";
    ASSERT_TRUE(editor.Save().done);
    NewLocationRecord stored;
    ForEachDecoded<NewLocationRecord>(image, [&](const NewLocationRecord& l) { stored = l; });
    EXPECT_EQ(stored.name, "Renamed");
    // The reload reports the file it could not open, and the page then adds that the catalog was
    // not reloaded. Save still counts as done, since the record is already in the image.
    ASSERT_EQ(prompt.messages.size(), 2u);
    EXPECT_THAT(prompt.messages[0].text, HasSubstr("Can't open"));
    EXPECT_EQ(prompt.messages[1].text, kCatalogNotReloadedText);
    // The catalog still holds what it had and names the records of the image.
    EXPECT_TRUE(catalog.IsLoaded());
    EXPECT_EQ(catalog.LocationName(test::kAutaugaWord), "Autauga, AL");
    // The new name shows even though the data files could not be read, so the user-defined names
    // must have been taken from the image regardless.
    EXPECT_EQ(catalog.LocationName(0xF00), "Renamed, AL");
    EXPECT_EQ(host.reloads, 1);
}

TEST_F(NewLocationEditorTest, AStoreWithoutRoomKeepsTheImageAndTheNewLocation) {
    FillStore();
    NewLocationEditor& editor = Editor();
    // Adding works in a full store because nothing is written until Save, where the lack of room
    // then shows up.
    ASSERT_TRUE(AddLocation(1005).done);
    editor.Form().name = "Nowhere";
    const SettingsImage before = image;
    EXPECT_FALSE(editor.Save().done);
    EXPECT_THAT(prompt.Texts(), ElementsAre(kNoRoomText));
    EXPECT_EQ(image, before);
    EXPECT_TRUE(editor.NewUnsaved());
    EXPECT_EQ(editor.Form().name, "Nowhere");
    // Nothing changed in the image, so the host must not be told to reload.
    EXPECT_EQ(host.reloads, 0);
}

} // namespace
} // namespace quentaro
