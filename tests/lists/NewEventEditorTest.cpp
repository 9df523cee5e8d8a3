/*
 * Drives the page that edits user-defined events against an in-memory settings image, and checks
 * what reaches the image, the user and the host. Each test first queues the replies the page will
 * want, codes for the Name dialog in host.names and message box answers through prompt.Answer,
 * then calls the editor and compares records, messages and counters. The editor is built on first
 * use, so records it should list from the start must be stored before that. Filters and headers
 * refer to such an event as 53 plus its internal number, and the delete tests check that these
 * references still point at the right event afterwards.
 */
#include "lists/NewEventEditor.h"

#include "lists/ListPageFixture.h"
#include "model/Text.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <map>

namespace quentaro {
namespace {

using ::testing::ElementsAre;

// Leaves the number and severity at the record's defaults. The tests never set a number
// themselves, since AddNewEvent gives each stored event the next one.
NewEventRecord MakeEvent(std::string code, std::string english, std::string spanish = {}) {
    NewEventRecord event;
    event.code = std::move(code);
    event.english = std::move(english);
    event.spanish = std::move(spanish);
    return event;
}

// The editor works on the fixture's own image, so a test that replaces the image must also reset
// mEditor, or the page goes on with entries from the old one.
class NewEventEditorTest : public test::ListPageTest {
protected:
    // Stores events numbered from 0 through the HIGH counter, as the page would.
    void StoreEvents(std::initializer_list<const char*> codes) {
        // An ASSERT inside a void helper returns from the helper alone. A failed store marks the
        // test as failed, but the test body still runs on.
        for (const char* code : codes) {
            // The text starts with the article "a", so saving such an event again does not raise
            // the "Missing article" question.
            NewEventRecord event = MakeEvent(code, std::string("a ") + code + " Alert");
            ASSERT_EQ(AddNewEvent(image, event), ListAddResult::Stored);
        }
    }

    // Builds and initialises the page on the first call and returns the same object afterwards.
    // After mEditor.reset() the next call reads the current image afresh, which the table-driven
    // tests use to start each case clean.
    NewEventEditor& Editor() {
        if (!mEditor) {
            mEditor = std::make_unique<NewEventEditor>(image, catalog, host);
            mEditor->Initialise();
        }
        return *mEditor;
    }

    // Adds a new event through the Name dialog and fills its texts.
    void AddEvent(const char* code, std::string english, std::string spanish = {}) {
        // The code has to be queued before AddNew runs, because AddNew opens the Name dialog and
        // takes its reply there. The event is then still unsaved: the texts go into the form, and
        // the caller decides whether to call Save.
        host.names.push_back(NamePick{code});
        ASSERT_TRUE(Editor().AddNew().done);
        Editor().Form().english = std::move(english);
        Editor().Form().spanish = std::move(spanish);
    }

    // The code of every user-defined event by its event number (53 + internal number).
    std::map<int, std::string> CodesByEventNumber() {
        // Two events that shared a number would collapse into one map entry, so comparing the
        // whole map also catches duplicate numbers, not just wrong ones.
        std::map<int, std::string> codes;
        ForEachDecoded<NewEventRecord>(
            image, [&](const NewEventRecord& e) { codes[kFirstNewEvent + e.number] = e.code; });
        return codes;
    }

