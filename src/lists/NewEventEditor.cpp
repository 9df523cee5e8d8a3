/*
 * Supplies the list page editor with the rules for user-defined events. Text travels from the form
 * through ValidateFields into mWorking, and SaveWorking encodes that and either adds a new event
 * or replaces the stored one. The list shows event codes, but a stored event also has an internal
 * number, which the checks for use and the delete go by. After a save or a delete the other list
 * pages are told to reload, because they show these events too.
 */
#include "lists/NewEventEditor.h"

#include "model/FieldChecks.h"
#include "model/RecordStore.h"
#include "model/Text.h"
#include "model/UserPrompt.h"

#include <algorithm>
#include <cctype>

namespace quentaro {

namespace {

// The values are matched to the fields of ListPageTexts by position, so their order must follow
// that struct. The base class keeps a reference to this object, which therefore has to outlive
// every editor.
const ListPageTexts kNewEventTexts{kEventNotSavedText,
                                   kEventChangedCaption,
                                   kEventNewNotSavedText,
                                   kCantFindEventCodeText,
                                   nullptr, // a delete shows no status text
                                   kEventSavedStatus,
                                   "",
                                   "",
                                   NameMode::EventCode,
                                   neweventids::kSave,
                                   neweventids::kEnglish,
                                   kCantFindEventNameText};

std::string CodeOf(RecordSpan record) {
    return NewEventCode(record);
}

// Looks for lower-case letters rather than requiring capitals, so digits and punctuation pass, as
// does an empty code. The unsigned char parameter matters: std::islower is undefined for negative
// values other than EOF.
bool IsUpperCase(const std::string& code) {
    return std::none_of(code.begin(), code.end(),
                        [](unsigned char c) { return std::islower(c) != 0; });
}

// The user-defined events stored: the HIGH counter, or the records when there are more.
unsigned StoredEventCount(SettingsImage& image) {
    unsigned records = 0;
    ForEachDecoded<NewEventRecord>(image, [&](const NewEventRecord&) { ++records; });
    // A counter of 7 with 5 decoded records gives 7; a counter of 3 with 5 records gives 5.
    return std::max<unsigned>(records, ReadHighCounters(image).eventCounter);
}

} // namespace

bool StartsWithArticle(const std::string& english) {
    // Without a space, find gives npos and the whole text is the first word. "An alarm" yields
    // "An" and passes; "The alarm" fails, and so does a text with a leading space, whose first
    // word is empty.
    const std::string first = english.substr(0, english.find(' '));
    return first == "a" || first == "an" || first == "A" || first == "An" || first == "AN";
}

NewEventEditor::NewEventEditor(SettingsImage& image, LocationCatalog& catalog, ListPageHost& host)
    : ListPageEditor(image, catalog, host, kNewEventTexts) {}

std::vector<std::string> NewEventEditor::RecordNames() {
    return StoredNames(kTagEvent, kEventMax, CodeOf);
}

std::uint16_t NewEventEditor::FindByName(const std::string& code) {
    return FindStoredName(kTagEvent, kEventMax, CodeOf, code);
}

// The name is not needed, since the code is decoded from the record along with the texts and the
// severity.
void NewEventEditor::LoadWorking(std::uint16_t offset, const std::string&) {
    RecordStore store(mImage);
    std::uint8_t buffer[kEventMax];
    const std::size_t n = store.ReadRecord(buffer, offset, sizeof buffer);
    DecodeNewEvent({buffer, n}, mWorking);
}

std::vector<std::uint8_t> NewEventEditor::EncodeWorking() {
    const NewEventBytes bytes = EncodeNewEvent(mWorking);
    return {bytes.begin(), bytes.end()};
}

void NewEventEditor::ShowWorking() {
    mForm.code = mWorking.code;
    mForm.english = mWorking.english;
    mForm.spanish = mWorking.spanish;
    mForm.severity = mWorking.severity;
}

void NewEventEditor::ClearWorking() {
    mWorking = NewEventRecord{};
}

PageResult NewEventEditor::ValidateFields() {
    std::string message;
    // The three length checks come before anything is copied, so a text that is too long leaves
    // mWorking as it was.
    if (!CheckMaxChars(mForm.english, kMaxNewEventText, message))
        return Refuse(message, neweventids::kEnglish);
    if (!CheckMaxChars(mForm.spanish, kMaxNewEventText, message))
        return Refuse(message, neweventids::kSpanish);
    if (!CheckMaxChars(mForm.code, kNewEventCodeLength, message))
        return Refuse(message, neweventids::kCode);
    mWorking.english = mForm.english;
    mWorking.spanish = mForm.spanish;
    // No button checked: the stored severity is one no button stands for, and it is kept.
    if (mForm.severity >= 0)
        mWorking.severity = mForm.severity;
    mWorking.code = mForm.code;
    if (mForm.english.find('~') != std::string::npos)
        return Refuse(kNoTildeText, neweventids::kEnglish);
    if (mForm.spanish.find('~') != std::string::npos)
        return Refuse(kNoTildeText, neweventids::kSpanish);
    // The record holds both texts only up to this total; a longer pair is refused rather
    // than stored without its Spanish text.
    if (!NewEventTextsFit(mForm.english, mForm.spanish))
        return Refuse(std::string(kTotalLengthText) + " " + std::to_string(kNewEventTextsLimit),
                      neweventids::kEnglish);
    return {};
}

// Refuses before the user is asked for a code. AddNewEvent can still report TooMany when the event
// is saved, and SaveWorking handles that separately.
bool NewEventEditor::CanAddNew() {
    if (StoredEventCount(mImage) < kMaxNewEvents)
        return true;
    ShowMessage(kTooManyEventsCaption, Format(kTooManyNewEventsText, kMaxNewEvents), MsgIcon::None,
                MsgButtons::Ok);
    return false;
}

bool NewEventEditor::AcceptNewName(const NamePick& code) {
    // The comparison is exact, so codes that differ just in case count as different.
    if (std::find(mEntries.begin(), mEntries.end(), code.text) != mEntries.end()) {
        ShowMessage(kErrorCaption, kEventCodeExistsText, MsgIcon::None, MsgButtons::Ok);
        return false;
    }
    // A code in the built-in table is refused as well, and the message quotes that event's text
    // without its first word to show what the code already means.
    for (const BuiltInEvent& builtIn : kBuiltInEventTable)
        if (code.text == builtIn.code) {
            ShowMessage(kErrorCaption,
                        Format(kBuiltInEventCodeText, builtIn.code,
                               ("\"" + WithoutFirstWord(builtIn.text) + "\"").c_str()),
                        MsgIcon::Warning, MsgButtons::Ok);
            return false;
        }
    return true;
}

PageResult NewEventEditor::StartNew(const NamePick& code) {
    // Starting from a fresh record keeps the number, texts and severity of the item shown before
    // out of the new one. ShowWorking then has to run, or the form would still hold the old
    // values.
    mWorking = NewEventRecord{};
    mWorking.code = code.text;
    ShowWorking();
    return {true, neweventids::kEnglish};
}

PageResult NewEventEditor::SaveWorking() {
    // The questions and the check for an English text run before the comparison with the baseline,
    // so they can appear even when nothing has changed. Declining a question ends the save with no
    // control named for the focus.
    if (!IsUpperCase(mWorking.code) &&
        ShowMessage(kLowerCaseCaption, kLowerCaseText, MsgIcon::Question, MsgButtons::OkCancel) !=
            MsgAnswer::Ok)
        return {false, 0};
    if (mWorking.english.empty())
        return Refuse(kNoEnglishText, neweventids::kEnglish, kOvrinSettingsCaption);
    if (!StartsWithArticle(mWorking.english) &&
        ShowMessage(kMissingArticleCaption, kMissingArticleText, MsgIcon::Question,
                    MsgButtons::OkCancel) != MsgAnswer::Ok)
        return {false, 0};
    std::vector<std::uint8_t> bytes = EncodeWorking();
    if (SameRecord(bytes, mBaseline)) {
        SetStatusText(kEventNoChangesStatus);
        return {};
    }
    if (mNewUnsaved) {
        // AddNewEvent works on a copy, so when it reports TooMany or NoRoom, mWorking stays as the
        // user entered it and the item remains new and unsaved.
        NewEventRecord numbered = mWorking;
        switch (AddNewEvent(mImage, numbered)) {
        case ListAddResult::Stored:
            break;
        case ListAddResult::TooMany:
            return Refuse(Format(kTooManyNewEventsText, kMaxNewEvents), neweventids::kSave,
                          kTooManyEventsCaption);
        case ListAddResult::NoRoom:
            return Refuse(kNoRoomText, neweventids::kSave, kNoRoomCaption);
        }
        mWorking = numbered;
        // Encoded again because the bytes made above predate the record that AddNewEvent handed
        // back; the baseline below must match the new working copy.
        bytes = EncodeWorking();
    } else {
        // A stored event keeps its internal number; the old record goes only once the new
        // one has found room.
        const std::uint16_t at = FindByName(mWorking.code);
        if (at == kNoRecord)
            ShowMessage(kInternalErrorCaption, kCantFindEventCodeText, MsgIcon::None,
                        MsgButtons::Ok);
        // Any result but zero means that the event was not stored. Returning here keeps the old
        // baseline, so the edits still count as unsaved.
        if (ReplaceRecord(mImage, at, bytes.data()) != 0)
            return Refuse(kNoRoomText, neweventids::kSave, kNoRoomCaption);
    }
    mBaseline = bytes;
    SetStatusText(kEventSavedStatus);
    mNewUnsaved = false;
    // FillList selects the first entry and sets mLastIndex to 0, so the saved code has to be
    // selected again afterwards and mLastIndex moved to it. LoadSelected then reads the event back
    // from the image and takes a fresh baseline from it.
    FillList();
    SelectEntry(mWorking.code);
    mLastIndex = mSelected;
    LoadSelected(true);
    // The header page offers the user-defined events in its own choice list and the
    // filter and header pages show their texts: they take up the new or changed event.
    mHost.ReloadListPages();
    return {};
}

// The record is decoded first to learn its number, since both the search for users and the delete
// itself go by number and not by offset or code. A false result tells the caller that nothing was
// deleted, whether the event is in use, the user said no or the delete failed.
bool NewEventEditor::DeleteStored(std::uint16_t offset, const std::string& code) {
    RecordStore store(mImage);
    std::uint8_t buffer[kEventMax];
    const std::size_t n = store.ReadRecord(buffer, offset, sizeof buffer);
    NewEventRecord event;
    DecodeNewEvent({buffer, n}, event);
    if (event.number < 0)
        return false;
    const auto number = static_cast<unsigned>(event.number);
    if (const std::optional<RecordUser> user = FindNewEventUser(mImage, number)) {
        // A user that is not a filter is reported as a header.
        const char* text = user->kind == kTagFilter ? kFilterUsesEventText : kHeaderUsesEventText;
        ShowMessage(kAppName, Format(text, TrimRight(user->name).c_str()), MsgIcon::None,
                    MsgButtons::Ok);
        return false;
    }
    // One in use is refused before anyone is asked to confirm.
    if (ShowMessage(kDeleteEventCaption, Format(kDeleteQuestionText, code.c_str()),
                    MsgIcon::Question, MsgButtons::YesNo) != MsgAnswer::Yes)
        return false;
    return DeleteNewEvent(mImage, number);
}

void NewEventEditor::AfterDelete() {
    // Filters and headers refer to events by number, so their pages must read the image again once
    // an event has gone.
    mHost.ReloadListPages();
}

} // namespace quentaro
