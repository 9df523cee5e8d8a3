/*
 * Drives the header page's editor against a settings image and checks the form it shows, the
 * messages it gives and the bytes it stores. A test first puts records and config values into the
 * image, then gets the editor, changes its form in place and calls the page actions. Name and
 * location picks come from queues in the host, and a pick nobody scripted fails the test. Refusals
 * and questions are read back from the prompt, where they accumulate until it is cleared.
 */
#include "lists/HeaderEditor.h"

#include "lists/ListPageFixture.h"
#include "model/ConfigBlock.h"
#include "support/ListRecordMakers.h"

#include <algorithm>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sstream>

namespace quentaro {
namespace {

using test::kAutaugaWord;
using test::kNortheastTravisWord;
using test::MakeHeader;
using ::testing::ElementsAre;

// Searches by stored value, not by display text, so a choice is found whatever its caption says.
bool Lists(const std::vector<ListItem>& items, int value) {
    return std::any_of(items.begin(), items.end(),
                       [value](const ListItem& item) { return item.value == value; });
}

class HeaderEditorTest : public test::ListPageTest {
protected:
    void StoreHeader(HeaderRecord header) { Store(EncodeHeader(header).data()); }

    // Tests call this before an editor is initialised, because the choice lists are expected to
    // reflect the setting found in the image at that time.
    void AllowBuildEan(bool on) {
        WriteConfigField(image, *FindConfigField("config.allow build EAN"), on ? 1 : 0);
    }

    // Builds the editor on first use rather than in SetUp, so a test can store headers and change
    // the config before Initialise reads them. Later calls return the same object with its form
    // and selection intact.
    HeaderEditor& Editor() {
        if (!mEditor) {
            mEditor = std::make_unique<HeaderEditor>(image, catalog, host);
            mEditor->Initialise();
        }
        return *mEditor;
    }

    std::unique_ptr<HeaderEditor> mEditor;
};

// Events 0 and 1 and originator 3 are offered only while the setting is on, which explains the two
// list sizes: 51 events without it, 51 + 2 = 53 with it.
TEST_F(HeaderEditorTest, ChoiceListsFollowAllowBuildEan) {
    for (const bool allow : {false, true}) {
        SCOPED_TRACE(allow);
        AllowBuildEan(allow);
        HeaderEditor editor(image, catalog, host);
        editor.Initialise();
        EXPECT_EQ(Lists(editor.EventItems(), 0), allow);
        EXPECT_EQ(Lists(editor.EventItems(), 1), allow);
        EXPECT_EQ(Lists(editor.OriginatorItems(), 3), allow);
        EXPECT_FALSE(Lists(editor.EventItems(), kAllEvents));
        EXPECT_FALSE(Lists(editor.OriginatorItems(), kAllOriginators));
        EXPECT_EQ(editor.EventItems().size(), allow ? 53u : 51u);
        // Event 5 is preselected; the originator list starts without a selection.
        EXPECT_EQ(editor.Form().event, 5);
        EXPECT_EQ(editor.Form().originator, -1);
    }
    EXPECT_EQ(HeaderEditor::AudioSourceItems().front().text, "Console");
    // Surrounding spaces do not prevent a match. Text that matches no item gives -1, which a form
    // field also holds when nothing is chosen.
    EXPECT_EQ(HeaderEditor::AudioSourceForText(" monitor #2 "), 5);
    EXPECT_EQ(HeaderEditor::AudioSourceForText("Speaker"), -1);
}

// The expected bytes are tag 7, length 18, location count 2, the key, two 8s for audio source and
// attention duration, originator 2, event 7, relay 3 combined with the 0x40 lead-in bit, the name
// and the locations. The length covers the 17 bytes listed plus the checksum that Records drops.
// Name letters carry the high bit, so H (0x48) becomes 0xC8, and a zero ends the name. Locations
// are stored low byte first: 0x3005 becomes 0x05, 0x30.
TEST_F(HeaderEditorTest, NewHeaderIsSavedWithTheLayoutsBytes) {
    HeaderEditor& editor = Editor();
    host.configOriginator = 2;
    host.names.push_back(NamePick{"HDR"});
    ASSERT_TRUE(editor.AddNew().done);
    EXPECT_THAT(host.nameModes, ElementsAre(NameMode::HeaderName));
    EXPECT_EQ(editor.Form().event, 5);
    EXPECT_EQ(editor.Form().audioSource, 0);
    EXPECT_EQ(editor.Form().originator, 2);
    EXPECT_EQ(editor.RecordPosition(), kNoRecord);

    // No location yet: refused with the caption "Error".
    EXPECT_FALSE(editor.Save().done);
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.messages[0].caption, "Error");
    EXPECT_EQ(prompt.messages[0].text, "You must specify at least one location.");