    std::unique_ptr<NewEventEditor> mEditor;
};

// Follows one event from the empty page to the stored bytes, then adds a second to show how
// numbers are handed out.
TEST_F(NewEventEditorTest, FirstNewEventIsNumberedZeroAndStoredWithBothTexts) {
    NewEventEditor& editor = Editor();
    EXPECT_TRUE(editor.Entries().empty());
    EXPECT_FALSE(editor.ControlsEnabled());
    host.names.push_back(NamePick{"ABC"});
    const PageResult added = editor.AddNew();
    ASSERT_TRUE(added.done);
    EXPECT_EQ(added.focus, neweventids::kEnglish);
    EXPECT_THAT(host.nameModes, ElementsAre(NameMode::EventCode));
    EXPECT_THAT(editor.Entries(), ElementsAre("ABC"));
    EXPECT_EQ(editor.Form().code, "ABC");
    EXPECT_EQ(editor.Form().severity, 2); // "Test (green)"
    EXPECT_TRUE(editor.ControlsEnabled());
    EXPECT_TRUE(Records(kTagEvent).empty()); // nothing stored before Save

    editor.Form().english = "an Ab";
    editor.Form().spanish = "un Ab";
    editor.Form().severity = 0;
    ASSERT_TRUE(editor.Save().done);
    // Severity was set to 0 and the number is 0, which gives the two zeros after the length. The
    // code and both texts each end in a zero byte. The length byte is one more than the bytes
    // listed: 20 are compared and it reads 21.
    EXPECT_THAT(Records(kTagEvent),
                ElementsAre(ElementsAre(4, 21, 0, 0, 'A', 'B', 'C', 0, 'a', 'n', ' ', 'A', 'b', 0,
                                        'u', 'n', ' ', 'A', 'b', 0)));
    // The third byte is the event counter. It holds the number the next event will get, so it is 1
    // once event 0 is stored.
    EXPECT_THAT(Records(kTagHigh), ElementsAre(ElementsAre(10, 7, 1, 0, 0, 0)));
    EXPECT_THAT(prompt.statusTexts, ElementsAre("New Event Saved"));
    EXPECT_TRUE(prompt.messages.empty());
    EXPECT_FALSE(editor.NewUnsaved());
    EXPECT_EQ(host.reloads, 1); // the header page's event list takes it up

    // The next one takes number 1; saving the first again unchanged writes nothing.
    AddEvent("ABD", "an Abd");
    ASSERT_TRUE(editor.Save().done);
    // Internal numbers 0 and 1 appear as 53 + 0 and 53 + 1.
    EXPECT_EQ(CodesByEventNumber(), (std::map<int, std::string>{{53, "ABC"}, {54, "ABD"}}));
    ASSERT_TRUE(editor.PickEntry(0).done);
    EXPECT_EQ(editor.Form().english, "an Ab");
    // A full copy of the image is compared afterwards, so even a rewrite of the same record at
    // another place would be noticed.
    const SettingsImage before = image;
    ASSERT_TRUE(editor.Save().done);
    EXPECT_EQ(prompt.statusTexts.back(), "No Changes");
    EXPECT_EQ(image, before);
}

TEST_F(NewEventEditorTest, TextsAreCheckedForLengthAndTilde) {
    // Two characters of article and 48 of filler make exactly 50. With 28 characters of Spanish
    // the total is 78 and passes; with 29 it is 79 and is refused.
    const std::string a50 = "a " + std::string(48, 'x');
    // The message selects the branch taken below. When it is nullptr the focus value is not looked
    // at.
    struct Case {
        std::string english;
        std::string spanish;
        const char* message; // nullptr: stored with both texts
        int focus;
    };
    // The limit of 78 on the sum cannot apply to English alone, as the last row stores 80
    // characters with an empty Spanish text. Each text also has its own limit of 80, and the focus
    // goes to the text that broke it.
    const Case cases[] = {
        {"a b~c", "", "text must not contain '~'", neweventids::kEnglish},
        {"a b", "un~c", "text must not contain '~'", neweventids::kSpanish},
        {a50, std::string(31, 's'), "Total length of English and Spanish text can not exceed 78",
         neweventids::kEnglish},
        // Totals of 79 and 80 are refused too: the record would lose the Spanish text.
        {a50, std::string(29, 's'), "Total length of English and Spanish text can not exceed 78",
         neweventids::kEnglish},
        {a50, std::string(30, 's'), "Total length of English and Spanish text can not exceed 78",
         neweventids::kEnglish},
        {a50 + std::string(31, 'x'), "", "Please enter no more than 80 characters.",
         neweventids::kEnglish},
        {"a b", std::string(81, 's'), "Please enter no more than 80 characters.",
         neweventids::kSpanish},
        {a50, std::string(28, 's'), nullptr, 0},
        {a50 + std::string(30, 'x'), "", nullptr, 0}, // 80 characters of English alone
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.english.size());
        SCOPED_TRACE(c.spanish);
        // The old editor goes first, then the image is replaced, so AddEvent below builds a page
        // that knows nothing of the previous case. Otherwise "ABC" could be refused as a code that
        // already exists.
        mEditor.reset();
        image = MakeMinimalImage(2);
        prompt.Clear();
        AddEvent("ABC", c.english, c.spanish);
        const PageResult saved = Editor().Save();
        if (c.message) {
            EXPECT_FALSE(saved.done);
            EXPECT_EQ(saved.focus, c.focus);
            EXPECT_THAT(prompt.Texts(), ElementsAre(c.message));
            EXPECT_TRUE(Records(kTagEvent).empty());
            // Leaving the page runs the same checks.
            prompt.Clear();
            // The refused event is still in the form, so validating the same editor again must
            // give the same single message.
            EXPECT_FALSE(Editor().Validate().done);
            EXPECT_THAT(prompt.Texts(), ElementsAre(c.message));
        } else {
            EXPECT_TRUE(saved.done);
            // The image holds one event here, so the last one decoded is the one just saved. Had
            // nothing been stored, the texts would stay empty and the comparison of the English
            // text would fail.
            NewEventRecord stored;
            ForEachDecoded<NewEventRecord>(image, [&](const NewEventRecord& e) { stored = e; });
            EXPECT_EQ(stored.english, c.english);
            EXPECT_EQ(stored.spanish, c.spanish);
        }
    }
}

// Both questions are warnings that the user may override: Ok goes on with the save, Cancel
// abandons it and leaves the event unsaved.
TEST_F(NewEventEditorTest, SaveQuestionsTheCaseAndTheArticle) {
    struct Case {
        const char* code;
        const char* english;
        std::vector<const char*> captions; // the questions asked, in order
        std::vector<MsgAnswer> answers;
        bool stored;
    };
    // The article must be a whole word: "a" alone counts, but "another" does not. Capitals are
    // accepted as "A", "An" and "AN", yet "aN" raises the question, so a plain comparison that
    // ignores case would break this table. The lower case question is about the code and comes
    // before the one about the article.
    const Case cases[] = {
        {"ABC", "an Alert", {}, {}, true},
        {"ABC", "A b", {}, {}, true},
        {"ABC", "a", {}, {}, true},
        {"ABC", "AN X", {}, {}, true},
        {"ABC", "An X", {}, {}, true},
        {"ABC", "The Alert", {"Missing article"}, {MsgAnswer::Cancel}, false},
        {"ABC", "The Alert", {"Missing article"}, {MsgAnswer::Ok}, true},
        {"ABC", "aN X", {"Missing article"}, {MsgAnswer::Ok}, true},
        {"ABC", "another", {"Missing article"}, {MsgAnswer::Cancel}, false},
        {"AbC", "an X", {"Lower case"}, {MsgAnswer::Cancel}, false},
        {"AbC", "The X", {"Lower case", "Missing article"}, {MsgAnswer::Ok, MsgAnswer::Ok}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.code) + " " + c.english);
        mEditor.reset();
        image = MakeMinimalImage(2);
        prompt.Clear();
        AddEvent(c.code, c.english);
        for (const MsgAnswer answer : c.answers)
            prompt.Answer(answer);
        EXPECT_EQ(Editor().Save().done, c.stored);
        std::vector<std::string> captions;
        for (const Message& m : prompt.messages)
            captions.push_back(m.caption);
        // Both sides are turned into std::string so that the characters are compared and not the
        // pointers. Comparing the full list also fails when an extra question is asked.
        EXPECT_EQ(captions, std::vector<std::string>(c.captions.begin(), c.captions.end()));
        EXPECT_EQ(Records(kTagEvent).size(), c.stored ? 1u : 0u);
        // After Cancel the event is still the page's new one, so the user can correct it and save
        // again.
        EXPECT_EQ(Editor().NewUnsaved(), !c.stored);
    }
    // Without English text nothing is asked about the article.
    mEditor.reset();
    image = MakeMinimalImage(2);
    prompt.Clear();
    AddEvent("ABC", "", "un X");
    const PageResult refused = Editor().Save();
    EXPECT_FALSE(refused.done);
    EXPECT_EQ(refused.focus, neweventids::kEnglish);
    // Stops the test before messages[0] is read if no message was shown.
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.messages[0].text, "You must specify English text for this event");
    EXPECT_EQ(prompt.messages[0].caption, "OVRIN Settings");
}

