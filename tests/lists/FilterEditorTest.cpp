/*
 * Plays a user's steps on a FilterEditor over a settings image in memory. Dialog picks are queued
 * on `host` and answers to questions on `prompt` before the call that uses them up, so their order
 * must follow the order in which the editor asks. Edits go straight into the form or the lists and
 * reach the image through Save. The checks then look at the form, the lists, the messages and
 * status texts, and the raw filter records, which shows both what the user sees and what is
 * stored.
 */
#include "lists/FilterEditor.h"

#include "lists/ListPageFixture.h"
#include "refdata/EventCatalog.h"
#include "support/ListRecordMakers.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace quentaro {
namespace {

using test::kAutaugaWord;
using test::kNortheastTravisWord;
using test::MakeFilter;
using ::testing::ElementsAre;

// Byte 1 of a record holds its length, and the result is one byte shorter than that: a length of
// 12 gives 11 bytes. The records that the tests read back from the image are compared in this same
// shortened form.
std::vector<std::uint8_t> Encoded(FilterRecord filter) {
    const FilterBytes bytes = EncodeFilter(filter);
    return {bytes.begin(), bytes.begin() + bytes[1] - 1};
}

class FilterEditorTest : public test::ListPageTest {
protected:
    // Writes to the image behind the editor's back. An editor that is already set up does not show
    // the record until Reload, so tests store first and call Editor() afterwards.
    void StoreFilter(FilterRecord filter) { Store(EncodeFilter(filter).data()); }

    // The editor is built at the first call and not in SetUp, so a test can fill the image before
    // Initialise reads it. Later calls return the same object with its unsaved edits.
    FilterEditor& Editor() {
        if (!mEditor) {
            mEditor = std::make_unique<FilterEditor>(image, catalog, host);
            mEditor->Initialise();
        }
        return *mEditor;
    }

    // A new filter named `name` with one originator and one event, not saved yet.
    void AddNewFilter(const std::string& name) {
        host.names.push_back(NamePick{name});
        // A failed ASSERT in this helper leaves the helper but not the test that called it, so
        // later failures in the same test may only follow from the first one.
        ASSERT_TRUE(Editor().AddNew().done);
        host.originators.push_back(ValuePick{2, OriginatorName(2)});
        ASSERT_TRUE(Editor().AddOriginator());
        host.events.push_back(ValuePick{7, EventName(7, image)});
        ASSERT_TRUE(Editor().AddEvent());
    }

    std::unique_ptr<FilterEditor> mEditor;
};

TEST_F(FilterEditorTest, AnEmptyImageShowsNothingAndAddNewStillWorks) {
    FilterEditor& editor = Editor();
    EXPECT_TRUE(editor.Entries().empty());
    EXPECT_FALSE(editor.Selected());
    EXPECT_FALSE(editor.ControlsEnabled());
    // With nothing selected the name is one space, not an empty string.
    EXPECT_EQ(editor.Form().name, " ");

    host.names.push_back(NamePick{"STORM"});
    ASSERT_TRUE(editor.AddNew().done);
    EXPECT_THAT(host.nameModes, ElementsAre(NameMode::FilterName));
    EXPECT_THAT(editor.Entries(), ElementsAre("STORM"));
    EXPECT_EQ(editor.Selected(), 0u);
    EXPECT_TRUE(editor.ControlsEnabled());
    EXPECT_TRUE(editor.NewUnsaved());
    // The new-filter defaults: Timed Relay, priority 59, everything else 0 or off.
    const FilterForm& form = editor.Form();
    EXPECT_EQ(form.name, "STORM");
    EXPECT_EQ(form.action, 1);
    EXPECT_EQ(form.priority, "59");
    EXPECT_EQ(form.attentionDuration, "0");
    EXPECT_EQ(form.holdTime, "0");
    EXPECT_EQ(form.highRelay, "0");
    EXPECT_FALSE(form.nvLeadIn);
    EXPECT_FALSE(form.crawlOnly);
    EXPECT_TRUE(Records(kTagFilter).empty()); // nothing stored before Save
}

TEST_F(FilterEditorTest, SavedNewFilterStoresItsListsSortedByDisplayText) {
    FilterEditor& editor = Editor();
    host.names.push_back(NamePick{"TEST"});
    ASSERT_TRUE(editor.AddNew().done);
    // Picks are queued in the opposite of their display order, so the stored record can match only
    // if the editor sorts them.
    host.originators = {ValuePick{2, OriginatorName(2)}, ValuePick{1, OriginatorName(1)}};
    host.events = {ValuePick{7, EventName(7, image)}, ValuePick{kAllEvents, kAllEventsText}};
    host.locations = {Location(kNortheastTravisWord), Location(kAutaugaWord)};
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(editor.AddOriginator());
        ASSERT_TRUE(editor.AddEvent());
        ASSERT_TRUE(editor.AddLocation());
    }
    // Each dialog is preset with the previous pick of its kind.
    EXPECT_THAT(host.originatorPresets, ElementsAre(-1, 2));
    EXPECT_THAT(host.eventPresets, ElementsAre(-1, 7));
    EXPECT_EQ(host.locationRequests[0].first, -1);
    // This number is too large for the 16-bit location words used in the picks, so the preset is
    // handed over in another form than the one stored in the record.
    EXPECT_EQ(host.locationRequests[1].first, 348453);
    EXPECT_EQ(host.locationRequests[0].second, LocationWildcards::Both);
    // The list is sorted as entries are added and not first by Save: Autauga was picked second and
    // already stands on top.
    EXPECT_EQ(editor.Locations()[0].text, "Autauga, AL");

