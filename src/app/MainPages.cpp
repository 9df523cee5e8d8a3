// The main window's fifteen pages: the tabs set up from the page table, each page built on
// its first visit, and the copies between the open image and the page members that every
// page, built or not, takes part in.
#include "app/MainSheet.h"

#include "pages/PageRegistry.h"
#include "ui/PageStack.h"
#include "ui/SettingsPage.h"

namespace quentaro {

void CMainSheet::BuildPages() {
    // Each page's controls are built on its first visit; until then its values live in
    // the members (and the list pages' in the image), which is all that saving, the
    // report and the comparison read.
    mPageStack = new CPageStack(this);
    setCentralWidget(mPageStack);
    for (int i = 0; i < PageCount(); ++i)
        mPageStack->AddLazyPage(QString::fromLatin1(mRegistry[static_cast<std::size_t>(i)].caption),
                                [this](int index) {
                                    return CreatePage(mRegistry, index, mMembers, this,
                                                      mPageStack->PageParent());
                                });
    connect(mPageStack, &CPageStack::PageBuilt, this, [this](int index) {
        // A page built after the help texts were read gets its own.
        if (!mContextHelp.PopupHelpFile().empty())
            SetWhatsThisTexts(mPageStack->BuiltPage(index));
    });
    connect(mPageStack, &CPageStack::PageActivated, this, &CMainSheet::SetStatusReady);
}

void CMainSheet::ImageToPages() {
    quentaro::ImageToPages(mDocument.CurrentImage(), mDocument.mConfigVersion, mMembers);
}

void CMainSheet::PagesToImage() {
    quentaro::PagesToImage(mMembers, mDocument.CurrentImage());
}

void CMainSheet::ReloadListPages() {
    for (const char* caption : kListReloadOrder) {
        const int index = PageIndex(mRegistry, caption);
        if (index < 0)
            continue;
        CSettingsPage* page = BuiltPage(index);
        if (page != nullptr && page->IsListPage() && page->IsInitialised())
            page->ReloadList();
    }
}

// ---- pages and tabs

CSettingsPage* CMainSheet::Page(int index) const {
    return mPageStack->Page(index);
}

CSettingsPage* CMainSheet::BuiltPage(int index) const {
    return mPageStack->BuiltPage(index);
}

int CMainSheet::ActivePageIndex() const {
    return mPageStack->ActivePageIndex();
}

QTabBar* CMainSheet::TabBar() const {
    return mPageStack->TabBar();
}

bool CMainSheet::SetActivePage(int index) {
    return mPageStack->SetActivePage(index);
}

bool CMainSheet::ApplyPages() {
    return mPageStack->ApplyActivePage();
}

} // namespace quentaro
