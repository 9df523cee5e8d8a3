/*
 * Drives the selection dialogs as plain objects, without a window: a test makes choices by list
 * position, then accepts and looks at the word, code and text that come back. The location dialog
 * draws on a loaded catalog, and choosing a state refills the counties and resets the choices
 * below it. Originators and events use simpler filled lists with separate functions for accepting
 * a selected item or a typed text. Complaints to the user are read from the prompt object.
 */
#include "refdata/SelectionDialogs.h"

#include "model/ImageBuilder.h"
#include "model/ListRecords.h"
#include "support/CatalogFiles.h"
#include "support/ScriptedPrompt.h"
#include "support/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace quentaro {
namespace {

using ::testing::ElementsAre;

// Keeps the visible texts and drops the values, so that a list can be compared with ElementsAre.
std::vector<std::string> Texts(const std::vector<ListItem>& items) {
    std::vector<std::string> texts;
    for (const ListItem& item : items)
        texts.push_back(item.text);
    return texts;
}

class SelectLocationTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::WriteCatalogFixture(dir.Path());
        // The dialogs need a loaded catalog. A fatal failure in SetUp keeps the test body from
        // running on an empty one.
        ASSERT_TRUE(catalog.LoadCatalogs(kConfigVersionNew, image));
    }

    test::TempDir dir;
    test::ScriptedPrompt prompt;
    SettingsImage image = MakeMinimalImage(2);
    LocationCatalog catalog{dir.Path().string() + "/"};
};

TEST_F(SelectLocationTest, WithoutAPresetTheFirstStateAndItsWholeStateAreChosen) {
    // A preset of -1 matches no state, so the dialog starts at the first item of each list.
    LocationSelection dialog(catalog, -1, LocationWildcards::Both);
    EXPECT_THAT(Texts(dialog.States()), ElementsAre("Alabama", "Texas", "Western North Atlantic"));
    EXPECT_THAT(Texts(dialog.Counties()),
                ElementsAre("\"All of State\"", "Autauga, AL", "Baldwin, AL"));
    // The subdivisions are in alphabetical order, not in the order of their digits: "Northeast" is
    // at position 4 but has digit 3.
    EXPECT_THAT(Texts(dialog.Subdivisions()),
                ElementsAre("All", "Central", "East", "North", "Northeast", "Northwest", "South",
                            "Southeast", "Southwest", "West"));
    EXPECT_EQ(dialog.SelectedCounty(), 0u);
    EXPECT_EQ(dialog.SelectedSubdivision(), 0u);
    const auto pick = dialog.Accept();
    ASSERT_TRUE(pick);
    // Zero is an ordinary word, entry 0 with no subdivision, so it must not be taken for "nothing
    // picked"; the empty optional says that.
    EXPECT_EQ(pick->word, 0x0000);
    EXPECT_EQ(pick->code, 1000);
    EXPECT_EQ(pick->text, "All of Alabama");
    EXPECT_TRUE(prompt.messages.empty());
}

TEST_F(SelectLocationTest, APresetSelectsStateCountyAndSubdivision) {
    LocationSelection dialog(catalog, 348453, LocationWildcards::Both);
    ASSERT_TRUE(dialog.SelectedState());
    EXPECT_EQ(dialog.States()[*dialog.SelectedState()].value, 48);
    EXPECT_EQ(dialog.Counties()[*dialog.SelectedCounty()].text, "Travis, TX");
    EXPECT_EQ(dialog.Subdivisions()[*dialog.SelectedSubdivision()].text, "Northeast");
    const auto pick = dialog.Accept();
    ASSERT_TRUE(pick);
    // Digit 3 for Northeast goes into the top four bits, and Travis is entry 5, which together
    // make 0x3005.
    EXPECT_EQ(pick->word, 0x3005);
    EXPECT_EQ(pick->code, 348453);
    EXPECT_EQ(pick->text, "Northeast Travis, TX");

    // A preset stops at the first list without a match: state 48, county 48999 unknown.
    LocationSelection partial(catalog, 548999, LocationWildcards::Both);
    EXPECT_EQ(partial.States()[*partial.SelectedState()].value, 48);
    EXPECT_EQ(partial.SelectedCounty(), 0u);
    // The preset's subdivision 5 is not applied, because the matching ended at the county.
    EXPECT_EQ(partial.SelectedSubdivision(), 0u);
}

TEST_F(SelectLocationTest, ChoosingAnotherStateRefillsAndResets) {
    LocationSelection dialog(catalog, -1, LocationWildcards::Both);
    // Moves the subdivision away from its default first; otherwise the reset checked below could
    // not be told from no change.
    dialog.SelectSubdivision(3);
    dialog.SelectState(1);
    EXPECT_THAT(Texts(dialog.Counties()),
                ElementsAre("\"All of State\"", "Anderson, TX", "Travis, TX"));
    EXPECT_EQ(dialog.SelectedCounty(), 0u);
    EXPECT_EQ(dialog.SelectedSubdivision(), 0u);
    EXPECT_TRUE(prompt.messages.empty());
}

