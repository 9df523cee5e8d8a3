// Check Settings: the findings of the settings check (check/SettingsCheck.h) in a list, with
// the explanation and source of the selected one below it. Opened from File > "Check
// Settings..." (a Close button) and before Put when there are errors or warnings ("Put
// anyway" and Cancel). Double-clicking a finding, or Go To, closes the window and asks the
// main window to open the finding's page with its control focused.
//
// The main window reaches the window through one door, so tests can answer it.
#pragma once

#include "check/SettingsCheck.h"

#include <QDialog>
#include <cstddef>
#include <vector>

class QLabel;
class QPushButton;
class QTreeWidget;

namespace quentaro {

namespace check_id {
// Control ids of the window, from the free block of the editor's ids.
inline constexpr int kFindings = 1480;
inline constexpr int kExplanation = 1481;
inline constexpr int kGoTo = 1482;
inline constexpr int kPutAnyway = 1483;
} // namespace check_id

inline constexpr const char* kCheckCaption = "Check Settings";
inline constexpr const char* kCheckBeforePutCaption = "Check Before Put";
inline constexpr const char* kNoFindingsText = "No findings: these settings pass every rule.";
inline constexpr const char* kBeforePutText =
    "These settings have findings that may keep the station out of compliance. Put them to "
    "the OVRIN anyway?";
inline constexpr const char* kPutAnywayText = "&Put anyway";
inline constexpr const char* kGoToText = "&Go To";
inline constexpr const char* kNoFindingsStatus = "Check Settings: no findings";
inline constexpr const char* kFindingsStatus = "Check Settings: %1 errors, %2 warnings, %3 notes";

enum class CheckDialogMode { Check, BeforePut };

struct CheckAnswer {
    enum class Kind { Close, PutAnyway, GoTo };
    Kind kind = Kind::Close;
    std::size_t finding = 0; // GoTo: the finding chosen
};

class CCheckDialog : public QDialog {
    Q_OBJECT
public:
    CCheckDialog(std::vector<Finding> findings, CheckDialogMode mode, QWidget* parent = nullptr);

    CheckAnswer Answer() const { return mAnswer; }
    QTreeWidget* FindingList() const { return mList; }
    QLabel* Explanation() const { return mExplanation; }

private:
    void ShowExplanation();
    void GoTo(int row);

    std::vector<Finding> mFindings;
    QTreeWidget* mList = nullptr;
    QLabel* mExplanation = nullptr;
    QPushButton* mGoTo = nullptr;
    CheckAnswer mAnswer;
};

class CheckDialogDoor {
public:
    virtual ~CheckDialogDoor() = default;
    virtual CheckAnswer ShowFindings(QWidget* parent, const std::vector<Finding>& findings,
                                     CheckDialogMode mode) = 0;
};

// Runs CCheckDialog modally.
class QtCheckDialogs : public CheckDialogDoor {
public:
    CheckAnswer ShowFindings(QWidget* parent, const std::vector<Finding>& findings,
                             CheckDialogMode mode) override;
};

CheckDialogDoor& CheckDialogs();
void InstallCheckDialogs(CheckDialogDoor* door); // nullptr puts the Qt dialog back

} // namespace quentaro
