// The main window: start-up variants, pages and tabs, menus and hint texts, the ways of
// closing, and context help. The tests of tab changes, refusals and applying run on test
// pages (TestPage.h), which refuse on demand and count the window's calls.
#include "app/MainSheet.h"

#include "GuiTestSupport.h"
#include "TestPage.h"
#include "app/StoredSettings.h"
#include "ui/HelpWindow.h"
#include "ui/AppIcon.h"
#include "ui/ControlIds.h"
#include "pages/LevelTab.h"
#include "pages/PageRegistry.h"
#include "pages/PlaceholderTab.h"
#include "model/ListRecords.h"
#include "model/RecordStore.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QSettings>
#include <QStackedWidget>
#include <QStatusTipEvent>
#include <QTabBar>
#include <QToolBar>
#include <QWindow>
#include <QtTest>

using namespace quentaro;
using namespace quentaro::test;

namespace {

// Index of the "Levels" page in the window that StartSheet builds with the program's own pages;
// PagesInTabOrder fixes it, with "Config" at 0, "CGEN" at 1 and "Device" at 2. kEditTab below has
// the same value but belongs to the windows built on test pages.
constexpr int kLevelsTab = 3;
// The test page captioned "Levels": its field is the speaker level.
constexpr int kEditTab = 3;

// Builds the expected window title for a named file. The version text is passed with its
// parentheses, so "(6.1)" gives "<name> - OVRIN Settings (6.1)".
QString Title(const std::string& name, const char* version) {
    return QString::fromStdString(name) + " - OVRIN Settings " + version;
}

} // namespace

// Each test builds its own window, either through StartSheet, which uses the program's pages, or
// through StartOnTestPages below, and keeps it in mSheet so that cleanup() can take it down.
class MainSheetTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls init() before and cleanup() after each test function, and for data-driven
    // tests around each row, so no row sees the files, prompts or window of the one before.
    void init();
    void cleanup();

    void StartWithoutFileOpensDefaultUntitled();
    void StartWithNamedFile();
    void StartWithOldGenerationShowsItsVersion();
    void StartAskForFileCancelledEndsProgram();
    void StartAskForFileReplacesNamedFileAndKeepsPosition();
    void StartRestoresStoredPosition();
    // A function ending in _data fills the table for the test of the same name, which then runs
    // once per row and reads its columns with QFETCH.
    void StartupRefusesBadFiles_data();
    void StartupRefusesBadFiles();
    void BatchCommandsWithoutAPortEndFailed_data();
    void BatchCommandsWithoutAPortEndFailed();
    void SerialSettingsReadAtStartup();
    void StartWithoutLocationDataEnds();

    void PagesInTabOrder();
    void RefusedTabChangeStaysOnPage_data();
    void RefusedTabChangeStaysOnPage();
    void TabChangeShowsReadyAndRefreshesPage();
    void ApplyAsksOnlyTheActivePage();
    void ListPagesReloadInOrder();
    void PagesGoBeforeTheWindow();
    void MenusCarryTextsHintsAndStates();
    void HintTextsInStatusBar();

    void ExitUnchangedClosesWithoutQuestion();
    void ExitWithChanges_data();
    void ExitWithChanges();
    void ExitStaysWhenPageRefuses();
    void SystemCloseAsksAndStoresPosition();
    void CloseRequestClosesWithoutQuestion();
    void SessionEnd();

    void ContextHelpOnTabs();
    void ContextHelpOnControls();
    void ContextHelpOnHeaderKeyOpensTopic();

private:
    // The cast is unchecked: it holds only while mSheet was built on TestPages(), so a test that
    // starts through StartSheet must not call this.
    CTestPage* TestPage(int index) { return static_cast<CTestPage*>(mSheet->Page(index)); }
    // A main window started on the test pages.
    void StartOnTestPages(StartupOptions options = {}) {
        // Tests that pass no default file get the fixture's, whose speaker level is 30; a caller's
        // own choice is left alone.
        if (options.mDefaultFile.empty())
            options.mDefaultFile = mFix->defaultFile;
        // Destroys the window of an earlier call before the new one is built. The assignment below
        // alone would construct the second window while the first still exists, and SessionEnd
        // calls this helper three times.
        mSheet.reset();
        mSheet = std::make_unique<CMainSheet>(nullptr, TestPages());
        mSheet->ApplyStartupOptions(options);
        // A failing QVERIFY returns from this helper only; the calling test records the failure
        // but carries on.
        QVERIFY(mSheet->Startup());
        // Start-up may have called the pages already, so the log is emptied and a test sees just
        // the calls it causes itself.
        CTestPage::Log().clear();
    }
    // Types into the test page's field (the speaker level); the page stays active.
    void TypeSpeaker(const QString& text) {
        // Setting the active page first gives the page its field contents from the members; text
        // typed before that would be overwritten. The typed text reaches mLevels only once the
        // page has agreed to be left or applied.
        QVERIFY(mSheet->SetActivePage(kEditTab));
        TestPage(kEditTab)->Field()->setText(text);
    }

    // The window is declared after the fixture, so it is also destroyed before it when the members
    // go in reverse order.
    std::unique_ptr<SheetFixture> mFix;
    std::unique_ptr<CMainSheet> mSheet;
};

void MainSheetTest::init() {
    mFix = std::make_unique<SheetFixture>();
}

void MainSheetTest::cleanup() {
    mSheet.reset();
    // Copied out before the fixture is destroyed, and read after the window is gone so that its
    // closing is covered too.
    const std::string unanswered = mFix->Unanswered();
    mFix.reset();
    // The check comes last because a failing QVERIFY2 returns at once; placed earlier, it would
    // leave the fixture alive into the next test.
    QVERIFY2(unanswered.empty(), unanswered.c_str());
}