    // In the expected record the length 20 is one more than the 19 bytes listed. The action 1 sits
    // above the five bits of the attention duration as 1 << 5 = 32, and the priority is stored as
    // its distance from 63, so 59 becomes 4.
    ASSERT_TRUE(editor.Save().done);
    // Civil Authorities (1) before National Weather Service (2); "All Events" in quotes
    // before Tornado Warning; Autauga before Northeast Travis.
    EXPECT_THAT(Records(kTagFilter),
                ElementsAre(ElementsAre(3, 20, 2, 1 << 5, 0, 63 - 59, 0, 0xD4, 0xC5, 0xD3, 0xD4,
                                        0x01, 0x42, 0x7F, 0x87, 0x01, 0x00, 0x05, 0x30)));
    EXPECT_THAT(prompt.statusTexts, ElementsAre("Filter TEST saved"));
    EXPECT_TRUE(prompt.messages.empty());
    EXPECT_FALSE(editor.NewUnsaved());
    // Saved: leaving asks nothing, saving again writes nothing.
    EXPECT_TRUE(editor.Validate().done);
    ASSERT_TRUE(editor.Save().done);
    EXPECT_EQ(prompt.statusTexts.back(), "No changes, filter not saved");
    EXPECT_EQ(Records(kTagFilter).size(), 1u);
    EXPECT_TRUE(prompt.messages.empty());
}

TEST_F(FilterEditorTest, EditedFieldsAreStoredOverTheOldRecord) {
    FilterRecord stored = MakeFilter("WX", {2}, {7});
    stored.rawFlags = 0x38; // bits the unit keeps: written back unchanged
    StoreFilter(stored);
    FilterEditor& editor = Editor();
    ASSERT_EQ(editor.Form().name, "WX");
    FilterForm& form = editor.Form();
    form.action = 4;
    form.priority = "63";
    form.attentionDuration = "31";
    form.holdTime = "60"; // above the spin's 59, inside the check's range
    form.highRelay = "5";
    form.nvLeadIn = true;
    form.crawlOnly = true;
    // Duration and action share a byte: 31 | (4 << 5) = 31 + 128 = 159, which is why a duration
    // above 31 has to be refused. Priority 63 is stored as 0. The relay number 5 takes the low
    // bits of the flag byte, beside the two switches and the kept 0x38.
    ASSERT_TRUE(editor.Save().done);
    EXPECT_THAT(Records(kTagFilter),
                ElementsAre(ElementsAre(3, 12, 0, 31 | (4 << 5), 60, 0, 0x80 | 0x40 | 0x38 | 5,
                                        0xD7, 0xD8, 0x42, 0x87)));
    EXPECT_THAT(prompt.statusTexts, ElementsAre("Filter WX saved"));
}

