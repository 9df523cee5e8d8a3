/*
 * Builds the name dialog from the look its mode gives and checks the typed text on OK. Text goes
 * from the edit field through RecordBytes to the mode's checks, and a pick that passes fills mText
 * and mNumber before the dialog closes. Help requests pass through a DialogHelp object, which
 * SetHelpHandlers supplies with a handler that splits them by control id.
 */
#include "dialogs/NameDialog.h"

#include "dialogs/DialogLook.h"
#include "dialogs/UpperCaseEdit.h"
#include "model/UserPrompt.h"
#include "ui/ControlIds.h"
#include "ui/RecordText.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <string>

namespace quentaro {

CNameDialog::CNameDialog(NameMode mode, QWidget* parent) : QDialog(parent), mMode(mode) {
    const NameDialogLook look = NameDialogLookOf(mode);
    setObjectName(QStringLiteral("nameDialog"));
    SetControlId(this, kNameDialogId);
    setWindowTitle(QString::fromLatin1(look.title));

    auto* layout = new QVBoxLayout(this);
    mGroup = new QGroupBox(QString::fromLatin1(look.group), this);
    SetControlId(mGroup, kNameGroupId);
    auto* inside = new QVBoxLayout(mGroup);
    mEdit = new QLineEdit(mGroup);
    SetControlId(mEdit, kNameEditId);
    mEdit->setMaxLength(static_cast<int>(kNameDialogMaxChars));
    mEdit->setAccessibleName(QString::fromLatin1(look.group));
    mEdit->setMinimumWidth(mEdit->fontMetrics().horizontalAdvance(QStringLiteral("MMMMMMMMMMMM")) + 16);
    MakeUpperCase(mEdit);
    inside->addWidget(mEdit);
    layout->addWidget(mGroup);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    GiveMnemonics(buttons);
    SetControlId(buttons->button(QDialogButtonBox::Ok), 1);
    SetControlId(buttons->button(QDialogButtonBox::Cancel), 2);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &CNameDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CNameDialog::reject);
    layout->addWidget(buttons);
    // With a fixed size the dialog follows its size hint, so widening the edit field below is what
    // widens the window.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // The whole title ("New Location Code") stays readable in the title bar.
    layout->activate();
    // If the title needs 320 pixels and the layout 250, the field grows by 70; a dialog already
    // wide enough stays as it is.
    const int short_ = TitleBarWidth(this) - sizeHint().width();
    if (short_ > 0)
        mEdit->setMinimumWidth(mEdit->minimumWidth() + short_);
    const std::string topic = "name_dialog_" + std::to_string(look.helpContext) + ".htm";
    SetHelpTopic(this, topic.c_str());

    mHelp = new DialogHelp(this);
    mEdit->setFocus();
}

void CNameDialog::SetHelpHandlers(NameHelpHandler named, DialogHelpHandler other) {
    const int context = NameDialogLookOf(mMode).helpContext;
    // The mode is set at construction, so its help context can be looked up once and captured.
    mHelp->SetHandler([this, named = std::move(named), other = std::move(other),
                       context](QWidget* control, const QPoint& globalPos) {
        const int id = ControlIdOf(control);
        // Without a named handler these two controls fall back to the other one; a false answer
        // from the named handler is returned as it is.
        if ((id == kNameEditId || id == kNameGroupId) && named)
            return named(control, globalPos, id, context);
        return other && other(control, globalPos);
    });
}

void CNameDialog::accept() {
    const RecordTextBytes typed = RecordBytes(mEdit->text());
    if (!typed.unstorable.empty())
        ShowMessage(kAppName, UnstorableCharacterText(typed.unstorable), MsgIcon::Warning,
                    MsgButtons::Ok);
    // Text holding characters that can't be stored skips the mode's checks and takes the same
    // refusal path as a name that fails them. The enabled state of the field is passed along to
    // the checks.
    const std::optional<NamePick> pick =
        typed.unstorable.empty() ? CheckNameDialog(mMode, typed.bytes, mEdit->isEnabled())
                                 : std::nullopt;
    if (!pick) {
        mEdit->setFocus();
        mEdit->selectAll();
        return;
    }
    // Written after the checks pass, so a refused OK leaves the earlier values in place.
    mText = pick->text;
    mNumber = pick->number;
    QDialog::accept();
}

} // namespace quentaro
