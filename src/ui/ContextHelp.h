// Help on the controls of the main window and its dialogs: answers a help request by the
// control's id through the HelpIdMap, shows the popup text or opens the help topic, gives
// controls their What's This texts, and opens the help window for the Help menu.
#pragma once

#include "ui/HelpWindow.h"
#include "ui/HelpIdMap.h"

#include <QPoint>
#include <QPointer>
#include <QString>
#include <map>
#include <string>

class QTabBar;
class QWidget;

namespace quentaro {

class CContextHelp {
public:
    // owner: the window that owns the help window (the main window).
    explicit CContextHelp(QWidget* owner);

    // The help files of the installed program in `directory`: the compiled help collection
    // and the popup texts, which are read at once (a missing file leaves every popup at
    // kNoPopupText).
    void LoadHelpFiles(const std::string& directory);
    const std::string& HelpFile() const { return mHelpFile; }
    const std::string& PopupHelpFile() const { return mPopupHelpFile; }

    // Answers a help request on a control (its id found on it or its parents); for the tab
    // strip, the tab under globalPos. True when something was shown. The answer is kept for
    // LastAnswer().
    bool ShowContextHelp(QWidget* control, const QPoint& globalPos);
    const ContextHelpAnswer& LastAnswer() const { return mLastAnswer; }
    HelpIdMap& Map() { return mHelpIdMap; }
    // The popup text of a context; kNoPopupText when it has none.
    QString PopupText(int context) const;
    // Gives every control below root with an entry in the map its popup text, so Shift+F1 on
    // a focused control (or a dialog's own What's This) shows it as well.
    void SetWhatsThisTexts(QWidget* root);
    // Gives each tab of the strip the popup text of its context (5000 + index).
    void SetTabWhatsThis(QTabBar* tabs) const;

    // The help window, once something opened it. It comes from the help module, loaded
    // the first time; when the module cannot be loaded there is no window, the help
    // commands show nothing and HelpModuleError() holds the loader's reason (written to
    // standard error as well).
    CHelpWindow* HelpWindow() const { return mHelpWindow; }
    const QString& HelpModuleError() const { return mHelpModuleError; }
    void ShowContents();
    void ShowIndex();
    void ShowSearch();
    // False when there is no help window to show the topic in.
    bool ShowTopic(const QString& topicFile);

private:
    CHelpWindow* EnsureHelpWindow();

    QWidget* mOwner;
    std::string mHelpFile;      // the compiled help collection
    std::string mPopupHelpFile; // the popup texts
    HelpIdMap mHelpIdMap;
    std::map<int, std::string> mPopupTexts;
    ContextHelpAnswer mLastAnswer;
    QPointer<CHelpWindow> mHelpWindow;
    QString mHelpModuleError;
};

} // namespace quentaro