TEST_F(FilterEditorTest, TypedFieldsAreCheckedInOrderWithTheToolkitTexts) {
    StoreFilter(MakeFilter("WX", {2}, {7}));
    struct Case {
        // A plain function pointer is enough, because the lambdas in the table capture nothing.
        // Each one spoils a valid form, so the message can be traced to that edit.
        void (*edit)(FilterForm&);
        const char* message;
        int focus;
    };
    const Case cases[] = {
        {[](FilterForm& f) { f.attentionDuration = "32"; },
         "Please enter an integer between 0 and 31.", filterids::kAttention},
        {[](FilterForm& f) { f.highRelay = "6"; }, "Please enter an integer between 0 and 5.",
         filterids::kHighRelay},
        {[](FilterForm& f) { f.holdTime = "61"; }, "Please enter an integer between 0 and 60.",
         filterids::kHoldTime},
        {[](FilterForm& f) { f.priority = "64"; }, "Please enter an integer between 0 and 63.",
         filterids::kPriority},
        {[](FilterForm& f) { f.priority = "x"; }, "Please enter an integer.", filterids::kPriority},
        {[](FilterForm& f) { f.name = "ABCDEFGHIJKLM"; },
         "Please enter no more than 12 characters.", filterids::kName},
        {[](FilterForm& f) { f.name = "A/B"; }, "Name must be space, \"-\", or upper case letter",
         filterids::kName},
        {[](FilterForm& f) { f.name = "wx"; }, "Name must be space, \"-\", or upper case letter",
         filterids::kName},
        // The first failing field wins.
        {[](FilterForm& f) {
             // The priority is spoiled first and still the attention duration is reported, so the
             // order of the checks counts and not the order of the edits.
             f.priority = "99";
             f.attentionDuration = "-1";
         },
         "Please enter an integer between 0 and 31.", filterids::kAttention},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // A fresh editor for each case, so a bad value from the case before cannot fail the check
        // first.
        FilterEditor editor(image, catalog, host);
        editor.Initialise();
        c.edit(editor.Form());
        const SettingsImage before = image;
        // Leaving and saving must refuse the same input with the same single message. The image is
        // compared after both, so neither may have written a part of the record.
        for (auto action : {&FilterEditor::Validate, &FilterEditor::Save}) {
            prompt.Clear();
            const PageResult result = (editor.*action)();
            EXPECT_FALSE(result.done);
            EXPECT_EQ(result.focus, c.focus);
            ASSERT_EQ(prompt.messages.size(), 1u);
            EXPECT_EQ(prompt.messages[0].text, c.message);
            EXPECT_EQ(prompt.messages[0].caption, kAppName);
        }
        EXPECT_EQ(image, before);
    }
}

TEST_F(FilterEditorTest, SaveRefusesAFilterWithoutOriginatorsEventsOrAProperName) {
    struct Case {
        std::vector<std::uint8_t> originators;
        std::vector<std::uint8_t> events;
        const char* name;
        const char* message;
    };
    const Case cases[] = {
        {{},
         {7},
         "NONE",
         "You must specify at least one originator.\nYou might want to specify "
         "\"All Originators\"."},
        {{1},
         {},
         "NONE",
         "You must specify at least one event.\nYou might want to specify \"All "
         "Events\"."},
        {{1}, {7}, "", "You must specify a name"},
        {{1}, {7}, " AB", "The first character of the name can not be a space"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // Each case gets its own image with a single filter, which Initialise then selects. The
        // form shows that filter without a pick, and the other cases cannot disturb it.
        SettingsImage fresh = MakeMinimalImage(2);
        FilterRecord filter = MakeFilter("NONE", c.originators, c.events);
        FilterBytes bytes = EncodeFilter(filter);
        ASSERT_EQ(RecordStore(fresh).AddRecord(bytes.data()), 0);
        const SettingsImage before = fresh;
        FilterEditor editor(fresh, catalog, host);
        editor.Initialise();
        // The name is set through the form because the cases also need names that a user could
        // type but not save.
        editor.Form().name = c.name;
        prompt.Clear();
        EXPECT_FALSE(editor.Save().done);
        EXPECT_EQ(prompt.Texts(), std::vector<std::string>{c.message});
        EXPECT_EQ(fresh, before);
    }
    // A filter without locations is saved ("All Locations" in the report).
    StoreFilter(MakeFilter("ANY", {1}, {7}));
    FilterEditor editor(image, catalog, host);
    editor.Initialise();
    // Without an edit Save would report that there are no changes and write nothing, so the
    // missing locations would not be put to the test.
    editor.Form().priority = "1";
    EXPECT_TRUE(editor.Save().done);
    EXPECT_EQ(prompt.statusTexts.back(), "Filter ANY saved");
}

TEST_F(FilterEditorTest, LeavingAStoredFilterWithEditsAsksRetryOrDrop) {
    StoreFilter(MakeFilter("WX", {2}, {7}));
    FilterEditor& editor = Editor();
    editor.Form().priority = "12";
    // Makes the edit one of a list as well as of a field, so that dropping the changes has to
    // restore both.
    host.originators.push_back(ValuePick{1, OriginatorName(1)});
    ASSERT_TRUE(editor.AddOriginator());

    prompt.Answer(MsgAnswer::Retry);
    const PageResult retry = editor.Validate();
    EXPECT_FALSE(retry.done);
    EXPECT_EQ(retry.focus, filterids::kSave);
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.messages[0].caption, "Filter Changed");
    EXPECT_EQ(prompt.messages[0].text, "You have not saved this filter.\nClick Retry to return to "
                                       "the filter page.\nClick Cancel to abandon your changes");
    EXPECT_EQ(prompt.messages[0].buttons, MsgButtons::RetryCancel);
    EXPECT_EQ(editor.Form().priority, "12"); // the edits stay for the user to save
    EXPECT_EQ(editor.Originators().size(), 2u);

    prompt.Answer(MsgAnswer::Cancel);
    // Cancel drops the edits and lets the user leave, so the result is done; Retry above is the
    // answer that keeps the user on the page.
    EXPECT_TRUE(editor.Validate().done);
    EXPECT_EQ(editor.Form().priority, "59"); // dropped: the controls show the record again
    EXPECT_EQ(editor.Originators().size(), 1u);
    EXPECT_THAT(Records(kTagFilter), ElementsAre(Encoded(MakeFilter("WX", {2}, {7}))));
    // Empties the record of earlier questions, so the check below sees the second leave alone.
    prompt.Clear();
    EXPECT_TRUE(editor.Validate().done); // nothing left to ask about
    EXPECT_TRUE(prompt.messages.empty());
}

