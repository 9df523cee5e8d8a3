// What the three selection dialogs (Select Location, Select Originator, Select Event)
// decide, without a toolkit: the items of their lists in the order the sorted lists show
// them, the preset, the reactions to the user's choices and the value returned on OK.
// The dialogs themselves only show these lists and forward the user's choices.
#pragma once

#include "refdata/EventCatalog.h"
#include "refdata/LocationCatalog.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quentaro {

// Control ids of the Select Location dialog (141).
inline constexpr int kSelectLocationDialogId = 141;
inline constexpr int kStateListId = 1116;
inline constexpr int kCountyListId = 1029;
inline constexpr int kSubdivisionListId = 1040;
inline constexpr int kLocalAreaBoxId = 1245;
inline constexpr int kAllLocationsBoxId = 1238;
// The Select Originator (142) and Select Event (143) dialogs.
inline constexpr int kSelectOriginatorDialogId = 142;
inline constexpr int kOriginatorListId = 1117;
inline constexpr int kSelectEventDialogId = 143;
inline constexpr int kEventListId = 1118;

inline constexpr const char* kAllOfStateText = "\"All of State\"";
inline constexpr const char* kFipsDataInconsistentText = "Fips data inconsistant";
// OK while no county can be taken (none selected after the inconsistency message, or the
// whole-state item of a state that the catalog lacks).
inline constexpr const char* kNoCountyText =
    "No county is selected.\nChoose a county, or another state, or click Cancel.";

// Which wildcard boxes the caller allows.
enum class LocationWildcards : int {
    LocalAreaOnly = 0, // Outgoing Header: "Local Area" may be ticked, "All Locations" not
    Both = 1,          // Incoming Filter: both may be ticked
    None = 2,          // Local Area page: neither
};

// The location chosen on OK: its word, its six-digit code (-1 for "All Locations", -2
// for "Local Area", -1 also after the catalog's inconsistency message) and its name.
struct LocationPick {
    std::uint16_t word = 0;
    std::int32_t code = -1;
    std::string text;
};

// An originator or event chosen on OK: its value (-1 for none) and its text as listed.
struct ValuePick {
    int value = -1;
    std::string text;
};

class LocationSelection {
public:
    // presetCode: the six-digit code to show, -1 for none. Fills the lists; a state whose
    // data is inconsistent shows "Fips data inconsistant" (also during the preset).
    LocationSelection(LocationCatalog& catalog, std::int32_t presetCode,
                      LocationWildcards wildcards);

    // Items in display order (sorted by text). State items carry the state number, county
    // items the location word, subdivision items the digit 0 to 9.
    const std::vector<ListItem>& States() const { return mStates; }
    const std::vector<ListItem>& Counties() const { return mCounties; }
    const std::vector<ListItem>& Subdivisions() const { return mSubdivisions; }
    std::optional<std::size_t> SelectedState() const { return mState; }
    std::optional<std::size_t> SelectedCounty() const { return mCounty; }
    std::optional<std::size_t> SelectedSubdivision() const { return mSubdivision; }

    bool LocalAreaEnabled() const { return mWildcards != LocationWildcards::None; }
    bool AllLocationsEnabled() const { return mWildcards == LocationWildcards::Both; }
    bool LocalAreaTicked() const { return mLocalArea; }
    bool AllLocationsTicked() const { return mAllLocations; }
    // The three lists are disabled while a wildcard is ticked.
    bool ListsEnabled() const { return !mLocalArea && !mAllLocations; }

    // Another state: the county list is filled again and the subdivision reset to "All".
    void SelectState(std::size_t index);
    void SelectCounty(std::size_t index);
    void SelectSubdivision(std::size_t index);
    // Ticking one wildcard clears the other; a disabled box ignores the call.
    void SetLocalArea(bool ticked);
    void SetAllLocations(bool ticked);

    // OK. Nothing (after the message kNoCountyText) while no wildcard is ticked and no
    // county that names a location is selected; the dialog then stays open.
    std::optional<LocationPick> Accept();

private:
    void FillCounties();

    LocationCatalog& mCatalog;
    LocationWildcards mWildcards;
    std::vector<ListItem> mStates;
    std::vector<ListItem> mCounties;
    std::vector<ListItem> mSubdivisions;
    std::optional<std::size_t> mState;
    std::optional<std::size_t> mCounty;
    std::optional<std::size_t> mSubdivision;
    bool mLocalArea = false;
    bool mAllLocations = false;
};

// The Select Originator dialog's list: every originator with national ones, and "All
// Originators", in display order, with the preset selected (-1: the first item).
ListFill SelectOriginatorItems(int presetValue);
// The Select Event dialog's list: all built-in events, the new events of `image` and
// "All Events", in display order.
ListFill SelectEventItems(SettingsImage& image, int presetValue);

// OK of a drop-down list: the selected item, or value -1 and an empty text.
ValuePick AcceptSelected(const ListFill& shown, std::optional<std::size_t> selected);
// OK of a list with an edit field (the originator list): the item whose text equals the
// typed text, ignoring case and blanks around it; value -1 and an empty text when none does.
ValuePick AcceptTyped(const ListFill& shown, std::string_view typed);

} // namespace quentaro
