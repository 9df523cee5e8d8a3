/*
 * Shows messages in modal Qt boxes and passes status texts to a callback. ShowMessage finds a
 * parent, converts the texts, sets the buttons with one default and one escape choice, and turns
 * the button pressed into an answer. DisplayAvailable reads only environment variables, so it
 * needs no application object.
 */
#include "ui/QtPrompt.h"

#include "ui/RecordText.h"

#include <QApplication>
#include <QMessageBox>
#include <cstdlib>

namespace quentaro {

namespace {

QMessageBox::Icon ToIcon(MsgIcon icon) {
    switch (icon) {
    case MsgIcon::Information:
        return QMessageBox::Information;
    case MsgIcon::Warning:
        return QMessageBox::Warning;
    case MsgIcon::Error:
        return QMessageBox::Critical;
    case MsgIcon::Question:
        return QMessageBox::Question;
    case MsgIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

} // namespace

QString QtUserPrompt::DisplayText(const std::string& text) {
    QString shown = MessageQString(text);
    // Both pairs go before the lone '\r', or each pair would end as two breaks. "\r\n\r\n" first
    // becomes "\r\n\n" here, then "\n\n" in the next step: still two breaks.
    shown.replace(QStringLiteral("\n\r"), QStringLiteral("\n"));
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return shown;
}

MsgAnswer QtUserPrompt::ShowMessage(const Message& message) {
    // A box belongs to the modal dialog that is up (a transfer, a page's dialog), else to
    // the main window.
    QWidget* owner = QApplication::activeModalWidget();
    if (owner == nullptr)
        owner = mOwner;
    // mOwner is a QPointer, so it reads null once its widget is destroyed as well as before one is
    // set.
    if (owner == nullptr)
        owner = QApplication::activeWindow();
    QMessageBox box(ToIcon(message.icon), MessageQString(message.caption),
                    DisplayText(message.text), QMessageBox::NoButton, owner);
    // Qt would otherwise guess the format, and a text that looks like HTML would be shown as
    // markup.
    box.setTextFormat(Qt::PlainText);
    if (!message.detail.empty())
        box.setInformativeText(DisplayText(message.detail));
    // These values stand for the Ok box; each case below changes only what differs, so OkCancel
    // keeps Ok as its default.
    QMessageBox::StandardButton first = QMessageBox::Ok;
    QMessageBox::StandardButton escape = QMessageBox::Ok;
    switch (message.buttons) {
    case MsgButtons::Ok:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case MsgButtons::OkCancel:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        escape = QMessageBox::Cancel;
        break;
    case MsgButtons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        first = QMessageBox::Yes;
        escape = QMessageBox::No;
        break;
    case MsgButtons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        first = QMessageBox::Yes;
        escape = QMessageBox::Cancel;
        break;
    case MsgButtons::RetryCancel:
        box.setStandardButtons(QMessageBox::Retry | QMessageBox::Cancel);
        first = QMessageBox::Retry;
        escape = QMessageBox::Cancel;
        break;
    }
    box.setDefaultButton(first);
    box.setEscapeButton(escape);
    switch (box.exec()) {
    case QMessageBox::Ok:
        return MsgAnswer::Ok;
    case QMessageBox::Cancel:
        return MsgAnswer::Cancel;
    case QMessageBox::Yes:
        return MsgAnswer::Yes;
    case QMessageBox::No:
        return MsgAnswer::No;
    case QMessageBox::Retry:
        return MsgAnswer::Retry;
    default:
        break;
    }
    // Closed from its title bar: the escape answer.
    switch (escape) {
    case QMessageBox::Cancel:
        return MsgAnswer::Cancel;
    case QMessageBox::No:
        return MsgAnswer::No;
    // Only the Ok box leaves escape at Ok, so closing it counts as Ok.
    default:
        return MsgAnswer::Ok;
    }
}

void QtUserPrompt::SetStatusText(const std::string& text) {
    // Calling an empty std::function would throw.
    if (mStatus)
        mStatus(text);
}

bool DisplayAvailable() {
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty()) {
        // Prefixes are compared because the value may carry more than the name, such as options
        // after a colon.
        if (platform.startsWith("offscreen") || platform.startsWith("minimal"))
            return false;
        // A chosen platform needs its own display: "xcb" with only WAYLAND_DISPLAY set gives
        // false.
        if (platform.startsWith("xcb"))
            return !qgetenv("DISPLAY").isEmpty();
        if (platform.startsWith("wayland"))
            return !qgetenv("WAYLAND_DISPLAY").isEmpty();
        return true;
    }
    return !qgetenv("DISPLAY").isEmpty() || !qgetenv("WAYLAND_DISPLAY").isEmpty();
}

} // namespace quentaro