void MainSheetTest::StartWithoutFileOpensDefaultUntitled() {
    // Starts as the opposite of the expected answer, so the check below passes only if StartSheet
    // really wrote to it. The tests of refused starts begin with true for the same reason.
    bool started = false;
    mSheet = StartSheet({}, mFix->defaultFile, &started);
    QVERIFY(started);
    QVERIFY(mSheet->isVisible());
    // The title shows "New File" and not the path of the default file, although the contents were
    // read from that file.
    QCOMPARE(mSheet->windowTitle(), QStringLiteral("New File - OVRIN Settings (6.1)"));
    // Created with the icon's smallest size, the shown window has every size.
    QCOMPARE(mSheet->windowHandle()->icon().availableSizes(), AppIcon().availableSizes());
    QVERIFY(mSheet->mUntitled);
    QCOMPARE(mSheet->mFileName, std::string("New File"));
    // With no save target set, the defaults file is not taken as the place to save to.
    QVERIFY(mSheet->mSaveTarget.empty());
    // 30 is the speaker level in the default file; the fixture's named file holds 20, so this
    // number tells which of the two was loaded.
    QCOMPARE(mSheet->Members().mLevels.mLevel[0], 30);
    QVERIFY(mSheet->DirectMenu()->menuAction()->isEnabled());
    QCOMPARE(mSheet->StatusText(), QStringLiteral("Ready"));
    QVERIFY(mFix->prompt->messages.empty());
    QVERIFY(!mSheet->IsModified());
}

void MainSheetTest::StartWithNamedFile() {
    StartupOptions options;
    options.mFileName = mFix->file;
    mSheet = StartSheet(options, mFix->defaultFile);
    QCOMPARE(mSheet->windowTitle(), Title(mFix->file, "(6.1)"));
    QVERIFY(!mSheet->mUntitled);
    // Without a separate target, the opened file is also the one saved to.
    QCOMPARE(mSheet->mSaveTarget, mFix->file);
    QCOMPARE(mSheet->Members().mLevels.mLevel[0], 20);

    // -o names the save target apart from the opened file.
    StartupOptions withTarget = options;
    withTarget.mSaveTarget = mFix->env->StdPath("out.qsf");
    // The new window is complete before the assignment destroys the old one, so for a moment both
    // exist.
    mSheet = StartSheet(withTarget, mFix->defaultFile);
    QCOMPARE(mSheet->mSaveTarget, mFix->env->StdPath("out.qsf"));
}

void MainSheetTest::StartWithOldGenerationShowsItsVersion() {
    // Overwrites the fixture's own file with an image marked as the old generation, so the version
    // must come from the file and not from a default.
    QVERIFY(WriteSettings(mFix->file, GoodImage(), kConfigVersionOld));
    StartupOptions options;
    options.mFileName = mFix->file;
    mSheet = StartSheet(options, mFix->defaultFile);
    QCOMPARE(mSheet->windowTitle(), Title(mFix->file, "(5.12x)"));
    // The same file yields both the number 3 here and the text "(5.12x)" in the title above.
    QCOMPARE(int(mSheet->ConfigVersion()), 3);
}

void MainSheetTest::StartAskForFileCancelledEndsProgram() {
    StartupOptions options;
    options.mAskForFile = true;
    // An empty answer stands for a cancelled dialog. It has to be queued before the start, because
    // the dialog is asked while StartSheet runs.
    mFix->dialogs->Answer({});
    bool started = true;
    mSheet = StartSheet(options, mFix->defaultFile, &started);
    QVERIFY(!started);
    QVERIFY(mSheet->HasEnded());
    QVERIFY(!mSheet->isVisible());
    // Cancelling the dialog counts as a failed run, unlike leaving through Exit, which gives
    // status 0.
    QCOMPARE(mSheet->ExitStatus(), 1);
    // Checked before front() is used below, which would be undefined on an empty list.
    QCOMPARE(mFix->dialogs->requests.size(), std::size_t{1});
    const FileDialogRequest& request = mFix->dialogs->requests.front();
    QCOMPARE(request.title, QStringLiteral("OVRIN Settings - Open"));
    QCOMPARE(request.filters, QStringList({"OVRIN Settings File (*.qsf)", "All Files (*)"}));
    QCOMPARE(request.defaultSuffix, QStringLiteral("qsf"));
    QVERIFY(request.kind == FileDialogRequest::Kind::Open);
}

void MainSheetTest::StartAskForFileReplacesNamedFileAndKeepsPosition() {
    {
        // The inner block matters: destroying the QSettings object writes its pending values out
        // before the window is started and reads them.
        QSettings stored(QStringLiteral("Halvex"), QStringLiteral("QuentaroS"));
        stored.setValue(QStringLiteral("Pos/Left"), 345);
        stored.setValue(QStringLiteral("Pos/Top"), 234);
    }
    const std::string other = mFix->env->StdPath("other.qsf");
    // The speaker level 44 differs from the named file's 20 and the default's 30, so the check
    // below shows which of the three files was opened.
    QVERIFY(WriteSettings(other, ImageWithSpeaker(44)));
    StartupOptions options;
    options.mAskForFile = true;
    options.mFileName = mFix->file;
    // The dialog's answer takes the place of the name given in the options; mFix->file is never
    // the file shown.
    mFix->dialogs->Answer(QString::fromStdString(other));
    mSheet = StartSheet(options, mFix->defaultFile);
    QCOMPARE(mSheet->mFileName, other);
    QCOMPARE(mSheet->Members().mLevels.mLevel[0], 44);
    // In this kind of start the Direct menu is disabled as a whole, whereas
    // StartWithoutFileOpensDefaultUntitled expects it enabled.
    QVERIFY(!mSheet->DirectMenu()->menuAction()->isEnabled());
    QVERIFY(!mSheet->mRememberPosition);
    // True as soon as one coordinate differs from the stored pair; it shows that the stored place
    // was not used, not where the window went instead.
    QVERIFY(mSheet->frameGeometry().topLeft() != QPoint(345, 234));
}

void MainSheetTest::StartRestoresStoredPosition() {
    {
        // The object is scoped so that its value is written out before the start; "Pos/Top" is
        // left out on purpose for the check below.
        QSettings stored(QStringLiteral("Halvex"), QStringLiteral("QuentaroS"));
        stored.setValue(QStringLiteral("Pos/Left"), 21);
    }
    mSheet = StartSheet({}, mFix->defaultFile);
    // Only Left is stored: the window moves horizontally and keeps its own top edge. (The
    // tests' screen is wide enough for the window at that edge; a position that does not
    // fit would be pulled back.)
    QVERIFY(mSheet->width() + 21 <= mSheet->screen()->availableGeometry().width());
    // The stored value is compared with the outer frame's edge, not with the edge of the client
    // area inside it.
    QCOMPARE(mSheet->frameGeometry().left(), 21);
    QVERIFY(mSheet->mRememberPosition);
}

