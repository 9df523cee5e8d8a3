// The Name dialog: the list pages ask in it for the name or code of a new item (a filter,
// a header, a user-defined event or location). One dialog serves all four; its mode decides
// the title, the group box text, the checks on OK (lists/NameRules.h) and the help context
// of its edit field and group box.
#pragma once

#include "dialogs/DialogHelp.h"
#include "lists/NameRules.h"

#include <QDialog>
#include <cstdint>
#include <string>

class QGroupBox;
class QLineEdit;

namespace quentaro {

inline constexpr const char* kNameDialogCaption = "Name";

// Answers a help request on the edit field or the group box: the help id map's dynamic entry
// becomes (control id, context) before the request is answered.
using NameHelpHandler =
    std::function<bool(QWidget* control, const QPoint& globalPos, int controlId, int context)>;

class CNameDialog : public QDialog {
    Q_OBJECT
public:
    explicit CNameDialog(NameMode mode, QWidget* parent = nullptr);

    // After OK: the text (for a location code the five-digit text) and, for a location
    // code, the number.
    std::string mText;
    std::uint32_t mNumber = 0;
    NamePick Result() const { return {mText, mNumber}; }

    NameMode Mode() const { return mMode; }
    // OK: the mode's checks; a refusal puts the focus back into the edit field and keeps
    // the dialog open.
    void accept() override;

    QLineEdit* Edit() const { return mEdit; }
    QGroupBox* Group() const { return mGroup; }
    // Help on the edit field or the group box goes to `named` with the mode's context; help
    // on anything else to `other`.
    void SetHelpHandlers(NameHelpHandler named, DialogHelpHandler other);

private:
    NameMode mMode;
    QLineEdit* mEdit = nullptr;
    QGroupBox* mGroup = nullptr;
    DialogHelp* mHelp = nullptr;
};

} // namespace quentaro
