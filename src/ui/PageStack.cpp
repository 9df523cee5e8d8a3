#include "ui/PageStack.h"

#include "ui/ControlIds.h"
#include "ui/SettingsPage.h"

#include <QKeySequence>
#include <QShortcut>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace quentaro {

CPageStack::CPageStack(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(0);
    mTabBar = new QTabBar(this);
    mTabBar->setObjectName(QStringLiteral("pageTabs"));
    mTabBar->setExpanding(false);
    mTabBar->setUsesScrollButtons(true);
    mTabBar->setDrawBase(false);
    SetControlId(mTabBar, kTabControlId);
    mStack = new QStackedWidget(this);
    mStack->setFrameShape(QFrame::StyledPanel);
    layout->addWidget(mTabBar);
    layout->addWidget(mStack, 1);
    connect(mTabBar, &QTabBar::currentChanged, this, &CPageStack::OnTabBarChanged);
    // The strip's scroll arrows are for the mouse; the keyboard moves along the strip with
    // the arrow keys, so Tab never stops on them.
    for (QToolButton* arrow : mTabBar->findChildren<QToolButton*>())
        arrow->setFocusPolicy(Qt::NoFocus);

    // Ctrl+Tab and Ctrl+Page Down step forward, with Shift or Page Up back.
    // On X11 Ctrl+Shift+Tab arrives as Ctrl+Shift+Backtab and matches the Ctrl+Backtab key
    // as well: two shortcuts, which Qt reports as ambiguous. Each press still reaches one of
    // them, so either signal steps once.
    const auto step = [this](const QKeySequence& keys, int direction) {
        auto* shortcut = new QShortcut(keys, this);
        connect(shortcut, &QShortcut::activated, this, [this, direction] { StepPage(direction); });
        connect(shortcut, &QShortcut::activatedAmbiguously, this,
                [this, direction] { StepPage(direction); });
    };
    step(QKeySequence(Qt::CTRL | Qt::Key_Tab), 1);
    step(QKeySequence(Qt::CTRL | Qt::Key_PageDown), 1);
    step(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), -1);
    step(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), -1);
    step(QKeySequence(Qt::CTRL | Qt::Key_Backtab), -1);
    step(QKeySequence(Qt::CTRL | Qt::Key_PageUp), -1);
}

CPageStack::~CPageStack() {
    // Whatever the strip does while it goes, no page is asked any more.
    disconnect(mTabBar, nullptr, this, nullptr);
}

QWidget* CPageStack::PageParent() const {
    return mStack;
}

void CPageStack::AddPage(CSettingsPage* page) {
    mPages.push_back(page);
    mBuilders.emplace_back();
    mTabBar->addTab(page->Caption());
    mStack->addWidget(page);
}

void CPageStack::AddLazyPage(const QString& caption, PageBuilder build) {
    mPages.push_back(nullptr);
    mBuilders.push_back(std::move(build));
    mTabBar->addTab(caption);
    // An empty stand-in keeps the stack's indices those of the tabs.
    mStack->addWidget(new QWidget(mStack));
}

CSettingsPage* CPageStack::Page(int index) {
    const auto slot = static_cast<std::size_t>(index);
    if (mPages.at(slot) != nullptr)
        return mPages[slot];
    CSettingsPage* page = mBuilders[slot](index);
    mBuilders[slot] = nullptr;
    mPages[slot] = page;
    QWidget* standIn = mStack->widget(index);
    const bool current = mStack->currentIndex() == index;
    mStack->insertWidget(index, page);
    if (current)
        mStack->setCurrentIndex(index);
    mStack->removeWidget(standIn);
    delete standIn;
    emit PageBuilt(index);
    return page;
}

void CPageStack::DeletePages() {
    disconnect(mTabBar, nullptr, this, nullptr);
    for (CSettingsPage* page : mPages)
        delete page;
    mPages.clear();
    mBuilders.clear();
}

void CPageStack::ActivatePage(int index) {
    mSwitchingTabs = true;
    mTabBar->setCurrentIndex(index);
    mSwitchingTabs = false;
    mActivePage = index;
    Page(index)->OnSetActive();
    mStack->setCurrentIndex(index);
    emit PageActivated(index);
}

void CPageStack::OnTabBarChanged(int index) {
    if (mSwitchingTabs || index == mActivePage || index < 0)
        return;
    // Put the tab strip back first: the other page is shown only once the active one agreed.
    mSwitchingTabs = true;
    mTabBar->setCurrentIndex(mActivePage);
    mSwitchingTabs = false;
    if (!ApplyActivePage())
        return;
    ActivatePage(index);
}

bool CPageStack::SetActivePage(int index) {
    if (index < 0 || index >= PageCount())
        return false;
    mTabBar->setCurrentIndex(index);
    return mActivePage == index;
}

void CPageStack::StepPage(int step) {
    SetActivePage((mActivePage + step + PageCount()) % PageCount());
}

bool CPageStack::ApplyActivePage() {
    // A page never built was never shown: it has nothing to read back.
    CSettingsPage* page = BuiltPage(mActivePage);
    return page == nullptr || page->OnKillActive();
}

} // namespace quentaro