TEST_F(FilterEditorTest, ANewFilterLeftUnsavedAlwaysAsksAndCancelAbandonsIt) {
    StoreFilter(MakeFilter("WX", {2}, {7}));
    FilterEditor& editor = Editor();
    host.names.push_back(NamePick{"NEW"});
    ASSERT_TRUE(editor.AddNew().done);
    // The unsaved filter is already listed at its sorted place, ahead of the stored one, although
    // the image does not hold it yet.
    EXPECT_THAT(editor.Entries(), ElementsAre("NEW", "WX"));

    prompt.Answer(MsgAnswer::Retry); // nothing typed, still asks
    EXPECT_FALSE(editor.Validate().done);
    prompt.Answer(MsgAnswer::Cancel);
    EXPECT_TRUE(editor.Validate().done);
    EXPECT_THAT(editor.Entries(), ElementsAre("WX"));
    // The editor does not fall back to the stored filter by itself. Nothing is selected and the
    // controls are off, but the list stays usable so that the user can pick.
    EXPECT_FALSE(editor.Selected());
    EXPECT_FALSE(editor.ControlsEnabled());
    EXPECT_TRUE(editor.ItemListEnabled());
    EXPECT_FALSE(editor.NewUnsaved());
    EXPECT_EQ(prompt.messages.size(), 2u);

    // Picking the stored filter afterwards loads it without a further question.
    ASSERT_TRUE(editor.PickEntry(0).done);
    EXPECT_EQ(editor.Form().name, "WX");
    EXPECT_TRUE(editor.ControlsEnabled());
    EXPECT_EQ(prompt.messages.size(), 2u);
    EXPECT_THAT(Records(kTagFilter), ElementsAre(Encoded(MakeFilter("WX", {2}, {7}))));
}

TEST_F(FilterEditorTest, PickingAnotherFilterAsksAboutEditsAndRetryKeepsTheSelection) {
    StoreFilter(MakeFilter("ALPHA", {1}, {5}));
    StoreFilter(MakeFilter("BETA", {2}, {7}));
    FilterEditor& editor = Editor();
    ASSERT_EQ(editor.Form().name, "ALPHA");
    ASSERT_TRUE(editor.PickEntry(1).done); // no edits: no question
    EXPECT_EQ(editor.Form().name, "BETA");
    EXPECT_TRUE(prompt.messages.empty());

    editor.Form().holdTime = "9";
    prompt.Answer(MsgAnswer::Retry);
    // Retry has to undo the pick as a whole: selection and form both stay with BETA, or the edits
    // would appear under another filter's name.
    EXPECT_FALSE(editor.PickEntry(0).done);
    EXPECT_EQ(editor.Selected(), 1u);
    EXPECT_EQ(editor.Form().holdTime, "9");

    prompt.Answer(MsgAnswer::Cancel);
    ASSERT_TRUE(editor.PickEntry(0).done);
    EXPECT_EQ(editor.Selected(), 0u);
    EXPECT_EQ(editor.Form().name, "ALPHA");
    // No answer is queued for this pick; ALPHA was loaded again and not edited, so no question may
    // come.
    ASSERT_TRUE(editor.PickEntry(1).done);
    EXPECT_EQ(editor.Form().holdTime, "0"); // BETA's edit was dropped
}

