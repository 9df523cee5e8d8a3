/*
 * Runs a page that shows a sorted list of record names and one open working copy, leaving the
 * record format to the derived class. PickEntry, AddNew and Save go through Validate first, which
 * brings the typed values into the working copy and, except when saving, compares its encoding
 * with mBaseline. LoadSelected and SaveNamed renew that baseline, so it stands for the last loaded
 * or stored state. mSelected and mLastIndex are positions in mEntries and have to be set again
 * whenever FillList rebuilds it. Reload must come before the other actions, since it fills the
 * list and opens the first record.
 */
#include "lists/ListPageEditor.h"

#include "model/FieldChecks.h"
#include "model/ListRecords.h"
#include "model/RecordStore.h"
#include "model/Text.h"
#include "model/UserPrompt.h"
#include "refdata/LocationCatalog.h"

#include <algorithm>

namespace quentaro {

ListPageEditor::ListPageEditor(SettingsImage& image, LocationCatalog& catalog, ListPageHost& host,
                               const ListPageTexts& texts)
    : mImage(image), mCatalog(catalog), mHost(host), mTexts(texts) {}

bool HasValue(const std::vector<ListItem>& items, int value) {
    return std::any_of(items.begin(), items.end(),
                       [value](const ListItem& item) { return item.value == value; });
}

// The returned control id tells the page where the problem is; without a caption the application
// name is used.
PageResult ListPageEditor::Refuse(const std::string& text, int control, const char* caption) {
    ShowMessage(caption != nullptr ? caption : kAppName, text, MsgIcon::Warning, MsgButtons::Ok);
    return {false, control};
}

// Returns the names in store order, repeated ones included. One buffer serves all records, so
// nameOf is given just the n bytes read and never sees the rest of a longer record before it.
std::vector<std::string> ListPageEditor::StoredNames(std::uint8_t tag, std::size_t buffer,
                                                     RecordNameOf nameOf) {
    std::vector<std::string> names;
    RecordStore store(mImage);
    std::vector<std::uint8_t> bytes(buffer);
    store.ForEachRecord(tag, [&](std::uint16_t at) {
        const std::size_t n = store.ReadRecord(bytes.data(), at, bytes.size());
        names.push_back(nameOf({bytes.data(), n}));
        return true;
    });
    return names;
}

// The match is exact, and the first one in store order wins, so records with equal names always
// resolve to the same one. kNoRecord means that none matched.
std::uint16_t ListPageEditor::FindStoredName(std::uint8_t tag, std::size_t buffer,
                                             RecordNameOf nameOf, const std::string& name) {
    RecordStore store(mImage);
    std::vector<std::uint8_t> bytes(buffer);
    std::uint16_t found = kNoRecord;
    store.ForEachRecord(tag, [&](std::uint16_t at) {
        const std::size_t n = store.ReadRecord(bytes.data(), at, bytes.size());
        if (nameOf({bytes.data(), n}) != name)
            return true;
        found = at;
        return false;
    });
    return found;
}

void ListPageEditor::Initialise() {
    Reload();
    mInitialised = true;
}

// Drops the open edits without asking. OnReload comes first because loading a record may depend on
// lists that the derived class builds there.
void ListPageEditor::Reload() {
    OnReload();
    // A new item that was never saved belongs to the image that is gone.
    mNewUnsaved = false;
    mSkipNextCheck = false;
    FillList();
    LoadSelected(true);
}

// Selects the first entry, so callers that want another one must call SelectEntry afterwards.
// mLastIndex becomes 0 even for an empty list, which is why PickEntry checks it against the size
// before using it.
void ListPageEditor::FillList() {
    mEntries = RecordNames();
    std::stable_sort(mEntries.begin(), mEntries.end(), ListTextLess);
    mSelected = mEntries.empty() ? std::nullopt : std::optional<std::size_t>(0);
    mLastIndex = 0;
}

// Leaves nothing selected when the text is not listed; among equal names the first is taken.
void ListPageEditor::SelectEntry(const std::string& text) {
    mSelected.reset();
    for (std::size_t i = 0; i < mEntries.size(); ++i)
        if (mEntries[i] == text) {
            mSelected = i;
            return;
        }
}

std::string ListPageEditor::SelectedText() const {
    return mSelected ? mEntries[*mSelected] : std::string();
}

// Opens the selected entry, or clears the page when there is none. With freshBaseline the loaded
// state becomes the one that later edits are measured against; without it the existing baseline
// stays, as CheckUnsaved needs when it only throws edits away.
bool ListPageEditor::LoadSelected(bool freshBaseline) {
    if (!mSelected) {
        ClearWorking();
        ShowWorking();
        mControlsEnabled = false;
        return false;
    }
    mControlsEnabled = true;
    const std::string text = SelectedText();
    const std::uint16_t at = FindByName(text);
    if (at == kNoRecord) {
        ShowMessage(kInternalErrorCaption, mTexts.cantFindText, MsgIcon::None, MsgButtons::Ok);
        return false;
    }
    LoadWorking(at, TrimRight(text));
    mSkipNextCheck = false; // an item is loaded: its edits are asked about again
    // The baseline is the encoded working copy, not the raw stored bytes, so both sides of the
    // later comparison come from the same encoder. It must follow LoadWorking, which may reorder
    // lists.
    if (freshBaseline)
        mBaseline = EncodeWorking();
    // The controls always show what the working copy holds, so edits that were dropped
    // never come back from the controls at the next check.
    ShowWorking();
    return true;
}

// A done result lets the calling action go on: nothing had changed, or the user gave the changes
// up. Retry stops the action and points at the save control. Cancel reloads a stored item but
// removes a new one from the list, since the store holds nothing to return to.
PageResult ListPageEditor::CheckUnsaved() {
    if (!mSelected)
        return {};
    // Applies once, after a new item was abandoned. If the user then cancels the name dialog and
    // picks an entry, mSelected is already set while the working copy is empty and the baseline
    // still belongs to the abandoned item; without the flag the user would be asked about changes
    // that no longer exist.
    if (mSkipNextCheck) {
        mSkipNextCheck = false;
        return {};
    }
    const std::vector<std::uint8_t> bytes = EncodeWorking();
    if (SameRecord(bytes, mBaseline))
        return {};
    const MsgAnswer answer = ShowMessage(mTexts.changedCaption, mTexts.notSavedText,
                                         MsgIcon::Question, MsgButtons::RetryCancel);
    if (answer == MsgAnswer::Retry)
        return {false, mTexts.saveControl};
    if (!mNewUnsaved) {
        LoadSelected(false);
        return {};
    }
    // The new item is abandoned: its name leaves the list and nothing is selected.
    mNewUnsaved = false;
    // Rereading the stored names drops the new one, as it was only ever inserted into mEntries.
    // Positions after it move down by one.
    FillList();
    mSelected.reset();
    ClearWorking();
    ShowWorking();
    mControlsEnabled = false;
    mSkipNextCheck = true;
    return {};
}

// A non-empty character makes every Validate refuse until this is called again with an empty one.
void ListPageEditor::SetUnstorableText(int control, std::string character) {
    mUnstorableControl = character.empty() ? 0 : control;
    mUnstorableCharacter = std::move(character);
}

// The fields must be taken over before CheckUnsaved, which encodes the working copy and would
// otherwise miss edits that exist only in the form.
PageResult ListPageEditor::Validate() {
    if (!mUnstorableCharacter.empty())
        return Refuse(UnstorableCharacterText(mUnstorableCharacter), mUnstorableControl);
    const PageResult fields = ValidateFields();
    if (!fields.done)
        return fields;
    if (mSaving)
        return {};
    return CheckUnsaved();
}

// The new selection is set before validation, so a refusal has to put the old one back from
// mLastIndex. The old item's edits are still in the working copy at that point, because loading
// comes last.
PageResult ListPageEditor::PickEntry(std::size_t index) {
    if (index >= mEntries.size())
        return {false, 0};
    // Copied by value because validation may rebuild mEntries. If a new item at index 1 is
    // abandoned while index 3 is picked, the picked name ends up at index 2, so it is looked up
    // again by text below.
    const std::string picked = mEntries[index];
    mSelected = index;
    const PageResult result = Validate();
    if (!result.done) {
        mSelected = mLastIndex && *mLastIndex < mEntries.size() ? mLastIndex : std::nullopt;
        return result;
    }
    mNewUnsaved = false;
    SelectEntry(picked);
    mLastIndex = mSelected;
    LoadSelected(true);
    return {};
}

// The current item has to be valid and settled before a name is asked for. The new name enters
// mEntries only; the store is not touched until Save.
PageResult ListPageEditor::AddNew() {
    const PageResult valid = Validate();
    if (!valid.done)
        return valid;
    if (!CanAddNew())
        return {false, 0};
    const std::optional<NamePick> name = mHost.PickName(mTexts.nameMode);
    if (!name || !AcceptNewName(*name))
        return {false, 0};
    mNewUnsaved = true;
    mSkipNextCheck = false;
    // The index is taken before the insertion, which may invalidate the iterator. With entries "A"
    // and "C", a new "B" gets index 1 and is inserted there, so mSelected points at it.
    const auto at = std::upper_bound(mEntries.begin(), mEntries.end(), name->text, ListTextLess);
    mSelected = static_cast<std::size_t>(at - mEntries.begin());
    mEntries.insert(at, name->text);
    mLastIndex = mSelected;
    const PageResult started = StartNew(*name);
    mControlsEnabled = true;
    // An all-zero baseline never equals an encoding: leaving the new item always asks.
    mBaseline.assign(EncodeWorking().size(), 0);
    return started;
}

// Does not call Validate, so unsaved edits to the item go with it, without the question about
// changes. A new unsaved item is turned away first: it has no record, and looking up its name
// could find a stored record of the same name.
PageResult ListPageEditor::Delete() {
    if (mNewUnsaved) {
        ShowMessage(kAppName, mTexts.newNotSavedText, MsgIcon::None, MsgButtons::Ok);
        return {false, 0};
    }
    if (!mSelected) {
        ShowMessage(kAppName, kNothingSelectedText, MsgIcon::None, MsgButtons::Ok);
        return {false, 0};
    }
    const std::uint16_t at = FindByName(SelectedText());
    if (at == kNoRecord) {
        ShowMessage(kInternalErrorCaption,
                    mTexts.cantFindOnDeleteText ? mTexts.cantFindOnDeleteText : mTexts.cantFindText,
                    MsgIcon::None, MsgButtons::Ok);
        return {false, 0};
    }
    // Taken before FillList, which moves the selection to the first entry; the status text still
    // needs the deleted name.
    const std::string name = TrimRight(SelectedText());
    if (!DeleteStored(at, name))
        return {false, 0};
    if (mTexts.deletedStatus)
        SetStatusText(Format(mTexts.deletedStatus, name.c_str()));
    FillList();
    LoadSelected(true);
    AfterDelete();
    return {};
}

PageResult ListPageEditor::Save() {
    if (!mControlsEnabled) { // nothing selected: nothing to save
        ShowMessage(kAppName, kNothingSelectedText, MsgIcon::None, MsgButtons::Ok);
        return {false, 0};
    }
    // While this is set, Validate stops after the field checks; otherwise saving would ask about
    // the very changes it is about to store.
    mSaving = true;
    const PageResult valid = Validate();
    mSaving = false;
    if (!valid.done)
        return valid;
    return SaveWorking();
}

// Stores the bytes under the typed name. With "A" open and "B" typed, a stored "B" is overwritten
// only after OK, and without one the record is added after a notice; in both cases "A" stays. If
// the name is unchanged, its own record is replaced, or a new item is added without a notice. The
// caller must pass bytes that already carry the typed name, since only the lookup uses typedName.
ListPageEditor::NamedSave ListPageEditor::SaveNamed(const std::string& typedName,
                                                    const std::vector<std::uint8_t>& bytes,
                                                    bool skipUnchanged,
                                                    const char* unchangedStatus) {
    // Names are stored without trailing spaces, so they are compared that way too: a
    // typed trailing space neither renames an item nor duplicates it.
    const std::string name = TrimRight(typedName);
    const bool sameName = mSelected && TrimRight(SelectedText()) == name;
    RecordStore store(mImage);
    std::uint16_t replace = kNoRecord;
    const std::uint16_t found = FindByName(name);
    if (found != kNoRecord) {
        if (sameName) {
            if (skipUnchanged) {
                // Zero-filled to the length of the new encoding, so whatever a shorter stored
                // record does not cover compares as zeros.
                std::vector<std::uint8_t> stored(bytes.size(), 0);
                store.ReadRecord(stored.data(), found, stored.size());
                if (SameRecord(bytes, stored)) {
                    SetStatusText(unchangedStatus);
                    return NamedSave::Unchanged;
                }
            }
        } else if (ShowMessage(kDuplicateNameCaption, mTexts.duplicateText, MsgIcon::None,
                               MsgButtons::OkCancel) != MsgAnswer::Ok) {
            return NamedSave::Refused;
        }
        // If no record was found, replace stays kNoRecord and the bytes are added without removing
        // anything.
        replace = found;
    } else if (!sameName) {
        ShowMessage(kAppName, mTexts.renamedText, MsgIcon::None, MsgButtons::Ok);
    }
    // The old record goes only when the new one has found room: a full store leaves the
    // image, the list and the working copy exactly as they were.
    if (ReplaceRecord(mImage, replace, bytes.data()) != 0) {
        ShowMessage(kNoRoomCaption, kNoRoomText, MsgIcon::Warning, MsgButtons::Ok);
        return NamedSave::Refused;
    }
    // Only a successful store gets this far, so after a refusal the edits still count as unsaved
    // and a new item stays new.
    mBaseline = bytes;
    mNewUnsaved = false;
    // The list follows the store: a rename adds an entry, an overwrite or a new item
    // named like a stored one leaves a single entry.
    FillList();
    // FillList has selected the first entry, so the saved item is found again by its trimmed name,
    // and mLastIndex follows for a later refused pick.
    SelectEntry(name);
    mLastIndex = mSelected;
    return NamedSave::Stored;
}

// An entry whose text equals a listed one goes after it. The returned index is worked out before
// the insertion, which may invalidate the iterator, and is where the entry ends up.
std::size_t InsertSortedEntry(std::vector<NumberedEntry>& list, NumberedEntry entry) {
    const auto at = std::upper_bound(list.begin(), list.end(), entry,
                                     [](const NumberedEntry& a, const NumberedEntry& b) {
                                         return ListTextLess(a.text, b.text);
                                     });
    const auto index = static_cast<std::size_t>(at - list.begin());
    list.insert(at, std::move(entry));
    return index;
}

// An index past the end is treated like no selection, so a position left over from a longer list
// erases nothing.
bool RemoveSelectedEntry(std::vector<NumberedEntry>& list, std::optional<std::size_t> selected,
                         const char* selectFirstText) {
    if (!selected || *selected >= list.size()) {
        ShowMessage(kAppName, selectFirstText, MsgIcon::None, MsgButtons::Ok);
        return false;
    }
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(*selected));
    return true;
}

