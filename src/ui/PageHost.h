// What a page may ask of the window that holds it. The main window implements it; page tests
// can give a page a host of their own. A page without a host (nullptr) asks nothing.
#pragma once

#include <QPoint>
#include <QString>

class QWidget;

namespace quentaro {

// The status bar's text when nothing is going on.
inline constexpr const char* kReadyStatusText = "Ready";

class PageHost {
public:
    virtual ~PageHost() = default;
    // The active page validates and stores its fields; false when it refused.
    virtual bool ApplyPages() = 0;
    // The list pages whose windows exist reload their lists from the image.
    virtual void ReloadListPages() = 0;
    // Loads the location catalog for the open file again; false when it failed.
    virtual bool ReloadCatalogs() = 0;
    // Answers a help request on a control; true when something was shown.
    virtual bool ShowContextHelp(QWidget* control, const QPoint& globalPos) = 0;
    // Help on a control of a dialog whose help depends on the dialog (the Name dialog's
    // modes): the help id map's dynamic entry becomes (controlId, context) first.
    virtual bool ShowDynamicContextHelp(QWidget* control, const QPoint& globalPos, int controlId,
                                        int context) {
        (void)controlId;
        (void)context;
        return ShowContextHelp(control, globalPos);
    }
    virtual void SetStatusText(const QString& text) = 0;
    virtual void SetStatusReady() = 0;
    // Gives the controls of a window the page opens (a dialog) their popup help texts.
    virtual void SetWhatsThisTexts(QWidget* /*root*/) {}
};

} // namespace quentaro
