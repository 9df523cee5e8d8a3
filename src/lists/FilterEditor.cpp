/*
 * Edits one filter record at a time: its name, action, numbers and lists of originators, events
 * and locations. Loading decodes the stored bytes into mWorking and rebuilds the three sorted
 * lists from it; ShowWorking then copies the single fields into mForm. On the way back,
 * ValidateFields moves checked form values into mWorking, and SaveWorking encodes and stores it.
 * The page lists and the vectors in mWorking are separate copies, so a change to a list reaches
 * the stored record only after ListsToWorking has run.
 */
#include "lists/FilterEditor.h"

#include "model/FieldChecks.h"
#include "model/RecordStore.h"
#include "model/Text.h"
#include "model/UserPrompt.h"
#include "refdata/LocationCatalog.h"

#include <algorithm>

namespace quentaro {

namespace {

// The entries are positional and must follow the member order of ListPageTexts; swapping two of
// the same type would compile and show the wrong text.
const ListPageTexts kFilterTexts{
    kFilterNotSavedText,  kFilterChangedCaption, kFilterNewNotSavedText, kCantFindFilterText,
    kFilterDeletedStatus, kFilterSavedStatus,    kFilterDuplicateText,   kFilterRenamedText,
    NameMode::FilterName, filterids::kSave,      filterids::kName,       nullptr};

} // namespace

FilterEditor::FilterEditor(SettingsImage& image, LocationCatalog& catalog, ListPageHost& host)
    : ListPageEditor(image, catalog, host, kFilterTexts) {}

const std::vector<ListItem>& FilterEditor::ActionItems() {
    // Built once, on the first call. Each item carries its action number, so sorting by text does
    // not disturb the number that is stored; equal texts stay in number order.
    static const std::vector<ListItem> items = [] {
        std::vector<ListItem> list;
        for (unsigned action = 0; action < kActionCount; ++action)
            list.push_back({static_cast<int>(action), kActionNames[action]});
        std::stable_sort(list.begin(), list.end(), [](const ListItem& a, const ListItem& b) {
            return ListTextLess(a.text, b.text);
        });
        return list;
    }();
    return items;
}

std::vector<std::string> FilterEditor::RecordNames() {
    return StoredNames(kTagFilter, kFilterMax, FilterName);
}

std::uint16_t FilterEditor::FindByName(const std::string& name) {
    return FindStoredName(kTagFilter, kFilterMax, FilterName, name);
}

void FilterEditor::LoadWorking(std::uint16_t offset, const std::string& name) {
    RecordStore store(mImage);
    std::uint8_t buffer[kFilterMax];
    const std::size_t n = store.ReadRecord(buffer, offset, sizeof buffer);
    // Only the n bytes actually read are decoded. The caller's name is assigned afterwards, so it
    // prevails over whatever the decoding left there.
    DecodeFilter({buffer, n}, mWorking);
    mWorking.name = name;
    RefillLists();
}

// Rebuilds the page lists from mWorking, looking up a display text for each stored number. The
// final copy back replaces the stored order by the list order.
void FilterEditor::RefillLists() {
    mOriginators.clear();
    mEvents.clear();
    mLocations.clear();
    for (const std::uint8_t value : mWorking.originators)
        InsertSorted(mOriginators, {OriginatorName(value), value});
    for (const std::uint8_t value : mWorking.events)
        InsertSorted(mEvents, {EventName(value, mImage), value});
    for (const std::uint16_t word : mWorking.locations)
        InsertSorted(mLocations, {mCatalog.LocationName(word), word});
    // The working copy holds the lists as the page shows them and a save stores them.
    ListsToWorking();
}

// Replaces the three vectors in mWorking with the numbers from the page lists, dropping the texts.
// The casts narrow to the stored widths, so originators and events must fit 8 bits and locations
// 16.
void FilterEditor::ListsToWorking() {
    mWorking.originators.clear();
    mWorking.events.clear();
    mWorking.locations.clear();
    for (const NumberedEntry& entry : mOriginators)
        mWorking.originators.push_back(static_cast<std::uint8_t>(entry.value));
    for (const NumberedEntry& entry : mEvents)
        mWorking.events.push_back(static_cast<std::uint8_t>(entry.value));
    for (const NumberedEntry& entry : mLocations)
        mWorking.locations.push_back(static_cast<std::uint16_t>(entry.value));
}

// Encodes mWorking alone; the page lists and mForm are not consulted, so they must have been
// copied over before.
std::vector<std::uint8_t> FilterEditor::EncodeWorking() {
    const FilterBytes bytes = EncodeFilter(mWorking);
    return {bytes.begin(), bytes.end()};
}

void FilterEditor::ShowWorking() {
    mForm.name = mWorking.name;
    // A stored action without an entry (5 to 7) selects none and is kept unless the user
    // picks one.
    mForm.action = HasValue(ActionItems(), mWorking.action) ? mWorking.action : -1;
    // The form keeps numbers as text, as the user types them; ValidateFields parses them back.
    mForm.priority = std::to_string(mWorking.priority);
    mForm.attentionDuration = std::to_string(mWorking.attentionDuration);
    mForm.holdTime = std::to_string(mWorking.holdTime);
    mForm.highRelay = std::to_string(mWorking.highRelay);
    mForm.nvLeadIn = mWorking.nvLeadIn;
    mForm.crawlOnly = mWorking.crawlOnly;
}

// Resets the record and the lists but leaves mForm as it is. The name becomes a single space, not
// an empty string.
void FilterEditor::ClearWorking() {
    mWorking = FilterRecord{};
    mWorking.name.assign(1, ' '); // (assigning " " trips a false -Wrestrict of GCC 12)
    mOriginators.clear();
    mEvents.clear();
    mLocations.clear();
    ListsToWorking();
}

// Moves the form into mWorking, stopping at the first field that fails and naming its control in
// the result. Nothing is rolled back: the two check boxes and the numbers that passed before the
// failure stay in the working copy.
PageResult FilterEditor::ValidateFields() {
    mWorking.crawlOnly = mForm.crawlOnly;
    mWorking.nvLeadIn = mForm.nvLeadIn;
    // Ties a form text to its range, its target in mWorking and its control. The value member is a
    // reference, so assigning through the const table writes straight into mWorking.
    struct NumberField {
        const std::string& text;
        int lowest;
        int highest;
        int& value;
        int control;
    };
    const NumberField numbers[] = {
        {mForm.attentionDuration, kFilterAttentionRange.lowest, kFilterAttentionRange.highest,
         mWorking.attentionDuration, filterids::kAttention},
        {mForm.highRelay, kFilterHighRelayRange.lowest, kFilterHighRelayRange.highest,
         mWorking.highRelay, filterids::kHighRelay},
        {mForm.holdTime, kFilterHoldTimeRange.lowest, kFilterHoldTimeRange.highest,
         mWorking.holdTime, filterids::kHoldTime},
        {mForm.priority, kFilterPriorityRange.lowest, kFilterPriorityRange.highest,
         mWorking.priority, filterids::kPriority},
    };
    std::string message;
    for (const NumberField& field : numbers) {
        // Parsed into a local first, so a refused text leaves the previous number in mWorking.
        std::int32_t value = 0;
        if (!CheckIntField(field.text, field.lowest, field.highest, value, message))
            return Refuse(message, field.control);
        field.value = value;
    }
    if (!CheckMaxChars(mForm.name, kMaxRecordName, message))
        return Refuse(message, filterids::kName);
    mWorking.name = mForm.name;
    // With no action selected (-1) the stored action stays.
    if (mForm.action >= 0)
        mWorking.action = mForm.action;
    // An empty name skips this check; SaveWorking refuses it instead.
    if (!mForm.name.empty() && !CheckNameText(mForm.name, false))
        return {false, filterids::kName};
    if (mSelected)
        ListsToWorking();
    return {};
}

// Starts from a default record, so nothing carries over from the filter shown before except the
// picked name. The lists are empty, and SaveWorking refuses the filter until it has an originator
// and an event.
PageResult FilterEditor::StartNew(const NamePick& name) {
    mOriginators.clear();
    mEvents.clear();
    mLocations.clear();
    mWorking = FilterRecord{};
    mWorking.name = name.text;
    ShowWorking();
    return {};
}

// Requires an originator, an event and a name, in that order, and reports the first one missing; a
// filter without locations is accepted. The empty name must be refused before front() is called on
// it.
PageResult FilterEditor::SaveWorking() {
    if (mOriginators.empty())
        return Refuse(kNoOriginatorText, filterids::kAddOriginator);
    if (mEvents.empty())
        return Refuse(kNoEventText, filterids::kAddEvent);
    if (mForm.name.empty())
        return Refuse(kNoNameText, filterids::kName);
    if (mForm.name.front() == ' ')
        return Refuse(kNameStartsWithSpaceText, filterids::kName);
    // Only a stored record goes on to the lines below; an unchanged one counts as success but
    // leaves the name and the status text set there alone.
    switch (SaveNamed(mForm.name, EncodeWorking(), true, kFilterUnchangedStatus)) {
    case NamedSave::Refused:
        return {false, 0};
    case NamedSave::Unchanged:
        return {};
    case NamedSave::Stored:
        break;
    }
    // Trailing spaces are dropped from both copies of the name, so the form and mWorking agree
    // after a save.
    mWorking.name = TrimRight(mForm.name);
    mForm.name = mWorking.name;
    SetStatusText(Format(kFilterSavedStatus, mWorking.name.c_str()));
    return {};
}

// Asks once for every filter and a second time, with its own question, for a name in
// kRequiredFilters. The names are compared exactly. Any answer but Yes returns false with the
// record still in place.
bool FilterEditor::DeleteStored(std::uint16_t offset, const std::string& name) {
    if (ShowMessage(kDeleteFilterCaption, Format(kDeleteQuestionText, name.c_str()),
                    MsgIcon::Question, MsgButtons::YesNo) != MsgAnswer::Yes)
        return false;
    for (const RequiredFilter& required : kRequiredFilters)
        if (name == required.name &&
            ShowMessage(kDeleteFilterCaption, required.question, MsgIcon::Question,
                        MsgButtons::YesNo) != MsgAnswer::Yes)
            return false;
    RecordStore(mImage).DeleteRecord(offset);
    return true;
}

// Shared by AddOriginator and AddEvent; the event flag selects both the host's picker and the
// remembered number. Returns the position from InsertSorted, or nothing when no entry was added.
std::optional<std::size_t> FilterEditor::AddValue(std::vector<NumberedEntry>& list,
                                                  std::size_t limit, const char* tooManyText,
                                                  const char* tooManyCaption,
                                                  const char* duplicateText, bool event) {
    if (!mControlsEnabled)
        return std::nullopt;
    // Checked before the picker opens, so the user is not asked to choose an entry that a full
    // list cannot take.
    if (list.size() >= limit) {
        ShowMessage(tooManyCaption, Format(tooManyText, static_cast<unsigned>(limit)),
                    MsgIcon::None, MsgButtons::Ok);
        return std::nullopt;
    }
    int& remembered = event ? mLastEvent : mLastOriginator;
    const std::optional<ValuePick> pick =
        event ? mHost.PickEvent(remembered) : mHost.PickOriginator(remembered);
    // A list with nothing chosen (or a typed text that names no originator) adds nothing.
    if (!pick || pick->value < 0)
        return std::nullopt;
    // Remembered before the duplicate check, so a refused duplicate is still what the next pick is
    // given.
    remembered = pick->value;
    // Duplicates are recognised by number, not by text.
    for (const NumberedEntry& entry : list)
        if (entry.value == pick->value) {
            ShowMessage(kWarningCaption, Format(duplicateText, pick->text.c_str()), MsgIcon::None,
                        MsgButtons::Ok);
            return std::nullopt;
        }
    return InsertSorted(list, {pick->text, pick->value});
}

std::optional<std::size_t> FilterEditor::AddOriginator() {
    return AddValue(mOriginators, kMaxFilterOriginators, kTooManyFilterOriginatorsText,
                    kTooManyOriginatorsCaption, kAlreadyInOriginatorsText, false);
}

std::optional<std::size_t> FilterEditor::AddEvent() {
    return AddValue(mEvents, kMaxFilterEvents, kTooManyFilterEventsText, kTooManyEventsCaption,
                    kAlreadyInEventsText, true);
}

std::optional<std::size_t> FilterEditor::AddLocation() {
    if (!mControlsEnabled)
        return std::nullopt;
    // The base class must be named: this class's own AddLocation hides the overload that takes a
    // list.
    return ListPageEditor::AddLocation(mLocations, kMaxRecordLocations, kTooManyFilterLocationsText,
                                       LocationWildcards::Both, mLastLocation);
}

// Works on the page list only; mWorking.originators follows at the next ListsToWorking. The same
// holds for events and locations below.
bool FilterEditor::RemoveOriginator(std::optional<std::size_t> selected) {
    return RemoveEntry(mOriginators, selected, kSelectOriginatorToRemoveText);
}

bool FilterEditor::RemoveEvent(std::optional<std::size_t> selected) {
    return RemoveEntry(mEvents, selected, kSelectEventToRemoveText);
}

bool FilterEditor::RemoveLocation(std::optional<std::size_t> selected) {
    return RemoveEntry(mLocations, selected, kSelectLocationToRemoveText);
}

} // namespace quentaro