TEST_F(FilterEditorTest, RenameKeepsTheOldFilterAndOverwriteAsksFirst) {
    StoreFilter(MakeFilter("ALPHA", {1}, {5}));
    StoreFilter(MakeFilter("BETA", {2}, {7}));
    FilterEditor& editor = Editor();

    // The space at the end is dropped on saving, as the list and the status text below show. A new
    // name on a stored filter adds a record and leaves ALPHA in place, so two records become
    // three.
    editor.Form().name = "GAMMA ";
    ASSERT_TRUE(editor.Save().done);
    EXPECT_EQ(prompt.Texts(), std::vector<std::string>{kFilterRenamedText});
    EXPECT_THAT(editor.Entries(), ElementsAre("ALPHA", "BETA", "GAMMA"));
    EXPECT_EQ(editor.Selected(), 2u);
    EXPECT_EQ(Records(kTagFilter).size(), 3u);
    EXPECT_EQ(prompt.statusTexts.back(), "Filter GAMMA saved");

    // GAMMA renamed to BETA: the question; Cancel stores nothing.
    prompt.Clear();
    editor.Form().name = "BETA";
    const SettingsImage before = image;
    prompt.Answer(MsgAnswer::Cancel);
    EXPECT_FALSE(editor.Save().done);
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.messages[0].caption, "Duplicate Name");
    EXPECT_EQ(prompt.messages[0].text, kFilterDuplicateText);
    EXPECT_EQ(image, before);

    // The name BETA is still in the form after the refused save, so saving again asks the same
    // question without further typing.
    prompt.Answer(MsgAnswer::Ok);
    ASSERT_TRUE(editor.Save().done);
    EXPECT_THAT(editor.Entries(), ElementsAre("ALPHA", "BETA", "GAMMA"));
    // GAMMA came from ALPHA and therefore has originator 1 and event 5, and BETA now takes over
    // both in place of its own 2 and 7. GAMMA itself stays, as a rename does not delete. The
    // position of a record in the image is left open.
    std::vector<std::vector<std::uint8_t>> expected = {Encoded(MakeFilter("ALPHA", {1}, {5})),
                                                       Encoded(MakeFilter("GAMMA", {1}, {5})),
                                                       Encoded(MakeFilter("BETA", {1}, {5}))};
    EXPECT_THAT(Records(kTagFilter), ::testing::UnorderedElementsAreArray(expected));
}

TEST_F(FilterEditorTest, ANewFilterNamedLikeAStoredOneReplacesItWithoutAQuestion) {
    StoreFilter(MakeFilter("WX", {1}, {5}));
    FilterEditor& editor = Editor();
    AddNewFilter("WX");
    // Both filters show under the same name until Save replaces the stored one, so a name does not
    // identify a list entry; the index does.
    EXPECT_THAT(editor.Entries(), ElementsAre("WX", "WX"));
    ASSERT_TRUE(editor.Save().done);
    EXPECT_TRUE(prompt.messages.empty());
    EXPECT_THAT(editor.Entries(), ElementsAre("WX"));
    EXPECT_THAT(Records(kTagFilter), ElementsAre(Encoded(MakeFilter("WX", {2}, {7}))));
}

