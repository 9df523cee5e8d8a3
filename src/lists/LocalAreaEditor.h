// The logic of the "Local Area" page: the station's own locations, the one LOCAL record
// that filters and headers refer to with the word 0xFFFD.
//
// Unlike the other list pages it has no Save button: the list on the page is the working
// copy, and Store (the page's validation when it is left, or when the main window asks the
// active page to apply before a file or Direct command) writes it into the image when it
// differs from the stored record. An empty list means no LOCAL record, which makes the
// unit signal an error: leaving the page with an empty list asks once per visit of the
// page (BeginVisit starts one) whether to go on.
//
// The location list, its limit and the picks through ListPageHost are those of the filter
// and header pages (ListPageEditor.h).
#pragma once

#include "lists/ListPageEditor.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace quentaro {

// Control ids of the page (dialog template 148).
namespace localareaids {
inline constexpr int kPage = 148;
inline constexpr int kLocations = 1317;
inline constexpr int kAdd = 1318;
inline constexpr int kRemove = 1319;
} // namespace localareaids

class LocalAreaEditor {
public:
    LocalAreaEditor(SettingsImage& image, LocationCatalog& catalog, ListPageHost& host);

    // The page's window was created: Load, then the page counts as initialised.
    void Initialise();
    // After a file was opened and from ReloadListPages: the list from the LOCAL record.
    void Load();
    // The user has come to the page: the question about an empty list may be asked again.
    void BeginVisit() { mWarnedEmpty = false; }
    // "Add": a location picked through the host, at its sorted place; its index, or
    // nothing when refused or cancelled.
    std::optional<std::size_t> Add();
    // "Remove" with the selected entry (nothing selected: a message).
    bool Remove(std::optional<std::size_t> selected);
    // The page's validation in the storing direction: writes the list into the image when
    // it differs from the stored record. A refusal keeps the user on the page.
    PageResult Store();

    // The list in display order (sorted by text), each entry with its location word.
    const std::vector<NumberedEntry>& Locations() const { return mLocations; }
    bool Initialised() const { return mInitialised; }
    std::int32_t RememberedLocation() const { return mLastLocation; }

private:
    SettingsImage& mImage;
    LocationCatalog& mCatalog;
    ListPageHost& mHost;
    std::vector<NumberedEntry> mLocations;
    std::int32_t mLastLocation = -1;
    bool mWarnedEmpty = false;
    bool mInitialised = false;
};

// Texts of the page.
inline constexpr const char* kTooManyLocalLocationsText =
    "Only %u locations can be specified for the local area";
inline constexpr const char* kEmptyLocalAreaText =
    "You should have at least one location for the local area.\nThis settings file will cause "
    "a \"blink error\" on the OVRIN.\nContinue anyway?  Click YES to continue, click NO to go "
    "back and add a location";
inline constexpr const char* kEmptyLocalAreaCaption = "No Local Area Locations";
// A list that the store has no room for: back to the page, or drop the changes.
inline constexpr const char* kLocalAreaNoRoomText =
    "There is no room left in this settings file for the local area list.\nClick Retry to "
    "return to the page and remove a location.\nClick Cancel to abandon your changes to the "
    "local area";

} // namespace quentaro
