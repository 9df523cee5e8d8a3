// The logic of the "New Locations" page: the user-defined locations (FIPS records), one at
// a time, with their five-digit code and their name. See ListPageEditor for how a page
// drives it.
//
// Where the page differs from the filter and header pages: the code is fixed when the
// location is added and may not repeat another user-defined location's code; a county
// code needs its state or marine area to be known first (an "all of" location); a new
// location takes the next internal number from the HIGH record; a location that a filter,
// a header or the local area uses cannot be deleted, while deleting any other renumbers
// every later one wherever it is used. After every save and delete the location catalog
// is loaded again, so that every list and dialog names the locations as they now are, and
// the other list pages reload.
#pragma once

#include "lists/ListPageEditor.h"
#include "model/ListRecords.h"

#include <string>
#include <vector>

namespace quentaro {

// Control ids of the page (dialog template 147).
namespace newlocationids {
inline constexpr int kPage = 147;
inline constexpr int kCodeList = 1349;
inline constexpr int kAddNew = 1346;
inline constexpr int kDelete = 1347;
inline constexpr int kSave = 1348;
inline constexpr int kCode = 1350;
inline constexpr int kName = 1351;
// The only settings control.
inline constexpr int kSettingsControls[] = {1351};
} // namespace newlocationids

// What the page's controls hold.
struct NewLocationForm {
    std::string code; // the code as "%05u"
    std::string name;
};

class NewLocationEditor : public ListPageEditor {
public:
    NewLocationEditor(SettingsImage& image, LocationCatalog& catalog, ListPageHost& host);

    NewLocationForm& Form() { return mForm; }
    const NewLocationForm& Form() const { return mForm; }
    const NewLocationRecord& Working() const { return mWorking; }

protected:
    std::vector<std::string> RecordNames() override;
    std::uint16_t FindByName(const std::string& code) override;
    void LoadWorking(std::uint16_t offset, const std::string& name) override;
    std::vector<std::uint8_t> EncodeWorking() override;
    void ShowWorking() override;
    void ClearWorking() override;
    PageResult ValidateFields() override;
    bool CanAddNew() override;
    bool AcceptNewName(const NamePick& code) override;
    PageResult StartNew(const NamePick& code) override;
    PageResult SaveWorking() override;
    bool DeleteStored(std::uint16_t offset, const std::string& code) override;
    void AfterDelete() override;

private:
    // Loads the location catalog again and asks the other list pages to reload. When the
    // catalog cannot be loaded, it keeps what it held and the user is told; the image
    // keeps the change.
    void CatalogChanged();

    NewLocationForm mForm;
    NewLocationRecord mWorking;
};

// The five-digit text of a location code.
std::string NewLocationCodeText(std::uint32_t code);

// Texts of the page.
inline constexpr const char* kLocationNotSavedText =
    "You have not saved this location.\nClick Retry to return to the location page.\nClick "
    "Cancel to abandon your changes";
inline constexpr const char* kLocationChangedCaption = "Location Changed";
inline constexpr const char* kLocationNewNotSavedText = "You haven't saved this new location yet";
inline constexpr const char* kCantFindLocationCodeText = "Can't find this location code";
inline constexpr const char* kLocationDeletedStatus = "Location %s deleted";
inline constexpr const char* kLocationSavedStatus = "New Location Saved";
inline constexpr const char* kLocationNoChangesStatus = "No changes";
inline constexpr const char* kDeleteLocationCaption = "Delete location";
inline constexpr const char* kLocationCodeExistsText =
    "That location code already exists as a new location";
inline constexpr const char* kBuiltInLocationCodeText =
    "Location code %05d is already in the built-in location list as %s";
inline constexpr const char* kNeedAllOfText =
    "This state or marine area does not exist.\nYou must first build an \"all of\" location, for "
    "example, %02u000";
inline constexpr const char* kNoLocationNameText = "You must specify a name for this location";
inline constexpr const char* kFilterUsesLocationText =
    "Filter %s uses this location, can't delete\n";
inline constexpr const char* kHeaderUsesLocationText =
    "Header %s uses this location, can't delete\n";
inline constexpr const char* kLocalAreaUsesLocationText =
    "Local Area uses this location, can't delete\n";
inline constexpr const char* kCatalogNotReloadedText =
    "The location names could not be loaded again, so the lists may not show the latest "
    "change to the new locations.\nThe change itself is kept in the open settings file: save "
    "it, then check the program's data directory and open the file again.";

} // namespace quentaro
