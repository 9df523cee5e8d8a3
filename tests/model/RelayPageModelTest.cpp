#include "model/RelayPageModel.h"

#include "model/ImageBuilder.h"
#include "model/PageMembers.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace quentaro {
namespace {

using Controls = std::array<RelayControlState, kRelayCount>;

// What the controls of every relay hold right after RefreshRelayControls showed the members.
Controls Shown(const RelayPageMembers& members) {
    Controls controls;
    for (std::size_t j = 0; j < kRelayCount; ++j) {
        const RelayControls shown = RefreshRelayControls(members.mRelay[j]);
        controls[j].function = shown.function;
        controls[j].start = shown.startEndEnabled && shown.startSelected;
        controls[j].valueText = std::to_string(shown.value);
    }
    return controls;
}

// Every function of the lists: its code, the mode code with Start and with End, and which
// controls it enables.
struct FunctionCase {
    const char* text;
    std::int32_t code;
    std::int32_t modeWithStart;
    std::int32_t modeWithEnd;
    bool value;
    bool startEnd;
};
const FunctionCase kFunctionCases[] = {
    {"None", 0, 0, 0, false, false},
    {"ATTN Detect", 1, 12, 12, false, false},
    {"ATTN Send", 2, 13, 13, false, false},
    {"PTT", 3, 16, 16, false, false},
    {"PTT Pre", 4, 16, 16, true, false},
    {"Ready", 5, 16, 16, false, false},
    {"Pending", 6, 14, 14, false, false},
    {"Pending Done", 7, 14, 14, false, false},
    {"Delay Pre CGEN", 8, 15, 16, true, true},
    {"Delay Post CGEN", 9, 15, 16, true, true},
    {"End Pulse Pre", 10, 17, 17, true, false},
    {"End Pulse Post", 11, 17, 17, true, false},
    {"Console PTT", 24, 25, 25, false, false},
    {"MSG", 26, 27, 27, false, false},
};

TEST(RelayPage, EveryFunctionGetsItsModeCodeAndControls) {
    for (const FunctionCase& c : kFunctionCases) {
        for (const bool start : {true, false}) {
            SCOPED_TRACE(std::string(c.text) + (start ? " Start" : " End"));
            for (std::size_t j = 0; j < kRelayCount; ++j) {
                RelayPageMembers members;
                members.mRelay[j] = {0, 0, 33};
                Controls controls = Shown(members);
                controls[j].function = c.code;
                controls[j].start = start;
                ASSERT_FALSE(OnRelayChange(controls, members));
                const RelayEntry& relay = members.mRelay[j];
                EXPECT_EQ(relay.mFunction, c.code);
                EXPECT_EQ(relay.mMode, start ? c.modeWithStart : c.modeWithEnd);
                EXPECT_EQ(relay.mValue, 33);

                const RelayControls shown = RefreshRelayControls(relay);
                EXPECT_EQ(shown.function, c.code);
                EXPECT_EQ(shown.valueEnabled, c.value);
                EXPECT_EQ(shown.startEndEnabled, c.startEnd);
                if (c.startEnd)
                    EXPECT_EQ(shown.startSelected, start);
                EXPECT_EQ(shown.value, 33);
            }
        }
    }
}

TEST(RelayPage, ListsShowTheFunctionsSortedByText) {
    std::vector<std::string> texts;
    for (const RelayFunction* function : RelayFunctionItems())
        texts.emplace_back(function->pageName);
    const std::vector<std::string> expected = {
        "ATTN Detect",    "ATTN Send",      "Console PTT",   "Delay Post CGEN",
        "Delay Pre CGEN", "End Pulse Post", "End Pulse Pre", "MSG",
        "None",           "Pending",        "Pending Done",  "PTT",
        "PTT Pre",        "Ready"};
    EXPECT_EQ(texts, expected);
}

TEST(RelayPage, DelayCgenOnTheAttnRelayFollowsStartAndEnd) {
    RelayPageMembers members;
    members.mRelay[0] = {0, 0, 12};
    Controls controls = Shown(members);
    controls[0].function = 8;
    controls[0].start = true;
    ASSERT_FALSE(OnRelayChange(controls, members));
    EXPECT_EQ(members.mRelay[0].mFunction, 8);
    EXPECT_EQ(members.mRelay[0].mMode, 15);
    EXPECT_EQ(members.mRelay[0].mValue, 12);

    // Now the value field is open: a new value and a click on End.
    controls = Shown(members);
    controls[0].valueText = "45";
    controls[0].start = false;
    ASSERT_FALSE(OnRelayChange(controls, members));
    EXPECT_EQ(members.mRelay[0].mMode, 16);
    EXPECT_EQ(members.mRelay[0].mValue, 45);

    // Back to None: both buttons and the value field close, the value stays.
    controls = Shown(members);
    controls[0].function = 0;
    ASSERT_FALSE(OnRelayChange(controls, members));
    EXPECT_EQ(members.mRelay[0].mFunction, 0);
    EXPECT_EQ(members.mRelay[0].mMode, 0);
    EXPECT_EQ(members.mRelay[0].mValue, 45);
    const RelayControls shown = RefreshRelayControls(members.mRelay[0]);
    EXPECT_FALSE(shown.valueEnabled);
    EXPECT_FALSE(shown.startEndEnabled);
}

TEST(RelayPage, BadValuesAreRefusedBeforeAnyCodeChanges) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"61", "Please enter an integer between 0 and 60."},
        {"256", "Please enter an integer between 0 and 255."},
        {"-1", "Please enter an integer between 0 and 255."},
        {"abc", "Please enter an integer between 0 and 255."},
        {"", "Please enter an integer between 0 and 255."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        RelayPageMembers members;
        members.mRelay[2] = {4, 16, 10}; // PTT Pre: its value field is open
        members.mRelay[5] = {10, 0, 20}; // End Pulse Pre with a mode code not yet derived
        members.mRelay[6] = {3, 0, 0};
        Controls controls = Shown(members);
        controls[2].valueText = "30";
        controls[5].valueText = c.text;
        controls[6].function = 1; // the change that ran the handler
        const auto failure = OnRelayChange(controls, members);
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->field, 5);
        EXPECT_EQ(failure->message, c.message);
        EXPECT_EQ(members.mRelay[2].mValue, 30); // read before the failing field
        EXPECT_EQ(members.mRelay[5].mMode, 0);
        EXPECT_EQ(members.mRelay[6].mFunction, 3);
        EXPECT_EQ(members.mRelay[6].mMode, 0);
    }
}

