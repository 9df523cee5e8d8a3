// The Direct menu of the main window against the unit emulator: the questions before a
// get or put, the fetched file opened (or the default file when it cannot be), reboot,
// the port and speed rule, and commands in a row with the main window's own port dropped.
#include "GuiTestSupport.h"
#include "app/MainSheet.h"
#include "dialogs/TransferDialog.h"
#include "link/SerialPort.h"
#include "model/ImageBuilder.h"
#include "ui/ControlIds.h"
#include "pages/LevelTab.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QtTest>

using namespace quentaro;
using namespace quentaro::test;

namespace {

constexpr int kLevelsTab = 3;
constexpr int kUnitPort = 5;

// Presses Ok once the version is shown, so that a Get Version run ends.
bool PressOkOnVersion() {
    auto* dialog = qobject_cast<CTransferDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr || !FindControl(dialog, transfer_id::kOk)->isVisible())
        return false;
    qobject_cast<QPushButton*>(FindControl(dialog, transfer_id::kOk))->click();
    return true;
}

} // namespace

class DirectCommandsTest : public UnitSheetTest {
    Q_OBJECT
private slots:
    void GetAsksAboutChangesThenOpensTheFetchedFile();
    void GetFromADamagedUnitWritesNothing();
    void PutOfAnUntitledFileSavesFirst();
    void RebootThenOtherCommandsInARow();
    void DirectMenuGreyWhenAskingForTheFile();
    void TransferWindowsKeepTheirTitles_data();
    void TransferWindowsKeepTheirTitles();

private:
    void Start(const std::string& file);
    bool StartUnit(const SettingsImage& image, QStringList extra = {});
    CLevelTab* Levels() { return static_cast<CLevelTab*>(mSheet->Page(kLevelsTab)); }
};

void DirectCommandsTest::Start(const std::string& file) {
    StartupOptions options;
    options.mFileName = file;
    bool started = false;
    mSheet = StartSheet(options, mFix->defaultFile, &started);
    QVERIFY(started);
    mSheet->mStoredPort = kUnitPort;
}

bool DirectCommandsTest::StartUnit(const SettingsImage& image, QStringList extra) {
    const QString file = mFix->env->Path("unit.qsf");
    if (!WriteSettings(file.toStdString(), image))
        return false;
    extra.prepend(file);
    extra.prepend("--load");
    return mUnit->Start(extra) && mFix->env->LinkPort(kUnitPort, mUnit->Device());
}

void DirectCommandsTest::GetAsksAboutChangesThenOpensTheFetchedFile() {
    QVERIFY(StartUnit(ImageWithSpeaker(55)));
    Start(mFix->file);
    QVERIFY(mSheet->SetActivePage(kLevelsTab));
    Levels()->Field(0)->setText("41");

    // Cancel at the question: nothing happens.
    mFix->prompt->Answer(MsgAnswer::Cancel);
    QVERIFY(!mSheet->OnGetSettings());
    QCOMPARE(mFix->dialogs->requests.size(), std::size_t{0});

    // No: the changes are dropped, the unit's settings fetched into the chosen file and
    // opened.
    const QString target = mFix->env->Path("fetched.qsf");
    mFix->prompt->Answer(MsgAnswer::No);
    mFix->dialogs->Answer(target);
    mSheet->Action(command::kGetSettings)->trigger();
    QCOMPARE(mFix->prompt->messages.size(), std::size_t{2});
    for (const Message& asked : mFix->prompt->messages) {
        QCOMPARE(asked.caption, std::string("Save First?"));
        QCOMPARE(asked.text, "Save " + mFix->file +
                                 " first?\nClick YES to save, Click NO to lose the changes,\n"
                                 "Click CANCEL to go back");
        QVERIFY(asked.buttons == MsgButtons::YesNoCancel);
    }
    QCOMPARE(mFix->dialogs->requests.back().title,
             QStringLiteral("OVRIN Settings - Get Settings to File"));
    QCOMPARE(mSheet->mFileName, target.toStdString());
    QCOMPARE(mSheet->windowTitle(), target + " - OVRIN Settings (6.1)");
    QCOMPARE(Levels()->Field(0)->text(), QStringLiteral("55"));
    QVERIFY(!mSheet->IsModified());
    QCOMPARE(mSheet->StatusText(), "Settings fetched from OVRIN into " + target);
    QCOMPARE(int(ReadBytes(mFix->file)[6]), 20); // the dropped change was not saved
}

void DirectCommandsTest::GetFromADamagedUnitWritesNothing() {
    // A unit whose record store is damaged: the fetched image fails the received-image
    // checks, so nothing is written and the open document stays.
    QVERIFY(StartUnit(StoreDamagedImage()));
    Start(mFix->file);
    const QString target = mFix->env->Path("damaged.qsf");
    mFix->dialogs->Answer(target);
    QVERIFY(!mSheet->OnGetSettings());
    QVERIFY(!QFile::exists(target));
    QCOMPARE(mFix->prompt->messages.size(), std::size_t{1});
    QVERIFY(mFix->prompt->Texts().front().endsWith("nothing was written."));
    QVERIFY(!mSheet->mUntitled);
    QCOMPARE(mSheet->mFileName, mFix->file);
}

