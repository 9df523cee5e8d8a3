/*
 * Exercises the editor of the local area list, from loading the stored record through adding and
 * removing to storing it when the page is left. Add and Remove change only the editor's own list;
 * Store compares, asks where needed and writes the image. BeginVisit marks a new stay on the page
 * and decides whether the question about an empty list is put again. Comparing whole copies of the
 * image shows that a path wrote nothing at all.
 */
#include "lists/LocalAreaEditor.h"

#include "lists/ListPageFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace quentaro {
namespace {

using test::kAutaugaWord;
using test::kNortheastTravisWord;
using ::testing::ElementsAre;

// Zero is a real catalog word here, so it cannot serve as a mark for "no location".
constexpr std::uint16_t kAlabamaWord = 0x0000;  // "All of Alabama"
constexpr std::uint16_t kAndersonWord = 0x0004; // "Anderson, TX"

class LocalAreaEditorTest : public test::ListPageTest {
protected:
    // Encodes the words in the order given, which lets a test store a list that is not sorted the
    // way the page shows it.
    void StoreArea(std::vector<std::uint16_t> words) {
        LocalAreaRecord area;
        area.locations = std::move(words);
        Store(EncodeLocalArea(area).data());
    }

    // Initialise and BeginVisit run once, on first use. Records stored before that call are loaded
    // with it; for later ones a test calls Load.
    LocalAreaEditor& Editor() {
        if (!mEditor) {
            mEditor = std::make_unique<LocalAreaEditor>(image, catalog, host);
            mEditor->Initialise();
            mEditor->BeginVisit();
        }
        return *mEditor;
    }

    std::vector<std::string> Texts() {
        std::vector<std::string> texts;
        for (const NumberedEntry& entry : Editor().Locations())
            texts.push_back(entry.text);
        return texts;
    }

