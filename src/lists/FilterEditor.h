// The logic of the "Incoming Filter" page: one FILTER record at a time, with its settings
// and its three lists (originators, events, locations). See ListPageEditor for how a page
// drives it.
#pragma once

#include "lists/ListPageEditor.h"
#include "model/ListRecords.h"

#include <optional>
#include <string>
#include <vector>

namespace quentaro {

// Control ids of the page (dialog template 140).
namespace filterids {
inline constexpr int kPage = 140;
inline constexpr int kFilterList = 1115;
inline constexpr int kAddNew = 1309;
inline constexpr int kDelete = 1310;
inline constexpr int kSave = 1311;
inline constexpr int kName = 1015;
inline constexpr int kAction = 1028;
inline constexpr int kPriority = 1084;
inline constexpr int kPrioritySpin = 1125;
inline constexpr int kAttention = 1103;
inline constexpr int kAttentionSpin = 1307;
inline constexpr int kHoldTime = 1131;
inline constexpr int kHoldTimeSpin = 1159;
inline constexpr int kHighRelay = 1150;
inline constexpr int kHighRelaySpin = 1308;
inline constexpr int kNvLeadIn = 1244;
inline constexpr int kCrawlOnly = 1237;
inline constexpr int kOriginators = 1312;
inline constexpr int kAddOriginator = 1304;
inline constexpr int kRemoveOriginator = 1315;
inline constexpr int kEvents = 1302;
inline constexpr int kAddEvent = 1305;
inline constexpr int kRemoveEvent = 1314;
inline constexpr int kLocations = 1303;
inline constexpr int kAddLocation = 1306;
inline constexpr int kRemoveLocation = 1313;
// The settings controls, enabled and disabled together ("Add New Filter" never is).
inline constexpr int kSettingsControls[] = {1312, 1302, 1303, 1125, 1159, 1308, 1307, 1028,
                                            1115, 1237, 1244, 1103, 1150, 1131, 1084, 1015,
                                            1304, 1315, 1305, 1314, 1306, 1313, 1310, 1311};
} // namespace filterids

inline constexpr SpinRange kFilterPrioritySpin{0, 63};
inline constexpr SpinRange kFilterHoldTimeSpin{0, 59};
inline constexpr SpinRange kFilterHighRelaySpin{1, 5};
inline constexpr SpinRange kFilterAttentionSpin{0, 31};
// What a saved filter's numbers may hold (typed values are checked against these).
inline constexpr SpinRange kFilterAttentionRange{0, 31};
inline constexpr SpinRange kFilterHighRelayRange{0, 5};
inline constexpr SpinRange kFilterHoldTimeRange{0, 60};
inline constexpr SpinRange kFilterPriorityRange{0, 63};

// What the page's settings controls hold, as the user typed it.
struct FilterForm {
    std::string name = " ";
    int action = -1; // value of the selected "Action:" entry, -1 for none
    std::string priority;
    std::string attentionDuration;
    std::string holdTime;
    std::string highRelay;
    bool nvLeadIn = false;
    bool crawlOnly = false;
};

class FilterEditor : public ListPageEditor {
public:
    FilterEditor(SettingsImage& image, LocationCatalog& catalog, ListPageHost& host);

    // The page copies its controls in here before an action that validates and shows it
    // after every action.
    FilterForm& Form() { return mForm; }
    const FilterForm& Form() const { return mForm; }

    // The "Action:" entries in display order (the list is sorted by text).
    static const std::vector<ListItem>& ActionItems();

    // The three lists in display order (sorted by text), each entry with its number.
    const std::vector<NumberedEntry>& Originators() const { return mOriginators; }
    const std::vector<NumberedEntry>& Events() const { return mEvents; }
    const std::vector<NumberedEntry>& Locations() const { return mLocations; }

    // "Add" under each list: the index of the new entry (to select), or nothing when it
    // was refused or cancelled. Nothing reaches the image before the filter is saved.
    std::optional<std::size_t> AddOriginator();
    std::optional<std::size_t> AddEvent();
    std::optional<std::size_t> AddLocation();
    // "Remove" under each list, with the list's selected entry.
    bool RemoveOriginator(std::optional<std::size_t> selected);
    bool RemoveEvent(std::optional<std::size_t> selected);
    bool RemoveLocation(std::optional<std::size_t> selected);

    const FilterRecord& Working() const { return mWorking; }

