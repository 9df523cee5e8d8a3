/*
 * Turns a help request on a control into a popup, a help topic or nothing: the control's id is
 * looked up, ResolveContextHelp maps it to an answer, and the answer leads to the popup texts or
 * the help window. LoadHelpFiles has to run before SetWhatsThisTexts and SetTabWhatsThis, which
 * put the text found at that moment into the widgets. The help window is made by the first command
 * that needs it and then reused.
 */
#include "ui/ContextHelp.h"

#include "ui/AppIcon.h"
#include "ui/ControlIds.h"
#include "ui/Modules.h"

#include <QFile>
#include <QTabBar>
#include <QWhatsThis>
#include <QWidget>

namespace quentaro {

CContextHelp::CContextHelp(QWidget* owner) : mOwner(owner) {}

void CContextHelp::LoadHelpFiles(const std::string& directory) {
    mHelpFile = directory + "quentaro.qhc";
    mPopupHelpFile = directory + "pophelp.txt";
    QFile popups(QString::fromStdString(mPopupHelpFile));
    if (popups.open(QIODevice::ReadOnly))
        mPopupTexts = ParsePopupTexts(popups.readAll().toStdString());
}

QString CContextHelp::PopupText(int context) const {
    const auto found = mPopupTexts.find(context);
    // A topic that is listed with an empty text counts as missing, so the user never gets an empty
    // popup.
    if (found == mPopupTexts.end() || found->second.empty())
        return QString::fromLatin1(kNoPopupText);
    return QString::fromStdString(found->second);
}

void CContextHelp::SetWhatsThisTexts(QWidget* root) {
    for (QWidget* widget : root->findChildren<QWidget*>()) {
        const int id = ControlIdOf(widget);
        // The tab strip is left out because resolving its id rewrites the map's dynamic entry,
        // here to 4999 for no tab; SetTabWhatsThis serves its tabs one by one.
        if (id == 0 || id == kTabControlId)
            continue;
        const ContextHelpAnswer answer = ResolveContextHelp(mHelpIdMap, id);
        if (answer.kind == ContextHelpAnswer::Kind::Popup)
            widget->setWhatsThis(PopupText(answer.context));
    }
}

void CContextHelp::SetTabWhatsThis(QTabBar* tabs) const {
    for (int i = 0; i < tabs->count(); ++i)
        tabs->setTabWhatsThis(i, PopupText(kTabHelpBase + i));
}

bool CContextHelp::ShowContextHelp(QWidget* control, const QPoint& globalPos) {
    QWidget* owner = nullptr;
    const int id = NearestControlId(control, &owner);
    // Reset before the lookup result is used, so a request that finds no id leaves LastAnswer() at
    // None and not at the previous answer.
    mLastAnswer = {};
    if (id == 0)
        return false;
    // With no tab under the pointer this stays -1, which gives context 4999; the third tab has
    // index 2 and gives 5002.
    int tabIndex = -1;
    if (id == kTabControlId)
        if (const auto* tabs = qobject_cast<const QTabBar*>(owner))
            tabIndex = tabs->tabAt(tabs->mapFromGlobal(globalPos));
    mLastAnswer = ResolveContextHelp(mHelpIdMap, id, tabIndex);
    switch (mLastAnswer.kind) {
    case ContextHelpAnswer::Kind::Topic:
        return ShowTopic(QString::fromStdString(mLastAnswer.topic));
    case ContextHelpAnswer::Kind::Popup:
        QWhatsThis::showText(globalPos, PopupText(mLastAnswer.context), owner);
        return true;
    case ContextHelpAnswer::Kind::None:
        break;
    }
    return false;
}

CHelpWindow* CContextHelp::EnsureHelpWindow() {
    // The QPointer turns null when the window is destroyed, so the next command makes a new one. A
    // failed load leaves it null as well, and each later command tries the module again.
    if (mHelpWindow == nullptr) {
        const auto create = ModuleFunction<HelpWindowFactory>(kHelpModuleFile,
                                                              kHelpWindowFactory, mHelpModuleError);
        if (create == nullptr) {
            // As a help viewer that is missing: nothing opens and the user is told nothing.
            ReportModuleFailure(QStringLiteral("the help window cannot be opened"),
                                mHelpModuleError);
            return nullptr;
        }
        mHelpModuleError.clear();
        mHelpWindow = create(QString::fromStdString(mHelpFile), mOwner);
        mHelpWindow->setWindowIcon(AppIcon());
    }
    return mHelpWindow;
}

void CContextHelp::ShowContents() {
    if (CHelpWindow* window = EnsureHelpWindow())
        window->ShowContents();
}
void CContextHelp::ShowIndex() {
    if (CHelpWindow* window = EnsureHelpWindow())
        window->ShowIndex();
}
void CContextHelp::ShowSearch() {
    if (CHelpWindow* window = EnsureHelpWindow())
        window->ShowSearch();
}
bool CContextHelp::ShowTopic(const QString& topicFile) {
    CHelpWindow* window = EnsureHelpWindow();
    if (window == nullptr)
        return false;
    window->ShowTopic(topicFile);
    return true;
}

} // namespace quentaro