TEST_F(FilterEditorTest, DeleteAsksAndTheRequiredFiltersAskTwice) {
    for (const RequiredFilter& required : kRequiredFilters) {
        SCOPED_TRACE(required.name);
        // The three runs stop at the first question, stop at the second, and go through. Only two
        // answers of Yes delete the filter, and after a first No the second question must not
        // appear.
        for (const auto& answers :
             std::vector<std::vector<MsgAnswer>>{{MsgAnswer::No},
                                                 {MsgAnswer::Yes, MsgAnswer::No},
                                                 {MsgAnswer::Yes, MsgAnswer::Yes}}) {
            image = MakeMinimalImage(2);
            StoreFilter(MakeFilter(required.name, {0}, {0}));
            StoreFilter(MakeFilter("OTHER", {1}, {5}));
            FilterEditor editor(image, catalog, host);
            editor.Initialise();
            // OTHER is stored second but listed first, because the list is sorted by name. The
            // required filter is therefore entry 1 for the pick below.
            ASSERT_EQ(editor.Form().name, "OTHER");
            ASSERT_TRUE(editor.PickEntry(1).done);
            prompt.Clear();
            for (const MsgAnswer answer : answers)
                prompt.Answer(answer);
            const bool deleted = answers.size() == 2 && answers[1] == MsgAnswer::Yes;
            EXPECT_EQ(editor.Delete().done, deleted);
            ASSERT_EQ(prompt.messages.size(), answers.size());
            EXPECT_EQ(prompt.messages[0].caption, "Delete Filter");
            EXPECT_EQ(prompt.messages[0].text,
                      std::string("Are you sure you want to delete ") + required.name + "?");
            if (answers.size() == 2)
                EXPECT_EQ(prompt.messages[1].text, required.question);
            EXPECT_EQ(Records(kTagFilter).size(), deleted ? 1u : 2u);
            if (deleted) {
                EXPECT_THAT(prompt.statusTexts,
                            ElementsAre(std::string("Filter ") + required.name + " deleted"));
                EXPECT_THAT(editor.Entries(), ElementsAre("OTHER"));
                EXPECT_EQ(editor.Form().name, "OTHER");
            }
        }
    }
    // Any other filter asks once.
    FilterEditor editor(image, catalog, host);
    editor.Initialise();
    prompt.Clear();
    prompt.Answer(MsgAnswer::Yes);
    EXPECT_TRUE(editor.Delete().done);
    EXPECT_EQ(prompt.messages.size(), 1u);
    EXPECT_TRUE(Records(kTagFilter).empty());
    EXPECT_FALSE(editor.ControlsEnabled());
}

TEST_F(FilterEditorTest, ANewUnsavedFilterCannotBeDeleted) {
    FilterEditor& editor = Editor();
    host.names.push_back(NamePick{"NEW"});
    ASSERT_TRUE(editor.AddNew().done);
    // The refusal comes before the "Are you sure" question, so no answer needs to be queued.
    EXPECT_FALSE(editor.Delete().done);
    EXPECT_EQ(prompt.Texts(), std::vector<std::string>{"You haven't saved this new filter yet"});
}

TEST_F(FilterEditorTest, ListsRefuseTheEntryPastTheirLimitAndDuplicates) {
    std::vector<std::uint8_t> events;
    for (std::uint8_t e = 0; e < 31; ++e)
        events.push_back(e);
    std::vector<std::uint16_t> locations;
    // Eight digits with four indexes give 32 different words; the size check leaves out the last
    // one to arrive at the limit of 31.
    for (unsigned digit = 0; digit < 8; ++digit)
        for (std::uint16_t index = 0; index < 4; ++index)
            if (locations.size() < 31)
                locations.push_back(MakeLocationWord(digit, index));
    StoreFilter(MakeFilter("FULL", {0, 1, 2, 3, kAllOriginators}, events, locations));
    FilterEditor& editor = Editor();
    ASSERT_EQ(editor.Originators().size(), 5u);
    ASSERT_EQ(editor.Events().size(), 31u);
    ASSERT_EQ(editor.Locations().size(), 31u);

    // No picks are queued here on purpose. The limit is checked before a dialog opens, so the user
    // is not asked to choose something that cannot be added.
    EXPECT_FALSE(editor.AddOriginator());
    EXPECT_FALSE(editor.AddEvent());
    EXPECT_FALSE(editor.AddLocation());
    ASSERT_EQ(prompt.messages.size(), 3u);
    EXPECT_EQ(prompt.messages[0].caption, "Too Many Originators");
    EXPECT_EQ(prompt.messages[0].text, "Only 5 originators can be specified for a filter");
    EXPECT_EQ(prompt.messages[1].caption, "Too Many Events");
    EXPECT_EQ(prompt.messages[1].text, "Only 31 events can be specified for a filter");
    EXPECT_EQ(prompt.messages[2].caption, "Too Many Locations");
    EXPECT_EQ(prompt.messages[2].text, "Only 31 locations can be specified for a filter");
    EXPECT_TRUE(host.originatorPresets.empty()); // no dialog was opened
    EXPECT_TRUE(host.locationRequests.empty());

    // Room again: a duplicate is refused with "Warning", a new one is added and selected.
    ASSERT_TRUE(editor.RemoveOriginator(0));
    ASSERT_TRUE(editor.RemoveEvent(30));
    ASSERT_TRUE(editor.RemoveLocation(0));
    prompt.Clear();
    const std::string wxr = OriginatorName(2);
    host.originators = {ValuePick{2, wxr}};
    host.events = {ValuePick{3, EventName(3, image)}};
    // The first location is used up by the refused call, the second by the call after the loop.
    host.locations = {Location(locations[5]), Location(kNortheastTravisWord)};
    EXPECT_FALSE(editor.AddOriginator());
    EXPECT_FALSE(editor.AddEvent());
    EXPECT_FALSE(editor.AddLocation());
    EXPECT_EQ(prompt.Texts(),
              (std::vector<std::string>{wxr + " is already in the originator list",
                                        EventName(3, image) + " is already in the event list",
                                        catalog.LocationName(locations[5]) +
                                            " is already in the location list"}));
    for (const Message& message : prompt.messages)
        EXPECT_EQ(message.caption, "Warning");
    // The result is the index at which the new entry was sorted in, which need not be the end of
    // the list.
    const auto added = editor.AddLocation();
    ASSERT_TRUE(added);
    EXPECT_EQ(editor.Locations()[*added].value, kNortheastTravisWord);
}

