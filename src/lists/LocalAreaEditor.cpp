/*
 * Edits a list of locations in memory and brings the image's LOCAL record into line with it. Load
 * replaces the list with the record's words under their catalog names, while Add and Remove change
 * just the list. Store encodes the list and then writes, deletes or leaves the record.
 */
#include "lists/LocalAreaEditor.h"

#include "model/ListRecords.h"
#include "model/RecordStore.h"
#include "model/UserPrompt.h"
#include "refdata/LocationCatalog.h"

namespace quentaro {

LocalAreaEditor::LocalAreaEditor(SettingsImage& image, LocationCatalog& catalog, ListPageHost& host)
    : mImage(image), mCatalog(catalog), mHost(host) {}

void LocalAreaEditor::Initialise() {
    Load();
    mInitialised = true;
}

void LocalAreaEditor::Load() {
    mLocations.clear();
    const std::optional<LocalAreaRecord> area = ReadLocalArea(mImage);
    if (!area)
        return;
    for (const std::uint16_t word : area->locations)
        InsertSortedEntry(mLocations, {mCatalog.LocationName(word), word});
}

std::optional<std::size_t> LocalAreaEditor::Add() {
    return AddPickedLocation(mHost, mLocations, kMaxRecordLocations, kTooManyLocalLocationsText,
                             LocationWildcards::None, mLastLocation);
}

bool LocalAreaEditor::Remove(std::optional<std::size_t> selected) {
    return RemoveSelectedEntry(mLocations, selected, kSelectLocationToRemoveText);
}

PageResult LocalAreaEditor::Store() {
    RecordStore store(mImage);
    const std::uint16_t at = store.FindRecord(0, kTagLocal);
    if (mLocations.empty()) {
        if (!mWarnedEmpty) {
            // Set before the answer is known: after a No, a second Store in the same visit with
            // the list still empty asks nothing and goes on to delete the record.
            mWarnedEmpty = true;
            if (ShowMessage(kEmptyLocalAreaCaption, kEmptyLocalAreaText, MsgIcon::None,
                            MsgButtons::YesNo) != MsgAnswer::Yes)
                return {false, localareaids::kAdd};
        }
        if (at != kNoRecord)
            store.DeleteRecord(at);
        return {};
    }
    LocalAreaRecord area;
    for (const NumberedEntry& entry : mLocations)
        area.locations.push_back(static_cast<std::uint16_t>(entry.value));
    const LocalAreaBytes bytes = EncodeLocalArea(area);
    if (at != kNoRecord) {
        // The count of bytes read is not used here, so the zero fill gives bytes that a shorter
        // record leaves untouched a defined value in the comparison.
        std::uint8_t stored[kLocalMax] = {};
        store.ReadRecord(stored, at, sizeof stored);
        if (SameRecord(bytes, stored))
            return {};
    }
    if (ReplaceRecord(mImage, at, bytes.data()) == 0)
        return {};
    // Nothing was written; the user decides between the list on the page and the stored one.
    if (ShowMessage(kNoRoomCaption, kLocalAreaNoRoomText, MsgIcon::Warning,
                    MsgButtons::RetryCancel) == MsgAnswer::Retry)
        return {false, localareaids::kLocations};
    // Cancel drops the edits by loading the stored list again, and the page may then be left.
    Load();
    return {};
}

} // namespace quentaro
