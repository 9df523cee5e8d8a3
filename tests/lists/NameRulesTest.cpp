/*
 * Checks the rules that turn the text of a name dialog into a pick, and the titles and help
 * numbers shown for each mode. A table runs each text through the check and expects either a pick
 * or exactly one message.
 */
#include "lists/NameRules.h"

#include "support/ScriptedPrompt.h"

#include <gtest/gtest.h>

namespace quentaro {
namespace {

TEST(NameDialog, ChecksOfEachMode) {
    struct Case {
        NameMode mode;
        const char* text;
        // Decides how a row is judged: result and number are compared only when this is null, so
        // refused rows leave them empty and zero.
        const char* message; // nullptr: accepted
        const char* result;
        std::uint32_t number;
    };
    const Case cases[] = {
        {NameMode::FilterName, "REQUIRED RWT", nullptr, "REQUIRED RWT", 0},
        {NameMode::FilterName, "A-1 Z", nullptr, "A-1 Z", 0},
        {NameMode::FilterName, "", "Must be greater than 1 characters long", "", 0},
        {NameMode::FilterName, "A/B", "Name must be space, \"-\", or upper case letter", "", 0},
        {NameMode::HeaderName, "lower", "Name must be space, \"-\", or upper case letter", "", 0},
        {NameMode::HeaderName, "ABCDEFGHIJKLM", "Please enter no more than 12 characters.", "", 0},
        {NameMode::EventCode, "ABC", nullptr, "ABC", 0},
        {NameMode::EventCode, "AB", "Must be exactly 3 characters long", "", 0},
        {NameMode::EventCode, "ABCD", "Must be exactly 3 characters long", "", 0},
        {NameMode::LocationCode, "1000", nullptr, "01000", 1000},
        {NameMode::LocationCode, " 99999", nullptr, "99999", 99999},
        {NameMode::LocationCode, "999", "Please enter an integer between 1000 and 99999.", "", 0},
        {NameMode::LocationCode, "100000", "Please enter an integer between 1000 and 99999.", "",
         0},
        {NameMode::LocationCode, "12A", "Please enter an integer.", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The prompt is not passed to the check; it collects the messages by existing during the
        // call. A new one per row keeps the count at one.
        test::ScriptedPrompt prompt;
        const auto pick = CheckNameDialog(c.mode, c.text);
        if (c.message == nullptr) {
            ASSERT_TRUE(pick);
            // The text can differ from what was typed: location code "1000" comes back padded to
            // "01000" with number 1000, and " 99999" loses its leading space.
            EXPECT_EQ(pick->text, c.result);
            EXPECT_EQ(pick->number, c.number);
            EXPECT_TRUE(prompt.messages.empty());
        } else {
            EXPECT_FALSE(pick);
            ASSERT_EQ(prompt.messages.size(), 1u);
            EXPECT_EQ(prompt.messages[0].text, c.message);
            EXPECT_EQ(prompt.messages[0].caption, kAppName);
        }
    }
    // A disabled field is not required to hold text.
    test::ScriptedPrompt prompt;
    // The same empty text is refused when the last argument is left out, so fields count as
    // enabled by default.
    EXPECT_TRUE(CheckNameDialog(NameMode::HeaderName, "", false));
}

TEST(NameDialog, TitlesGroupsAndHelpContexts) {
    // The strings are compared by content, not by pointer. Each help number belongs to one mode;
    // swapping 6000 and 6001 would exchange the help of header and filter names.
    EXPECT_STREQ(NameDialogLookOf(NameMode::FilterName).title, "New Filter Name");
    EXPECT_STREQ(NameDialogLookOf(NameMode::HeaderName).group, "Header Name");
    EXPECT_EQ(NameDialogLookOf(NameMode::FilterName).helpContext, 6001);
    EXPECT_EQ(NameDialogLookOf(NameMode::HeaderName).helpContext, 6000);
    EXPECT_EQ(NameDialogLookOf(NameMode::EventCode).helpContext, 6002);
    EXPECT_STREQ(NameDialogLookOf(NameMode::LocationCode).title, "New Location Code");
    EXPECT_EQ(NameDialogLookOf(NameMode::LocationCode).helpContext, 6003);
}

} // namespace
} // namespace quentaro