TEST_F(FilterEditorTest, RemoveWithoutASelectionSaysHowAndWildcardsAreNotRemembered) {
    StoreFilter(MakeFilter("WX", {2}, {7}, {kAutaugaWord}));
    FilterEditor& editor = Editor();
    EXPECT_FALSE(editor.RemoveOriginator(std::nullopt));
    EXPECT_FALSE(editor.RemoveEvent(std::nullopt));
    EXPECT_FALSE(editor.RemoveLocation(std::nullopt));
    EXPECT_EQ(prompt.Texts(),
              (std::vector<std::string>{"Select an originator by clicking on it, then click remove",
                                        "Select an event by clicking on it, then click remove",
                                        "Select a location by clicking on it, then click remove"}));
    EXPECT_EQ(editor.Locations().size(), 1u);

    // One pick for each of the three calls below; the empty one is a cancelled dialog. The first
    // two are added to the filter, yet the remembered location stays at -1, so the next dialog is
    // not preset with a wildcard.
    host.locations = {Location(kLocalAreaWord), Location(kAllLocations), std::nullopt};
    ASSERT_TRUE(editor.AddLocation());
    ASSERT_TRUE(editor.AddLocation());
    EXPECT_FALSE(editor.AddLocation()); // cancelled
    EXPECT_EQ(editor.RememberedLocation(), -1);
    // A pick with nothing chosen (value -1) adds nothing.
    host.originators = {ValuePick{}};
    EXPECT_FALSE(editor.AddOriginator());
    EXPECT_EQ(editor.Originators().size(), 1u);
}

TEST_F(FilterEditorTest, UnitWrittenListsInAnotherOrderAreNoUnsavedEdit) {
    // Tornado Warning before "All Events" as the unit may store them.
    StoreFilter(MakeFilter("WX", {2, 1}, {7, kAllEvents}));
    FilterEditor& editor = Editor();
    EXPECT_EQ(editor.Events()[0].value, kAllEvents);
    EXPECT_TRUE(editor.Validate().done);
    EXPECT_TRUE(prompt.messages.empty());
    // Saving stores them in the order shown.
    ASSERT_TRUE(editor.Save().done);
    EXPECT_THAT(Records(kTagFilter),
                ElementsAre(Encoded(MakeFilter("WX", {1, 2}, {kAllEvents, 7}))));
}

