// The main window: start-up variants, pages and tabs, menus and hint texts, the ways of
// closing, and context help.
#include "app/MainSheet.h"

#include "GuiTestSupport.h"
#include "app/StoredSettings.h"
#include "dialogs/HelpWindow.h"
#include "pages/ControlIds.h"
#include "pages/LevelTab.h"
#include "pages/PlaceholderTab.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QSettings>
#include <QSlider>
#include <QStackedWidget>
#include <QStatusTipEvent>
#include <QTabBar>
#include <QToolBar>
#include <QWindow>
#include <QtTest>

using namespace quentaro;
using namespace quentaro::test;

namespace {

constexpr int kLevelsTab = 3;

QString Title(const std::string& name, const char* version) {
    return QString::fromStdString(name) + " - OVRIN Settings " + version;
}

} // namespace

class MainSheetTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void StartWithoutFileOpensDefaultUntitled();
    void StartWithNamedFile();
    void StartWithOldGenerationShowsItsVersion();
    void StartAskForFileCancelledEndsProgram();
    void StartAskForFileReplacesNamedFileAndKeepsPosition();
    void StartRestoresStoredPosition();
    void StartupRefusesBadFiles_data();
    void StartupRefusesBadFiles();
    void BatchCommandsWithoutAPortEndFailed_data();
    void BatchCommandsWithoutAPortEndFailed();
    void SerialSettingsReadAtStartup();
    void StartWithoutLocationDataEnds();

    void PagesInTabOrder();
    void RefusedTabChangeStaysOnPage();
    void TabChangeShowsReadyAndRefreshesPage();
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
    CLevelTab* Levels() { return static_cast<CLevelTab*>(mSheet->Page(kLevelsTab)); }
    void TypeSpeaker(const QString& text) {
        QVERIFY(mSheet->SetActivePage(kLevelsTab));
        Levels()->Field(0)->setText(text);
    }

    std::unique_ptr<SheetFixture> mFix;
    std::unique_ptr<CMainSheet> mSheet;
};

void MainSheetTest::init() {
    mFix = std::make_unique<SheetFixture>();
}

void MainSheetTest::cleanup() {
    mSheet.reset();
    const std::string unanswered = mFix->Unanswered();
    mFix.reset();
    QVERIFY2(unanswered.empty(), unanswered.c_str());
}

void MainSheetTest::StartWithoutFileOpensDefaultUntitled() {
    bool started = false;
    mSheet = StartSheet({}, mFix->defaultFile, &started);
    QVERIFY(started);
    QVERIFY(mSheet->isVisible());
    QCOMPARE(mSheet->windowTitle(), QStringLiteral("New File - OVRIN Settings (6.1)"));
    QVERIFY(mSheet->mUntitled);
    QCOMPARE(mSheet->mFileName, std::string("New File"));
    QVERIFY(mSheet->mSaveTarget.empty());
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
    QCOMPARE(mSheet->mSaveTarget, mFix->file);
    QCOMPARE(mSheet->Members().mLevels.mLevel[0], 20);

    // -o names the save target apart from the opened file.
    StartupOptions withTarget = options;
    withTarget.mSaveTarget = mFix->env->StdPath("out.qsf");
    mSheet = StartSheet(withTarget, mFix->defaultFile);
    QCOMPARE(mSheet->mSaveTarget, mFix->env->StdPath("out.qsf"));
}

void MainSheetTest::StartWithOldGenerationShowsItsVersion() {
    QVERIFY(WriteSettings(mFix->file, GoodImage(), kConfigVersionOld));
    StartupOptions options;
    options.mFileName = mFix->file;
    mSheet = StartSheet(options, mFix->defaultFile);
    QCOMPARE(mSheet->windowTitle(), Title(mFix->file, "(5.12x)"));
    QCOMPARE(int(mSheet->ConfigVersion()), 3);
}