// The message column holds caption and text joined by ": ". The %1 is filled in by the test,
// because the path belongs to a fixture that init() creates after this function has run.
void MainSheetTest::StartupRefusesBadFiles_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    QTest::newRow("missing") << "missing"
                             << "OVRIN Settings: Can't open %1: No such file or directory";
    QTest::newRow("damaged store")
        << "store"
        << "quentaro: Checksum error in eepromd offset 0008\nCan't edit this setting file";
    QTest::newRow("locations beyond the data")
        << "locations" << "Error: FIPS data inconsistant, settings file can't be used";
}

void MainSheetTest::StartupRefusesBadFiles() {
    QFETCH(QString, kind);
    QFETCH(QString, message);
    // For the "missing" row nothing is written to this path, which is the whole case.
    const std::string path = mFix->env->StdPath("bad.qsf");
    if (kind == "store")
        QVERIFY(WriteSettings(path, StoreDamagedImage()));
    if (kind == "locations") {
        // The image is otherwise usable: one local area record is added whose location 0x0EFF has
        // no entry in the location data, so the refusal comes from that check and not from a
        // damaged store.
        SettingsImage image = ImageWithSpeaker(9);
        LocalAreaRecord area;
        area.locations = {0x0EFF};
        // AddRecord reports success with 0; without this check a rejected record would leave a
        // good file, and the test would fail at a misleading place.
        QVERIFY(RecordStore(image).AddRecord(EncodeLocalArea(area).data()) == 0);
        QVERIFY(WriteSettings(path, image));
    }
    StartupOptions options;
    options.mFileName = path;
    bool started = true;
    mSheet = StartSheet(options, mFix->defaultFile, &started);
    QVERIFY(!started);
    QVERIFY(!mSheet->isVisible());
    QCOMPARE(mSheet->ExitStatus(), 1);
    // One message exactly: a refused file must not be reported a second time on the way out.
    QCOMPARE(mFix->prompt->messages.size(), std::size_t{1});
    const Message& shown = mFix->prompt->messages.front();
    // Joining caption and text checks both at once, which matters because the rows use different
    // captions. Rows without a %1 pass through replace() unchanged.
    QCOMPARE(QString::fromStdString(shown.caption + ": " + shown.text),
             message.replace("%1", QString::fromStdString(path)));
}

// "UNIT" and "SITE" stand for paths that are not known yet, since the rows are made before init()
// creates the fixture. The test swaps in the real paths.
void MainSheetTest::BatchCommandsWithoutAPortEndFailed_data() {
    QTest::addColumn<QStringList>("args");
    QTest::newRow("reboot") << QStringList{"-r", "-s"};
    QTest::newRow("silent time") << QStringList{"-t", "-s"};
    QTest::newRow("time") << QStringList{"-t"};
    QTest::newRow("get") << QStringList{"-g", "UNIT"};
    QTest::newRow("put") << QStringList{"-p", "SITE"};
}

void MainSheetTest::BatchCommandsWithoutAPortEndFailed() {
    // Port 1 names no device here: each command says so and the run ends with status 1.
    QFETCH(QStringList, args);
    std::vector<std::string> list;
    // Turns a row into real arguments: for example "-p", "SITE" becomes "-p" and the path of the
    // fixture's settings file, while switches pass through as they are.
    for (const QString& a : args)
        list.push_back(a == "SITE"   ? mFix->file
                       : a == "UNIT" ? mFix->env->StdPath("unit")
                                     : a.toStdString());
    StartupOptions options;
    // An empty result means the arguments were accepted, so the failure tested below comes from
    // the port and not from the command line.
    QVERIFY(ReadCommandLine(list, options).empty());
    bool started = false;
    mSheet = StartSheet(options, mFix->defaultFile, &started);
    // Only the silent clock setting goes on in the event loop, until its transfer ends.
    QCOMPARE(started, options.mSendTime && options.mSilent);
    // QTRY_VERIFY keeps the event loop running while it waits, which the silent clock setting
    // needs in order to finish; the other rows pass at the first look.
    QTRY_VERIFY(mSheet->HasEnded());
    QVERIFY(!mSheet->isVisible());
    QCOMPARE(mSheet->ExitStatus(), 1);
    // The message appears once in each row, including the two with -s.
    QCOMPARE(mFix->prompt->Texts(), QStringList{"Can't open serial port"});
    // The "get" row was given "unit" without a suffix; a failed transfer must not leave a settings
    // file of that name with .qsf added.
    QVERIFY(!QFile::exists(mFix->env->Path("unit.qsf")));
}

void MainSheetTest::StartWithoutLocationDataEnds() {
    // The variable belongs to the whole process, so its value is kept and put back for the tests
    // that follow.
    const QByteArray kept = qgetenv("QUENTARO_DATA_DIR");
    qputenv("QUENTARO_DATA_DIR", mFix->env->Path("empty").toLocal8Bit());
    StartupOptions options;
    options.mFileName = mFix->file;
    bool started = true;
    mSheet = StartSheet(options, mFix->defaultFile, &started);
    // Put back before the first check, because a failing QVERIFY would return and leave later
    // tests without location data. An empty value is treated as unset, since qgetenv does not tell
    // the two apart.
    if (kept.isEmpty())
        qunsetenv("QUENTARO_DATA_DIR");
    else
        qputenv("QUENTARO_DATA_DIR", kept);
    QVERIFY(!started);
    QVERIFY(mSheet->HasEnded());
    QCOMPARE(mSheet->ExitStatus(), 1);
    QCOMPARE(mFix->prompt->messages.size(), std::size_t{1});
    // Only the beginning is compared, because the rest of the message depends on the folder used
    // for the run.
    QVERIFY2(mFix->prompt->Texts().front().startsWith("Can't open "),
             qPrintable(mFix->prompt->Texts().front()));
}