TEST_F(FilterEditorTest, AStoreWithoutRoomKeepsTheImageAndTheList) {
    StoreFilter(MakeFilter("WX", {2}, {7}));
    // Called after the filter is stored and before the editor is made, so that later saves find no
    // space beyond what WX already takes up.
    FillStore();
    FilterEditor& editor = Editor();
    // The extra event lengthens the record by one byte. That matters further down, where the old
    // name is put back and the record still does not fit.
    host.events = {ValuePick{kAllEvents, kAllEventsText}};
    ASSERT_TRUE(editor.AddEvent());
    editor.Form().name = "WXR"; // a longer name, and a rename
    const SettingsImage before = image;
    prompt.Answer(MsgAnswer::Ok); // the rename notice
    EXPECT_FALSE(editor.Save().done);
    ASSERT_EQ(prompt.messages.size(), 2u);
    EXPECT_EQ(prompt.messages[1].caption, "Settings File Error");
    EXPECT_EQ(prompt.messages[1].text, kNoRoomText);
    EXPECT_EQ(image, before);
    EXPECT_THAT(editor.Entries(), ElementsAre("WX"));
    EXPECT_TRUE(prompt.statusTexts.empty());

    // A changed record one byte longer than the old one does not fit its hole either.
    editor.Form().name = "WX";
    prompt.Clear();
    EXPECT_FALSE(editor.Save().done);
    EXPECT_EQ(prompt.Texts(), std::vector<std::string>{kNoRoomText});
    EXPECT_EQ(image, before);

    // A new filter stays new and unsaved.
    prompt.Answer(MsgAnswer::Cancel); // leave WX's edit
    // The queued Cancel is used up inside this call: Add New first has to leave WX, whose extra
    // event is still unsaved.
    AddNewFilter("NEW");
    prompt.Clear();
    EXPECT_FALSE(editor.Save().done);
    EXPECT_EQ(image, before);
    EXPECT_TRUE(editor.NewUnsaved());
    EXPECT_THAT(editor.Entries(), ElementsAre("NEW", "WX"));
}

TEST_F(FilterEditorTest, ReloadShowsTheNewImageAndForgetsANewFilter) {
    FilterEditor& editor = Editor();
    AddNewFilter("NEW");
    // The editor already exists here and has a new filter open, so this record changes the image
    // without its knowledge, as loading another file would.
    StoreFilter(MakeFilter("LOADED", {1}, {5}));
    editor.Reload();
    EXPECT_THAT(editor.Entries(), ElementsAre("LOADED"));
    EXPECT_FALSE(editor.NewUnsaved());
    EXPECT_EQ(editor.Form().name, "LOADED");
    prompt.Answer(MsgAnswer::Yes);
    EXPECT_TRUE(editor.Delete().done); // a stored filter again, not "haven't saved"
}

// A new filter abandoned inside another action (picking a stored filter, or Add New whose
// name was then cancelled) leaves no skipped check behind: the edits of the filter loaded
// afterwards are asked about when it is left.
TEST_F(FilterEditorTest, AbandoningANewFilterSkipsNoLaterCheck) {
    struct Case {
        const char* name;
        bool insideAddNew;
    };
    for (const Case c : {Case{"inside a pick", false}, Case{"inside Add New", true}}) {
        SCOPED_TRACE(c.name);
        image = MakeMinimalImage(2);
        // The fixture keeps its editor between calls, so it has to go before Editor() can build
        // one over the refilled image.
        mEditor.reset();
        prompt.Clear();
        StoreFilter(MakeFilter("AAA", {1}, {5}));
        StoreFilter(MakeFilter("BBB", {2}, {7}));
        FilterEditor& editor = Editor();
        AddNewFilter("NEW");
        prompt.Answer(MsgAnswer::Cancel); // abandons NEW
        if (c.insideAddNew) {
            // The empty name is a cancelled name dialog. Add New abandons the new filter before it
            // asks for the name, so the queued Cancel is used up here even though the action as a
            // whole fails.
            host.names.push_back(std::nullopt);
            EXPECT_FALSE(editor.AddNew().done);
        }
        // In the first case this pick itself asks about NEW and takes the queued Cancel; in the
        // second NEW is already gone and the pick asks nothing. Both ways end with one message.
        // NEW sorts behind AAA and BBB, so index 0 means AAA whether it is listed or not.
        ASSERT_TRUE(editor.PickEntry(0).done);
        ASSERT_EQ(editor.Form().name, "AAA");
        ASSERT_EQ(prompt.messages.size(), 1u);

        editor.Form().priority = "9";
        prompt.Answer(MsgAnswer::Retry);
        // This is the point of the test: the edit to AAA must bring up a second question. A skip
        // left over from abandoning NEW would let the pick go through and lose the priority.
        EXPECT_FALSE(editor.PickEntry(1).done);
        EXPECT_EQ(prompt.messages.size(), 2u);
        EXPECT_EQ(editor.Form().priority, "9");
        EXPECT_EQ(editor.Selected(), 0u);
    }
}

} // namespace
} // namespace quentaro