// The limit is checked before the dialog opens, so a full list never asks for a pick it could not
// take. rememberedCode presets the dialog and changes only when an entry was really added; a
// cancelled, unconvertible or repeated pick leaves it alone.
std::optional<std::size_t> AddPickedLocation(ListPageHost& host, std::vector<NumberedEntry>& list,
                                             std::size_t limit, const char* tooManyText,
                                             LocationWildcards wildcards,
                                             std::int32_t& rememberedCode) {
    if (list.size() >= limit) {
        ShowMessage(kTooManyLocationsCaption, Format(tooManyText, static_cast<unsigned>(limit)),
                    MsgIcon::None, MsgButtons::Ok);
        return std::nullopt;
    }
    const std::optional<LocationPick> pick = host.PickLocation(rememberedCode, wildcards);
    if (!pick)
        return std::nullopt;
    // The catalog could not convert the place it offered and has said so: its word would
    // name nothing once stored.
    if (!IsSpecialLocationWord(pick->word) && pick->code < 0)
        return std::nullopt;
    // Repeats are recognised by the location word, not by the text shown.
    for (const NumberedEntry& entry : list)
        if (entry.value == pick->word) {
            ShowMessage(kWarningCaption, Format(kAlreadyInLocationsText, pick->text.c_str()),
                        MsgIcon::None, MsgButtons::Ok);
            return std::nullopt;
        }
    const std::size_t index = InsertSortedEntry(list, {pick->text, pick->word});
    // Special words do not replace the remembered code, so the next dialog still starts from the
    // last ordinary place.
    if (!IsSpecialLocationWord(pick->word))
        rememberedCode = pick->code;
    return index;
}

} // namespace quentaro
