/*
 * Builds a fixed, modal-friendly box in its constructor: picture on top, then icon and version
 * text side by side, then OK. There is no state to read back.
 */
#include "dialogs/AboutDialog.h"

#include "dialogs/DialogLook.h"
#include "ui/AppIcon.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace quentaro {

CAboutDialog::CAboutDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QString::fromLatin1(kAboutCaption));
    setObjectName(QStringLiteral("aboutDialog"));
    // Black text on white, as the box has always looked.
    setAutoFillBackground(true);
    // Set on the dialog itself, so the labels made below inherit black on white even when the
    // desktop theme is dark. Window and WindowText are the roles the labels draw with.
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::WindowText, Qt::black);
    white.setColor(QPalette::Base, Qt::white);
    white.setColor(QPalette::Text, Qt::black);
    setPalette(white);

    auto* layout = new QVBoxLayout(this);
    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("aboutPicture"));
    picture->setPixmap(AboutPicture(460));
    picture->setAlignment(Qt::AlignCenter);
    layout->addWidget(picture);

    auto* line = new QHBoxLayout;
    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("aboutIcon"));
    icon->setPixmap(AppIcon().pixmap(48, 48));
    auto* version = new QLabel(QString::fromLatin1(kVersionText), this);
    version->setObjectName(QStringLiteral("aboutVersion"));
    line->addWidget(icon);
    line->addSpacing(12);
    // The stretch of 1 gives the text the spare width, which keeps the icon at the left.
    line->addWidget(version, 1);
    layout->addLayout(line);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    GiveMnemonics(buttons);
    // Ok has the accept role, so pressing it arrives here as accepted.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
    setWindowIcon(AppIcon());
}

} // namespace quentaro