void MainSheetTest::StartAskForFileCancelledEndsProgram() {
    StartupOptions options;
    options.mAskForFile = true;
    mFix->dialogs->Answer({});
    bool started = true;
    mSheet = StartSheet(options, mFix->defaultFile, &started);
    QVERIFY(!started);
    QVERIFY(mSheet->HasEnded());
    QVERIFY(!mSheet->isVisible());
    QCOMPARE(mSheet->ExitStatus(), 1);
    QCOMPARE(mFix->dialogs->requests.size(), std::size_t{1});
    const FileDialogRequest& request = mFix->dialogs->requests.front();
    QCOMPARE(request.title, QStringLiteral("OVRIN Settings - Open"));
    QCOMPARE(request.filters, QStringList({"OVRIN Settings File (*.qsf)", "All Files (*)"}));
    QCOMPARE(request.defaultSuffix, QStringLiteral("qsf"));
    QVERIFY(request.kind == FileDialogRequest::Kind::Open);
}

void MainSheetTest::StartAskForFileReplacesNamedFileAndKeepsPosition() {
    {
        QSettings stored(QStringLiteral("Halvex"), QStringLiteral("QuentaroS"));
        stored.setValue(QStringLiteral("Pos/Left"), 345);
        stored.setValue(QStringLiteral("Pos/Top"), 234);
    }
    const std::string other = mFix->env->StdPath("other.qsf");
    QVERIFY(WriteSettings(other, ImageWithSpeaker(44)));
    StartupOptions options;
    options.mAskForFile = true;
    options.mFileName = mFix->file;
    mFix->dialogs->Answer(QString::fromStdString(other));
    mSheet = StartSheet(options, mFix->defaultFile);
    QCOMPARE(mSheet->mFileName, other);
    QCOMPARE(mSheet->Members().mLevels.mLevel[0], 44);
    QVERIFY(!mSheet->DirectMenu()->menuAction()->isEnabled());
    QVERIFY(!mSheet->mRememberPosition);
    QVERIFY(mSheet->frameGeometry().topLeft() != QPoint(345, 234));
}

void MainSheetTest::StartRestoresStoredPosition() {
    {
        QSettings stored(QStringLiteral("Halvex"), QStringLiteral("QuentaroS"));
        stored.setValue(QStringLiteral("Pos/Left"), 21);
    }
    mSheet = StartSheet({}, mFix->defaultFile);
    // Only Left is stored: the window moves horizontally and keeps its own top edge. (The
    // edge leaves the window on the offscreen platform's small screen, where a position
    // that does not fit is pulled back.)
    QVERIFY(mSheet->width() + 21 <= mSheet->screen()->availableGeometry().width());
    QCOMPARE(mSheet->frameGeometry().left(), 21);
    QVERIFY(mSheet->mRememberPosition);
}

void MainSheetTest::StartupRefusesBadFiles_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    QTest::newRow("missing") << "missing"
                             << "OVRIN Settings: Can't open %1: No such file or directory";
    QTest::newRow("damaged store")
        << "store"
        << "quentaro: Checksum error in eepromd offset 0008\nCan't edit this setting file";
}

void MainSheetTest::StartupRefusesBadFiles() {
    QFETCH(QString, kind);
    QFETCH(QString, message);
    const std::string path = mFix->env->StdPath("bad.qsf");
    if (kind == "store")
        QVERIFY(WriteSettings(path, StoreDamagedImage()));
    StartupOptions options;
    options.mFileName = path;
    bool started = true;
    mSheet = StartSheet(options, mFix->defaultFile, &started);
    QVERIFY(!started);
    QVERIFY(!mSheet->isVisible());
    QCOMPARE(mSheet->ExitStatus(), 1);
    QCOMPARE(mFix->prompt->messages.size(), std::size_t{1});
    const Message& shown = mFix->prompt->messages.front();
    QCOMPARE(QString::fromStdString(shown.caption + ": " + shown.text),
             message.replace("%1", QString::fromStdString(path)));
}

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
    for (const QString& a : args)
        list.push_back(a == "SITE"   ? mFix->file
                       : a == "UNIT" ? mFix->env->StdPath("unit")
                                     : a.toStdString());
    StartupOptions options;
    QVERIFY(ReadCommandLine(list, options).empty());
    bool started = false;
    mSheet = StartSheet(options, mFix->defaultFile, &started);
    // Only the silent clock setting goes on in the event loop, until its transfer ends.
    QCOMPARE(started, options.mSendTime && options.mSilent);
    QTRY_VERIFY(mSheet->HasEnded());
    QVERIFY(!mSheet->isVisible());
    QCOMPARE(mSheet->ExitStatus(), 1);
    QCOMPARE(mFix->prompt->Texts(), QStringList{"Can't open serial port"});
    QVERIFY(!QFile::exists(mFix->env->Path("unit.qsf")));
}