    // The last picks of the three selection dialogs (-1 before the first); they preset the
    // next dialog and live as long as the page.
    int RememberedOriginator() const { return mLastOriginator; }
    int RememberedEvent() const { return mLastEvent; }
    std::int32_t RememberedLocation() const { return mLastLocation; }

protected:
    std::vector<std::string> RecordNames() override;
    std::uint16_t FindByName(const std::string& name) override;
    void LoadWorking(std::uint16_t offset, const std::string& name) override;
    std::vector<std::uint8_t> EncodeWorking() override;
    void ShowWorking() override;
    void ClearWorking() override;
    PageResult ValidateFields() override;
    PageResult StartNew(const NamePick& name) override;
    PageResult SaveWorking() override;
    bool DeleteStored(std::uint16_t offset, const std::string& name) override;

private:
    void RefillLists();
    void ListsToWorking();
    std::optional<std::size_t> AddValue(std::vector<NumberedEntry>& list, std::size_t limit,
                                        const char* tooManyText, const char* tooManyCaption,
                                        const char* duplicateText, bool event);

    FilterForm mForm;
    FilterRecord mWorking;
    std::vector<NumberedEntry> mOriginators;
    std::vector<NumberedEntry> mEvents;
    std::vector<NumberedEntry> mLocations;
    int mLastOriginator = -1;
    int mLastEvent = -1;
    std::int32_t mLastLocation = -1;
};

// Texts of the page.
inline constexpr const char* kFilterNotSavedText =
    "You have not saved this filter.\nClick Retry to return to the filter page.\nClick Cancel "
    "to abandon your changes";
inline constexpr const char* kFilterChangedCaption = "Filter Changed";
inline constexpr const char* kFilterNewNotSavedText = "You haven't saved this new filter yet";
inline constexpr const char* kCantFindFilterText = "Can't find this filter name";
inline constexpr const char* kFilterDeletedStatus = "Filter %s deleted";
inline constexpr const char* kFilterSavedStatus = "Filter %s saved";
inline constexpr const char* kFilterUnchangedStatus = "No changes, filter not saved";
inline constexpr const char* kDeleteFilterCaption = "Delete Filter";
inline constexpr const char* kFilterDuplicateText =
    "You have changed this filter to the same name as another filter.\nDo you want to "
    "overwrite the other with this new filter?\nClick OK to overwrite, or CANCEL to cancel "
    "the save:";
inline constexpr const char* kFilterRenamedText =
    "You have changed the name of this filter.\nIt will be saved as a new filter, the old "
    "filter will remain.\n";
inline constexpr const char* kNoOriginatorText =
    "You must specify at least one originator.\nYou might want to specify \"All Originators\".";
inline constexpr const char* kNoEventText =
    "You must specify at least one event.\nYou might want to specify \"All Events\".";
inline constexpr const char* kNoNameText = "You must specify a name";
inline constexpr const char* kNameStartsWithSpaceText =
    "The first character of the name can not be a space";
inline constexpr const char* kTooManyFilterLocationsText =
    "Only %u locations can be specified for a filter";
inline constexpr const char* kTooManyFilterOriginatorsText =
    "Only %u originators can be specified for a filter";
inline constexpr const char* kTooManyOriginatorsCaption = "Too Many Originators";
inline constexpr const char* kTooManyFilterEventsText =
    "Only %u events can be specified for a filter";
inline constexpr const char* kAlreadyInOriginatorsText = "%s is already in the originator list";
inline constexpr const char* kAlreadyInEventsText = "%s is already in the event list";
inline constexpr const char* kSelectOriginatorToRemoveText =
    "Select an originator by clicking on it, then click remove";
inline constexpr const char* kSelectEventToRemoveText =
    "Select an event by clicking on it, then click remove";

// The three filters that FCC Part 11 requires, and the second question before deleting one.
struct RequiredFilter {
    const char* name;
    const char* question;
};
inline constexpr RequiredFilter kRequiredFilters[] = {
    {"REQUIRED EAN",
     "You should not delete the REQUIRED EAN filter,\ndoing so may render you not in "
     "compliance with\nFCC Part 11.  Click YES to delete, NO to leave it alone:"},
    {"REQUIRED RMT",
     "You should not delete the REQUIRED RMT filter,\ndoing so may render you not in "
     "compliance with\nFCC Part 11.  Click YES to delete, NO to leave it alone:"},
    {"REQUIRED RWT",
     "You should not delete the REQUIRED RWT filter,\ndoing so may render you not in "
     "compliance with\nFCC Part 11.  Click YES to delete, NO to leave it alone:"},
};

} // namespace quentaro
