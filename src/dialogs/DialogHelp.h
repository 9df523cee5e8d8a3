// Context help in the editor's small dialogs. A help request on one of a dialog's controls
// (a click in What's This mode, entered with the title bar's help button, or Shift+F1 on the
// focused control) goes to a handler, normally the main window's context help, which shows
// the popup text the help id map gives for the control's id. A dialog without a handler
// leaves the request to the toolkit.
#pragma once

#include <QObject>
#include <QPoint>
#include <functional>

class QDialog;
class QWidget;

namespace quentaro {

// Answers a help request on `control` of a dialog; true when something was shown.
using DialogHelpHandler = std::function<bool(QWidget* control, const QPoint& globalPos)>;

class DialogHelp : public QObject {
    Q_OBJECT
public:
    // Owned by the dialog.
    explicit DialogHelp(QDialog* dialog);
    void SetHandler(DialogHelpHandler handler) { mHandler = std::move(handler); }
    // Asks the handler about `control`; false without a handler.
    bool Request(QWidget* control, const QPoint& globalPos);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QDialog* mDialog;
    DialogHelpHandler mHandler;
};

} // namespace quentaro
