// The exchange over field tables, on plain control states: checks and their texts, untouched
// controls leaving members alone, stored values the controls cannot show, and the Config
// page's character checks.
#include "model/ConfigFields.h"
#include "model/FieldTable.h"

#include <gtest/gtest.h>

#include <array>

namespace quentaro {
namespace {

// RoundTrip binds a field to these two members by pointer, so whatever a save stores can be read
// here directly afterwards.
struct Members {
    std::int32_t number = 0;
    std::string text;
};

// Position, item data and alphabetical order disagree: Charlie sits at position 2 with data 9, and
// sorting gives Alpha, Charlie, Delta. Mixing them up would therefore show in a stored value or in
// the display order.
constexpr std::array kEntries = {ListEntry{4, "Delta"}, ListEntry{1, "Alpha"},
                                 ListEntry{9, "Charlie"}};
constexpr std::array kButtons = {RadioButtonSpec{10, "One"}, RadioButtonSpec{11, "Two"}};

// Entries and buttons are filled in whatever the kind, so a test sets just the range, flags or
// length it is about.
FieldSpec Spec(ControlKind kind) {
    FieldSpec spec;
    spec.id = 7;
    spec.label = "&Field:";
    spec.kind = kind;
    spec.entries = kEntries;
    spec.buttons = kButtons;
    return spec;
}

// Loads the member into a control state, lets `edit` change it, and reads it back.
template <class Edit>
FieldOutcome RoundTrip(const FieldSpec& spec, Members& m, Edit edit) {
    const BoundField field{&spec, &m.number, &m.text};
    const ControlState loaded = LoadFieldState(field);
    // The edit works on a copy because the save needs both states. When they are equal the user
    // touched nothing, and a stored number outside its range then passes without the range check.
    ControlState shown = loaded;
    edit(shown);
    return SaveFieldState(field, shown, loaded);
}

TEST(FieldTable, NumberChecksUseTheToolkitTexts) {
    struct Case {
        ControlKind kind;
        std::optional<IntRange> range;
        const char* typed;
        const char* message; // empty: accepted
        std::int32_t stored;
    };
    // The bounds are inclusive, as -12 in -12 to 12 shows. A minus sign in an unsigned field gets
    // the positive-integer message, although -5 also lies outside 1 to 255. Spaces and a plus sign
    // around 70 are accepted, while an empty text is refused even without a range.
    const Case cases[] = {
        {ControlKind::UnsignedNumber, IntRange{10, 255}, "9",
         "Please enter an integer between 10 and 255.", 100},
        {ControlKind::UnsignedNumber, IntRange{1, 255}, "-5", "Please enter a positive integer.",
         100},
        {ControlKind::SignedNumber, IntRange{-12, 12}, "-12", "", -12},
        {ControlKind::SignedNumber, std::nullopt, "", "Please enter an integer.", 100},
        {ControlKind::SignedNumber, std::nullopt, " +70 ", "", 70},
        {ControlKind::UnsignedNumber, IntRange{0, 65535}, "65536",
         "Please enter an integer between 0 and 65535.", 100},
    };
    for (const Case& c : cases) {
        FieldSpec spec = Spec(c.kind);
        spec.range = c.range;
        // No case types 100, so finding it afterwards means that nothing was stored.
        Members m{100, {}};
        const FieldOutcome out = RoundTrip(spec, m, [&](ControlState& s) { s.text = c.typed; });
        EXPECT_EQ(out.ok, std::string(c.message).empty()) << c.typed;
        EXPECT_EQ(out.message, c.message) << c.typed;
        EXPECT_EQ(m.number, c.stored) << c.typed; // a refused number leaves the member
    }
}

TEST(FieldTable, UntouchedControlsKeepStoredValues) {
    // A number outside its range, an unpadded text without padding, lists, check boxes and
    // radio groups whose stored value they cannot show: all pass through unchanged.
    FieldSpec number = Spec(ControlKind::UnsignedNumber);
    number.range = IntRange{1, 9};
    Members m{255, {}};
    EXPECT_TRUE(RoundTrip(number, m, [](ControlState&) {}).ok);
    EXPECT_EQ(m.number, 255);

    // 77 is not among the item data 4, 1 and 9, is no check box state and no position among two
    // radio buttons, so each of these kinds has to carry it in storedOnly.
    for (ControlKind kind : {ControlKind::List, ControlKind::Check, ControlKind::Radio}) {
        Members stored{77, {}};
        const BoundField field{nullptr, &stored.number, nullptr};
        FieldSpec spec = Spec(kind);
        BoundField bound = field;
        bound.spec = &spec;
        const ControlState loaded = LoadFieldState(bound);
        EXPECT_EQ(loaded.storedOnly, std::optional<std::int32_t>(77));
        // The loaded state serves as the shown state too, which is what an untouched control
        // amounts to.
        EXPECT_TRUE(SaveFieldState(bound, loaded, loaded).ok);
        EXPECT_EQ(stored.number, 77);
    }
    // The list offers the stored value as an entry of its own, selected.
    Members listed{77, {}};
    FieldSpec list = Spec(ControlKind::List);
    const ControlState state = LoadFieldState({&list, &listed.number, nullptr});
    EXPECT_EQ(state.text, "(stored value 77)");
    EXPECT_EQ(state.data, std::optional<std::int32_t>(77));
}

TEST(FieldTable, ChangedControlsStoreWhatTheyShow) {
    Members m{77, {}};
    FieldSpec list = Spec(ControlKind::List);
    EXPECT_TRUE(RoundTrip(list, m, [](ControlState& s) { s.data = 9; }).ok);
    EXPECT_EQ(m.number, 9); // item data, not the position

    FieldSpec check = Spec(ControlKind::Check);
    m.number = 5;
    // The stored 5 is no check box state, but once the user changes the box its index replaces the
    // old value.
    EXPECT_TRUE(RoundTrip(check, m, [](ControlState& s) { s.index = 1; }).ok);
    EXPECT_EQ(m.number, 1);

    FieldSpec radio = Spec(ControlKind::Radio);
    m.number = 5;
    // The member receives the button's position, 0, and not its control id, 10.
    EXPECT_TRUE(RoundTrip(radio, m, [](ControlState& s) { s.index = 0; }).ok);
    EXPECT_EQ(m.number, 0);

    FieldSpec text = Spec(ControlKind::Text);
    text.maxChars = 8;
    text.flags = kFieldPadTo8;
    m.text = "AB";
    EXPECT_TRUE(RoundTrip(text, m, [](ControlState&) {}).ok);
    EXPECT_EQ(m.text, "AB      "); // the one normalisation: call signs padded to 8
    const FieldOutcome tooLong =
        RoundTrip(text, m, [](ControlState& s) { s.text = "ABCDEFGHI"; });
    EXPECT_EQ(tooLong.message, "Please enter no more than 8 characters.");
}

TEST(FieldTable, ListNumberTakesTheDecimalValueOfTheSelectedText) {
    // Item data and text differ here, so storing the data of the last entry would give 2 instead
    // of 9600.
    constexpr std::array speeds = {ListEntry{0, "1200"}, ListEntry{1, "2400"},
                                   ListEntry{2, "9600"}};
    FieldSpec spec = Spec(ControlKind::ListNumber);
    spec.entries = speeds;
    Members m{2400, {}};
    // Both fields are set because a real selection changes both; the text is the one that is
    // converted and stored.
    EXPECT_TRUE(RoundTrip(spec, m, [](ControlState& s) {
                    s.data = 2;
                    s.text = "9600";
                }).ok);
    EXPECT_EQ(m.number, 9600);
    m.number = 19200; // no entry: kept until the user picks one
    const ControlState loaded = LoadFieldState({&spec, &m.number, nullptr});
    EXPECT_EQ(loaded.text, "(stored value 19200)");
    EXPECT_TRUE(RoundTrip(spec, m, [](ControlState&) {}).ok);
    EXPECT_EQ(m.number, 19200);
}

TEST(FieldTable, SortedListsAndLabels) {
    FieldSpec spec = Spec(ControlKind::List);
    spec.flags = kFieldSorted;
    // Sorting applies to the entries as displayed, with the item data travelling along, so stored
    // values do not depend on the order.
    const auto shown = DisplayEntries(spec);
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_STREQ(shown[0].text, "Alpha");
    EXPECT_STREQ(shown[2].text, "Delta");
    // A single ampersand marks the access key and is dropped, a doubled one stands for a literal
    // ampersand, and a trailing colon goes. Inner spacing stays, as the two spaces after Pro show.
    EXPECT_EQ(AccessibleNameOf("&Field:"), "Field");
    EXPECT_EQ(AccessibleNameOf("Pro  (remote):"), "Pro  (remote)");
    EXPECT_EQ(AccessibleNameOf("R&&D"), "R&D");
}

TEST(ConfigFields, CharacterChecksInOrderOnEditedFieldsOnly) {
    // The callback tells the check whether the control with a given id was edited; this one says
    // yes for all of them.
    const auto all = [](int) { return true; };
    ConfigPageMembers m;
    m.mAdminPassword = "1234";
    m.mUserPassword = "";
    m.mCallSign = "KAB 12  ";
    EXPECT_FALSE(CheckConfigCharacters(m, all));

    // Both fields are now wrong, 5 being no password character and the call sign lowercase; the
    // refusal names the password because it is checked first.
    m.mUserPassword = "15";
    m.mCallSign = "kab     ";
    auto refusal = CheckConfigCharacters(m, all);
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->controlId, config_id::kUserPassword);
    EXPECT_EQ(refusal->message, "Password characters must be 1, 2, 3, or 4");

