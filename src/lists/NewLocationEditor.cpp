/*
 * Edits one user-defined location at a time against the settings image. Input travels from mForm
 * through ValidateFields into mWorking, and EncodeWorking turns that record into the bytes
 * SaveWorking compares with mBaseline and then stores. A new code must pass AcceptNewName before
 * StartNew puts it in mWorking, and the internal number comes only with the save. After a save or
 * delete, CatalogChanged reloads the catalog and the other pages, so names on screen follow the
 * image.
 */
#include "lists/NewLocationEditor.h"

#include "model/FieldChecks.h"
#include "model/RecordStore.h"
#include "model/Text.h"
#include "model/UserPrompt.h"
#include "refdata/LocationCatalog.h"

#include <algorithm>

namespace quentaro {

namespace {

const ListPageTexts kNewLocationTexts{kLocationNotSavedText,
                                      kLocationChangedCaption,
                                      kLocationNewNotSavedText,
                                      kCantFindLocationCodeText,
                                      kLocationDeletedStatus,
                                      kLocationSavedStatus,
                                      "",
                                      "",
                                      NameMode::LocationCode,
                                      newlocationids::kSave,
                                      newlocationids::kName,
                                      nullptr};

// Listing and searching both go through this text, so an entry from RecordNames can be handed back
// to FindByName and match.
std::string CodeTextOf(RecordSpan record) {
    return NewLocationCodeText(NewLocationCode(record));
}

// Takes the larger of the records that decode and the HIGH counter: 3 records with a counter of 5
// count as 5. CanAddNew therefore refuses as soon as either one reaches the limit.
unsigned StoredLocationCount(SettingsImage& image) {
    unsigned records = 0;
    ForEachDecoded<NewLocationRecord>(image, [&](const NewLocationRecord&) { ++records; });
    return std::max<unsigned>(records, ReadHighCounters(image).locationCounter);
}

// The catalog knows the state or marine area SS: from the state-name file, from a
// placeholder of a user-defined "all of" location, or by an "all of" entry SS000.
bool StateKnown(const LocationCatalog& catalog, unsigned state) {
    // The range test must come first, because state is used as an index into States().
    if (state < kStateSlots && catalog.States()[state].used)
        return true;
    const std::vector<std::int32_t>& codes = catalog.Codes();
    // The binary search relies on Codes() being in ascending order. State 12 is looked up as
    // 12000.
    return std::binary_search(codes.begin(), codes.end(), static_cast<std::int32_t>(state * 1000));
}

// DeleteNewLocation rebuilds the program's catalog through a hook; the editor loads its
// catalog itself afterwards, with its own handling of a failed load.
class HookSetAside {
public:
    // Installing nullptr hands back the previous hook, which the destructor puts back on every way
    // out of the scope. Copying is deleted because a second object would restore the hook twice.
    HookSetAside() : mPrevious(SetLocationCatalogRebuild(nullptr)) {}
    ~HookSetAside() { SetLocationCatalogRebuild(std::move(mPrevious)); }
    HookSetAside(const HookSetAside&) = delete;
    HookSetAside& operator=(const HookSetAside&) = delete;

private:
    LocationCatalogRebuild mPrevious;
};

} // namespace

std::string NewLocationCodeText(std::uint32_t code) {
    // The zero padding matters because codes are compared as text: 1000 becomes "01000".
    return Format("%05u", code);
}

NewLocationEditor::NewLocationEditor(SettingsImage& image, LocationCatalog& catalog,
                                     ListPageHost& host)
    : ListPageEditor(image, catalog, host, kNewLocationTexts) {}

std::vector<std::string> NewLocationEditor::RecordNames() {
    return StoredNames(kTagFips, kFipsMax, CodeTextOf);
}

std::uint16_t NewLocationEditor::FindByName(const std::string& code) {
    return FindStoredName(kTagFips, kFipsMax, CodeTextOf, code);
}

// The name is not needed, since the decoded record carries its own code. Only the n bytes actually
// read are decoded, not the whole buffer.
void NewLocationEditor::LoadWorking(std::uint16_t offset, const std::string&) {
    RecordStore store(mImage);
    std::uint8_t buffer[kFipsMax];
    const std::size_t n = store.ReadRecord(buffer, offset, sizeof buffer);
    DecodeNewLocation({buffer, n}, mWorking);
}

std::vector<std::uint8_t> NewLocationEditor::EncodeWorking() {
    const NewLocationBytes bytes = EncodeNewLocation(mWorking);
    return {bytes.begin(), bytes.end()};
}

void NewLocationEditor::ShowWorking() {
    // The code field is blank only when the record has neither a number nor a code. A numbered
    // record with code 0 still shows "00000".
    mForm.code = mWorking.number == kUnnumbered && mWorking.code == 0
                     ? std::string()
                     : NewLocationCodeText(mWorking.code);
    mForm.name = mWorking.name;
}

void NewLocationEditor::ClearWorking() {
    mWorking = NewLocationRecord{};
}

// The code is only checked for length and never copied, because it is fixed once the location is
// added. The name reaches mWorking after both checks pass, so a refusal leaves the record as it
// was.
PageResult NewLocationEditor::ValidateFields() {
    std::string message;
    if (!CheckMaxChars(mForm.code, 5, message))
        return Refuse(message, newlocationids::kCode);
    if (!CheckMaxChars(mForm.name, kMaxNewLocationName, message))
        return Refuse(message, newlocationids::kName);
    mWorking.name = mForm.name;
    return {};
}

bool NewLocationEditor::AcceptNewName(const NamePick& code) {
    if (std::find(mEntries.begin(), mEntries.end(), code.text) != mEntries.end()) {
        ShowMessage(kErrorCaption, kLocationCodeExistsText, MsgIcon::None, MsgButtons::Ok);
        return false;
    }
    // A code of the built-in list would name two places: selections would offer only the
    // new one while filters and the report keep the old name.
    if (const auto builtIn = mCatalog.BuiltInLocationName(static_cast<std::int32_t>(code.number))) {
        ShowMessage(kErrorCaption, Format(kBuiltInLocationCodeText, static_cast<int>(code.number), builtIn->c_str()),
                    MsgIcon::Warning, MsgButtons::Ok);
        return false;
    }
    // Code 12345 gives state 12 and remainder 345, so state 12 must be known. Code 12000 has
    // remainder 0, is itself an "all of" location and needs no other.
    const unsigned state = code.number / 1000;
    if (code.number % 1000 != 0 && !StateKnown(mCatalog, state)) {
        ShowMessage(kErrorCaption, Format(kNeedAllOfText, state), MsgIcon::Warning, MsgButtons::Ok);
        return false;
    }
    return true;
}

bool NewLocationEditor::CanAddNew() {
    if (StoredLocationCount(mImage) < kMaxNewLocations)
        return true;
    ShowMessage(kTooManyLocationsCaption, Format(kTooManyNewLocationsText, kMaxNewLocations),
                MsgIcon::None, MsgButtons::Ok);
    return false;
}

PageResult NewLocationEditor::StartNew(const NamePick& code) {
    // Starting from a fresh record keeps nothing of the location shown before. Its number is
    // assigned later, by AddNewLocation in SaveWorking.
    mWorking = NewLocationRecord{};
    mWorking.code = code.number;
    ShowWorking();
    return {true, newlocationids::kName};
}

PageResult NewLocationEditor::SaveWorking() {
    if (mWorking.name.empty())
        return Refuse(kNoLocationNameText, newlocationids::kName, kOvrinSettingsCaption);
    std::vector<std::uint8_t> bytes = EncodeWorking();
    // Unchanged bytes end the save here, before the image, the catalog or the other pages are
    // touched.
    if (SameRecord(bytes, mBaseline)) {
        SetStatusText(kLocationNoChangesStatus);
        return {};
    }
    if (mNewUnsaved) {
        // Works on a copy, so that a refused add leaves mWorking and the unsaved state untouched
        // and the user can try again.
        NewLocationRecord numbered = mWorking;
        switch (AddNewLocation(mImage, numbered)) {
        case ListAddResult::Stored:
            break;
        case ListAddResult::TooMany:
            return Refuse(Format(kTooManyNewLocationsText, kMaxNewLocations), newlocationids::kSave,
                          kTooManyLocationsCaption);
        case ListAddResult::NoRoom:
            return Refuse(kNoRoomText, newlocationids::kSave, kNoRoomCaption);
        }
        mWorking = numbered;
        // Encoded again because the add has filled in the number; the earlier bytes would leave
        // mBaseline different from the stored record.
        bytes = EncodeWorking();
    } else {
        // A stored location keeps its internal number; the old record goes only once the
        // new one has found room.
        const std::uint16_t at = FindByName(NewLocationCodeText(mWorking.code));
        if (at == kNoRecord)
            ShowMessage(kInternalErrorCaption, kCantFindLocationCodeText, MsgIcon::None,
                        MsgButtons::Ok);
        if (ReplaceRecord(mImage, at, bytes.data()) != 0)
            return Refuse(kNoRoomText, newlocationids::kSave, kNoRoomCaption);
    }
    // Reached only after a successful store. The baseline and mNewUnsaved are settled before the
    // list is rebuilt and the record is read back.
    mBaseline = bytes;
    SetStatusText(kLocationSavedStatus);
    CatalogChanged();
    mNewUnsaved = false;
    FillList();
    // Selected by code, not by position, because a new entry can shift the others.
    SelectEntry(NewLocationCodeText(mWorking.code));
    mLastIndex = mSelected;
    LoadSelected(true);
    return {};
}

bool NewLocationEditor::DeleteStored(std::uint16_t offset, const std::string& code) {
    RecordStore store(mImage);
    std::uint8_t buffer[kFipsMax];
    const std::size_t n = store.ReadRecord(buffer, offset, sizeof buffer);
    NewLocationRecord location;
    DecodeNewLocation({buffer, n}, location);
    // Must precede the cast: a negative number would turn into a huge unsigned one and be searched
    // for as a location.
    if (location.number < 0)
        return false;
    const auto number = static_cast<unsigned>(location.number);
    if (const std::optional<RecordUser> user = FindNewLocationUser(mImage, number)) {
        // The local area text is the default and stands for any user that is neither a filter nor
        // a header.
        std::string text = kLocalAreaUsesLocationText;
        if (user->kind == kTagFilter)
            text = Format(kFilterUsesLocationText, TrimRight(user->name).c_str());
        else if (user->kind == kTagHeader)
            text = Format(kHeaderUsesLocationText, TrimRight(user->name).c_str());
        ShowMessage(kAppName, text, MsgIcon::None, MsgButtons::Ok);
        return false;
    }
    // One in use is refused before anyone is asked to confirm.
    if (ShowMessage(kDeleteLocationCaption, Format(kDeleteQuestionText, code.c_str()),
                    MsgIcon::Question, MsgButtons::YesNo) != MsgAnswer::Yes)
        return false;
    // The hook stays aside until DeleteNewLocation has returned, so the reload happens once, in
    // AfterDelete.
    const HookSetAside hook;
    return DeleteNewLocation(mImage, number);
}

void NewLocationEditor::AfterDelete() {
    CatalogChanged();
}

void NewLocationEditor::CatalogChanged() {
    // A catalog that is not loaded is skipped without a message. The pages reload in either case,
    // even after a failed catalog load.
    if (mCatalog.IsLoaded() && !mCatalog.ReloadCatalogs())
        ShowMessage(kErrorCaption, kCatalogNotReloadedText, MsgIcon::Warning, MsgButtons::Ok);
    mHost.ReloadListPages();
}

} // namespace quentaro