void DirectCommandsTest::PutOfAnUntitledFileSavesFirst() {
    const QString saved = mFix->env->Path("unit-after.qsf");
    QVERIFY(StartUnit(ImageWithSpeaker(55), {"--save", saved}));
    Start({}); // the default file, untitled and unchanged

    mFix->prompt->Answer(MsgAnswer::Cancel);
    QVERIFY(!mSheet->OnPutSettings());
    QCOMPARE(mFix->prompt->messages.back().caption, std::string("Save First?"));
    QCOMPARE(mFix->prompt->messages.back().text,
             std::string("Save New File first?\nClick Ok to save, \nClick CANCEL to go back"));
    QVERIFY(mFix->prompt->messages.back().buttons == MsgButtons::OkCancel);
    QCOMPARE(mFix->dialogs->requests.size(), std::size_t{0});

    // OK: saved under a name, then sent; the unit holds the file's image afterwards.
    const QString named = mFix->env->Path("named.qsf");
    mFix->prompt->Answer(MsgAnswer::Ok);
    mFix->dialogs->Answer(named);
    QVERIFY(mSheet->OnPutSettings());
    QVERIFY(QFile::exists(named));
    mUnit->Stop();
    QCOMPARE(ReadBytes(saved.toStdString()), ReadBytes(named.toStdString()));
    QCOMPARE(int(ReadBytes(saved.toStdString())[6]), 30);
    QCOMPARE(mSheet->StatusText(), QStringLiteral("Settings sent to OVRIN"));
}

void DirectCommandsTest::RebootThenOtherCommandsInARow() {
    QVERIFY(StartUnit(ImageWithSpeaker(55)));
    Start(mFix->file);
    // The command line's port wins over the stored one, which names no device.
    mSheet->mStoredPort = 7;
    mSheet->mComPort = kUnitPort;

    mFix->prompt->Answer(MsgAnswer::No);
    QVERIFY(!mSheet->OnReboot());
    QVERIFY(mSheet->MainPort() == nullptr);

    mFix->prompt->Answer(MsgAnswer::Yes);
    mSheet->Action(command::kReboot)->trigger();
    QCOMPARE(mFix->prompt->messages.back().caption, std::string("Reboot Confirm"));
    QCOMPARE(mFix->prompt->messages.back().text,
             std::string("Ok to Reboot OVRIN?  Click YES to reboot"));
    QVERIFY(mSheet->MainPort() != nullptr); // it stays open
    QTRY_VERIFY(mUnit->Output().contains("reboot"));
    QCOMPARE(mSheet->StatusText(), QStringLiteral("Reboot sent to OVRIN"));

    // Each command after it frees the port first, and each opens its own again.
    Probe okProbe(PressOkOnVersion);
    QVERIFY(mSheet->OnGetVersion());
    QVERIFY(mSheet->MainPort() == nullptr);
    QCOMPARE(mSheet->StatusText(), QStringLiteral("Version read from OVRIN"));
    QVERIFY(mSheet->OnSetTime());
    QCOMPARE(mSheet->StatusText(), QStringLiteral("OVRIN time set"));
    mSheet->SetStatusReady();
    QVERIFY(mSheet->OnSetTime());
    QCOMPARE(mSheet->StatusText(), QStringLiteral("OVRIN time set"));
    const QStringList events = mUnit->Stop().split('\n', Qt::SkipEmptyParts);
    QCOMPARE(events.size(), 3);
    QCOMPARE(events[0], QStringLiteral("reboot"));
    QVERIFY(events[1].startsWith("time ") && events[2].startsWith("time "));
    QCOMPARE(mFix->prompt->messages.size(), std::size_t{2});
}

void DirectCommandsTest::DirectMenuGreyWhenAskingForTheFile() {
    StartupOptions options;
    options.mAskForFile = true;
    mFix->dialogs->Answer(QString::fromStdString(mFix->file));
    bool started = false;
    mSheet = StartSheet(options, mFix->defaultFile, &started);
    QVERIFY(started);
    QVERIFY(!mSheet->DirectMenu()->menuAction()->isEnabled());
    QVERIFY(mSheet->Action(command::kShowPrint)->isEnabled());
    QVERIFY(mSheet->Action(command::kToolShowPrint)->isEnabled());
}

void DirectCommandsTest::TransferWindowsKeepTheirTitles_data() {
    QTest::addColumn<int>("command");
    QTest::addColumn<QString>("title");
    QTest::newRow("get version") << command::kGetVersion << "Getting Version from OVRIN";
    QTest::newRow("set time") << command::kSetTime << "Sending Time to OVRIN";
    QTest::newRow("get settings") << command::kGetSettings << "Getting Settings From OVRIN";
    QTest::newRow("put settings") << command::kPutSettings << "Sending Settings To OVRIN";
}

void DirectCommandsTest::TransferWindowsKeepTheirTitles() {
    QFETCH(int, command);
    QFETCH(QString, title);
    Start(mFix->file);
    mSheet->mStoredPort = 7; // names no device: the port does not open
    mFix->dialogs->Answer(mFix->env->Path("fetched.qsf"));
    mSheet->Action(command)->trigger();
    QCOMPARE(mFix->prompt->messages.size(), std::size_t{1});
    QVERIFY(mFix->prompt->messages.front().text.rfind("Can't open serial port", 0) == 0);
    QCOMPARE(mFix->prompt->overTitles.front(), title);
    QCOMPARE(mSheet->StatusText(), QStringLiteral("Ready"));
    mFix->dialogs->answers.clear();
}

QTEST_MAIN(DirectCommandsTest)
#include "DirectCommandsTest.moc"
