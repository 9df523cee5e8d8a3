// The select / edit / save pattern of the list pages, without a toolkit.
//
// A list page shows the items of one record kind in a sorted drop-down list, edits a
// working copy of the selected item, and writes it into the image only when the user
// saves it. Leaving the item (picking another, adding a new one, leaving the page) with
// unsaved edits asks whether to go back or drop them. New items get their name from the
// Name dialog and are not stored until saved; deleting asks first.
//
// ListPageEditor holds that state and makes every decision; a kind (filters, headers,
// and later the user-defined events and locations) supplies its record's decoding,
// encoding, field checks, defaults, save and delete rules through the protected hooks.
// The Qt page only shows what the editor holds and forwards the user's actions:
//   - before an action that validates (PickEntry, AddNew, Save, Validate), it copies its
//     controls into the kind's form; after every action it shows the editor's state
//     again (the entries, the selection, the form, the lists, the enabled state) and puts
//     the focus on the control the action names, if any;
//   - questions and messages go through the prompt door (model/UserPrompt.h); the picks
//     of a location, an originator, an event or a new name through ListPageHost.
#pragma once

#include "lists/NameRules.h"
#include "model/SettingsImage.h"
#include "refdata/EventCatalog.h"
#include "refdata/SelectionDialogs.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace quentaro {

class LocationCatalog;

// What the page runs for the editor: the selection dialogs, the Name dialog, and what it
// knows of the other pages. Each pick returns nothing when the user cancelled.
class ListPageHost {
public:
    virtual ~ListPageHost() = default;
    virtual std::optional<LocationPick> PickLocation(std::int32_t presetCode,
                                                     LocationWildcards wildcards) = 0;
    virtual std::optional<ValuePick> PickOriginator(int presetValue) = 0;
    virtual std::optional<ValuePick> PickEvent(int presetValue) = 0;
    virtual std::optional<NamePick> PickName(NameMode mode) = 0;
    // The Config page's current originator (`config.originator`), which may not have
    // reached the image yet.
    virtual int ConfigOriginator() = 0;
    // The filter, header and local-area pages load their lists from the image again (after
    // user-defined events or locations were renumbered, added or changed).
    virtual void ReloadListPages() {}
};

// The answer to a user action: whether it was carried out, and the control to put the
// focus on (0 for none). A refused validation names the offending control.
struct PageResult {
    bool done = true;
    int focus = 0;
};

// An entry of a list on the page: its display text and its number (originator, event,
// location word).
struct NumberedEntry {
    std::string text;
    int value = 0;
};

// The range a spin button steps within (a typed value is checked against the range of
// the validation, which may be wider).
struct SpinRange {
    int lowest;
    int highest;
};

// True when an entry of the list carries `value`.
bool HasValue(const std::vector<ListItem>& items, int value);

// The texts and ids of one list page.
struct ListPageTexts {
    const char* notSavedText;   // the Retry / Cancel question about unsaved edits
    const char* changedCaption; // its caption
    const char* newNotSavedText;
    const char* cantFindText;  // shown with the caption "Internal Error"
    const char* deletedStatus; // "%s" = the name; nullptr when a delete shows none
    const char* savedStatus;   // "%s" = the name
    const char* duplicateText; // overwrite another item of the same name? (OK / Cancel)
    const char* renamedText;   // saved under a new name, the old one remains
    NameMode nameMode;
    int saveControl;
    int nameControl;
    // Shown with "Internal Error" when the item to delete is missing; nullptr for
    // cantFindText.
    const char* cantFindOnDeleteText;
};

inline constexpr const char* kInternalErrorCaption = "Internal Error";
inline constexpr const char* kDuplicateNameCaption = "Duplicate Name";
inline constexpr const char* kWarningCaption = "Warning";
inline constexpr const char* kErrorCaption = "Error";
// Questions and refusals about the open file.
inline constexpr const char* kOvrinSettingsCaption = "OVRIN Settings";
inline constexpr const char* kAlreadyInLocationsText = "%s is already in the location list";
inline constexpr const char* kSelectLocationToRemoveText =
    "Select a location by clicking on it, then click remove";
// Save or Delete with no item selected.
inline constexpr const char* kNothingSelectedText =
    "Nothing is selected. Pick an entry of the list first, or add a new one.";
