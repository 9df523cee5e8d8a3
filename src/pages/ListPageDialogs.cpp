/*
 * Runs the Name and Select Location dialogs through a pair of function objects in one static
 * variable, which CPageListHost looks up anew at each pick, so a scoped replacement also reaches
 * hosts that already exist. Help requests of the dialogs find the main window through the parent
 * widget. The rest guards typed text: FormText converts a field and reports an unstorable
 * character to the editor, and TypedTexts, taken before the controls are shown again, restores the
 * fields when the editor holds such a report.
 */
#include "pages/ListPageDialogs.h"

#include "dialogs/NameDialog.h"
#include "dialogs/SelectDialogs.h"
#include "ui/ControlIds.h"
#include "ui/PageHost.h"
#include "ui/SettingsPage.h"
#include "ui/RecordText.h"
#include "refdata/LocationCatalog.h"

#include <QComboBox>

namespace quentaro {

namespace {

// The main window of the page that runs a dialog, for the dialog's help requests.
PageHost* HostOf(QWidget* parent) {
    // A parent that is null or no CSettingsPage gives no host, and the help handlers then return
    // false.
    const auto* page = qobject_cast<CSettingsPage*>(parent);
    return page != nullptr ? page->Host() : nullptr;
}

bool RouteHelp(QWidget* parent, QWidget* control, const QPoint& globalPos) {
    PageHost* host = HostOf(parent);
    return host != nullptr && host->ShowContextHelp(control, globalPos);
}

// The Name dialog, as the filter and header pages run it, with the same help.
std::optional<NamePick> AskName(NameMode mode, QWidget* parent) {
    CNameDialog dialog(mode, parent);
    dialog.SetHelpHandlers(
        [parent](QWidget* control, const QPoint& globalPos, int controlId, int context) {
            PageHost* host = HostOf(parent);
            return host != nullptr &&
                   host->ShowDynamicContextHelp(control, globalPos, controlId, context);
        },
        [parent](QWidget* c, const QPoint& p) { return RouteHelp(parent, c, p); });
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.Result();
}

// The Select Location dialog over the loaded location catalog.
std::optional<LocationPick> AskLocation(std::int32_t presetCode, LocationWildcards wildcards,
                                        QWidget* parent) {
    CSelectLocationDialog dialog(Catalog(), parent);
    dialog.mLocationCode = presetCode;
    dialog.mWildcardMode = wildcards;
    dialog.SetHelpHandler([parent](QWidget* c, const QPoint& p) { return RouteHelp(parent, c, p); });
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return LocationPick{dialog.mLocationWord, dialog.mLocationCode, dialog.mLocationText};
}

// Built at the first call and handed out by reference, so that ScopedListPageDialogs can exchange
// the contents in place.
ListPageDialogs& Installed() {
    static ListPageDialogs dialogs{AskName, AskLocation};
    return dialogs;
}

} // namespace

ListPageDialogs& CurrentListPageDialogs() {
    return Installed();
}

// Each scope puts back what its own constructor found, so nested scopes must end in the reverse
// order of their start.
ScopedListPageDialogs::ScopedListPageDialogs(ListPageDialogs dialogs)
    : mPrevious(std::exchange(Installed(), std::move(dialogs))) {}

ScopedListPageDialogs::~ScopedListPageDialogs() {
    Installed() = std::move(mPrevious);
}

std::string FormText(ListPageEditor& editor, const QWidget* field, const QString& text) {
    RecordTextBytes converted = RecordBytes(text);
    if (!converted.unstorable.empty() && !editor.HasUnstorableText()) {
        // The edit of a number field carries no id of its own: the field does.
        int id = ControlIdOf(field);
        if (id == 0 && field->parentWidget() != nullptr)
            id = ControlIdOf(field->parentWidget());
        editor.SetUnstorableText(id, converted.unstorable);
    }
    return std::move(converted.bytes);
}

TypedTexts::TypedTexts(QWidget* page) {
    // The edit inside an editable combo box has the combo box as its parent and is left out, as
    // are read-only fields.
    for (QLineEdit* edit : page->findChildren<QLineEdit*>())
        if (!edit->isReadOnly() && qobject_cast<QComboBox*>(edit->parentWidget()) == nullptr)
            mTexts.emplace_back(edit, edit->text());
}

void TypedTexts::RestoreIfRefused(const ListPageEditor& editor) const {
    if (!editor.HasUnstorableText())
        return;
    // A field destroyed since the texts were taken reads as null through its QPointer and is
    // skipped.
    for (const auto& [edit, text] : mTexts)
        if (edit != nullptr)
            edit->setText(text);
}

std::optional<LocationPick> CPageListHost::PickLocation(std::int32_t presetCode,
                                                        LocationWildcards wildcards) {
    return CurrentListPageDialogs().pickLocation(presetCode, wildcards, mPage);
}

std::optional<NamePick> CPageListHost::PickName(NameMode mode) {
    return CurrentListPageDialogs().pickName(mode, mPage);
}

void CPageListHost::ReloadListPages() {
    if (mHost != nullptr)
        mHost->ReloadListPages();
}

} // namespace quentaro