TEST_F(NewEventEditorTest, EditingKeepsTheNumberAndLeavingAsksAboutUnsavedEdits) {
    StoreEvents({"AAA", "BBB"});
    NewEventEditor& editor = Editor();
    // Initialise selects the first event, so the edit below changes AAA without any PickEntry.
    ASSERT_THAT(editor.Entries(), ElementsAre("AAA", "BBB"));
    editor.Form().english = "a Changed Alert";
    // Picking the other event asks; Retry stays with the save button focused.
    prompt.Answer(MsgAnswer::Retry);
    const PageResult retry = editor.PickEntry(1);
    EXPECT_FALSE(retry.done);
    EXPECT_EQ(retry.focus, neweventids::kSave);
    // Retry must leave both the selection and the edited text alone, since the Save that follows
    // stores that text for AAA.
    EXPECT_EQ(*editor.Selected(), 0u);
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.messages[0].caption, "Event Changed");

    ASSERT_TRUE(editor.Save().done);
    NewEventRecord aaa;
    ForEachDecoded<NewEventRecord>(image, [&](const NewEventRecord& e) {
        if (e.code == "AAA")
            aaa = e;
    });
    // An edit keeps number 0 and leaves the counter at 2. If Save gave the event a new number,
    // filters and headers that hold 53 would no longer find it.
    EXPECT_EQ(aaa.number, 0);
    EXPECT_EQ(aaa.english, "a Changed Alert");
    EXPECT_EQ(ReadHighCounters(image).eventCounter, 2);

    // Cancel drops the edits.
    editor.Form().english = "a Dropped Alert";
    prompt.Answer(MsgAnswer::Cancel);
    ASSERT_TRUE(editor.PickEntry(1).done);
    // No answer is queued for the way back to AAA, because BBB was not edited. The form is then
    // filled from the record again, which shows that the dropped text was never stored.
    ASSERT_TRUE(editor.PickEntry(0).done);
    EXPECT_EQ(editor.Form().english, "a Changed Alert");
}