void MainSheetTest::StartWithoutLocationDataEnds() {
    const QByteArray kept = qgetenv("QUENTARO_DATA_DIR");
    qputenv("QUENTARO_DATA_DIR", mFix->env->Path("empty").toLocal8Bit());
    StartupOptions options;
    options.mFileName = mFix->file;
    bool started = true;
    mSheet = StartSheet(options, mFix->defaultFile, &started);
    if (kept.isEmpty())
        qunsetenv("QUENTARO_DATA_DIR");
    else
        qputenv("QUENTARO_DATA_DIR", kept);
    QVERIFY(!started);
    QVERIFY(mSheet->HasEnded());
    QCOMPARE(mSheet->ExitStatus(), 1);
    QCOMPARE(mFix->prompt->messages.size(), std::size_t{1});
    QVERIFY2(mFix->prompt->Texts().front().startsWith("Can't open "),
             qPrintable(mFix->prompt->Texts().front()));
}

void MainSheetTest::SerialSettingsReadAtStartup() {
    WriteSerialSettings(4, 19200);
    mSheet = StartSheet({}, mFix->defaultFile);
    QCOMPARE(mSheet->mStoredPort, 4);
    QCOMPARE(mSheet->mStoredBaud, 19200);
}

void MainSheetTest::PagesInTabOrder() {
    mSheet = StartSheet({}, mFix->defaultFile);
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
        QCOMPARE(mSheet->Page(i)->HelpContext(), 5000 + i);
        if (i != kLevelsTab && i != 0) { // all but Config and Levels are still placeholders
            auto* notice = mSheet->Page(i)->findChild<QLabel*>("notBuiltNotice");
            QVERIFY(notice != nullptr);
            QVERIFY(notice->text().contains("not built yet"));
        }
    }
}

