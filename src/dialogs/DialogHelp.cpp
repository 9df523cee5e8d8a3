/*
 * Sends help requests on one dialog's controls to its handler, from an event filter on the whole
 * application and from a shortcut that asks for the focused control.
 */
#include "dialogs/DialogHelp.h"

#include <QApplication>
#include <QDialog>
#include <QHelpEvent>
#include <QShortcut>

namespace quentaro {

DialogHelp::DialogHelp(QDialog* dialog) : QObject(dialog), mDialog(dialog) {
    dialog->setWindowFlag(Qt::WindowContextHelpButtonHint, true);
    // The event goes to the control under the pointer, so a filter on the dialog alone would miss
    // it.
    qApp->installEventFilter(this);
    auto* shortcut = new QShortcut(QKeySequence::WhatsThis, dialog);
    connect(shortcut, &QShortcut::activated, this, [this] {
        QWidget* focus = mDialog->focusWidget();
        if (focus != nullptr)
            Request(focus, focus->mapToGlobal(focus->rect().center()));
    });
}

bool DialogHelp::Request(QWidget* control, const QPoint& globalPos) {
    return mHandler && mHandler(control, globalPos);
}

bool DialogHelp::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::WhatsThis && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        // A false answer falls through to the control's normal handling.
        if (widget->window() == mDialog &&
            Request(widget, static_cast<QHelpEvent*>(event)->globalPos()))
            return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace quentaro