TEST_F(NewEventEditorTest, AddingAKnownCodeIsRefusedAndLeavesTheSelectedEvent) {
    StoreEvents({"AAA", "BBB"});
    NewEventEditor& editor = Editor();
    // Selects the second event on purpose: a page that fell back to the first entry after a
    // refusal would otherwise go unnoticed.
    ASSERT_TRUE(editor.PickEntry(1).done);
    host.names.push_back(NamePick{"AAA"});
    EXPECT_FALSE(editor.AddNew().done);
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.messages[0].text, "That event code already exists as a new event");
    EXPECT_EQ(prompt.messages[0].caption, "Error");
    EXPECT_THAT(editor.Entries(), ElementsAre("AAA", "BBB"));
    EXPECT_EQ(*editor.Selected(), 1u);
    EXPECT_EQ(editor.Form().code, "BBB");
    EXPECT_FALSE(editor.NewUnsaved());
}

TEST_F(NewEventEditorTest, DeleteRenumbersEveryLaterEventWhereverItIsUsed) {
    StoreEvents({"EV0", "EV1", "EV2", "EV3", "EV4"});
    FilterRecord filter;
    filter.name = "FLT";
    filter.originators = {kAllOriginators};
    // 56 and 57 are EV3 and EV4, which move down when EV2 goes. 5 lies below the user-defined
    // range and kAllEvents is a marker, so neither may be shifted.
    filter.events = {5, 56, 57, kAllEvents};
    Store(EncodeFilter(filter).data());
    HeaderRecord header;
    header.name = "HDR";
    header.event = 57;
    header.locations = {test::kAutaugaWord};
    Store(EncodeHeader(header).data());
    // Taken before the delete, so that the old numbers can still be turned into codes for the
    // comparison at the end.
    const std::map<int, std::string> before = CodesByEventNumber();

    NewEventEditor& editor = Editor();
    // EV2 (event number 55) is not used.
    ASSERT_TRUE(editor.PickEntry(2).done);
    ASSERT_EQ(editor.Form().code, "EV2");
    prompt.Answer(MsgAnswer::Yes);
    ASSERT_TRUE(editor.Delete().done);
    EXPECT_EQ(prompt.messages[0].text, "Are you sure you want to delete EV2?");
    EXPECT_EQ(prompt.messages[0].caption, "Delete event");
    EXPECT_EQ(host.reloads, 1);
    EXPECT_THAT(editor.Entries(), ElementsAre("EV0", "EV1", "EV3", "EV4"));
    EXPECT_EQ(editor.Form().code, "EV0");
    // The counter drops from 5 to 4 with the renumbering. The numbers stay gapless from 0, and the
    // next event added takes number 4.
    EXPECT_EQ(ReadHighCounters(image).eventCounter, 4);

    const std::map<int, std::string> after = CodesByEventNumber();
    EXPECT_EQ(after,
              (std::map<int, std::string>{{53, "EV0"}, {54, "EV1"}, {55, "EV3"}, {56, "EV4"}}));
    FilterRecord storedFilter;
    ForEachDecoded<FilterRecord>(image, [&](const FilterRecord& f) { storedFilter = f; });
    HeaderRecord storedHeader;
    ForEachDecoded<HeaderRecord>(image, [&](const HeaderRecord& h) { storedHeader = h; });
    EXPECT_THAT(storedFilter.events, ElementsAre(5, 55, 56, kAllEvents));
    // They still name the same events.
    EXPECT_EQ(after.at(storedFilter.events[1]), before.at(56));
    // Traced for EV4: the filter held 57, now holds 56, and 56 in the new map is the code that 57
    // was in the old one. The call to at() throws if a reference points at no event.
    EXPECT_EQ(after.at(storedFilter.events[2]), before.at(57));
    EXPECT_EQ(after.at(storedHeader.event), before.at(57));
}