void MainSheetTest::SerialSettingsReadAtStartup() {
    // Must come before the start: the window picks up port and baud rate while starting.
    WriteSerialSettings(4, 19200);
    mSheet = StartSheet({}, mFix->defaultFile);
    QCOMPARE(mSheet->mStoredPort, 4);
    QCOMPARE(mSheet->mStoredBaud, 19200);
}

void MainSheetTest::PagesInTabOrder() {
    mSheet = StartSheet({}, mFix->defaultFile);
    // The order is part of the contract: the help contexts below and the tab numbers used in the
    // other tests are counted from it.
    const QStringList captions = {"Config",
                                  "CGEN",
                                  "Device",
                                  "Levels",
                                  "MHZ Sub Alert",
                                  "Monitor",
                                  "MSRP",
                                  "Relay",
                                  "RWT",
                                  "Internal",
                                  "Incoming Filter",
                                  "Outgoing Header",
                                  "Local Area",
                                  "New Events",
                                  "New Locations"};
    QCOMPARE(mSheet->TabBar()->count(), 15);
    for (int i = 0; i < 15; ++i) {
        QCOMPARE(mSheet->TabBar()->tabText(i), captions[i]);
        // Tab position and help context move together: "RWT" at index 8 has 5008, the number
        // ContextHelpOnTabs expects. Inserting a page shifts the contexts of those after it.
        QCOMPARE(mSheet->Page(i)->HelpContext(), 5000 + i);
        // An entry without a create function gets a page with just a notice; pages that are built
        // are checked here for caption and context only.
        if (EditorPages()[static_cast<std::size_t>(i)].create == nullptr) { // a placeholder
            auto* notice = mSheet->Page(i)->findChild<QLabel*>("notBuiltNotice");
            QVERIFY(notice != nullptr);
            QVERIFY(notice->text().contains("not built yet"));
        }
    }
}

void MainSheetTest::RefusedTabChangeStaysOnPage_data() {
    // Each way of changing tabs, from the page with the edit, and the page it leads to.
    QTest::addColumn<QString>("way");
    QTest::addColumn<int>("target");
    // The click and the call from code jump to pages further away; the keys and the wheel can
    // reach only a neighbour, index 4 or 2.
    QTest::newRow("click on a tab") << "click" << 5;
    QTest::newRow("arrow key on the strip") << "right" << kEditTab + 1;
    QTest::newRow("ctrl+tab") << "ctrl+tab" << kEditTab + 1;
    QTest::newRow("ctrl+page down") << "ctrl+pgdown" << kEditTab + 1;
    QTest::newRow("ctrl+shift+tab") << "ctrl+shift+tab" << kEditTab - 1;
    QTest::newRow("ctrl+page up") << "ctrl+pgup" << kEditTab - 1;
    QTest::newRow("wheel over the strip") << "wheel" << kEditTab + 1;
    QTest::newRow("from code") << "code" << 9;
}

