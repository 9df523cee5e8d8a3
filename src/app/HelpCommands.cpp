// The main window's help: popup help on its controls and on its dialogs' controls, the
// Help menu (the help window's contents, index, search and the topic of the window in
// front) and About.
#include "app/MainSheet.h"

#include "dialogs/AboutDialog.h"
#include "dialogs/DialogLook.h"
#include "ui/PageStack.h"
#include "ui/SettingsPage.h"

namespace quentaro {

void CMainSheet::SetWhatsThisTexts() {
    SetWhatsThisTexts(this);
    mContextHelp.SetTabWhatsThis(TabBar());
}

void CMainSheet::SetWhatsThisTexts(QWidget* root) {
    mContextHelp.SetWhatsThisTexts(root);
}

bool CMainSheet::ShowContextHelp(QWidget* control, const QPoint& globalPos) {
    return mContextHelp.ShowContextHelp(control, globalPos);
}

bool CMainSheet::ShowDynamicContextHelp(QWidget* control, const QPoint& globalPos, int controlId,
                                        int context) {
    mContextHelp.Map().SetDynamicEntry(controlId, context);
    return mContextHelp.ShowContextHelp(control, globalPos);
}

void CMainSheet::OnHelpContents() {
    mContextHelp.ShowContents();
}
void CMainSheet::OnHelpIndex() {
    mContextHelp.ShowIndex();
}
void CMainSheet::OnHelpSearch() {
    mContextHelp.ShowSearch();
}
QString CMainSheet::PageTopic(const QString& caption) {
    return QStringLiteral("page_%1.htm").arg(caption.toLower().replace(QLatin1Char(' '), QLatin1Char('_')));
}

void CMainSheet::OnHelpTopic(QWidget* front) {
    // A dialog's own topic, or that of the window it belongs to, up to the page in front.
    for (QWidget* window = front; window != nullptr && window != this;
         window = window->parentWidget() != nullptr ? window->parentWidget()->window() : nullptr) {
        const QString topic = window->property(HelpTopicProperty()).toString();
        if (!topic.isEmpty()) {
            ShowHelpTopic(topic);
            return;
        }
    }
    ShowHelpTopic(PageTopic(Page(ActivePageIndex())->Caption()));
}

void CMainSheet::ShowHelpTopic(const QString& topicFile) {
    mContextHelp.ShowTopic(topicFile);
}

void CMainSheet::OnAbout() {
    CAboutDialog about(this);
    about.exec();
}

} // namespace quentaro
