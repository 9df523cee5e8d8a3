/*
 * Supplies the header-specific steps that ListPageEditor's page actions call, so that one outgoing
 * header at a time can be loaded, edited and stored. Stored bytes are decoded into mWorking,
 * ShowWorking and SelectChoices carry its values into mForm, and ValidateFields carries the edited
 * form back before EncodeWorking makes bytes for comparing or storing. Locations bypass the form:
 * the page edits mLocations, and mWorking.locations is rebuilt from it in the same order.
 * mPosition remembers which stored record is open, so that its own key does not count as taken.
 */
#include "lists/HeaderEditor.h"

#include "model/ConfigBlock.h"
#include "model/FieldChecks.h"
#include "model/RecordStore.h"
#include "model/Text.h"
#include "model/UserPrompt.h"
#include "refdata/LocationCatalog.h"

#include <algorithm>
#include <cstring>

namespace quentaro {

namespace {

const ListPageTexts kHeaderTexts{
    kHeaderNotSavedText,  kHeaderChangedCaption, kHeaderNewNotSavedText, kCantFindHeaderText,
    kHeaderDeletedStatus, kHeaderSavedStatus,    kHeaderDuplicateText,   kHeaderRenamedText,
    NameMode::HeaderName, headerids::kSave,      headerids::kName,       nullptr};

// A list keeps its previous selection when no entry has the value.
void SelectIfListed(const std::vector<ListItem>& items, int value, int& selected) {
    if (HasValue(items, value))
        selected = value;
}

// An image whose configuration has no such field counts as having the option off.
bool AllowBuildEan(const SettingsImage& image) {
    const ConfigField* field = FindConfigField("config.allow build EAN");
    return field != nullptr && ReadConfigField(image, *field) != 0;
}

} // namespace

// strchr also finds the terminating zero of the key string, so '\0' has to be ruled out first or
// it would pass as a key.
bool IsHeaderKeyCharacter(char c) {
    return c != '\0' && std::strchr(kHeaderKeyCharacters, c) != nullptr;
}

HeaderEditor::HeaderEditor(SettingsImage& image, LocationCatalog& catalog, ListPageHost& host)
    : ListPageEditor(image, catalog, host, kHeaderTexts) {}

const std::vector<ListItem>& HeaderEditor::AudioSourceItems() {
    // Built and sorted on the first call only, so the returned reference stays valid for later
    // callers.
    static const std::vector<ListItem> items = [] {
        ListFill fill;
        for (const CodeName& source : kAudioSources)
            fill.items.push_back({static_cast<int>(source.code), source.name});
        return SortedForDisplay(fill).items;
    }();
    return items;
}

int HeaderEditor::AudioSourceForText(std::string_view typed) {
    ListFill fill;
    fill.items = AudioSourceItems();
    return AcceptTyped(fill, typed).value;
}

// Runs before the first record is loaded, because SelectChoices looks the record's values up in
// the two lists filled here.
void HeaderEditor::OnReload() {
    const bool allowEan = AllowBuildEan(mImage);
    // The fill's selection is an index into the sorted items, while the form holds the entry's
    // value, so it is translated below; no selection becomes -1.
    const ListFill events =
        SortedForDisplay(FillEventList(mImage, true, allowEan, kNewHeaderEvent));
    mEventItems = events.items;
    mForm.event = events.selected ? mEventItems[*events.selected].value : -1;
    // The preselection 5 matches no originator: the list starts without a selection.
    const ListFill originators = SortedForDisplay(FillOriginatorList(true, allowEan, 5));
    mOriginatorItems = originators.items;
    mForm.originator = originators.selected ? mOriginatorItems[*originators.selected].value : -1;
}

std::vector<std::string> HeaderEditor::RecordNames() {
    return StoredNames(kTagHeader, kHeaderMax, HeaderName);
}

std::uint16_t HeaderEditor::FindByName(const std::string& name) {
    return FindStoredName(kTagHeader, kHeaderMax, HeaderName, name);
}

void HeaderEditor::LoadWorking(std::uint16_t offset, const std::string& name) {
    RecordStore store(mImage);
    std::uint8_t buffer[kHeaderMax];
    const std::size_t n = store.ReadRecord(buffer, offset, sizeof buffer);
    DecodeHeader({buffer, n}, mWorking);
    mWorking.name = name;
    mPosition = offset;
    mLocations.clear();
    // Stored order gives way to display order, and the sorted words go back into the working copy
    // before the baseline is taken. If the stored words stand for "York" and "Adams", both lists
    // become Adams, York. ValidateFields rebuilds the words in that same order, so merely opening
    // a header does not reorder its encoding.
    for (const std::uint16_t word : mWorking.locations)
        InsertSorted(mLocations, {mCatalog.LocationName(word), word});
    mWorking.locations.clear();
    for (const NumberedEntry& entry : mLocations)
        mWorking.locations.push_back(static_cast<std::uint16_t>(entry.value));
    SelectChoices();
}

std::vector<std::uint8_t> HeaderEditor::EncodeWorking() {
    const HeaderBytes bytes = EncodeHeader(mWorking);
    return {bytes.begin(), bytes.end()};
}

// The three choice values are left alone here; SelectChoices sets them, and it runs only when a
// record is loaded or a new one is started.
void HeaderEditor::ShowWorking() {
    mForm.name = mWorking.name;
    mForm.key = mWorking.key;
    mForm.highRelay = std::to_string(mWorking.highRelay);
    mForm.attentionDuration = std::to_string(mWorking.attentionDuration);
    mForm.nvLeadIn = mWorking.nvLeadIn;
    mForm.crawlOnly = mWorking.crawlOnly;
}

void HeaderEditor::SelectChoices() {
    SelectIfListed(AudioSourceItems(), mWorking.audioSource, mForm.audioSource);
    SelectIfListed(mOriginatorItems, mWorking.originator, mForm.originator);
    SelectIfListed(mEventItems, mWorking.event, mForm.event);
}

void HeaderEditor::ClearWorking() {
    // Only the name and the location list are emptied; the choice lists keep their
    // selections.
    mWorking.name.assign(1, ' '); // (assigning " " trips a false -Wrestrict of GCC 12)
    mWorking.locations.clear();
    mLocations.clear();
    mPosition = kNoRecord;
}

// Copies the form into the working copy while checking it, so a refusal part way leaves the fields
// before it already copied. A bad high relay value, for example, is refused after the name and key
// have been taken over. The baseline is not touched, so those edits still count as unsaved.
PageResult HeaderEditor::ValidateFields() {
    std::string message;
    if (!CheckMaxChars(mForm.name, kMaxRecordName, message))
        return Refuse(message, headerids::kName);
    if (!CheckMaxChars(mForm.key, 1, message))
        return Refuse(message, headerids::kKey);
    mWorking.name = mForm.name;
    mWorking.key = mForm.key;
    std::int32_t value = 0;
    if (!CheckIntField(mForm.highRelay, kHeaderHighRelayRange.lowest,
                       kHeaderHighRelayRange.highest, value, message))
        return Refuse(message, headerids::kHighRelay);
    mWorking.highRelay = value;
    mWorking.nvLeadIn = mForm.nvLeadIn;
    if (!CheckIntField(mForm.attentionDuration, kHeaderAttentionRange.lowest,
                       kHeaderAttentionRange.highest, value, message))
        return Refuse(message, headerids::kAttention);
    mWorking.attentionDuration = value;
    mWorking.crawlOnly = mForm.crawlOnly;
    mWorking.audioSource = mForm.audioSource;
    mWorking.originator = mForm.originator;
    mWorking.event = mForm.event;
    if (!CheckNameText(mForm.name, mControlsEnabled))
        return {false, headerids::kName};
    // An empty key passes this test, and the length check above has already limited the key to one
    // character.
    if (!std::all_of(mForm.key.begin(), mForm.key.end(), IsHeaderKeyCharacter))
        return Refuse(kBadKeyText, headerids::kKey);
    // Empty and space both mean no key, so several headers may go without one. The open record is
    // exempt through mPosition; a new header has kNoRecord there and is compared with every stored
    // header.
    if (!mForm.key.empty() && mForm.key != " " && KeyTaken(mForm.key.front(), mPosition))
        return Refuse(kKeyTakenText, headerids::kKey);
    // Adding or removing a location changes only mLocations; this is where those edits reach the
    // working copy and so the unsaved-changes check.
    mWorking.locations.clear();
    for (const NumberedEntry& entry : mLocations)
        mWorking.locations.push_back(static_cast<std::uint16_t>(entry.value));
    return {};
}

// Compares the byte at offset 3 of each HEADER record with the key. The callback's return value
// tells the walk whether to go on, so it ends at the first match.
bool HeaderEditor::KeyTaken(char key, std::uint16_t except) {
    RecordStore store(mImage);
    bool taken = false;
    store.ForEachRecord(kTagHeader, [&](std::uint16_t at) {
        if (at != except && store.ByteAt(at + 3u) == static_cast<std::uint8_t>(key))
            taken = true;
        return !taken;
    });
    return taken;
}

// Starts from a default record, with only the name and the configured originator filled in.
// Choices whose value is not in its list keep the selection of the header shown before.
PageResult HeaderEditor::StartNew(const NamePick& name) {
    mLocations.clear();
    mWorking = HeaderRecord{};
    mWorking.name = name.text;
    mWorking.originator = mHost.ConfigOriginator();
    mPosition = kNoRecord;
    SelectChoices();
    ShowWorking();
    return {};
}

// Relies on Save having run ValidateFields first, which put the form's choices into the working
// copy. Missing locations or choices are refused only here, so an incomplete header does not block
// other actions by itself. The key is tested again with a different exemption: if "A" with key e
// is renamed to "B" and no "B" is stored, nothing is exempt, and e is refused because "A" remains
// and still has it.
PageResult HeaderEditor::SaveWorking() {
    if (mLocations.empty())
        return Refuse(kHeaderNoLocationText, headerids::kAddLocation, kErrorCaption);
    if (mWorking.audioSource < 0)
        return Refuse(kHeaderNoAudioSourceText, headerids::kAudioSource);
    if (mWorking.originator < 0)
        return Refuse(kHeaderNoOriginatorText, headerids::kOriginator);
    if (mWorking.event < 0)
        return Refuse(kHeaderNoEventText, headerids::kEvent);
    // A rename keeps the record under the old name, so the key must differ from every
    // header but the one this save replaces.
    if (!mForm.key.empty() && mForm.key != " " &&
        KeyTaken(mForm.key.front(), FindByName(TrimRight(mForm.name))))
        return Refuse(kKeyTakenText, headerids::kKey);
    // With skipUnchanged false an unchanged header is written again, so the empty status text is
    // never shown. On a refusal SaveNamed has already shown its message, and no control is named.
    if (SaveNamed(mForm.name, EncodeWorking(), false, "") != NamedSave::Stored)
        return {false, 0};
    SetStatusText(Format(kHeaderSavedStatus, TrimRight(mForm.name).c_str()));
    // Loading again notes the record's new position for the key check.
    LoadSelected(true);
    return {};
}

// Returning false tells Delete that nothing was removed, so it leaves the list and the selection
// as they are.
bool HeaderEditor::DeleteStored(std::uint16_t offset, const std::string& name) {
    if (ShowMessage(kDeleteHeaderCaption, Format(kDeleteQuestionText, name.c_str()),
                    MsgIcon::Question, MsgButtons::YesNo) != MsgAnswer::Yes)
        return false;
    RecordStore(mImage).DeleteRecord(offset);
    return true;
}

std::optional<std::size_t> HeaderEditor::AddLocation() {
    return ListPageEditor::AddLocation(mLocations, kMaxRecordLocations, kTooManyHeaderLocationsText,
                                       LocationWildcards::LocalAreaOnly, mLastLocation);
}

bool HeaderEditor::RemoveLocation(std::optional<std::size_t> selected) {
    return RemoveEntry(mLocations, selected, kSelectLocationToRemoveText);
}

} // namespace quentaro