void MainSheetTest::RefusedTabChangeStaysOnPage() {
    QFETCH(QString, way);
    QFETCH(int, target);
    StartOnTestPages();
    mSheet->resize(1400, 700); // every tab in sight, no scroll buttons
    mSheet->activateWindow();
    // Key presses act on the active window, so the test waits until the window system has really
    // activated it.
    QVERIFY(QTest::qWaitForWindowActive(mSheet.get()));
    TypeSpeaker("");
    CTestPage* page = TestPage(kEditTab);
    // TypeSpeaker changed pages to reach the field; those calls are dropped so that the log starts
    // with the first refused change.
    CTestPage::Log().clear();
    auto* stack = mSheet->findChild<QStackedWidget*>();
    QTabBar* tabs = mSheet->TabBar();
    // Only the "code" way assigns this; for the others it stays false throughout, which the last
    // check on it allows for.
    bool switched = false; // SetActivePage's answer
    // Wrapped in a lambda because the same change is tried three times: with bad input, with a
    // page that refuses, and with a page that agrees.
    const auto change = [&] {
        if (way == "click") {
            QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(target).center());
        } else if (way == "right") {
            // The strip handles arrow keys itself, so it needs the focus; the Ctrl combinations
            // below are sent to the window instead.
            tabs->setFocus();
            QTest::keyClick(tabs, Qt::Key_Right);
        } else if (way == "ctrl+tab") {
            QTest::keyClick(mSheet.get(), Qt::Key_Tab, Qt::ControlModifier);
        } else if (way == "ctrl+pgdown") {
            QTest::keyClick(mSheet.get(), Qt::Key_PageDown, Qt::ControlModifier);
        } else if (way == "ctrl+shift+tab") {
            // Qt reports Shift+Tab as Key_Backtab, so Key_Tab with the shift modifier would not
            // stand for the real key press.
            QTest::keyClick(mSheet.get(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
        } else if (way == "ctrl+pgup") {
            QTest::keyClick(mSheet.get(), Qt::Key_PageUp, Qt::ControlModifier);
        } else if (way == "wheel") {
            // An angle delta of -120 is one notch of an ordinary wheel turned towards the user,
            // which leads to the next tab. The pixel delta stays empty, as with a plain mouse.
            QWheelEvent wheel(QPointF(5, 5), tabs->mapToGlobal(QPointF(5, 5)), QPoint(),
                              QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                              false);
            // sendEvent delivers before it returns, so an event on the stack is fine; postEvent
            // would take ownership of it.
            QApplication::sendEvent(tabs, &wheel);
        } else {
            switched = mSheet->SetActivePage(target);
        }
    };

    // The empty field fails the page's check: the page stays, strip and stack with it, and
    // the page it would have led to is not shown.
    change();
    // Window, strip and stack are checked separately because each keeps its own current index, and
    // a refusal must leave all three in step.
    QCOMPARE(mSheet->ActivePageIndex(), kEditTab);
    QCOMPARE(tabs->currentIndex(), kEditTab);
    QCOMPARE(stack->currentWidget(), mSheet->Page(kEditTab));
    QCOMPARE(mFix->prompt->Texts(), QStringList{"Please enter an integer."});
    QCOMPARE(mFix->prompt->messages.front().caption, std::string("quentaro"));
    // One question to the page and no "set active" of another: the change is refused before the
    // target page is touched.
    QCOMPARE(CTestPage::Log(), QStringList{"Levels: kill active"});
    QVERIFY(!switched);

    // A page may refuse for reasons of its own: the same.
    page->Field()->setText("12");
    // The field now holds the valid number 12, so this refusal can come only from the page's own
    // message.
    page->Refuse("Not now.");
    change();
    QCOMPARE(mSheet->ActivePageIndex(), kEditTab);
    QCOMPARE(stack->currentWidget(), mSheet->Page(kEditTab));
    QCOMPARE(mFix->prompt->Texts().back(), QStringLiteral("Not now."));
    // Zero after two attempts: the target was not shown even briefly and then taken back.
    QCOMPARE(TestPage(target)->Count().setActive, 0);
    QVERIFY(!switched);

    // Once the page agrees, the same way goes through: the page is asked once more, then
    // the other one is shown with the status bar back at "Ready".
    page->Refuse({});
    // Any text other than "Ready" will do; without it the check below would pass even if the
    // status bar were never reset.
    mSheet->SetStatusText("busy");
    change();
    QCOMPARE(mSheet->ActivePageIndex(), target);
    QCOMPARE(tabs->currentIndex(), target);
    QCOMPARE(stack->currentWidget(), mSheet->Page(target));
    QCOMPARE(mSheet->StatusText(), QStringLiteral("Ready"));
    QCOMPARE(switched, way == "code");
    // Three attempts, three questions: empty field, "Not now." and the one that is agreed to.
    QCOMPARE(page->Count().killActive, 3);
    // The log was last cleared before the first attempt, so its first two entries are the refused
    // ones; what follows is the order of the successful change.
    QCOMPARE(CTestPage::Log().mid(2),
             QStringList({"Levels: kill active",
                          mSheet->Page(target)->Caption() + ": set active"}));
    // The typed 12 has reached the members because the page was left successfully.
    QCOMPARE(mSheet->Members().mLevels.mLevel[0], 12);
    // Still the two messages of the refusals; the successful change adds none.
    QCOMPARE(mFix->prompt->messages.size(), std::size_t{2});
}

void MainSheetTest::TabChangeShowsReadyAndRefreshesPage() {
    StartOnTestPages();
    mSheet->SetStatusText("something else");
    QVERIFY(mSheet->SetActivePage(kEditTab));
    QCOMPARE(mSheet->StatusText(), QStringLiteral("Ready"));
    // 30 comes from the default file through the members into the field when the page is shown.
    QCOMPARE(TestPage(kEditTab)->Field()->text(), QStringLiteral("30"));
    QVERIFY(mSheet->SetActivePage(0));
    // A page shown again shows its members as they are now.
    mSheet->Members().mLevels.mLevel[0] = 9;
    QVERIFY(mSheet->SetActivePage(kEditTab));
    QCOMPARE(TestPage(kEditTab)->Field()->text(), QStringLiteral("9"));
    // One count for each showing, so the refresh comes from the page being set active again and
    // not from a change notice by the members.
    QCOMPARE(TestPage(kEditTab)->Count().setActive, 2);
}

void MainSheetTest::ApplyAsksOnlyTheActivePage() {
    StartOnTestPages();
    TypeSpeaker("17");
    CTestPage::Log().clear();
    QVERIFY(mSheet->ApplyPages());
    // Applying asks the page the same question as leaving it, but no other page is set active and
    // the page stays where it is.
    QCOMPARE(CTestPage::Log(), QStringList{"Levels: kill active"});
    QCOMPARE(mSheet->Members().mLevels.mLevel[0], 17);
    QVERIFY(mSheet->IsModified());

    // A refusing page stops Save As, Show/Print and the Direct commands before they ask
    // anything; its own message is the only one.
    TestPage(kEditTab)->Refuse("Not now.");
    QVERIFY(!mSheet->ApplyPages());
    mSheet->Action(command::kFileSaveAs)->trigger();
    mSheet->Action(command::kShowPrint)->trigger();
    QVERIFY(!mSheet->OnPutSettings());
    // One message for each of the four attempts: ApplyPages itself, Save As, Show/Print and the
    // put command.
    QCOMPARE(mFix->prompt->Texts(), QStringList({"Not now.", "Not now.", "Not now.", "Not now."}));
    // Save As stopped before opening its file dialog, so nobody picks a name for a save that
    // cannot happen.
    QVERIFY(mFix->dialogs->requests.empty());
    QCOMPARE(mSheet->ActivePageIndex(), kEditTab);
}

void MainSheetTest::ListPagesReloadInOrder() {
    StartOnTestPages();
    // Only list pages whose controls exist reload: none has been shown yet.
    mSheet->ReloadListPages();
    QVERIFY(CTestPage::Log().isEmpty());
    // The pages are visited in another order than the expected reloads, and "Config" comes last so
    // that no list page is active when the reload is called.
    for (const char* caption : {"Local Area", "Incoming Filter", "Outgoing Header", "Config"})
        QVERIFY(mSheet->SetActivePage(mSheet->PageIndexOf(caption)));
    CTestPage::Log().clear();
    mSheet->ReloadListPages();
    // The order is fixed: neither the order of the visits nor that of the tabs, where "Incoming
    // Filter" comes before "Outgoing Header". "Config" was shown as well but is not reloaded.
    QCOMPARE(CTestPage::Log(), QStringList({"Outgoing Header: reload list",
                                            "Incoming Filter: reload list",
                                            "Local Area: reload list"}));
}

void MainSheetTest::PagesGoBeforeTheWindow() {
    // The pages refer to the window's members and report to it: they are destroyed while
    // the window is still whole, not by the base-class destructors after its members went.
    StartOnTestPages();
    // Emptied so that only the destruction below can fill it, not that of a window from an earlier
    // test.
    CTestPage::WindowClassAtDestruction().clear();
    mSheet.reset();
    // While base-class destructors run, an object's virtual metaObject() already answers for the
    // base class. Finding the name of CMainSheet here proves the pages went before that point.
    QCOMPARE(CTestPage::WindowClassAtDestruction(),
             QByteArray(CMainSheet::staticMetaObject.className()));
}

void MainSheetTest::MenusCarryTextsHintsAndStates() {
    mSheet = StartSheet({}, mFix->defaultFile);
    const auto menus = mSheet->menuBar()->actions();
    QCOMPARE(menus.size(), 3);
    QCOMPARE(menus[0]->text(), QStringLiteral("&File"));
    QCOMPARE(menus[1]->text(), QStringLiteral("&Direct"));
    QCOMPARE(menus[2]->text(), QStringLiteral("&Help"));

    QStringList fileItems;
    // Separators are written as "-", so the comparison covers the grouping of the items as well as
    // their order.
    for (QAction* action : menus[0]->menu()->actions())
        fileItems << (action->isSeparator() ? "-" : action->text());
    QCOMPARE(fileItems, QStringList({"&New", "&Open...", "-", "&Save", "Save &As...", "-",
                                     "Expor&t as Text...", "&Import from Text...", "-",
                                     "Show/&Print", "&Check Settings...", "-", "&Exit"}));
    QStringList directItems;
    for (QAction* action : menus[1]->menu()->actions()) {
        directItems << (action->isSeparator() ? "-" : action->text());
        if (!action->isSeparator())
            QVERIFY(action->isEnabled());
    }
    QCOMPARE(directItems,
             QStringList({"&Get Settings From Ovrin", "&Put This Settings File To Ovrin",
                          "&Compare With Ovrin...", "-", "&Reboot OVRIN", "Set Ovrin &Time", "-",
                          "Get Ovrin &Version", "-", "&Settings..."}));
    QStringList helpItems;
    for (QAction* action : menus[2]->menu()->actions())
        helpItems << action->text();
    QCOMPARE(helpItems, QStringList({"&About", "Help on This &Page", "&Contents", "&Index...",
                                     "&Search..."}));

    QCOMPARE(mSheet->Action(command::kFileSaveAs)->statusTip(),
             QStringLiteral("Save with new name"));
    QCOMPARE(mSheet->Action(command::kExit)->statusTip(),
             QStringLiteral("Quits the application, prompting to save any changes"));
    // HintTextsInStatusBar relies on such items existing: an empty hint must not wipe the status
    // text.
    QVERIFY(mSheet->Action(command::kAbout)->statusTip().isEmpty());

    auto* toolbar = mSheet->findChild<QToolBar*>("mainToolBar");
    QStringList tips;
    for (QAction* action : toolbar->actions())
        tips << (action->isSeparator() ? "-" : action->toolTip());
    QCOMPARE(tips,
             QStringList({"Open new settings file with defaults", "Open Existing Settings File",
                          "Save File", "-", "Show/Print Settings", "-",
                          "Click this button, then click any control to get help for "
                          "that control"}));

    // Without a desktop icon theme the buttons show the style's own pictures, pixel for
    // pixel, at the toolbar's size and on a doubled screen, read from the style's files
    // (two sizes) rather than searched for in the theme.
    QVERIFY(QIcon::themeName().isEmpty() || QIcon::themeName() == QLatin1String("hicolor"));
    const std::pair<int, QStyle::StandardPixmap> pictures[] = {
        {command::kToolNew, QStyle::SP_FileIcon},
        {command::kToolOpen, QStyle::SP_DialogOpenButton},
        {command::kToolSave, QStyle::SP_DialogSaveButton},
        {command::kToolShowPrint, QStyle::SP_FileDialogDetailedView}};
    for (const auto& [id, standard] : pictures) {
        const QIcon shown = mSheet->Action(id)->icon();
        const QIcon expected = mSheet->style()->standardIcon(standard);
        // Exactly two sizes: an icon looked up in a theme could offer others.
        QCOMPARE(shown.availableSizes(), QList<QSize>({QSize(16, 16), QSize(32, 32)}));
        // 16 is the toolbar's size and 32 the same on a doubled screen. The null check comes first
        // because two empty images would compare as equal.
        for (const int side : {16, 32}) {
            QVERIFY2(!shown.pixmap(side, side).isNull(), qPrintable(CommandHint(id)));
            QCOMPARE(shown.pixmap(side, side).toImage(), expected.pixmap(side, side).toImage());
        }
    }
}

void MainSheetTest::HintTextsInStatusBar() {
    mSheet = StartSheet({}, mFix->defaultFile);
    // Sent by hand in place of the event Qt sends when the pointer rests on a menu item, so no
    // menu has to be opened.
    QStatusTipEvent hint(QStringLiteral("Save current file"));
    QApplication::sendEvent(mSheet.get(), &hint);
    QCOMPARE(mSheet->StatusText(), QStringLiteral("Save current file"));
    // An item without a hint (About, a separator) leaves the text as it is.
    QStatusTipEvent none{QString()};
    QApplication::sendEvent(mSheet.get(), &none);
    QCOMPARE(mSheet->StatusText(), QStringLiteral("Save current file"));
    // Closing the menu puts "Ready" back.
    QMenu* file = mSheet->menuBar()->actions().front()->menu();
    // The signal is emitted directly; the window reacts to it alone, without a menu that was
    // really shown.
    emit file->aboutToHide();
    QCOMPARE(mSheet->StatusText(), QStringLiteral("Ready"));

    // A toolbar button: its hint while the mouse is over it, "Ready" when it leaves.
    auto* toolbar = mSheet->findChild<QToolBar*>("mainToolBar");
    // The toolbar makes its own button for the action; the events go to that widget because
    // hovering and leaving happen there.
    QWidget* saveButton = toolbar->widgetForAction(mSheet->Action(command::kToolSave));
    QStatusTipEvent over(saveButton->statusTip());
    QApplication::sendEvent(saveButton, &over);
    // The button's hint differs from the "Save current file" of the menu, so the text cannot be a
    // leftover from above.
    QCOMPARE(mSheet->StatusText(), QStringLiteral("Save File"));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(saveButton, &leave);
    QCOMPARE(mSheet->StatusText(), QStringLiteral("Ready"));
}

void MainSheetTest::ExitUnchangedClosesWithoutQuestion() {
    StartupOptions options;
    options.mFileName = mFix->file;
    mSheet = StartSheet(options, mFix->defaultFile);
    mSheet->Action(command::kExit)->trigger();
    QVERIFY(mSheet->HasEnded());
    QVERIFY(!mSheet->isVisible());
    QCOMPARE(mSheet->ExitStatus(), 0);
    QVERIFY(mFix->prompt->messages.empty());
    // Exit from the menu stores the window position, as the close button does.
    QVERIFY(QSettings(mFix->env->ConfigFile(), QSettings::IniFormat).contains("Pos/Top"));
}

// The last column tells whether a save took place: 20 is the level in the fixture's file, 41 the
// one typed by the test.
void MainSheetTest::ExitWithChanges_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("writeFails");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<int>("speakerOnDisk");
    QTest::newRow("yes saves and closes") << int(MsgAnswer::Yes) << false << true << 41;
    QTest::newRow("yes but save fails stays") << int(MsgAnswer::Yes) << true << false << 20;
    QTest::newRow("no closes without saving") << int(MsgAnswer::No) << false << true << 20;
    QTest::newRow("cancel stays") << int(MsgAnswer::Cancel) << false << false << 20;
}

