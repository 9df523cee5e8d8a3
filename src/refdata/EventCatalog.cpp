/*
 * Turns event and originator numbers into display names and builds the lists from which the user
 * picks them. Built-in events come from a fixed table and user-defined ones from the records of a
 * settings image, numbered from kFirstNewEvent upward. The list functions return items in the
 * order they were added, with an optional selected position; SortedForDisplay puts them in display
 * order and moves that position along. The overloads without an image use the active document.
 */
#include "refdata/EventCatalog.h"

#include "model/ListRecords.h"
#include "model/RecordStore.h"
#include "model/Text.h"

#include <algorithm>
#include <cctype>
#include <numeric>

namespace quentaro {

// The table below takes its size from one of these constants, and the build stops if the two ever
// differ.
static_assert(kBuiltInEventCount == kBuiltInEvents);

// The position in this table is the event number stored in filters and headers.
const BuiltInEvent kBuiltInEventTable[kBuiltInEventCount] = {
    {"EAN", "an Emergency Action Notification"},
    {"EAT", "an Emergency Action Termination"},
    {"NIC", "a National Information Center"},
    {"NPT", "a National Periodic Test"},
    {"RMT", "a Required Monthly Test"},
    {"RWT", "a Required Weekly Test"},
    {"TOA", "a Tornado Watch"},
    {"TOR", "a Tornado Warning"},
    {"SVA", "a Severe Thunderstorm Watch"},
    {"SVR", "a Severe Thunderstorm Warning"},
    {"SVS", "a Severe Weather Statement"},
    {"SPS", "a Special Weather Statement"},
    {"FFA", "a Flash Flood Watch"},
    {"FFW", "a Flash Flood Warning"},
    {"FFS", "a Flash Flood Statement"},
    {"FLA", "a Flood Watch"},
    {"FLW", "a Flood Warning"},
    {"FLS", "a Flood Statement"},
    {"WSA", "a Winter Storm Watch"},
    {"WSW", "a Winter Storm Warning"},
    {"BZW", "a Blizzard Warning"},
    {"HWA", "a High Wind Watch"},
    {"HWW", "a High Wind Warning"},
    {"HUA", "a Hurricane Watch"},
    {"HUW", "a Hurricane Warning"},
    {"HLS", "a Hurricane Statement"},
    {"TSA", "a Tsunami Watch"},
    {"TSW", "a Tsunami Warning"},
    {"EVI", "an Immediate Evacuation"},
    {"CEM", "a Civil Emergency Message"},
    {"DMO", "a Practice/Demo Warning"},
    {"ADR", "an Administrative Message"},
    {"AVW", "an Avalanche Warning"},
    {"AVA", "an Avalanche Watch"},
    {"CAE", "a Child Abduction Emergency"},
    {"CDW", "a Civil Danger Warning"},
    {"CFA", "a Coastal Flood Watch"},
    {"CFW", "a Coastal Flood Warning"},
    {"DSW", "a Dust Storm Warning"},
    {"EQW", "an Earthquake Warning"},
    {"FRW", "a Fire Warning"},
    {"HMW", "a Hazardous Materials Warning"},
    {"LEW", "a Law Enforcement Warning"},
    {"LAE", "a Local Area Emergency"},
    {"NMN", "a Network Message Notification"},
    {"NUW", "a Nuclear Power Plant Warning"},
    {"RHW", "a Radiological Hazard Warning"},
    {"SPW", "a Shelter in Place Warning"},
    {"SMW", "a Special Marine Warning"},
    {"TOE", "a 911 Telephone Outage Emergency"},
    {"TRA", "a Tropical Storm Watch"},
    {"TRW", "a Tropical Storm Warning"},
    {"VOW", "a Volcano Warning"},
};

// The value is stored in each row, and OriginatorName searches for it instead of using the
// position.
const BuiltInOriginator kOriginatorTable[kOriginatorCount] = {
    {0, "EAS", "Broadcast or Cable"},       {1, "CIV", "Civil Authorities"},
    {2, "WXR", "National Weather Service"}, {3, "PEP", "Primary Entry Point"},
    {4, "EAN", "Emergency Action Network"},
};

namespace {

constexpr unsigned kEventNationalFirst = 0; // EAN and EAT are offered only with includeNational
constexpr unsigned kEventNationalLast = 1;
constexpr unsigned kOriginatorPep = 3;

// Leaves selected unset when the list is empty or has no item with the value, for instance because
// the filling function skipped it.
void SelectValue(ListFill& fill, int selectValue) {
    if (fill.items.empty())
        return;
    if (selectValue == -1) {
        // the first item a sorted list shows: the smallest by text, the earliest of equals
        std::size_t first = 0;
        // The strict comparison keeps the earliest of equal texts, as the stable sort in
        // SortedForDisplay does. A selection made with -1 therefore ends up at position 0 after
        // sorting.
        for (std::size_t i = 1; i < fill.items.size(); ++i)
            if (ListTextLess(fill.items[i].text, fill.items[first].text))
                first = i;
        fill.selected = first;
        return;
    }
    for (std::size_t i = 0; i < fill.items.size(); ++i) {
        if (fill.items[i].value == selectValue) {
            fill.selected = i;
            return;
        }
    }
}

} // namespace

// Drops the article of the table texts, so "a Tornado Watch" becomes "Tornado Watch". The first
// word goes whatever it is, which also holds for user-defined texts; a text without a blank is
// returned whole.
std::string WithoutFirstWord(const std::string& text) {
    const std::size_t space = text.find(' ');
    return space == std::string::npos ? text : text.substr(space + 1);
}

// Built-in numbers are tried first, then the value for all events, and only then are the image's
// records searched.
std::string EventName(unsigned value, SettingsImage& image) {
    if (value < kBuiltInEventCount) {
        const BuiltInEvent& event = kBuiltInEventTable[value];
        // Value 5 gives "Required Weekly Test (RWT) ", with a blank at the end that the
        // user-defined form does not have.
        return Format("%s (%s) ", WithoutFirstWord(event.text).c_str(), event.code);
    }
    if (value == kAllEvents)
        return kAllEventsText;
    // The result when no record has this number: the plain number in decimal.
    std::string name = Format("%u", value);
    ForEachDecoded<NewEventRecord>(image, [&](const NewEventRecord& record) {
        // The sign is tested before the cast, because -1 would wrap round and match kFirstNewEvent
        // - 1. Returning true goes on to the next record, and false ends the search at the first
        // match.
        if (record.number < 0 || static_cast<unsigned>(record.number) + kFirstNewEvent != value)
            return true;
        // The format makes the code exactly three characters wide: "ABCD" is cut to "ABC" and "AB"
        // gets a blank in front.
        name = Format("%s (%3.3s)", WithoutFirstWord(record.english).c_str(), record.code.c_str());
        return false;
    });
    return name;
}

std::string EventName(unsigned value) {
    if (SettingsDocument* document = ActiveDocument())
        return EventName(value, document->CurrentImage());
    // The other overload takes a non-const reference, so a named, zero-initialised image is needed
    // here. Built-in names and the one for all events do not depend on it.
    SettingsImage none{};
    return EventName(value, none);
}

std::string OriginatorName(unsigned value) {
    if (value == kAllOriginators)
        return kAllOriginatorsText;
    for (const auto& originator : kOriginatorTable)
        if (originator.value == value)
            return originator.name;
    return kUnknownOriginatorText;
}

// The one ordering used both for choosing the first item and for sorting; the two have to agree.
bool ListTextLess(const std::string& a, const std::string& b) {
    return DisplayTextLess(a, b);
}

// Sorts positions instead of items, so that the selected item can be followed. Items C, A, B with
// C selected give the order 1, 2, 0, and the selection moves from 0 to 2.
ListFill SortedForDisplay(const ListFill& fill) {
    std::vector<std::size_t> order(fill.items.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Stable, so items with equal texts stay in the order in which they were added.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return ListTextLess(fill.items[a].text, fill.items[b].text);
    });
    ListFill sorted;
    for (std::size_t i = 0; i < order.size(); ++i) {
        sorted.items.push_back(fill.items[order[i]]);
        if (fill.selected && *fill.selected == order[i])
            sorted.selected = i;
    }
    return sorted;
}

