// The logic of the "New Events" page: the user-defined events (EVENT records), one at a
// time, with their code, English and Spanish texts and severity. See ListPageEditor for
// how a page drives it.
//
// Where the page differs from the filter and header pages: the code is fixed when the
// event is added (the Name dialog asks for exactly three characters) and may not repeat
// another user-defined event's code; the texts may not hold "~" and together must fit the
// record; a missing leading article and a code that is not upper case are questioned on
// save; a new event takes the next internal number from the HIGH record; and an event
// that a filter or header uses cannot be deleted, while deleting any other renumbers
// every later one wherever it is used and makes the other list pages reload.
#pragma once

#include "lists/ListPageEditor.h"
#include "model/ListRecords.h"

#include <string>
#include <vector>

namespace quentaro {

// Control ids of the page (dialog template 146).
namespace neweventids {
inline constexpr int kPage = 146;
inline constexpr int kCodeList = 1339;
inline constexpr int kAddNew = 1337;
inline constexpr int kDelete = 1338;
inline constexpr int kSave = 1340;
inline constexpr int kCode = 1085;
inline constexpr int kEnglish = 1133;
inline constexpr int kSpanish = 1151;
// The severity buttons in the order of their values 0, 1 and 2.
inline constexpr int kSeverity[] = {1334, 1335, 1336};
// The settings controls, enabled and disabled together.
inline constexpr int kSettingsControls[] = {1133, 1151, 1334, 1335, 1336};
} // namespace neweventids

// What the page's controls hold, as the user typed or chose it.
struct NewEventForm {
    std::string code;
    std::string english;
    std::string spanish;
    int severity = kNewEventSeverity; // the checked button's position, -1 for none
};

class NewEventEditor : public ListPageEditor {
public:
    NewEventEditor(SettingsImage& image, LocationCatalog& catalog, ListPageHost& host);

    NewEventForm& Form() { return mForm; }
    const NewEventForm& Form() const { return mForm; }
    const NewEventRecord& Working() const { return mWorking; }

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
    NewEventForm mForm;
    NewEventRecord mWorking;
};

// True when the English text's first word (up to its first space) is one of the
// articles "a", "an", "A", "An" and "AN".
bool StartsWithArticle(const std::string& english);

// The most characters the two texts may total while both are filled in: what the record
// carries in full (an English text alone may have its 80 characters).
inline constexpr std::size_t kNewEventTextsLimit = kMaxNewEventTexts;

// Texts of the page.
inline constexpr const char* kEventNotSavedText =
    "You have not saved this event.\nClick Retry to return to the event page.\nClick Cancel to "
    "abandon your changes";
inline constexpr const char* kEventChangedCaption = "Event Changed";
inline constexpr const char* kEventNewNotSavedText = "You haven't saved this new event yet";
inline constexpr const char* kCantFindEventCodeText = "Can't find this event code";
inline constexpr const char* kCantFindEventNameText = "Can't find this event name";
inline constexpr const char* kEventSavedStatus = "New Event Saved";
inline constexpr const char* kEventNoChangesStatus = "No Changes";
inline constexpr const char* kDeleteEventCaption = "Delete event";
inline constexpr const char* kEventCodeExistsText = "That event code already exists as a new event";
inline constexpr const char* kBuiltInEventCodeText =
    "Event code %s is already the built-in event %s";
inline constexpr const char* kNoTildeText = "text must not contain '~'";
inline constexpr const char* kTotalLengthText =
    "Total length of English and Spanish text can not exceed";
inline constexpr const char* kLowerCaseText =
    "Your event code is not all uppercase.  Part 11 rules do not specify case,\nhowever, all "
    "current codes are upper case.\nClick OK to continue saving this event.";
inline constexpr const char* kLowerCaseCaption = "Lower case";
inline constexpr const char* kNoEnglishText = "You must specify English text for this event";
inline constexpr const char* kMissingArticleText =
    "Event text usually starts with an article such as 'a' or 'an'.\nThis one does not.  Click "
    "OK to continue saving this event";
inline constexpr const char* kMissingArticleCaption = "Missing article";
inline constexpr const char* kFilterUsesEventText = "Filter %s uses this event, can't delete\n";
inline constexpr const char* kHeaderUsesEventText = "Header %s uses this event, can't delete\n";

} // namespace quentaro
