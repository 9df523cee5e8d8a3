// The pages of the main window under their tab strip: a QTabBar over a QStackedWidget.
//
// The strip never runs ahead of the pages: whichever way the user changes tabs (a click or
// the arrow keys on the strip, the wheel over it, Ctrl+Tab and Ctrl+Page Down forward,
// Ctrl+Shift+Tab and Ctrl+Page Up back, or SetActivePage from code), the strip is put back
// first and the other page is shown only once the active page agreed to be left
// (OnKillActive). A page that refuses keeps the user on it.
#pragma once

#include <QWidget>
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

    // The parent to create a page with, before AddPage.
    QWidget* PageParent() const;
    // Adds a page after the others; its tab shows its caption. The stack owns it.
    void AddPage(CSettingsPage* page);
    // Deletes every page (the window that holds them deletes them before the members they
    // refer to).
    void DeletePages();

    CSettingsPage* Page(int index) const { return mPages.at(static_cast<std::size_t>(index)); }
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

private:
    void OnTabBarChanged(int index);

    QTabBar* mTabBar = nullptr;
    QStackedWidget* mStack = nullptr;
    std::vector<CSettingsPage*> mPages;
    int mActivePage = 0;
    bool mSwitchingTabs = false;
};

} // namespace quentaro