    host.locations.clear();
    host.locations.push_back(Location(kNortheastTravisWord));
    host.locations.push_back(Location(kLocalAreaWord));
    ASSERT_TRUE(editor.AddLocation());
    ASSERT_TRUE(editor.AddLocation());
    // A header may refer to the local area as a whole, so the picker is told to offer that one
    // wildcard; the local area's own page asks for none.
    EXPECT_EQ(host.locationRequests[0].second, LocationWildcards::LocalAreaOnly);
    HeaderForm& form = editor.Form();
    form.key = "e";
    form.audioSource = 8;
    form.attentionDuration = "8";
    form.highRelay = "3";
    form.nvLeadIn = true;
    form.event = 7;
    prompt.Clear();
    ASSERT_TRUE(editor.Save().done);
    EXPECT_TRUE(prompt.messages.empty());
    // "\"Local Area\"" sorts before "Northeast Travis, TX".
    EXPECT_THAT(Records(kTagHeader),
                ElementsAre(ElementsAre(7, 18, 2, 'e', 8, 8, 2, 7, 0x40 | 3, 0xC8, 0xC4, 0xD2, 0,
                                        0xFD, 0xFF, 0x05, 0x30)));
    EXPECT_THAT(prompt.statusTexts, ElementsAre("Header HDR saved"));
    EXPECT_NE(editor.RecordPosition(), kNoRecord);

