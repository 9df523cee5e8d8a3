// The logic of the "Outgoing Header" page: one HEADER record at a time, with its
// originator, event, audio source, hand-held key and location list. See ListPageEditor
// for how a page drives it.
#pragma once

#include "lists/ListPageEditor.h"
#include "model/ListRecords.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quentaro {

// Control ids of the page (dialog template 145).
namespace headerids {
inline constexpr int kPage = 145;
inline constexpr int kHeaderList = 1320;
inline constexpr int kAddNew = 1321;
inline constexpr int kDelete = 1322;
inline constexpr int kSave = 1333;
inline constexpr int kName = 1323;
inline constexpr int kEvent = 1126;
inline constexpr int kOriginator = 1132;
inline constexpr int kLocations = 1330;
inline constexpr int kAddLocation = 1331;
inline constexpr int kRemoveLocation = 1332;
inline constexpr int kAttention = 1324;
inline constexpr int kAttentionSpin = 1325;
inline constexpr int kAudioSource = 1119;
inline constexpr int kHighRelay = 1326;
inline constexpr int kHighRelaySpin = 1327;
inline constexpr int kKey = 1017;
inline constexpr int kNvLeadIn = 1328;
inline constexpr int kCrawlOnly = 1329;
// The settings controls, enabled and disabled together. The header list, "Add New
// Header", the location buttons and the high relay field are not among them.
inline constexpr int kSettingsControls[] = {1132, 1126, 1119, 1330, 1325, 1327, 1323,
                                            1017, 1328, 1324, 1329, 1322, 1333};
} // namespace headerids

inline constexpr SpinRange kHeaderAttentionSpin{0, 31};
inline constexpr SpinRange kHeaderHighRelaySpin{1, 5};
// What a saved header's numbers may hold.
inline constexpr SpinRange kHeaderHighRelayRange{0, 5};
inline constexpr SpinRange kHeaderAttentionRange{0, 31};

// What the page's settings controls hold, as the user typed or chose it.
struct HeaderForm {
    std::string name = " ";
    std::string key;
    std::string highRelay;
    std::string attentionDuration;
    bool nvLeadIn = false;
    bool crawlOnly = false;
    // Values of the selected entries, -1 for none. The audio source field also takes
    // typed text: the page passes AudioSourceForText of it when it names no entry.
    int audioSource = -1;
    int originator = -1;
    int event = -1;
};

// The hand-held key set (lower and upper case are different keys).
inline constexpr const char* kHeaderKeyCharacters = " efghklopstvABCDEFGHJKLOPQRSTV";
bool IsHeaderKeyCharacter(char c);

class HeaderEditor : public ListPageEditor {
public:
    HeaderEditor(SettingsImage& image, LocationCatalog& catalog, ListPageHost& host);

    HeaderForm& Form() { return mForm; }
    const HeaderForm& Form() const { return mForm; }

    // The choice lists in display order. The event and originator lists are built on
    // every Reload: without "All", and with the Emergency Action events and "PEP" only
    // while `config.allow build EAN` is on.
    const std::vector<ListItem>& EventItems() const { return mEventItems; }
    const std::vector<ListItem>& OriginatorItems() const { return mOriginatorItems; }
    static const std::vector<ListItem>& AudioSourceItems();
    // The audio source whose name equals a typed text (ignoring case and blanks around
    // it), -1 when none does.
    static int AudioSourceForText(std::string_view typed);

    const std::vector<NumberedEntry>& Locations() const { return mLocations; }
    std::optional<std::size_t> AddLocation();
    bool RemoveLocation(std::optional<std::size_t> selected);

    const HeaderRecord& Working() const { return mWorking; }
    // Store offset of the loaded record; kNoRecord for a new header.
    std::uint16_t RecordPosition() const { return mPosition; }
    std::int32_t RememberedLocation() const { return mLastLocation; }

protected:
    void OnReload() override;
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
    // Selects the audio source, originator and event entries of the working copy's values;
    // a list in which no entry has the value keeps its previous selection.
    void SelectChoices();
    // Another HEADER record than the one at `except` has this key.
    bool KeyTaken(char key, std::uint16_t except);

    HeaderForm mForm;
    HeaderRecord mWorking;
    std::vector<ListItem> mEventItems;
    std::vector<ListItem> mOriginatorItems;
    std::vector<NumberedEntry> mLocations;
    std::uint16_t mPosition = kNoRecord;
    std::int32_t mLastLocation = -1;
};

// Texts of the page.
inline constexpr const char* kHeaderNotSavedText =
    "You have not saved this header.\nClick Retry to return to the header page.\nClick Cancel "
    "to abandon your changes";
inline constexpr const char* kHeaderChangedCaption = "Header Changed";
inline constexpr const char* kHeaderNewNotSavedText = "You haven't saved this new header yet";
inline constexpr const char* kCantFindHeaderText = "Can't find this header name";
inline constexpr const char* kHeaderDeletedStatus = "Header %s deleted";
inline constexpr const char* kHeaderSavedStatus = "Header %s saved";
inline constexpr const char* kDeleteHeaderCaption = "Delete header";
inline constexpr const char* kHeaderDuplicateText =
    "You have changed this header to the same name as another header.\nDo you want to "
    "overwrite the other with this new header?\nClick OK to overwrite, or CANCEL to cancel "
    "the save:";
inline constexpr const char* kHeaderRenamedText =
    "You have changed the name of this header.\nIt will be saved as a new header, the old "
    "header will remain.\n";
inline constexpr const char* kHeaderNoLocationText = "You must specify at least one location.";
// The refusal names the keys a hand-held remote has, so nobody has to guess.
inline constexpr const char* kBadKeyText =
    "Not a valid hand held key.\nValid keys: e f g h k l o p s t v A B C D E F G H J K L O P Q R S "
    "T V, or a space for none (lower and upper case are different keys).";
inline constexpr const char* kKeyTakenText =
    "Another header exists with this key.  Please choose a different key.";
inline constexpr const char* kTooManyHeaderLocationsText =
    "Only %u locations can be specified for a header";
// A header is not stored while one of its choice lists has nothing selected (the value
// would be a byte that names nothing).
inline constexpr const char* kHeaderNoAudioSourceText =
    "You must choose an audio source from the list.";
inline constexpr const char* kHeaderNoOriginatorText = "You must choose an originator.";
inline constexpr const char* kHeaderNoEventText = "You must choose an event.";

} // namespace quentaro