void MainSheetTest::ExitWithChanges() {
    QFETCH(int, answer);
    QFETCH(bool, writeFails);
    QFETCH(bool, closes);
    QFETCH(int, speakerOnDisk);
    StartupOptions options;
    options.mFileName = mFix->file;
    // The folder of this target does not exist, so writing must fail, while the file opened at the
    // start remains readable.
    if (writeFails)
        options.mSaveTarget = mFix->env->StdPath("missing-folder/site.qsf");
    StartOnTestPages(options);
    TypeSpeaker("41");
    // Answers are used in the order they are queued: first the question about saving, then, in the
    // failing row, the one about the missing backup.
    mFix->prompt->Answer(MsgAnswer(answer));
    if (writeFails)
        mFix->prompt->Answer(MsgAnswer::Ok); // going on without a backup
    mSheet->Action(command::kExit)->trigger();
    QCOMPARE(mFix->prompt->messages.front().text,
             "Do you want to save the changes you made to " + mFix->file + "?");
    QCOMPARE(mFix->prompt->messages.front().caption, std::string("OVRIN Settings"));
    QVERIFY(mFix->prompt->messages.front().buttons == MsgButtons::YesNoCancel);
    // After a failed save the window must stay open even though the answer was Yes; otherwise the
    // changes would be lost.
    QCOMPARE(mSheet->HasEnded(), closes);
    // The speaker level is read at 6 in the image. The byte array is a temporary that lives to the
    // end of this expression, so the cast pointer must not be kept beyond it.
    QCOMPARE(
        int(ReadWord(*reinterpret_cast<const SettingsImage*>(ReadBytes(mFix->file).data()), 6)),
        speakerOnDisk);
}