TEST_F(SelectLocationTest, WildcardModesAndBoxes) {
    LocationSelection none(catalog, -1, LocationWildcards::None);
    none.SetLocalArea(true);
    none.SetAllLocations(true);
    // In this mode ticking either box has no effect, so Accept takes its result from the lists.
    EXPECT_FALSE(none.LocalAreaTicked());
    EXPECT_FALSE(none.AllLocationsTicked());
    EXPECT_NE(none.Accept()->word, kLocalAreaWord);

    LocationSelection header(catalog, -1, LocationWildcards::LocalAreaOnly);
    EXPECT_FALSE(header.AllLocationsEnabled());
    header.SetAllLocations(true);
    EXPECT_FALSE(header.AllLocationsTicked());
    header.SetLocalArea(true);
    // A ticked wildcard replaces the choice from the lists, so they are disabled while it is set.
    EXPECT_FALSE(header.ListsEnabled());
    auto pick = header.Accept();
    EXPECT_EQ(pick->word, kLocalAreaWord);
    EXPECT_EQ(pick->code, -2);
    EXPECT_EQ(pick->text, "\"Local Area\"");

    LocationSelection filter(catalog, -1, LocationWildcards::Both);
    filter.SetLocalArea(true);
    filter.SetAllLocations(true); // clears Local Area
    EXPECT_FALSE(filter.LocalAreaTicked());
    pick = filter.Accept();
    EXPECT_EQ(pick->word, kAllLocations);
    EXPECT_EQ(pick->code, -1);
    filter.SetAllLocations(false);
    // Unticking All Locations does not bring Local Area back, as that box would keep the lists
    // disabled.
    EXPECT_TRUE(filter.ListsEnabled());
}

TEST_F(SelectLocationTest, AStateWithoutItsWholeStateEntryIsInconsistent) {
    // State 2 exists only through a new county location: no 02000 entry.
    test::WriteFileBytes(dir.File("6/FIPSST.DAT"),
                         test::StateFileText({{1, "Alabama", "AL"}, {2, "Alaska", "AK"}}));
    NewLocationRecord county;
    county.code = 2013;
    county.name = "Aleutians East";
    ASSERT_EQ(AddNewLocation(image, county), ListAddResult::Stored);
    // SetUp loaded the catalog before the state file and the image were changed, so it has to be
    // loaded again.
    ASSERT_TRUE(catalog.LoadCatalogs(kConfigVersionNew, image));

    LocationSelection dialog(catalog, -1, LocationWildcards::None);
    dialog.SelectState(1);
    EXPECT_EQ(prompt.Texts(), std::vector<std::string>{"Fips data inconsistant"});
    EXPECT_THAT(Texts(dialog.Counties()), ElementsAre("\"All of State\""));
    // The lone item has no location behind it, and its value marks that. This is why choosing it
    // further down still cannot be accepted.
    EXPECT_EQ(dialog.Counties()[0].value, kNoLocationWord);
    EXPECT_FALSE(dialog.SelectedCounty());
    // OK returns nothing and says why; picking the lone item does not help.
    prompt.Clear();
    EXPECT_FALSE(dialog.Accept());
    dialog.SelectCounty(0);
    EXPECT_FALSE(dialog.Accept());
    // One message for each of the two refused Accept calls; SelectCounty adds none.
    EXPECT_EQ(prompt.Texts(), std::vector<std::string>(2, kNoCountyText));
    // The refusal lasts only as long as the state does: Alabama has its whole-state entry, and
    // accepting works again.
    dialog.SelectState(0);
    EXPECT_TRUE(dialog.Accept());
}

TEST(SelectValue, OriginatorAndEventListsAndTheirOk) {
    const ListFill originators = SelectOriginatorItems(-1);
    EXPECT_THAT(Texts(originators.items),
                ElementsAre("\"All Originators\"", "Broadcast or Cable", "Civil Authorities",
                            "National Weather Service", "Primary Entry Point"));
    EXPECT_EQ(originators.selected, 0u);
    // Values lag one behind positions because "All Originators" takes position 0 with value -1.
    // Position 3, National Weather Service, therefore has value 2.
    EXPECT_EQ(AcceptSelected(originators, 3).value, 2);
    EXPECT_EQ(AcceptSelected(originators, std::nullopt).value, -1);
    // Typed text is matched without regard to case or surrounding spaces. An unknown name gives -1
    // with an empty text.
    EXPECT_EQ(AcceptTyped(originators, "  civil authorities").value, 1);
    const ValuePick typed = AcceptTyped(originators, "Sheriff");
    EXPECT_EQ(typed.value, -1);
    EXPECT_TRUE(typed.text.empty());

    SettingsImage image = MakeMinimalImage(2);
    NewEventRecord event;
    event.code = "ZZZ";
    event.english = "a Zebra Stampede";
    ASSERT_EQ(AddNewEvent(image, event), ListAddResult::Stored);
    // The built-in events take values 0 to 52, so 53 is the first added event.
    const ListFill events = SelectEventItems(image, 53);
    EXPECT_EQ(events.items.size(), 55u); // 53 built in, the new one, "All Events"
    ASSERT_TRUE(events.selected);
    // The list shows the event without the leading article "a" that its record holds.
    EXPECT_EQ(AcceptSelected(events, events.selected).text, "Zebra Stampede");
    EXPECT_EQ(events.items.front().value, kAllEvents);
}

} // namespace
} // namespace quentaro