ListFill FillEventList(SettingsImage& image, bool omitAll, bool includeNational, int selectValue) {
    ListFill fill;
    for (unsigned value = 0; value < kBuiltInEventCount; ++value) {
        if (!includeNational && value >= kEventNationalFirst && value <= kEventNationalLast)
            continue;
        fill.items.push_back(
            {static_cast<int>(value), WithoutFirstWord(kBuiltInEventTable[value].text)});
    }
    ForEachDecoded<NewEventRecord>(image, [&](const NewEventRecord& record) {
        // The same sum that EventName compares with, so an item's value leads back to its record.
        // Negative numbers are skipped there as well.
        if (record.number >= 0)
            fill.items.push_back(
                {record.number + kFirstNewEvent, WithoutFirstWord(record.english)});
        return true;
    });
    if (!omitAll)
        fill.items.push_back({kAllEvents, kAllEventsText});
    // Done last, so that the entry for all events can be selected too.
    SelectValue(fill, selectValue);
    return fill;
}

ListFill FillEventList(bool omitAll, bool includeNational, int selectValue) {
    if (SettingsDocument* document = ActiveDocument())
        return FillEventList(document->CurrentImage(), omitAll, includeNational, selectValue);
    SettingsImage none{};
    return FillEventList(none, omitAll, includeNational, selectValue);
}

ListFill FillOriginatorList(bool omitAll, bool includeNational, int selectValue) {
    ListFill fill;
    for (const auto& originator : kOriginatorTable) {
        // Originator 4 is never offered in a list, though OriginatorName still gives its name for
        // stored data.
        if (originator.value > kOriginatorPep)
            continue;
        // Without includeNational the list holds values 0, 1 and 2, plus the entry for all
        // originators unless omitAll is set.
        if (originator.value == kOriginatorPep && !includeNational)
            continue;
        fill.items.push_back({originator.value, originator.name});
    }
    if (!omitAll)
        fill.items.push_back({kAllOriginators, kAllOriginatorsText});
    SelectValue(fill, selectValue);
    return fill;
}

} // namespace quentaro