    // Headers have no unchanged test: saving again rewrites and says so.
    ASSERT_TRUE(editor.Save().done);
    EXPECT_THAT(prompt.statusTexts, ElementsAre("Header HDR saved", "Header HDR saved"));
    EXPECT_EQ(Records(kTagHeader).size(), 1u);
}

TEST_F(HeaderEditorTest, KeysAreCheckedForTheHandHeldSetAndUniqueness) {
    // The two keys differ only in case. ALPHA can still save "e" while BETA holds "E", so
    // uniqueness is case-sensitive.
    StoreHeader(MakeHeader("ALPHA", 5, {kAutaugaWord}, "e"));
    StoreHeader(MakeHeader("BETA", 5, {kAutaugaWord}, "E"));
    HeaderEditor& editor = Editor();
    ASSERT_EQ(editor.Form().name, "ALPHA");
    ASSERT_EQ(editor.Form().key, "e");

    for (const char* bad : {"i", "I", "M", "N", "U", "1"}) {
        SCOPED_TRACE(bad);
        editor.Form().key = bad;
        prompt.Clear();
        const PageResult result = editor.Validate();
        EXPECT_FALSE(result.done);
        EXPECT_EQ(result.focus, headerids::kKey);
        EXPECT_EQ(prompt.Texts(), std::vector<std::string>{kBadKeyText});
    }
    // The refusal starts with the known text and names every key a remote has, and no other.
    const std::string refusal = kBadKeyText;
    EXPECT_EQ(refusal.rfind("Not a valid hand held key", 0), 0u);
    // The 11 is the length of "Valid keys:", so the cut starts right behind the colon.
    const std::size_t from = refusal.find("Valid keys:") + 11;
    std::istringstream words(refusal.substr(from, refusal.find(", or a space") - from));
    std::string named;
    for (std::string word; words >> word;) {
        EXPECT_EQ(word.size(), 1u) << word;
        named += word;
    }
    // Reading word by word drops blanks, so the space that heads kHeaderKeyCharacters is put back
    // before comparing. A key added to the message or to the set alone fails here.
    EXPECT_EQ(" " + named, kHeaderKeyCharacters);
    editor.Form().key = "ef";
    prompt.Clear();
    EXPECT_FALSE(editor.Validate().done);
    EXPECT_EQ(prompt.Texts(), std::vector<std::string>{"Please enter no more than 1 characters."});

    // BETA's key, on leaving, on picking another header and on saving.
    editor.Form().key = "E";
    prompt.Clear();
    EXPECT_FALSE(editor.Validate().done);
    // PickEntry validates the current header before it moves, so the selection stays at 0.
    // Validate, PickEntry and Save each show the message once, hence the three copies expected
    // below.
    EXPECT_FALSE(editor.PickEntry(1).done);
    EXPECT_EQ(editor.Selected(), 0u);
    EXPECT_FALSE(editor.Save().done);
    EXPECT_EQ(prompt.Texts(), std::vector<std::string>(3, kKeyTakenText));

    // Its own key, and a key of one space, are accepted.
    for (const char* fine : {"e", " ", ""}) {
        SCOPED_TRACE(fine);
        editor.Form().key = fine;
        prompt.Clear();
        EXPECT_TRUE(editor.Save().done);
        EXPECT_TRUE(prompt.messages.empty());
    }

    // A rename keeps ALPHA, so BETA renamed keeps no key of ALPHA's.
    ASSERT_TRUE(editor.PickEntry(1).done);
    ASSERT_EQ(editor.Form().name, "BETA");
    // ALPHA was just saved without a key as well, so this also shows that headers without a key do
    // not clash with each other.
    editor.Form().key = "";
    ASSERT_TRUE(editor.Save().done);
    ASSERT_TRUE(editor.PickEntry(0).done);
    editor.Form().key = "k";
    ASSERT_TRUE(editor.Save().done);
    // Under the new name the form stands for another header, while the stored ALPHA still owns
    // "k". A key that was its own a moment ago therefore counts as taken.
    editor.Form().name = "GAMMA";
    prompt.Clear();
    EXPECT_FALSE(editor.Save().done);
    EXPECT_EQ(prompt.Texts(), std::vector<std::string>{kKeyTakenText});
}

// Event 0 is not in the list while the setting is off, so picking EAN leaves the form at ALPHA's
// 7. The form then differs from the stored 0, and Validate treats that as an unsaved change
// although the user edited nothing.
TEST_F(HeaderEditorTest, AStoredEventOutsideTheListKeepsThePreviousChoiceAndLeavingAsks) {
    AllowBuildEan(false);
    StoreHeader(MakeHeader("ALPHA", 7, {kAutaugaWord}));
    StoreHeader(MakeHeader("EAN", 0, {kAutaugaWord}));
    HeaderEditor& editor = Editor();
    ASSERT_EQ(editor.Form().event, 7);
    ASSERT_TRUE(editor.PickEntry(1).done);
    EXPECT_EQ(editor.Form().name, "EAN");
    EXPECT_EQ(editor.Form().event, 7); // EAN is not offered; the list keeps TOR
    prompt.Answer(MsgAnswer::Retry);
    EXPECT_FALSE(editor.Validate().done);
    EXPECT_EQ(prompt.messages[0].caption, "Header Changed");
    EXPECT_EQ(prompt.messages[0].text, "You have not saved this header.\nClick Retry to return to "
                                       "the header page.\nClick Cancel to abandon your changes");
}

// A choice of -1 has no byte to stand for it, so Save refuses instead of encoding it. Originator 3
// is not offered here, and AddNew leaves the field at the -1 it had after Initialise.
TEST_F(HeaderEditorTest, NoChoiceMeansNoStoredByte) {
    // A new header whose configured originator (PEP) is not offered, with no earlier choice.
    AllowBuildEan(false);
    host.configOriginator = 3;
    HeaderEditor& editor = Editor();
    host.names.push_back(NamePick{"HDR"});
    ASSERT_TRUE(editor.AddNew().done);
    EXPECT_EQ(editor.Form().originator, -1);
    host.locations.push_back(Location(kAutaugaWord));
    ASSERT_TRUE(editor.AddLocation());
    EXPECT_FALSE(editor.Save().done);
    EXPECT_EQ(prompt.Texts(), std::vector<std::string>{kHeaderNoOriginatorText});
    editor.Form().originator = 1;
    editor.Form().audioSource = HeaderEditor::AudioSourceForText("Speaker");
    prompt.Clear();
    EXPECT_FALSE(editor.Save().done);
    EXPECT_EQ(prompt.Texts(), std::vector<std::string>{kHeaderNoAudioSourceText});
    EXPECT_TRUE(Records(kTagHeader).empty());
}

TEST_F(HeaderEditorTest, DeleteAsksOnceAndNewHeadersAreNotDeleted) {
    StoreHeader(MakeHeader("ALPHA", 7, {kAutaugaWord}));
    HeaderEditor& editor = Editor();
    // Answering No leaves the record in place, so the second Delete still finds ALPHA.
    prompt.Answer(MsgAnswer::No);
    EXPECT_FALSE(editor.Delete().done);
    EXPECT_EQ(prompt.messages[0].caption, "Delete header");
    EXPECT_EQ(prompt.messages[0].text, "Are you sure you want to delete ALPHA?");
    prompt.Answer(MsgAnswer::Yes);
    EXPECT_TRUE(editor.Delete().done);
    EXPECT_THAT(prompt.statusTexts, ElementsAre("Header ALPHA deleted"));
    EXPECT_TRUE(Records(kTagHeader).empty());
    EXPECT_FALSE(editor.ControlsEnabled());

    host.names.push_back(NamePick{"NEW"});
    ASSERT_TRUE(editor.AddNew().done);
    prompt.Clear();
    // The new header exists only in the form, so Delete refuses with a message and asks no
    // question.
    EXPECT_FALSE(editor.Delete().done);
    EXPECT_EQ(prompt.Texts(), std::vector<std::string>{"You haven't saved this new header yet"});
}

TEST_F(HeaderEditorTest, FieldChecksAndTheLocationLimit) {
    std::vector<std::uint16_t> words;
    // Remainder and quotient of i give 31 different words; i = 30, for example, gives subdivision
    // 6 of index 3.
    for (std::uint16_t i = 0; i < 31; ++i)
        words.push_back(MakeLocationWord(i % 8, static_cast<std::uint16_t>(i / 8)));
    StoreHeader(MakeHeader("FULL", 7, words));
    HeaderEditor& editor = Editor();
    // No location pick is scripted, so this would also fail if the limit were checked only after
    // asking the host.
    EXPECT_FALSE(editor.AddLocation());
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.messages[0].caption, "Too Many Locations");
    EXPECT_EQ(prompt.messages[0].text, "Only 31 locations can be specified for a header");

    struct Case {
        void (*edit)(HeaderForm&);
        const char* message;
        int focus;
    };
    const Case cases[] = {
        {[](HeaderForm& f) { f.highRelay = "6"; }, "Please enter an integer between 0 and 5.",
         headerids::kHighRelay},
        {[](HeaderForm& f) { f.attentionDuration = "32"; },
         "Please enter an integer between 0 and 31.", headerids::kAttention},
        {[](HeaderForm& f) { f.name = ""; }, "Must be greater than 1 characters long",
         headerids::kName},
        {[](HeaderForm& f) { f.name = "A_B"; }, "Name must be space, \"-\", or upper case letter",
         headerids::kName},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // A fresh editor loads FULL from the image again, so the previous row's bad value is gone
        // and each row yields exactly one message.
        HeaderEditor fresh(image, catalog, host);
        fresh.Initialise();
        c.edit(fresh.Form());
        prompt.Clear();
        const PageResult result = fresh.Validate();
        EXPECT_FALSE(result.done);
        EXPECT_EQ(result.focus, c.focus);
        EXPECT_EQ(prompt.Texts(), std::vector<std::string>{c.message});
    }
}

} // namespace
} // namespace quentaro