void MainSheetTest::ExitStaysWhenPageRefuses() {
    StartOnTestPages();
    // "abc" fails the page's integer check, so Exit ends there: the single message below shows
    // that the question about saving was not asked.
    TypeSpeaker("abc");
    mSheet->Action(command::kExit)->trigger();
    QVERIFY(!mSheet->HasEnded());
    QCOMPARE(mFix->prompt->Texts(), QStringList{"Please enter an integer."});
}

void MainSheetTest::SystemCloseAsksAndStoresPosition() {
    StartupOptions options;
    options.mFileName = mFix->file;
    StartOnTestPages(options);
    mSheet->move(210, 120);
    TypeSpeaker("41");

    mFix->prompt->Answer(MsgAnswer::Cancel);
    // Closing the QWindow takes the path of a close from outside, unlike the menu's Exit action or
    // the direct call further down.
    mSheet->windowHandle()->close(); // as the window manager's close does
    QVERIFY(!mSheet->HasEnded());
    QVERIFY(mSheet->isVisible());
    QCOMPARE(mFix->prompt->messages.size(), std::size_t{1});
    // The position is stored even when the close is called off.
    QSettings stored(mFix->env->ConfigFile(), QSettings::IniFormat);
    // Compared with the actual frame and not with 210 and 120, since the window system may place
    // the window a little differently.
    QCOMPARE(stored.value("Pos/Left").toInt(), mSheet->frameGeometry().left());
    QCOMPARE(stored.value("Pos/Top").toInt(), mSheet->frameGeometry().top());

    // A cancelled close leaves the window fully usable: the second attempt asks again and this
    // time goes through.
    mFix->prompt->Answer(MsgAnswer::No);
    mSheet->close();
    QVERIFY(mSheet->HasEnded());
    QVERIFY(!mSheet->isVisible());
    // The answer No closes without writing, so the file still holds 20 and not the typed 41.
    QCOMPARE(ReadWord(*reinterpret_cast<const SettingsImage*>(ReadBytes(mFix->file).data()), 6),
             20);
}

void MainSheetTest::CloseRequestClosesWithoutQuestion() {
    StartupOptions options;
    options.mFileName = mFix->file;
    StartOnTestPages(options);
    mSheet->move(150, 90);
    TypeSpeaker("41");
    // The typed 41 is an unsaved change, and yet this way of closing neither asks nor stops; the
    // position is stored all the same.
    mSheet->CloseRequest();
    QVERIFY(mSheet->HasEnded());
    QVERIFY(mFix->prompt->messages.empty());
    QSettings stored(mFix->env->ConfigFile(), QSettings::IniFormat);
    QCOMPARE(stored.value("Pos/Left").toInt(), mSheet->frameGeometry().left());
}

