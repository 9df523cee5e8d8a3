// Event and originator catalogs: the names of the event and originator numbers that
// filters and headers store, and the items of the lists that pick them.
//
// An event number is a position in the built-in table (0 to 52), 53 + n for the user-
// defined event n of the open image (an EVENT record), or 127 for all events. An
// originator number is a position in the originator table (0 to 4) or 63 for all
// originators. The tables' order is therefore part of the settings-file format.
//
// The list fillers work without a toolkit: they give the items in the order they are
// added and which one is selected; the editor's combo boxes take them over and show them
// sorted by text (ListTextLess).
#pragma once

#include "model/SettingsImage.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quentaro {

struct BuiltInEvent {
    const char* code; // three letters, "TOR"
    const char* text; // with its article, "a Tornado Warning"
};
inline constexpr std::size_t kBuiltInEventCount = 53;
extern const BuiltInEvent kBuiltInEventTable[kBuiltInEventCount];

struct BuiltInOriginator {
    std::uint8_t value;
    const char* code;
    const char* name;
};
inline constexpr std::size_t kOriginatorCount = 5;
extern const BuiltInOriginator kOriginatorTable[kOriginatorCount];

inline constexpr const char* kAllEventsText = "\"All Events\"";
inline constexpr const char* kAllOriginatorsText = "\"All Originators\"";
inline constexpr const char* kUnknownOriginatorText = "Unknown";

// A text without its first word (the article of a built-in text, the first word of a new
// event's English text); the whole text when it has no space.
std::string WithoutFirstWord(const std::string& text);

// "Tornado Warning (TOR) " (with the trailing space) for a built-in event, "\"All Events\""
// for 127, "Text (COD)" for a new event of `image`, and the number ("60") for anything else.
std::string EventName(unsigned value, SettingsImage& image);
// The same for the active document's current image (no new events without one).
std::string EventName(unsigned value);

// The originator's name, "\"All Originators\"" for 63, "Unknown" for anything else.
std::string OriginatorName(unsigned value);

// One item of a drop-down list: its text and its item data.
struct ListItem {
    int value;
    std::string text;
};

// What a list filler adds: the items in the order added, and the index (into items) of
// the item to select, none when selectValue matches no item. selectValue -1 selects the
// item that a list sorted by text shows first.
struct ListFill {
    std::vector<ListItem> items;
    std::optional<std::size_t> selected;
};

// The order of a sorted drop-down list: by text without regard to case, then by the
// bytes of the text.
bool ListTextLess(const std::string& a, const std::string& b);

// The items sorted as a sorted drop-down list shows them (a stable sort with
// ListTextLess), with the selection moved along.
ListFill SortedForDisplay(const ListFill& fill);

// Built-in events 0 to 52 (EAN and EAT only with includeNational) with their texts
// without the article, then the new events of `image` in store order, then "\"All
// Events\"" (127) unless omitAll.
ListFill FillEventList(SettingsImage& image, bool omitAll, bool includeNational, int selectValue);
ListFill FillEventList(bool omitAll, bool includeNational, int selectValue);

// EAS, CIV, WXR and (with includeNational) PEP; then "\"All Originators\"" (63) unless
// omitAll. EAN is never offered.
ListFill FillOriginatorList(bool omitAll, bool includeNational, int selectValue);

} // namespace quentaro
