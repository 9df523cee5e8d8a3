// Test support that needs the application: a main window started as the program starts it.
#include "GuiTestSupport.h"

#include "app/MainSheet.h"
#include "ui/SettingsPage.h"

#include <QStackedWidget>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

namespace quentaro::test {

// Starts real main windows for tests and measures whether one shows all its tabs and pages.
// StartSheetOnSite goes through StartSheet with the fixture's paths, and UnitSheetTest adds the
// emulator and the teardown order around that. The fixture has to exist before a window starts and
// outlive it, since its scripted prompt and dialogs answer for the window.
std::unique_ptr<CMainSheet> StartSheet(StartupOptions options, const std::string& defaultFile,
                                       bool* started) {
    if (options.mDefaultFile.empty())
        options.mDefaultFile = defaultFile;
    auto sheet = std::make_unique<CMainSheet>();
    sheet->ApplyStartupOptions(options);
    const bool ok = sheet->Startup();
    if (started != nullptr)
        *started = ok;
    return sheet;
}

std::unique_ptr<CMainSheet> StartSheetOnSite(const SheetFixture& fixture) {
    StartupOptions options;
    options.mFileName = fixture.file;
    bool started = false;
    auto sheet = StartSheet(options, fixture.defaultFile, &started);
    // The window is destroyed here, so a caller needs only a null test and never holds one that
    // failed to start.
    if (!started)
        sheet.reset();
    return sheet;
}

// Defined here because destroying mSheet needs the complete CMainSheet, which the header only
// declares.
UnitSheetTest::~UnitSheetTest() = default;

void UnitSheetTest::Begin() {
    mFix = std::make_unique<SheetFixture>();
    mUnit = std::make_unique<EmulatorProcess>();
}

void UnitSheetTest::End() {
    // The window goes first, while the emulator and the scripted dialogs it may still use are
    // alive.
    mSheet.reset();
    mUnit.reset();
    const std::string unanswered = mFix->Unanswered();
    mFix.reset();
    // QVERIFY2 returns from the function when it fails, so it stands after all the teardown.
    QVERIFY2(unanswered.empty(), unanswered.c_str());
}

bool UnitSheetTest::StartSheetForUnit(int port) {
    mSheet = StartSheetOnSite(*mFix);
    if (!mSheet)
        return false;
    mSheet->mStoredPort = port;
    return true;
}

QString CrampedTabsAndPages(CMainSheet& sheet) {
    QStringList cramped;
    QTabBar* bar = sheet.TabBar();
    // A tab counts as cut off when its rectangle reaches even partly outside the bar's own.
    for (int i = 0; i < bar->count(); ++i)
        if (!bar->rect().contains(bar->tabRect(i)))
            cramped << QStringLiteral("tab %1 is cut off").arg(bar->tabText(i));
    for (const QToolButton* arrow : bar->findChildren<QToolButton*>())
        if (arrow->isVisible())
            cramped << QStringLiteral("the tab strip shows scroll arrows");
    // Pages share the stacked widget, so one room size is the limit for each of them.
    const QSize room = sheet.findChild<QStackedWidget*>()->contentsRect().size();
    for (int i = 0; i < sheet.PageCount(); ++i) {
        const QSize smallest = sheet.Page(i)->minimumSizeHint();
        if (smallest.width() > room.width() || smallest.height() > room.height())
            cramped << QStringLiteral("%1 needs %2x%3, has %4x%5")
                           .arg(bar->tabText(i))
                           .arg(smallest.width())
                           .arg(smallest.height())
                           .arg(room.width())
                           .arg(room.height());
    }
    return cramped.join('\n');
}

} // namespace quentaro::test