    // An empty password passes, so the check gets as far as the call sign.
    m.mUserPassword = "";
    refusal = CheckConfigCharacters(m, all);
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->controlId, config_id::kCallSign);
    EXPECT_EQ(refusal->message, "callsign must be uppercase letters, numbers, space, and '/()'");

    // A stored call sign the user did not touch is kept, whatever it holds.
    EXPECT_FALSE(CheckConfigCharacters(m, [](int id) { return id != config_id::kCallSign; }));
}

TEST(ConfigFields, DurationListHas200EntriesFrom15MinutesTo99Hours) {
    const auto table = ConfigFieldTable();
    const auto row = std::find_if(table.begin(), table.end(), [](const auto& r) {
        return r.spec.id == config_id::kDefaultDuration;
    });
    ASSERT_NE(row, table.end());
    const auto& entries = row->spec.entries;
    // The step changes at one hour: entries 0 to 3 are 15 minutes apart, later ones 30. Entry 4 is
    // 90 minutes, and entry 199 is 60 + 196 * 30 = 5940 minutes, or 99 hours.
    ASSERT_EQ(entries.size(), 200u);
    EXPECT_EQ(entries[0].data, 15);
    EXPECT_STREQ(entries[0].text, "00:15");
    EXPECT_EQ(entries[3].data, 60);
    EXPECT_STREQ(entries[4].text, "01:30");
    EXPECT_EQ(entries[199].data, 5940);
    EXPECT_STREQ(entries[199].text, "99:00");
}

} // namespace
} // namespace quentaro
