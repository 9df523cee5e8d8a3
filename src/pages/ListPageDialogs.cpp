#include "pages/ListPageDialogs.h"

#include "model/FieldChecks.h"
#include "model/Text.h"
#include "model/UserPrompt.h"
#include "pages/PageHost.h"
#include "refdata/LocationCatalog.h"

#include <QInputDialog>
#include <QLineEdit>

namespace quentaro {

namespace {

// The code or name of a new item. The field takes upper case only, as the unit's codes are.
std::optional<NamePick> AskName(NameMode mode, QWidget* parent) {
    const NameDialogLook look = NameDialogLookOf(mode);
    QString text;
    for (;;) {
        QInputDialog dialog(parent);
        dialog.setWindowTitle(QString::fromLatin1(look.title));
        dialog.setLabelText(QString::fromLatin1(look.group) + QStringLiteral(":"));
        dialog.setTextValue(text);
        if (auto* edit = dialog.findChild<QLineEdit*>()) {
            edit->setMaxLength(static_cast<int>(kNameDialogMaxChars));
            edit->setAccessibleName(QString::fromLatin1(look.group));
            QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& typed) {
                const int at = edit->cursorPosition();
                edit->setText(typed.toUpper());
                edit->setCursorPosition(at);
            });
        }
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        text = dialog.textValue().toUpper();
        if (std::optional<NamePick> pick = CheckNameDialog(mode, text.toStdString()))
            return pick;
    }
}

// A location by its six-digit code PSSCCC (P the subdivision digit, 0 for the whole area).
std::optional<LocationPick> AskLocation(std::int32_t presetCode, LocationWildcards,
                                        QWidget* parent) {
    QString text = presetCode >= 0 ? QString::asprintf("%06d", presetCode) : QString();
    for (;;) {
        bool ok = false;
        text = QInputDialog::getText(parent, QStringLiteral("Select Location"),
                                     QStringLiteral("Location code (PSSCCC):"), QLineEdit::Normal,
                                     text, &ok);
        if (!ok)
            return std::nullopt;
        std::int32_t code = 0;
        std::string message;
        if (!CheckIntField(text.trimmed().toStdString(), 1000, 999999, code, message)) {
            ShowMessage(kAppName, message, MsgIcon::Warning, MsgButtons::Ok);
            continue;
        }
        const std::uint16_t place = CodeToLocationWord(code % 100000);
        if (place == kNoLocationWord) {
            ShowMessage(kAppName, Format("No location has the code %05d", code % 100000),
                        MsgIcon::Warning, MsgButtons::Ok);
            continue;
        }
        const auto word = static_cast<std::uint16_t>(place | ((code / 100000) << 12));
        return LocationPick{word, LocationWordToCode(word), LocationName(word)};
    }
}

ListPageDialogs& Installed() {
    static ListPageDialogs dialogs{AskName, AskLocation};
    return dialogs;
}

} // namespace

ListPageDialogs& CurrentListPageDialogs() {
    return Installed();
}

ScopedListPageDialogs::ScopedListPageDialogs(ListPageDialogs dialogs)
    : mPrevious(std::exchange(Installed(), std::move(dialogs))) {}

ScopedListPageDialogs::~ScopedListPageDialogs() {
    Installed() = std::move(mPrevious);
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
