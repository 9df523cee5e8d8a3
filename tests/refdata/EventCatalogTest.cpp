/*
 * Checks how event and originator numbers become display names and list entries, and how a list is
 * sorted without losing its selection. Events share one number range: the built-in table fills 0
 * to 52, events stored in a settings image follow from 53, and 127 stands for all events. Most
 * tests build their own image, add events to it and pass it in; one goes through the active
 * document instead. A filled list carries its selection as an index into its items, so the tests
 * look up the item before comparing its value.
 */
#include "refdata/EventCatalog.h"

#include "model/ImageBuilder.h"
#include "model/ListRecords.h"
#include "support/ScriptedPrompt.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace quentaro {
namespace {

using test::ScriptedPrompt;

// Stores new events as the New Events page does; their numbers are 0, 1, ...
void AddEvents(SettingsImage& image,
               const std::vector<std::pair<std::string, std::string>>& events) {
    // ASSERT_EQ returns from this helper alone, so after a failed store the calling test is marked
    // failed but still runs on with fewer events.
    for (const auto& [code, english] : events) {
        NewEventRecord event;
        event.code = code;
        event.english = english;
        ASSERT_EQ(AddNewEvent(image, event), ListAddResult::Stored);
    }
}

// Keeps the order of the items, so a comparison checks the order as well as the content.
std::vector<int> Values(const ListFill& fill) {
    std::vector<int> values;
    for (const auto& item : fill.items)
        values.push_back(item.value);
    return values;
}

TEST(EventCatalog, TheTablesKeepTheirFileOrder) {
    // The position is the number stored in records: spot checks over the whole table.
    EXPECT_STREQ(kBuiltInEventTable[0].code, "EAN");
    EXPECT_STREQ(kBuiltInEventTable[5].code, "RWT");
    EXPECT_STREQ(kBuiltInEventTable[26].code, "TSA");
    EXPECT_STREQ(kBuiltInEventTable[27].code, "TSW");
    EXPECT_STREQ(kBuiltInEventTable[49].code, "TOE");
    EXPECT_STREQ(kBuiltInEventTable[52].code, "VOW");
    // The leading article is needed because names are shown from after the first space: "a Test Of
    // Things" becomes "Test Of Things".
    for (const auto& event : kBuiltInEventTable) {
        EXPECT_EQ(std::string(event.code).size(), 3u);
        const std::string text = event.text;
        EXPECT_TRUE(text.starts_with("a ") || text.starts_with("an ")) << text;
    }
}

TEST(EventCatalog, EventNames) {
    ScriptedPrompt prompt;
    SettingsImage image = MakeMinimalImage(2);
    AddEvents(image, {{"ABC", "a Test Of Things"}, {"XYZ", "Oneword"}});
    struct Case {
        unsigned value;
        const char* name;
    };
    // Built-in names end in a space after the code, while added events do not. With two events
    // stored, 54 is the last known number; 55 and other unassigned numbers come back as plain
    // digits.
    const Case cases[] = {
        {0, "Emergency Action Notification (EAN) "},
        {7, "Tornado Warning (TOR) "},
        {30, "Practice/Demo Warning (DMO) "},
        {49, "911 Telephone Outage Emergency (TOE) "},
        {52, "Volcano Warning (VOW) "},
        {53, "Test Of Things (ABC)"},
        {54, "Oneword (XYZ)"}, // no space: the whole text
        {55, "55"},
        {60, "60"},
        {126, "126"},
        {127, "\"All Events\""},
        {128, "128"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EventName(c.value, image), c.name) << c.value;
    // Unknown numbers must fall back to digits without raising a message.
    EXPECT_TRUE(prompt.messages.empty());
}

TEST(EventCatalog, EventNameWithoutAnImageUsesTheActiveDocument) {
    SettingsDocument document;
    document.CurrentImage() = MakeMinimalImage(2);
    AddEvents(document.CurrentImage(), {{"NEW", "a Brand New Event"}});
    // With no active document the added event can't be found, so 53 is given as digits.
    EXPECT_EQ(EventName(53), "53");
    SetActiveDocument(&document);
    EXPECT_EQ(EventName(53), "Brand New Event (NEW)");
    EXPECT_EQ(FillEventList(true, true, -1).items.back().text, "Brand New Event");
    // The document is local to this test, so the pointer has to be cleared before it goes out of
    // scope.
    SetActiveDocument(nullptr);
}

TEST(OriginatorCatalog, OriginatorNames) {
    struct Case {
        unsigned value;
        const char* name;
    };
    const Case cases[] = {
        {0, "Broadcast or Cable"},
        {1, "Civil Authorities"},
        {2, "National Weather Service"},
        {3, "Primary Entry Point"},
        {4, "Emergency Action Network"},
        {5, "Unknown"},
        {62, "Unknown"},
        {63, "\"All Originators\""},
        {64, "Unknown"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OriginatorName(c.value), c.name) << c.value;
}

TEST(EventCatalog, FillEventList) {
    ScriptedPrompt prompt;
    SettingsImage image = MakeMinimalImage(2);
    AddEvents(image, {{"ABC", "a Test Of Things"}, {"DEF", "an Other Thing"}});

    const ListFill all = FillEventList(image, false, true, 7);
    // 53 built-in events, 2 added ones and the "All Events" entry make 56 items. That entry has
    // value 127 but index 55, so value and index can't be swapped.
    ASSERT_EQ(all.items.size(), 53u + 2 + 1);
    EXPECT_EQ(all.items[0].value, 0);
    EXPECT_EQ(all.items[0].text, "Emergency Action Notification");
    EXPECT_EQ(all.items[53].value, 53);
    EXPECT_EQ(all.items[53].text, "Test Of Things");
    EXPECT_EQ(all.items[54].value, 54);
    EXPECT_EQ(all.items[54].text, "Other Thing");
    EXPECT_EQ(all.items[55].value, 127);
    EXPECT_EQ(all.items[55].text, "\"All Events\"");
    ASSERT_TRUE(all.selected);
    EXPECT_EQ(all.items[*all.selected].text, "Tornado Warning");

    const ListFill local = FillEventList(image, true, false, 0);
    // Without the national events, 0 and 1 drop out: 53 - 2 leaves 51, and value 2 moves to index
    // 0.
    EXPECT_EQ(local.items.size(), 51u + 2);
    EXPECT_EQ(local.items[0].value, 2);
    EXPECT_EQ(Values(local).back(), 54);
    EXPECT_FALSE(local.selected); // EAN is not in the list

    struct Case {
        bool omitAll;
        int select;
        std::optional<int> selectedValue;
    };
    // A selection of -1 picks the item whose text sorts first, though the items stay in number
    // order. Other values without an entry, such as 99 or -2, select nothing.
    const Case cases[] = {
        {false, 127, 127},
        {false, 54, 54},
        {false, 99, std::nullopt},
        {false, -2, std::nullopt},
        {false, -1, 127}, // the first item of the sorted list: the quoted text sorts first
        {true, -1, 49},   // then "911 Telephone Outage Emergency"
        {true, 127, std::nullopt},
    };
    for (const auto& c : cases) {
        const ListFill fill = FillEventList(image, c.omitAll, true, c.select);
        // Stops the test on a mismatch, so the dereference below can't reach an empty selection.
        ASSERT_EQ(fill.selected.has_value(), c.selectedValue.has_value()) << c.select;
        if (c.selectedValue)
            EXPECT_EQ(fill.items[*fill.selected].value, *c.selectedValue) << c.select;
    }
}

TEST(OriginatorCatalog, FillOriginatorList) {
    // The first flag leaves out 63, the second lets in 3, the national originator.
    EXPECT_EQ(Values(FillOriginatorList(false, false, -1)), (std::vector<int>{0, 1, 2, 63}));
    EXPECT_EQ(Values(FillOriginatorList(false, true, -1)), (std::vector<int>{0, 1, 2, 3, 63}));
    EXPECT_EQ(Values(FillOriginatorList(true, false, -1)), (std::vector<int>{0, 1, 2}));
    const ListFill national = FillOriginatorList(true, true, 3);
    EXPECT_EQ(national.items[3].text, "Primary Entry Point");
    ASSERT_TRUE(national.selected);
    EXPECT_EQ(*national.selected, 3u);
    EXPECT_FALSE(FillOriginatorList(false, true, 4).selected); // EAN is never offered
    EXPECT_FALSE(FillOriginatorList(false, false, 3).selected);
    // With 3 left out, value 63 sits at index 3; with it included, as two lines below, at index 4.
    EXPECT_EQ(FillOriginatorList(false, false, 63).selected, std::optional<std::size_t>{3});
    // Sorted, "\"All Originators\"" comes first; without it "Broadcast or Cable".
    EXPECT_EQ(FillOriginatorList(false, true, -1).selected, std::optional<std::size_t>{4});
    EXPECT_EQ(FillOriginatorList(true, true, -1).selected, std::optional<std::size_t>{0});
}

TEST(ListOrder, SortedForDisplayKeepsTheSelection) {
    ListFill fill;
    fill.items = {{1, "beta"}, {2, "Alpha"}, {3, " Unknown state #57"}, {4, "alpha"}, {5, "Beta"}};
    fill.selected = 0;
    const ListFill sorted = SortedForDisplay(fill);
    // Case is ignored at first, then capitals go before small letters among equals: "Beta" (5)
    // precedes "beta" (1) although it was added later. The leading space puts 3 in front. The
    // selection follows its item from index 0 to index 4.
    EXPECT_EQ(Values(sorted), (std::vector<int>{3, 2, 4, 5, 1}));
    ASSERT_TRUE(sorted.selected);
    EXPECT_EQ(sorted.items[*sorted.selected].value, 1);
    fill.selected.reset();
    EXPECT_FALSE(SortedForDisplay(fill).selected);
}

} // namespace
} // namespace quentaro