void MainSheetTest::SessionEnd() {
    StartupOptions options;
    options.mFileName = mFix->file;
    StartOnTestPages(options);
    // With nothing changed the session may end at once, without a question.
    QVERIFY(mSheet->QueryEndSession());
    QVERIFY(mFix->prompt->messages.empty());

    StartOnTestPages(options);
    TypeSpeaker("41");
    // The question is put as "Shutdown without saving changes?", so No holds the session back and
    // Yes lets it go, the reverse of the answers at Exit.
    mFix->prompt->Answer(MsgAnswer::No);
    QVERIFY(!mSheet->QueryEndSession());
    QCOMPARE(mFix->prompt->messages.back().text, std::string("Shutdown without saving changes?"));
    QCOMPARE(mFix->prompt->messages.back().caption, std::string("OVRIN Settings"));
    QVERIFY(mFix->prompt->messages.back().buttons == MsgButtons::YesNo);

    mFix->prompt->Answer(MsgAnswer::Yes);
    // Agreeing only answers the question; the window remains open until it is closed below, and
    // its position is not stored before then.
    QVERIFY(mSheet->QueryEndSession());
    // The windows closed by the ending session close without asking again, and the
    // window's place is kept as at every other ending.
    QVERIFY(!QSettings(mFix->env->ConfigFile(), QSettings::IniFormat).contains("Pos/Top"));
    mSheet->windowHandle()->close();
    QVERIFY(mSheet->HasEnded());
    QVERIFY(QSettings(mFix->env->ConfigFile(), QSettings::IniFormat).contains("Pos/Top"));
    // The questions answered No and Yes are the two; the close after them added no third.
    QCOMPARE(mFix->prompt->messages.size(), std::size_t{2});
    // Yes meant going on without saving, so the file keeps its 20.
    QCOMPARE(ReadWord(*reinterpret_cast<const SettingsImage*>(ReadBytes(mFix->file).data()), 6),
             20);

    // A page that refuses counts as a change.
    StartOnTestPages(options);
    TypeSpeaker("x");
    mFix->prompt->Answer(MsgAnswer::No);
    QVERIFY(!mSheet->QueryEndSession());
    // The first two messages belong to the window before. Unlike at Exit, the page's refusal does
    // not end the matter here: the question about the shutdown still follows.
    QCOMPARE(mFix->prompt->Texts().mid(2),
             QStringList({"Please enter an integer.", "Shutdown without saving changes?"}));
}

void MainSheetTest::ContextHelpOnTabs() {
    mSheet = StartSheet({}, mFix->defaultFile);
    // Wide enough to lay out the tabs in view, so that the point computed from a tab's rectangle
    // really lies on that tab.
    mSheet->resize(1200, 600);
    QTabBar* tabs = mSheet->TabBar();
    // Tab 8 is "RWT", so the expected context is 5000 + 8 = 5008. The tab need not be the active
    // one.
    const QPoint onRwt = tabs->mapToGlobal(tabs->tabRect(8).center());
    QVERIFY(mSheet->ShowContextHelp(tabs, onRwt));
    QCOMPARE(mSheet->LastContextHelp().context, 5008);
    // The help map is brought up to date by the request itself: its first pair now ties the tab
    // strip's control id to the context just found.
    QCOMPARE(mSheet->HelpMap().Pairs().front(), std::make_pair(kTabControlId, 5008));

    const QRect last = tabs->tabRect(tabs->count() - 1);
    // 30 pixels to the right of the last tab, at its middle height; the check below makes sure
    // that no tab lies there.
    const QPoint noTab = tabs->mapToGlobal(QPoint(last.right() + 30, last.center().y()));
    QVERIFY(tabs->tabAt(tabs->mapFromGlobal(noTab)) < 0);
    mSheet->ShowContextHelp(tabs, noTab);
    // tabAt gives -1 beside the tabs, and 5000 - 1 is 4999, a context that belongs to no page.
    QCOMPARE(mSheet->LastContextHelp().context, 4999);

    // The help event a click in What's This mode sends reaches the same answer.
    QHelpEvent help(QEvent::WhatsThis, tabs->tabRect(3).center(),
                    tabs->mapToGlobal(tabs->tabRect(3).center()));
    QApplication::sendEvent(tabs, &help);
    // The result changes from 4999 to 5003 for tab 3, so it cannot be left over from the request
    // before.
    QCOMPARE(mSheet->LastContextHelp().context, 5003);
    QVERIFY(mSheet->PopupText(5003).startsWith("Levels:"));
}

void MainSheetTest::ContextHelpOnControls() {
    mSheet = StartSheet({}, mFix->defaultFile);
    // The page has to be shown first, because the control looked up next belongs to it.
    QVERIFY(mSheet->SetActivePage(kLevelsTab));
    QWidget* lcd = FindControl(mSheet.get(), 1037);
    QVERIFY(lcd != nullptr);
    QHelpEvent help(QEvent::WhatsThis, QPoint(2, 2), lcd->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(lcd, &help);
    QVERIFY(mSheet->LastContextHelp().kind == ContextHelpAnswer::Kind::Popup);
    // For a control the context is its own id, where a tab gives 5000 plus its index.
    QCOMPARE(mSheet->LastContextHelp().context, 1037);
    // Shift+F1 on a focused control shows its What's This text, taken from the same file.
    QVERIFY(lcd->whatsThis().startsWith("LCD Contrast:"));
    QCOMPARE(FindControl(mSheet.get(), 1069)->whatsThis(), mSheet->PopupText(1069));
    // A control with no popup text of its own.
    QCOMPARE(mSheet->PopupText(1400),
             QStringLiteral("No help topic is associated with this item."));
}

void MainSheetTest::ContextHelpOnHeaderKeyOpensTopic() {
    mSheet = StartSheet({}, mFix->defaultFile);
    // Stand-ins for the Outgoing Header page's "Key" field and its label.
    for (const int id : {1017, 1494}) {
        // Page 11 is "Outgoing Header" in the tab order. The page is the parent and so owns the
        // field, which goes when the window is destroyed.
        auto* control = new QLineEdit(mSheet->Page(11));
        SetControlId(control, id);
        QVERIFY(mSheet->ShowContextHelp(control, control->mapToGlobal(QPoint(1, 1))));
        // These two ids lead to a topic in the help window; the controls in ContextHelpOnControls
        // get a popup instead.
        QVERIFY(mSheet->LastContextHelp().kind == ContextHelpAnswer::Kind::Topic);
        QCOMPARE(mSheet->LastContextHelp().topic, std::string("Outgoing_Header_RC.htm"));
        QVERIFY(mSheet->HelpWindow() != nullptr);
        QCOMPARE(mSheet->HelpWindow()->CurrentTopic(), QStringLiteral("Outgoing_Header_RC.htm"));
    }
}

// Supplies main() with an application object, which the widgets need. The class is declared in a
// .cpp file, so the generated moc code has to be included after it.
QTEST_MAIN(MainSheetTest)
#include "MainSheetTest.moc"