TEST(RelayPage, StoredCodesStayUntilARelayControlChanges) {
    SettingsImage image = MakeMinimalImage(2);
    PageMembers pages;
    pages.mRelay.mRelay[0] = {3, 0, 0};    // PTT whose mode code was never derived
    pages.mRelay.mRelay[3] = {99, 7, 200}; // a function the lists do not know
    pages.mRelay.mRelay[4] = {0, 0, 250};  // a value out of range in a closed field
    PageToImage(pages.mRelay, image);
    RelayPageMembers members;
    ImageToPage(image, members);

    const RelayControls unknown = RefreshRelayControls(members.mRelay[3]);
    EXPECT_FALSE(unknown.function);
    EXPECT_FALSE(unknown.valueEnabled);
    EXPECT_FALSE(unknown.startEndEnabled);
    // Leaving the page untouched changes nothing.
    Controls controls = Shown(members);
    ASSERT_FALSE(ExchangeRelayValues(controls, members));
    SettingsImage written = image;
    PageToImage(members, written);
    EXPECT_EQ(written, image);

    // A change on another relay derives every known relay's mode code, the unknown relay
    // keeps its bytes.
    controls[1].function = 2;
    ASSERT_FALSE(OnRelayChange(controls, members));
    EXPECT_EQ(members.mRelay[0].mMode, 16);
    EXPECT_EQ(members.mRelay[1].mMode, 13);
    EXPECT_EQ(members.mRelay[3].mFunction, 99);
    EXPECT_EQ(members.mRelay[3].mMode, 7);
    EXPECT_EQ(members.mRelay[3].mValue, 200);
    EXPECT_EQ(members.mRelay[4].mValue, 250);

    // Once the user picks a function for it, that relay is derived like the others.
    controls = Shown(members);
    controls[3].function = 3;
    ASSERT_FALSE(OnRelayChange(controls, members));
    EXPECT_EQ(members.mRelay[3].mFunction, 3);
    EXPECT_EQ(members.mRelay[3].mMode, 16);
}

TEST(RelayPage, ValuesLeftAsLoadedPassUnchecked) {
    RelayPageMembers members;
    members.mRelay[2] = {4, 16, 200}; // PTT Pre with a value the field would refuse
    members.mRelay[5] = {10, 17, 20};
    Controls controls = Shown(members);
    controls[2].valueKept = true;
    controls[5].valueText = "30";
    controls[1].function = 3;
    ASSERT_FALSE(OnRelayChange(controls, members));
    EXPECT_EQ(members.mRelay[2].mValue, 200);
    EXPECT_EQ(members.mRelay[5].mValue, 30);
    EXPECT_EQ(members.mRelay[1].mMode, 16);

    // Typed, the same value is checked.
    controls[2].valueKept = false;
    controls[2].valueText = "200";
    const auto failure = ExchangeRelayValues(controls, members);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->field, 2);
}

TEST(MsrpPage, CallSignStoredWithoutItsZeroIsShownWhole) {
    MsrpPageMembers members;
    members.mCallSign = {"ABCDEFG  ", "AB      ", "", "K1 "};
    PrepareMsrpMembers(members);
    EXPECT_EQ(members.mCallSign[0], "ABCDEFG  "); // all nine bytes, as stored
    EXPECT_EQ(members.mCallSign[1], "AB");
    EXPECT_EQ(members.mCallSign[3], "K1");
}

} // namespace
} // namespace quentaro