inline constexpr const char* kDeleteQuestionText = "Are you sure you want to delete %s?";

// Location lists (filters, headers, the local area), shared by the editors of those pages.
// Inserts an entry at its sorted place (by display text); returns its index.
std::size_t InsertSortedEntry(std::vector<NumberedEntry>& list, NumberedEntry entry);
// Removes the selected entry; without a selection shows `selectFirstText` and gives false.
bool RemoveSelectedEntry(std::vector<NumberedEntry>& list, std::optional<std::size_t> selected,
                         const char* selectFirstText);
// Adds a location picked through the host to `list`: refused with `tooManyText` (caption
// "Too Many Locations") when the list holds `limit` entries, and with a warning when the
// word is listed already. A pick the catalog could not convert (a code below zero for a
// word that is not a wildcard; the catalog has said so) is not added. Remembers the code
// of a picked place. Returns the index of the new entry, or nothing.
std::optional<std::size_t> AddPickedLocation(ListPageHost& host, std::vector<NumberedEntry>& list,
                                             std::size_t limit, const char* tooManyText,
                                             LocationWildcards wildcards,
                                             std::int32_t& rememberedCode);

class ListPageEditor {
public:
    ListPageEditor(SettingsImage& image, LocationCatalog& catalog, ListPageHost& host,
                   const ListPageTexts& texts);
    virtual ~ListPageEditor() = default;
    ListPageEditor(const ListPageEditor&) = delete;
    ListPageEditor& operator=(const ListPageEditor&) = delete;

    // The page's window was created: Reload, then the page counts as initialised.
    void Initialise();
    // After a file was opened and from ReloadListPages: the list is filled again from the
    // image and its first entry loaded.
    void Reload();
    // Leaving the page or applying the sheet: the field checks, then the question about
    // unsaved edits. A refusal keeps the user on the page.
    PageResult Validate();
    // The user picked entry `index` of the item list; a refusal selects the previous one
    // again.
    PageResult PickEntry(std::size_t index);
    // "Add New ...", "Delete This ...", "Save This ...".
    PageResult AddNew();
    PageResult Delete();
    PageResult Save();

    // While copying its controls into the form, the page met a character the unit cannot
    // store in control `control` (`character`, UTF-8; empty: every text converted). The
    // next validation refuses it, naming the character, before any other check.
    void SetUnstorableText(int control, std::string character);
    bool HasUnstorableText() const { return !mUnstorableCharacter.empty(); }

    // The item list in display order, and the selected entry.
    const std::vector<std::string>& Entries() const { return mEntries; }
    std::optional<std::size_t> Selected() const { return mSelected; }
    // The settings controls are enabled together; the list and "Add New" always are.
    bool ControlsEnabled() const { return mControlsEnabled; }
    // The item list is among the settings controls, but stays usable while it has entries
    // (after a new item was abandoned, nothing is selected and the controls are disabled).
    bool ItemListEnabled() const { return mControlsEnabled || !mEntries.empty(); }
    bool NewUnsaved() const { return mNewUnsaved; }
    bool Initialised() const { return mInitialised; }
    // The encoding of the item as loaded or last saved (all zero for a new item).
    const std::vector<std::uint8_t>& Baseline() const { return mBaseline; }

protected:
    // ---- Hooks of a kind ----
    // The names of the stored records, in store order.
    virtual std::vector<std::string> RecordNames() = 0;
    // The first record whose name equals `name` exactly, or kNoRecord.
    virtual std::uint16_t FindByName(const std::string& name) = 0;
    // Decodes the record at `offset` into the working copy, named `name`, and refills the
    // page's lists from it.
    virtual void LoadWorking(std::uint16_t offset, const std::string& name) = 0;
    // The working copy's encoding, in a buffer of the kind's largest size.
    virtual std::vector<std::uint8_t> EncodeWorking() = 0;
    // The form (the controls' contents) from the working copy.
    virtual void ShowWorking() = 0;
    // Nothing selected: the form shows an empty item.
    virtual void ClearWorking() = 0;
    // The form's checks into the working copy, in the order of the exchange.
    virtual PageResult ValidateFields() = 0;
    // A new item named `name`: its defaults in the working copy and the form.
    virtual PageResult StartNew(const NamePick& name) = 0;
    // A new item is refused before its name is asked for (a kind with a limit of items):
    // false after telling the user.
    virtual bool CanAddNew() { return true; }
    // A new item's name is refused (already used): false after telling the user.
    virtual bool AcceptNewName(const NamePick&) { return true; }
    // The kind's save after the validation passed.
    virtual PageResult SaveWorking() = 0;
    // Asks, deletes the record at `offset` named `name` and reports it; false when the
    // user said no.
    virtual bool DeleteStored(std::uint16_t offset, const std::string& name) = 0;
    // Runs first in Reload (a kind rebuilds its choice lists there).
    virtual void OnReload() {}
    // Runs at the end of a delete that was carried out (the list is filled again and its
    // first entry loaded).
    virtual void AfterDelete() {}

