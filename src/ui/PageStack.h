// The pages of the main window under their tab strip: a QTabBar over a QStackedWidget.
//
// The strip never runs ahead of the pages: whichever way the user changes tabs (a click or
// the arrow keys on the strip, the wheel over it, Ctrl+Tab and Ctrl+Page Down forward,
// Ctrl+Shift+Tab and Ctrl+Page Up back, or SetActivePage from code), the strip is put back
// first and the other page is shown only once the active page agreed to be left
// (OnKillActive). A page that refuses keeps the user on it.
//
// A page is built when it is first needed (normally its first visit): until then its tab
// stands over an empty widget, and the page's values live only in the members it would
// show. Code that merely asks whether a page has anything to say (reload a list, refresh
// from the members) uses BuiltPage, which never builds one.
#pragma once

#include <QWidget>
#include <functional>
#include <vector>

class QStackedWidget;
class QTabBar;

namespace quentaro {

class CSettingsPage;

class CPageStack : public QWidget {
    Q_OBJECT
public:
    explicit CPageStack(QWidget* parent = nullptr);
    ~CPageStack() override;

    // Builds page `index` with the stack's PageParent() as its parent.
    using PageBuilder = std::function<CSettingsPage*(int index)>;

    // The parent to create a page with, before AddPage.
    QWidget* PageParent() const;
    // Adds a page after the others; its tab shows its caption. The stack owns it.
    void AddPage(CSettingsPage* page);
    // Adds a tab whose page `build` makes when it is first needed. The stack owns the page.
    void AddLazyPage(const QString& caption, PageBuilder build);
    // Deletes every page (the window that holds them deletes them before the members they
    // refer to).
    void DeletePages();

    // Page `index`, built now if it was not yet.
    CSettingsPage* Page(int index);
    // Page `index` when it has been built, else nullptr.
    CSettingsPage* BuiltPage(int index) const { return mPages.at(static_cast<std::size_t>(index)); }
    int PageCount() const { return static_cast<int>(mPages.size()); }
    int ActivePageIndex() const { return mActivePage; }
    QTabBar* TabBar() const { return mTabBar; }

    // Shows page `index` without asking the active one (start-up).
    void ActivatePage(int index);
    // Switches as a tab click does: only when the active page agrees. True when page
    // `index` is the active one afterwards.
    bool SetActivePage(int index);
    // The next (step 1) or previous (step -1) page, wrapping around.
    void StepPage(int step);
    // The active page validates and stores its fields; false when it refused.
    bool ApplyActivePage();

signals:
    // Page `index` was shown.
    void PageActivated(int index);

    // Page `index` was built (before it is shown for the first time).
    void PageBuilt(int index);

private:
    void OnTabBarChanged(int index);

    QTabBar* mTabBar = nullptr;
    QStackedWidget* mStack = nullptr;
    // nullptr for a page not built yet; mBuilders holds how to build it.
    std::vector<CSettingsPage*> mPages;
    std::vector<PageBuilder> mBuilders;
    int mActivePage = 0;
    bool mSwitchingTabs = false;
};

} // namespace quentaro
