#include "dialogs/DialogLook.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QFontMetrics>
#include <QWidget>
#include <algorithm>

namespace quentaro {

namespace {

// The title bar's close, maximise and minimise buttons and the window manager's margins.
constexpr int kTitleBarButtons = 3 * 32 + 48;

} // namespace

int TitleBarWidth(const QWidget* window) {
    // Window managers draw the title in the desktop's bold title font, a little wider than
    // the application's font: measure it bold.
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    return QFontMetrics(font).horizontalAdvance(window->windowTitle()) + kTitleBarButtons;
}

void KeepTitleReadable(QWidget* window) {
    window->setMinimumWidth(std::max(window->minimumWidth(), TitleBarWidth(window)));
}

void GiveMnemonics(QDialogButtonBox* buttons) {
    if (QPushButton* ok = buttons->button(QDialogButtonBox::Ok))
        ok->setText(QStringLiteral("&OK"));
    if (QPushButton* cancel = buttons->button(QDialogButtonBox::Cancel))
        cancel->setText(QStringLiteral("&Cancel"));
}

const char* HelpTopicProperty() {
    return "quentaroHelpTopic";
}

void SetHelpTopic(QWidget* window, const char* topicFile) {
    window->setProperty(HelpTopicProperty(), QString::fromLatin1(topicFile));
}

} // namespace quentaro