TEST_F(NewEventEditorTest, AnEventInUseIsNotDeleted) {
    StoreEvents({"EV0", "EV1", "EV2"});
    FilterRecord filter;
    // The stored name has a trailing blank, yet the message below reads "Filter WX uses", so the
    // name is trimmed for display.
    filter.name = "WX ";
    filter.originators = {2};
    filter.events = {53};
    Store(EncodeFilter(filter).data());
    HeaderRecord header;
    header.name = "HDR";
    header.event = 54;
    header.locations = {test::kAutaugaWord};
    Store(EncodeHeader(header).data());
    // Compared once at the very end, so it covers all the refusals in this test together.
    const SettingsImage before = image;
    NewEventEditor& editor = Editor();
    for (const auto& [index, text] :
         {std::pair<std::size_t, const char*>{0, "Filter WX uses this event, can't delete\n"},
          {1, "Header HDR uses this event, can't delete\n"}}) {
        prompt.Clear();
        ASSERT_TRUE(editor.PickEntry(index).done);
        EXPECT_FALSE(editor.Delete().done);
        // Refused at once: nobody is asked "Are you sure?" first.
        ASSERT_EQ(prompt.messages.size(), 1u);
        EXPECT_EQ(prompt.messages[0].text, text);
        EXPECT_EQ(prompt.messages[0].caption, kAppName);
    }
    // No, and a new event that was never saved, delete nothing either.
    prompt.Clear();
    ASSERT_TRUE(editor.PickEntry(2).done);
    prompt.Answer(MsgAnswer::No);
    EXPECT_FALSE(editor.Delete().done);
    // The unsaved event is now the selected entry, and deleting it gives a message without a
    // question. The earlier question is still in the list, hence the use of back().
    AddEvent("NEW", "a New");
    EXPECT_FALSE(editor.Delete().done);
    EXPECT_EQ(prompt.messages.back().text, "You haven't saved this new event yet");
    EXPECT_EQ(image, before);
    EXPECT_EQ(host.reloads, 0);
}

TEST_F(NewEventEditorTest, TheSeventyFifthEventIsRefusedBeforeItsCodeIsAsked) {
    // Fills the list through the store rather than the page, with codes E00 to E73. Each must be
    // stored, or the limit would not be reached.
    for (int i = 0; i < 74; ++i) {
        NewEventRecord event = MakeEvent(Format("E%02d", i), "a X");
        ASSERT_EQ(AddNewEvent(image, event), ListAddResult::Stored) << i;
    }
    NewEventEditor& editor = Editor();
    ASSERT_EQ(editor.Entries().size(), 74u);
    const SettingsImage before = image;
    EXPECT_FALSE(editor.AddNew().done);
    // No recorded mode means that the Name dialog was never opened, so the limit is checked first.
    EXPECT_TRUE(host.nameModes.empty());
    EXPECT_THAT(prompt.Texts(), ElementsAre("Only 74 new events can be defined"));
    EXPECT_EQ(image, before);
}

TEST_F(NewEventEditorTest, AStoreWithoutRoomKeepsTheImageAndTheNewEvent) {
    StoreEvents({"AAA"});
    // Must come after StoreEvents, which needs room for AAA, and before the saves that are meant
    // to fail.
    FillStore();
    NewEventEditor& editor = Editor();
    // A longer text for the stored event, then a new one: neither fits.
    editor.Form().english = "a " + std::string(60, 'x');
    const SettingsImage before = image;
    EXPECT_FALSE(editor.Save().done);
    EXPECT_THAT(prompt.Texts(), ElementsAre(kNoRoomText));
    EXPECT_EQ(prompt.messages[0].caption, "Settings File Error");
    EXPECT_EQ(image, before);
    EXPECT_EQ(editor.Form().english, "a " + std::string(60, 'x'));

    prompt.Clear();
    editor.Form().english = "a AAA Alert"; // back to the stored text: nothing to save
    AddEvent("NEW", "a New Alert");
    EXPECT_FALSE(editor.Save().done);
    EXPECT_THAT(prompt.Texts(), ElementsAre(kNoRoomText));
    EXPECT_EQ(image, before);
    // A failed save must not cost the user any input: the new event stays in the list, still
    // marked unsaved, with its text in the form.
    EXPECT_TRUE(editor.NewUnsaved());
    EXPECT_THAT(editor.Entries(), ElementsAre("AAA", "NEW"));
    EXPECT_EQ(editor.Form().english, "a New Alert");
}

} // namespace
} // namespace quentaro