    // ---- Steps the kinds share ----
    // Fills the item list from the image, selects the first entry, mLastIndex = 0.
    void FillList();
    // Loads the selected entry; with a fresh baseline the baseline becomes its encoding.
    // False when nothing is selected or the record is missing (after a message).
    bool LoadSelected(bool freshBaseline);
    // The check for unsaved edits (skipped while saving).
    PageResult CheckUnsaved();
    // Selects the first entry equal to `text` (none when there is none).
    void SelectEntry(const std::string& text);
    // The text of the selected entry, empty when none is selected.
    std::string SelectedText() const;

    // The names of the stored records of `tag` (read in buffers of `buffer` bytes), in store
    // order, and the first record whose name equals `name` exactly (kNoRecord for none).
    using RecordNameOf = std::string (*)(std::span<const std::uint8_t>);
    std::vector<std::string> StoredNames(std::uint8_t tag, std::size_t buffer, RecordNameOf nameOf);
    std::uint16_t FindStoredName(std::uint8_t tag, std::size_t buffer, RecordNameOf nameOf,
                                 const std::string& name);

    // Shows a refusal (the application's name as caption unless given, warning icon, OK)
    // and names the control to focus.
    static PageResult Refuse(const std::string& text, int control, const char* caption = nullptr);

    // A save of a named item (filters, headers): decides between a same-name save, an
    // overwrite of another item, a rename and a new item, asks and tells as needed, and
    // stores `bytes` in place of the record it replaces. With skipUnchanged, a same-name
    // save equal to the stored record writes nothing and reports `unchangedStatus`.
    // The name is stored without trailing spaces.
    enum class NamedSave { Stored, Unchanged, Refused };
    NamedSave SaveNamed(const std::string& name, const std::vector<std::uint8_t>& bytes,
                        bool skipUnchanged, const char* unchangedStatus);

    // Adds a location picked through the host to `list` (limit, duplicate check, sorted
    // insert, remembered code). Returns the index of the new entry, or nothing.
    std::optional<std::size_t> AddLocation(std::vector<NumberedEntry>& list, std::size_t limit,
                                           const char* tooManyText, LocationWildcards wildcards,
                                           std::int32_t& rememberedCode) {
        return AddPickedLocation(mHost, list, limit, tooManyText, wildcards, rememberedCode);
    }
    static std::size_t InsertSorted(std::vector<NumberedEntry>& list, NumberedEntry entry) {
        return InsertSortedEntry(list, std::move(entry));
    }
    static bool RemoveEntry(std::vector<NumberedEntry>& list, std::optional<std::size_t> selected,
                            const char* selectFirstText) {
        return RemoveSelectedEntry(list, selected, selectFirstText);
    }

    SettingsImage& mImage;
    LocationCatalog& mCatalog;
    ListPageHost& mHost;
    const ListPageTexts& mTexts;

    std::vector<std::string> mEntries;
    std::optional<std::size_t> mSelected;
    std::vector<std::uint8_t> mBaseline;
    std::optional<std::size_t> mLastIndex;
    bool mNewUnsaved = false;
    // Set when a check abandoned a new item and nothing is loaded: the check that comes
    // before the next item is loaded has nothing to ask about. Loading an item or starting a
    // new one clears it, so it never skips the check of an item the user edits.
    bool mSkipNextCheck = false;
    int mUnstorableControl = 0;
    std::string mUnstorableCharacter;
    bool mControlsEnabled = true;
    bool mSaving = false;
    bool mInitialised = false;
};

} // namespace quentaro