void MainSheetTest::RefusedTabChangeStaysOnPage() {
    mSheet = StartSheet({}, mFix->defaultFile);
    mSheet->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(mSheet.get()));
    TypeSpeaker("");
    auto* stack = mSheet->findChild<QStackedWidget*>();

    // A click (or the arrow keys) on the tab strip.
    mSheet->TabBar()->setCurrentIndex(5);
    QCOMPARE(mSheet->ActivePageIndex(), kLevelsTab);
    QCOMPARE(mSheet->TabBar()->currentIndex(), kLevelsTab);
    QCOMPARE(stack->currentWidget(), mSheet->Page(kLevelsTab));
    QCOMPARE(mFix->prompt->Texts(), QStringList{"Please enter an integer."});
    QCOMPARE(mFix->prompt->messages.front().caption, std::string("quentaro"));

    // Ctrl+Tab.
    QTest::keyClick(mSheet.get(), Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(mSheet->ActivePageIndex(), kLevelsTab);
    QCOMPARE(mFix->prompt->messages.size(), std::size_t{2});

    // The wheel over the tab strip.
    QWheelEvent wheel(QPointF(5, 5), mSheet->TabBar()->mapToGlobal(QPointF(5, 5)), QPoint(),
                      QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(mSheet->TabBar(), &wheel);
    QCOMPARE(mSheet->ActivePageIndex(), kLevelsTab);
    QCOMPARE(stack->currentWidget(), mSheet->Page(kLevelsTab));
    QCOMPARE(mFix->prompt->messages.size(), std::size_t{3});

    // Once the field holds a number, the same ways go through.
    Levels()->Field(0)->setText("12");
    QTest::keyClick(mSheet.get(), Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(mSheet->ActivePageIndex(), kLevelsTab + 1);
    QCOMPARE(stack->currentWidget(), mSheet->Page(kLevelsTab + 1));
    QCOMPARE(mSheet->Members().mLevels.mLevel[0], 12);
}

void MainSheetTest::TabChangeShowsReadyAndRefreshesPage() {
    mSheet = StartSheet({}, mFix->defaultFile);
    mSheet->SetStatusText("something else");
    QVERIFY(mSheet->SetActivePage(kLevelsTab));
    QCOMPARE(mSheet->StatusText(), QStringLiteral("Ready"));
    QCOMPARE(Levels()->Field(0)->text(), QStringLiteral("30"));
    QVERIFY(mSheet->SetActivePage(0));
    // A page shown again shows its members as they are now.
    mSheet->Members().mLevels.mLevel[0] = 9;
    QVERIFY(mSheet->SetActivePage(kLevelsTab));
    QCOMPARE(Levels()->Field(0)->text(), QStringLiteral("9"));
    QCOMPARE(Levels()->Slider(0)->value(), 9);
}

void MainSheetTest::MenusCarryTextsHintsAndStates() {
    mSheet = StartSheet({}, mFix->defaultFile);
    const auto menus = mSheet->menuBar()->actions();
    QCOMPARE(menus.size(), 3);
    QCOMPARE(menus[0]->text(), QStringLiteral("&File"));
    QCOMPARE(menus[1]->text(), QStringLiteral("&Direct"));
    QCOMPARE(menus[2]->text(), QStringLiteral("&Help"));

    QStringList fileItems;
    for (QAction* action : menus[0]->menu()->actions())
        fileItems << (action->isSeparator() ? "-" : action->text());
    QCOMPARE(fileItems, QStringList({"&New", "&Open...", "-", "&Save", "Save &As...", "-",
                                     "Show/&Print", "-", "&Exit"}));
    QStringList directItems;
    for (QAction* action : menus[1]->menu()->actions()) {
        directItems << (action->isSeparator() ? "-" : action->text());
        if (!action->isSeparator())
            QVERIFY(action->isEnabled());
    }
    QCOMPARE(directItems, QStringList({"Get Settings From Ovrin", "Put This Settings File To Ovrin",
                                       "Compare With Ovrin...", "-", "Reboot OVRIN", "Set Ovrin Time", "-",
                                       "Get Ovrin Version", "-", "Settings..."}));
    QStringList helpItems;
    for (QAction* action : menus[2]->menu()->actions())
        helpItems << action->text();
    QCOMPARE(helpItems, QStringList({"&About", "&Contents", "&Index...", "&Search..."}));

    QCOMPARE(mSheet->Action(command::kFileSaveAs)->statusTip(),
             QStringLiteral("Save with new name"));
    QCOMPARE(mSheet->Action(command::kExit)->statusTip(),
             QStringLiteral("Quits the application, prompting to save any changes"));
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
}

void MainSheetTest::HintTextsInStatusBar() {
    mSheet = StartSheet({}, mFix->defaultFile);
    QStatusTipEvent hint(QStringLiteral("Save current file"));
    QApplication::sendEvent(mSheet.get(), &hint);
    QCOMPARE(mSheet->StatusText(), QStringLiteral("Save current file"));
    // An item without a hint (About, a separator) leaves the text as it is.
    QStatusTipEvent none{QString()};
    QApplication::sendEvent(mSheet.get(), &none);
    QCOMPARE(mSheet->StatusText(), QStringLiteral("Save current file"));
    // Closing the menu puts "Ready" back.
    QMenu* file = mSheet->menuBar()->actions().front()->menu();
    emit file->aboutToHide();
    QCOMPARE(mSheet->StatusText(), QStringLiteral("Ready"));

    // A toolbar button: its hint while the mouse is over it, "Ready" when it leaves.
    auto* toolbar = mSheet->findChild<QToolBar*>("mainToolBar");
    QWidget* saveButton = toolbar->widgetForAction(mSheet->Action(command::kToolSave));
    QStatusTipEvent over(saveButton->statusTip());
    QApplication::sendEvent(saveButton, &over);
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
    // Exit from the menu does not store the window position.
    QVERIFY(!QFile::exists(mFix->env->ConfigFile()) ||
            !QSettings(mFix->env->ConfigFile(), QSettings::IniFormat).contains("Pos/Top"));
}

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
    if (writeFails)
        options.mSaveTarget = mFix->env->StdPath("missing-folder/site.qsf");
    mSheet = StartSheet(options, mFix->defaultFile);
    TypeSpeaker("41");
    mFix->prompt->Answer(MsgAnswer(answer));
    if (writeFails)
        mFix->prompt->Answer(MsgAnswer::Ok); // going on without a backup
    mSheet->Action(command::kExit)->trigger();
    QCOMPARE(mFix->prompt->messages.front().text,
             "Do you want to save the changes you made to " + mFix->file + "?");
    QCOMPARE(mFix->prompt->messages.front().caption, std::string("OVRIN Settings"));
    QVERIFY(mFix->prompt->messages.front().buttons == MsgButtons::YesNoCancel);
    QCOMPARE(mSheet->HasEnded(), closes);
    QCOMPARE(
        int(ReadWord(*reinterpret_cast<const SettingsImage*>(ReadBytes(mFix->file).data()), 6)),
        speakerOnDisk);
}

void MainSheetTest::ExitStaysWhenPageRefuses() {
    mSheet = StartSheet({}, mFix->defaultFile);
    TypeSpeaker("abc");
    mSheet->Action(command::kExit)->trigger();
    QVERIFY(!mSheet->HasEnded());
    QCOMPARE(mFix->prompt->Texts(), QStringList{"Please enter an integer."});
}

void MainSheetTest::SystemCloseAsksAndStoresPosition() {
    StartupOptions options;
    options.mFileName = mFix->file;
    mSheet = StartSheet(options, mFix->defaultFile);
    mSheet->move(210, 120);
    TypeSpeaker("41");

    mFix->prompt->Answer(MsgAnswer::Cancel);
    mSheet->windowHandle()->close(); // as the window manager's close does
    QVERIFY(!mSheet->HasEnded());
    QVERIFY(mSheet->isVisible());
    QCOMPARE(mFix->prompt->messages.size(), std::size_t{1});
    // The position is stored even when the close is called off.
    QSettings stored(mFix->env->ConfigFile(), QSettings::IniFormat);
    QCOMPARE(stored.value("Pos/Left").toInt(), mSheet->frameGeometry().left());
    QCOMPARE(stored.value("Pos/Top").toInt(), mSheet->frameGeometry().top());

    mFix->prompt->Answer(MsgAnswer::No);
    mSheet->close();
    QVERIFY(mSheet->HasEnded());
    QVERIFY(!mSheet->isVisible());
    QCOMPARE(ReadWord(*reinterpret_cast<const SettingsImage*>(ReadBytes(mFix->file).data()), 6),
             20);
}

void MainSheetTest::CloseRequestClosesWithoutQuestion() {
    StartupOptions options;
    options.mFileName = mFix->file;
    mSheet = StartSheet(options, mFix->defaultFile);
    mSheet->move(150, 90);
    TypeSpeaker("41");
    mSheet->CloseRequest();
    QVERIFY(mSheet->HasEnded());
    QVERIFY(mFix->prompt->messages.empty());
    QSettings stored(mFix->env->ConfigFile(), QSettings::IniFormat);
    QCOMPARE(stored.value("Pos/Left").toInt(), mSheet->frameGeometry().left());
}

void MainSheetTest::SessionEnd() {
    StartupOptions options;
    options.mFileName = mFix->file;
    mSheet = StartSheet(options, mFix->defaultFile);
    QVERIFY(mSheet->QueryEndSession());
    QVERIFY(mFix->prompt->messages.empty());

    mSheet = StartSheet(options, mFix->defaultFile);
    TypeSpeaker("41");
    mFix->prompt->Answer(MsgAnswer::No);
    QVERIFY(!mSheet->QueryEndSession());
    QCOMPARE(mFix->prompt->messages.back().text, std::string("Shutdown without saving changes?"));
    QCOMPARE(mFix->prompt->messages.back().caption, std::string("OVRIN Settings"));
    QVERIFY(mFix->prompt->messages.back().buttons == MsgButtons::YesNo);

    mFix->prompt->Answer(MsgAnswer::Yes);
    QVERIFY(mSheet->QueryEndSession());
    // The windows closed by the ending session close without asking again.
    mSheet->windowHandle()->close();
    QVERIFY(mSheet->HasEnded());
    QCOMPARE(mFix->prompt->messages.size(), std::size_t{2});
    QCOMPARE(ReadWord(*reinterpret_cast<const SettingsImage*>(ReadBytes(mFix->file).data()), 6),
             20);

    // A page that refuses counts as a change.
    mSheet = StartSheet(options, mFix->defaultFile);
    TypeSpeaker("x");
    mFix->prompt->Answer(MsgAnswer::No);
    QVERIFY(!mSheet->QueryEndSession());
    QCOMPARE(mFix->prompt->Texts().mid(2),
             QStringList({"Please enter an integer.", "Shutdown without saving changes?"}));
}

void MainSheetTest::ContextHelpOnTabs() {
    mSheet = StartSheet({}, mFix->defaultFile);
    mSheet->resize(1200, 600);
    QTabBar* tabs = mSheet->TabBar();
    const QPoint onRwt = tabs->mapToGlobal(tabs->tabRect(8).center());
    QVERIFY(mSheet->ShowContextHelp(tabs, onRwt));
    QCOMPARE(mSheet->LastContextHelp().context, 5008);
    QCOMPARE(mSheet->HelpMap().Pairs().front(), std::make_pair(kTabControlId, 5008));

    const QRect last = tabs->tabRect(tabs->count() - 1);
    const QPoint noTab = tabs->mapToGlobal(QPoint(last.right() + 30, last.center().y()));
    QVERIFY(tabs->tabAt(tabs->mapFromGlobal(noTab)) < 0);
    mSheet->ShowContextHelp(tabs, noTab);
    QCOMPARE(mSheet->LastContextHelp().context, 4999);

    // The help event a click in What's This mode sends reaches the same answer.
    QHelpEvent help(QEvent::WhatsThis, tabs->tabRect(3).center(),
                    tabs->mapToGlobal(tabs->tabRect(3).center()));
    QApplication::sendEvent(tabs, &help);
    QCOMPARE(mSheet->LastContextHelp().context, 5003);
    QVERIFY(mSheet->PopupText(5003).startsWith("Levels:"));
}

void MainSheetTest::ContextHelpOnControls() {
    mSheet = StartSheet({}, mFix->defaultFile);
    QVERIFY(mSheet->SetActivePage(kLevelsTab));
    QWidget* lcd = FindControl(mSheet.get(), 1037);
    QVERIFY(lcd != nullptr);
    QHelpEvent help(QEvent::WhatsThis, QPoint(2, 2), lcd->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(lcd, &help);
    QVERIFY(mSheet->LastContextHelp().kind == ContextHelpAnswer::Kind::Popup);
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
        auto* control = new QLineEdit(mSheet->Page(11));
        SetControlId(control, id);
        QVERIFY(mSheet->ShowContextHelp(control, control->mapToGlobal(QPoint(1, 1))));
        QVERIFY(mSheet->LastContextHelp().kind == ContextHelpAnswer::Kind::Topic);
        QCOMPARE(mSheet->LastContextHelp().topic, std::string("Outgoing_Header_RC.htm"));
        QVERIFY(mSheet->HelpWindow() != nullptr);
        QCOMPARE(mSheet->HelpWindow()->CurrentTopic(), QStringLiteral("Outgoing_Header_RC.htm"));
    }
}

QTEST_MAIN(MainSheetTest)
#include "MainSheetTest.moc"