    std::unique_ptr<LocalAreaEditor> mEditor;
};

// The page sorts by name, so the first Store rewrites the record merely because its order differs.
// The result is tag 6, length 8 (seven bytes shown plus the checksum), count 2, then the words low
// byte first. From then on the stored order matches the page and Store leaves the image alone.
TEST_F(LocalAreaEditorTest, TheListIsStoredSortedAndOnlyWhenItChanged) {
    // Written by the unit in another order than the page shows.
    StoreArea({kNortheastTravisWord, kAutaugaWord});
    LocalAreaEditor& editor = Editor();
    EXPECT_THAT(Texts(), ElementsAre("Autauga, AL", "Northeast Travis, TX"));
    ASSERT_TRUE(editor.Store().done);
    EXPECT_THAT(Records(kTagLocal), ElementsAre(ElementsAre(6, 8, 2, 0x01, 0x00, 0x05, 0x30)));

    // Leaving again without a change, or after adding and removing the same location,
    // writes nothing.
    const SettingsImage before = image;
    ASSERT_TRUE(editor.Store().done);
    EXPECT_EQ(image, before);
    host.locations.push_back(Location(kAlabamaWord));
    // Add returns the new entry's place in the sorted list, which is the index Remove expects.
    const std::optional<std::size_t> added = editor.Add();
    ASSERT_TRUE(added);
    EXPECT_EQ(*added, 0u); // "All of Alabama" sorts first
    ASSERT_TRUE(editor.Remove(added));
    ASSERT_TRUE(editor.Store().done);
    EXPECT_EQ(image, before);
    EXPECT_TRUE(prompt.messages.empty());
}

TEST_F(LocalAreaEditorTest, AddOffersNoWildcardAndRefusesDuplicatesAndTheThirtySecond) {
    LocalAreaEditor& editor = Editor();
    host.locations = {Location(kNortheastTravisWord), Location(kAndersonWord),
                      Location(kNortheastTravisWord), std::nullopt};
    ASSERT_TRUE(editor.Add());
    ASSERT_TRUE(editor.Add());
    // A duplicate can only be recognised after the pick, so this call still uses up a scripted
    // location.
    EXPECT_FALSE(editor.Add());
    EXPECT_THAT(prompt.Texts(),
                ElementsAre("Northeast Travis, TX is already in the location list"));
    EXPECT_EQ(prompt.messages[0].caption, "Warning");
    EXPECT_FALSE(editor.Add()); // cancelled
    ASSERT_EQ(host.locationRequests.size(), 4u);
    EXPECT_EQ(host.locationRequests[0].first, -1);
    EXPECT_EQ(host.locationRequests[0].second, LocationWildcards::None);
    EXPECT_EQ(host.locationRequests[1].first, 348453); // the previous pick
    // The preset is the last location that was really added. The refused duplicate did not replace
    // it, so Anderson's code is offered again rather than 348453.
    EXPECT_EQ(host.locationRequests[3].first, 48001);
    EXPECT_THAT(Texts(), ElementsAre("Anderson, TX", "Northeast Travis, TX"));
    EXPECT_TRUE(Records(kTagLocal).empty()); // stored only when the page is left

    // Remove needs a selection.
    prompt.Clear();
    EXPECT_FALSE(editor.Remove(std::nullopt));
    EXPECT_THAT(prompt.Texts(),
                ElementsAre("Select a location by clicking on it, then click remove"));

    // Fill up to 31 with subdivisions of the catalog's places; the thirty-second is
    // refused unasked.
    for (std::uint16_t index = 0; index < 6; ++index)
        for (unsigned digit = 0; digit < 10 && editor.Locations().size() < 31; ++digit) {
            // The two entries already listed, ten digits each for index 0 and 1 and nine for index
            // 2 make 2 + 10 + 10 + 9 = 31, where adding stops.
            const std::uint16_t word = MakeLocationWord(digit, index);
            if (word == kNortheastTravisWord || word == kAndersonWord)
                continue;
            host.locations.push_back(Location(word));
            ASSERT_TRUE(editor.Add()) << word;
        }
    ASSERT_EQ(editor.Locations().size(), 31u);
    prompt.Clear();
    const std::size_t asked = host.locationRequests.size();
    EXPECT_FALSE(editor.Add());
    EXPECT_EQ(host.locationRequests.size(), asked);
    EXPECT_THAT(prompt.Texts(),
                ElementsAre("Only 31 locations can be specified for the local area"));
    EXPECT_EQ(prompt.messages[0].caption, "Too Many Locations");
    ASSERT_TRUE(editor.Store().done);
    EXPECT_EQ(Records(kTagLocal)[0][2], 31);
}

// Store asks once per visit whether an empty list is meant, and a No counts as having asked. The
// question depends on the list, not on the record: in the second visit the record is already gone,
// yet it is asked again.
TEST_F(LocalAreaEditorTest, AnEmptyListIsQuestionedOncePerVisit) {
    StoreArea({kAutaugaWord});
    LocalAreaEditor& editor = Editor();
    ASSERT_TRUE(editor.Remove(0));

    // No keeps the user on the page and the record as it was.
    prompt.Answer(MsgAnswer::No);
    const PageResult refused = editor.Store();
    EXPECT_FALSE(refused.done);
    EXPECT_EQ(refused.focus, localareaids::kAdd);
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.messages[0].caption, "No Local Area Locations");
    EXPECT_EQ(prompt.messages[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(Records(kTagLocal).size(), 1u);
    // Leaving again in the same visit asks nothing and removes the record.
    ASSERT_TRUE(editor.Store().done);
    EXPECT_EQ(prompt.messages.size(), 1u);
    EXPECT_TRUE(Records(kTagLocal).empty());

    // The next visit asks again; Yes goes on.
    editor.BeginVisit();
    prompt.Answer(MsgAnswer::Yes);
    EXPECT_TRUE(editor.Store().done);
    EXPECT_EQ(prompt.messages.size(), 2u);
    ASSERT_TRUE(editor.Store().done);
    EXPECT_EQ(prompt.messages.size(), 2u);
}

TEST_F(LocalAreaEditorTest, AListTheStoreHasNoRoomForIsKeptOrDroppedAsTheUserSays) {
    StoreArea({kAutaugaWord});
    // The area record has to be stored first, while there is room. The filler then leaves too
    // little space for another 4-byte record, whereas the list is about to grow from one location
    // (6 bytes with checksum) to three (10 bytes).
    FillStore();
    LocalAreaEditor& editor = Editor();
    host.locations = {Location(kAlabamaWord), Location(kAndersonWord)};
    ASSERT_TRUE(editor.Add());
    ASSERT_TRUE(editor.Add());
    const SettingsImage before = image;

    prompt.Answer(MsgAnswer::Retry);
    // Retry keeps the three entries for further editing and the old record stays byte for byte.
    // Cancel, below, lets the user leave and returns the list to what is stored.
    const PageResult retry = editor.Store();
    EXPECT_FALSE(retry.done);
    EXPECT_EQ(retry.focus, localareaids::kLocations);
    EXPECT_EQ(prompt.messages[0].caption, "Settings File Error");
    EXPECT_EQ(image, before);
    EXPECT_EQ(editor.Locations().size(), 3u);

    prompt.Answer(MsgAnswer::Cancel);
    EXPECT_TRUE(editor.Store().done);
    EXPECT_EQ(image, before);
    EXPECT_THAT(Texts(), ElementsAre("Autauga, AL"));
}

TEST_F(LocalAreaEditorTest, LoadFollowsTheImage) {
    LocalAreaEditor& editor = Editor();
    EXPECT_TRUE(editor.Locations().empty());
    StoreArea({kAndersonWord, kAutaugaWord});
    // The editor was initialised on an image without this record, so the list has to be read
    // again; each entry's value is the catalog word itself.
    editor.Load();
    EXPECT_THAT(Texts(), ElementsAre("Anderson, TX", "Autauga, AL"));
    EXPECT_EQ(editor.Locations()[0].value, kAndersonWord);
}

} // namespace
} // namespace quentaro
