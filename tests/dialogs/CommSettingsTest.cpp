// Direct Settings: the port list (ports whose device exists, sorted by text, with the
// device named; the stored port even when its device is missing; adapters without a
// number), reading the choices back (typed text taken or refused, never ignored), storing
// them, and the test open that follows a change only, on the command line's port when one
// was given. An adapter chosen here gets a number that a transfer then goes through.
#include "dialogs/CommSettings.h"

#include "GuiTestSupport.h"
#include "app/MainSheet.h"
#include "app/SettingsCommandLine.h"
#include "app/StoredSettings.h"
#include "link/PortMap.h"
#include "ui/ControlIds.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QtTest>
#include <fcntl.h>
#include <functional>
#include <stdlib.h>
#include <unistd.h>

using namespace quentaro;
using namespace quentaro::test;

namespace {

// Reads the entries in the order the list shows them, so a comparison with the result checks both
// the texts and the sorting.
QStringList Items(const QComboBox* list) {
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->itemText(i);
    return items;
}

} // namespace

// QtTest runs init() and cleanup() around each test function, and around each row of a data-driven
// one. No row therefore sees the port links, stored settings or messages of the row before it.
class CommSettingsTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void PortListSortedByTextWithDevices();
    void ChoicesReadBack_data();
    void ChoicesReadBack();
    void CommandStoresAndTestsOnlyAfterAChange_data();
    void CommandStoresAndTestsOnlyAfterAChange();
    void StoredPortWithoutDeviceIsListedAsMissing();
    void TypedTextIsTakenOrRefused_data();
    void TypedTextIsTakenOrRefused();
    void MissingNumberCanBeRemoved();
    void StoredSpeedNotOfferedIsReported();
    void ChosenAdapterGetsANumberThatTransfers();
    void CommandLinePathIsThePort();
    void PortFailureNamesPortDeviceAndReason();

private:
    // Starts the main window on the default file with this stored port (9600 baud).
    bool StartWithStoredPort(int port, const StartupOptions& options = {});
    // Runs the Direct Settings command; `act` works on the page, then the sheet ends with
    // OK (true) or Cancel (false).
    void RunCommand(const std::function<bool(CCommSettings&)>& act);
    // What of the port row is squeezed or covered, as text; empty when nothing.
    static QString Squeezed(CCommSettings& page);

    // Declared in the order init() builds them. The window comes last because it uses the
    // environment, the prompt and the line, so it has to go first, both in cleanup() and when the
    // members are destroyed.
    std::unique_ptr<TestEnvironment> mEnv;
    std::unique_ptr<QtScriptedPrompt> mPrompt;
    std::unique_ptr<EmulatorProcess> mLine;
    std::unique_ptr<CMainSheet> mSheet;
    QString mDevice; // a terminal device that exists: the emulator's pseudo-terminal
};

// The links are made last because the emulator's device name is known only once it has started.
// All three numbers lead to the same pseudo-terminal, and they are linked out of order so that a
// sorted list cannot come about by chance. When a check fails here, QtTest skips the test
// function.
void CommSettingsTest::init() {
    mEnv = std::make_unique<TestEnvironment>();
    mPrompt = std::make_unique<QtScriptedPrompt>();
    mLine = std::make_unique<EmulatorProcess>();
    QVERIFY(mLine->Start());
    mDevice = mLine->Device();
    for (const int port : {2, 10, 3})
        QVERIFY(mEnv->LinkPort(port, mDevice));
}

// Releases everything in the reverse order of its creation. It is done here and not at the end of
// each test because a failed check returns from the test function early, while cleanup() still
// runs.
void CommSettingsTest::cleanup() {
    mSheet.reset();
    mLine.reset();
    mPrompt.reset();
    mEnv.reset();
}

// The serial settings and the default file are written before the window is built, since the
// window takes its stored port from them at the start. Returns false without building a window
// when the default file cannot be written, so callers wrap the call in QVERIFY.
bool CommSettingsTest::StartWithStoredPort(int port, const StartupOptions& options) {
    WriteSerialSettings(port, 9600);
    const std::string defaultFile = mEnv->StdPath("default.qsf");
    if (!WriteSettings(defaultFile, GoodImage()))
        return false;
    bool started = false;
    mSheet = StartSheet(options, defaultFile, &started);
    return started;
}

// Compares real widths with size hints, so it tells something only once the page has been laid
// out: call it from inside RunCommand(), while the sheet is on the screen. Each fault names the
// width found and the width needed.
QString CommSettingsTest::Squeezed(CCommSettings& page) {
    // The row of the port: its whole label, the list with its arrow, Remove beside it.
    QStringList faults;
    QComboBox* ports = page.PortList();
    // The label is found through its buddy, the widget its shortcut leads to, so the check depends
    // neither on the label's text nor on its place in the layout.
    for (QLabel* label : page.findChildren<QLabel*>()) {
        if (label->buddy() == ports && label->width() < label->sizeHint().width())
            faults << QStringLiteral("label %1 of %2").arg(label->width()).arg(label->sizeHint().width());
    }
    QPushButton* remove = page.RemoveButton();
    // Both rectangles are mapped to the page's coordinates, because a widget's own position counts
    // from its parent and the two need not share one. Rectangles that merely stand side by side do
    // not intersect.
    const QRect list(ports->mapTo(&page, QPoint()), ports->size());
    const QRect button(remove->mapTo(&page, QPoint()), remove->size());
    if (list.intersects(button))
        faults << QStringLiteral("Remove covers the list");
    if (ports->width() < ports->minimumSizeHint().width())
        faults << QStringLiteral("list %1 of %2").arg(ports->width()).arg(ports->minimumSizeHint().width());
    return faults.join(QStringLiteral("; "));
}

// The sheet is modal, so the work on it has to happen while trigger() is still running. That is
// why the probe is set up before the trigger. A failed QVERIFY in here marks the test as failed
// but returns only from this helper, and the calling test goes on.
void CommSettingsTest::RunCommand(const std::function<bool(CCommSettings&)>& act) {
    Probe probe([&] {
        auto* sheet = qobject_cast<CMySheet*>(QApplication::activeModalWidget());
        // The cast gives null both when no modal window is open yet and when the open one is of
        // another type. Returning false says that the work is not done, so `act` never gets a page
        // that is not there.
        if (sheet == nullptr)
            return false;
        if (act(sheet->Page()))
            sheet->accept();
        else
            sheet->reject();
        return true;
    });
    // Goes through the window's own action, so the test covers the whole command: opening the
    // sheet, taking its result, storing it and the test open.
    mSheet->Action(command::kDirectSettings)->trigger();
    QVERIFY(probe.Done());
}

// The sheet is never shown, so OnInitDialog() is called by hand. The port and speed have to be set
// before it, because it fills the lists and picks the current entries from them.
void CommSettingsTest::PortListSortedByTextWithDevices() {
    CMySheet sheet;
    QCOMPARE(sheet.windowTitle(), QStringLiteral("Direct Settings"));
    sheet.Page().mPort = 2;
    sheet.Page().mSpeed = 9600;
    sheet.Page().OnInitDialog();
    QComboBox* ports = sheet.Page().PortList();
    // Every other port of this test names a missing device.
    QCOMPARE(Items(ports), QStringList({"COM10", "COM2", "COM3"}));
    // Sorting by text puts COM10 before COM2, since '1' comes before '2' in the fourth character.
    // COM2 therefore has index 1, which the tool tip check below relies on.
    QCOMPARE(ports->currentText(), QStringLiteral("COM2"));
    QCOMPARE(ports->itemData(1, Qt::ToolTipRole).toString(), mDevice);
    QCOMPARE(sheet.Page().DeviceLabel()->text(), QStringLiteral("COM2 \u2192 ") + mDevice);
    QCOMPARE(Items(sheet.Page().SpeedList()), QStringList({"1200", "2400", "4800", "9600"}));
    QCOMPARE(sheet.Page().SpeedList()->currentText(), QStringLiteral("9600"));
}

// An empty portText or speedText means that the control is left as OnInitDialog() set it. The
// second row uses this: port 7 has no link from init(), and its number must still come back
// unchanged.
void CommSettingsTest::ChoicesReadBack_data() {
    QTest::addColumn<int>("port");
    QTest::addColumn<int>("speed");
    QTest::addColumn<QString>("portText");
    QTest::addColumn<QString>("speedText");
    QTest::addColumn<int>("readPort");
    QTest::addColumn<int>("readSpeed");
    QTest::newRow("chosen entries") << 2 << 9600 << "COM10"
                                    << "2400" << 10 << 2400;
    QTest::newRow("stored port without device keeps it") << 7 << 4800 << ""
                                                         << "" << 7 << 4800;
}

void CommSettingsTest::ChoicesReadBack() {
    QFETCH(int, port);
    QFETCH(int, speed);
    QFETCH(QString, portText);
    QFETCH(QString, speedText);
    CCommSettings page;
    page.mPort = port;
    page.mSpeed = speed;
    page.OnInitDialog();
    // A text the list holds is chosen as an entry, and any other is typed into the edit field, so
    // a row can cover either way without saying which.
    if (!portText.isEmpty()) {
        const int index = page.PortList()->findText(portText);
        if (index >= 0)
            page.PortList()->setCurrentIndex(index);
        else
            page.PortList()->setEditText(portText);
    }
    if (!speedText.isEmpty()) {
        const int index = page.SpeedList()->findText(speedText);
        if (index >= 0)
            page.SpeedList()->setCurrentIndex(index);
        else
            page.SpeedList()->setEditText(speedText);
    }
    page.ReadBack();
    // QTEST reads the column with the type of its first argument, so the members are converted to
    // int to match the int columns.
    QTEST(int(page.mPort), "readPort");
    QTEST(int(page.mSpeed), "readSpeed");
}

// A commandLinePort of -1 stands for no port on the command line, and `ok` false ends the sheet
// with Cancel. The messages column shows whether a test open took place: opening port 4 fails with
// a message, while ports 2, 3 and 10 lead to the emulator and open without one.
void CommSettingsTest::CommandStoresAndTestsOnlyAfterAChange_data() {
    QTest::addColumn<int>("storedPort");
    QTest::addColumn<int>("commandLinePort");
    QTest::addColumn<QString>("choosePort");
    QTest::addColumn<QString>("chooseSpeed");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("newPort");
    QTest::addColumn<int>("newBaud");
    QTest::addColumn<bool>("storedFile");
    QTest::addColumn<QStringList>("messages");
    const QStringList none;
    const QStringList cantOpen{"Can't open serial port"};
    // Port 4 names no device.
    QTest::newRow("OK without change: stored, no test") << 4 << -1 << ""
                                                        << "" << true << 4 << 9600 << true << none;
    // Only the speed changes, from 9600 to 2400, yet the port is tested too. Port 4 cannot be
    // opened, so exactly one message proves exactly one test open, and the new speed is stored in
    // spite of the failure.
    QTest::newRow("speed only: both stored, tested once")
        << 4 << -1 << ""
        << "2400" << true << 4 << 2400 << true << cantOpen;
    // COM2 would open without a message, so here the missing settings file and the unchanged
    // values show that Cancel stored nothing.
    QTest::newRow("cancel changes nothing") << 4 << -1 << "COM2"
                                            << "1200" << false << 4 << 9600 << false << none;
    QTest::newRow("new port opens") << 4 << -1 << "COM3"
                                    << "" << true << 3 << 9600 << true << none;
    // The stored port 2 and the chosen port 3 would both open. The message can only come from port
    // 4, which shows that the command line's port is tested while the chosen one is stored.
    QTest::newRow("-c port is the one tested") << 2 << 4 << "COM3"
                                               << "" << true << 3 << 9600 << true << cantOpen;
}

void CommSettingsTest::CommandStoresAndTestsOnlyAfterAChange() {
    QFETCH(int, storedPort);
    QFETCH(int, commandLinePort);
    QFETCH(QString, choosePort);
    QFETCH(QString, chooseSpeed);
    QFETCH(bool, ok);
    QString helpText;
    WriteSerialSettings(storedPort, 9600);
    const std::string defaultFile = mEnv->StdPath("default.qsf");
    QVERIFY(WriteSettings(defaultFile, GoodImage()));
    StartupOptions options;
    options.mComPort = commandLinePort;
    bool started = false;
    mSheet = StartSheet(options, defaultFile, &started);
    QVERIFY(started);
    // The window has read its settings by now. With the file removed, its existence after the
    // command shows whether the command itself wrote it, even when the values are the same as
    // before.
    QFile::remove(mEnv->ConfigFile());

    // The page belongs to the sheet, so the help text is copied while the sheet is open and
    // checked after it has closed.
    RunCommand([&](CCommSettings& page) {
        helpText = page.PortList()->whatsThis();
        if (!choosePort.isEmpty())
            page.PortList()->setCurrentIndex(page.PortList()->findText(choosePort));
        if (!chooseSpeed.isEmpty())
            page.SpeedList()->setCurrentIndex(page.SpeedList()->findText(chooseSpeed));
        return ok;
    });
    // The window's own copy of the settings is checked first, then the stored file, since the two
    // could drift apart. After Cancel there is no file to read, hence the condition below.
    QTEST(int(mSheet->mStoredPort), "newPort");
    QTEST(int(mSheet->mStoredBaud), "newBaud");
    QTEST(QFile::exists(mEnv->ConfigFile()), "storedFile");
    if (QFile::exists(mEnv->ConfigFile())) {
        const SerialSettings stored = ReadSerialSettings();
        QTEST(int(stored.port), "newPort");
        QTEST(int(stored.baud), "newBaud");
    }
    QTEST(mPrompt->Texts(), "messages");
    QVERIFY(mSheet->MainPort() == nullptr); // the test open leaves no port open
    QVERIFY2(helpText.startsWith("Connect Using:"), qPrintable(helpText)); // Shift+F1 help
}

// Issue: the list left the stored port out when its device was missing, so the user saw
// an empty field and no reason.
void CommSettingsTest::StoredPortWithoutDeviceIsListedAsMissing() {
    // Port 7 has no link, so its device is the default one for its number, which counts from zero:
    // COM7 leads to ttyS6, looked up below the test's device root. The entry's added remark must
    // not keep ReadBack() from finding the 7.
    CCommSettings page;
    page.mPort = 7;
    page.mSpeed = 9600;
    page.OnInitDialog();
    QCOMPARE(Items(page.PortList()),
             QStringList({"COM10", "COM2", "COM3", "COM7 (stored, device missing)"}));
    QCOMPARE(page.PortList()->currentText(), QStringLiteral("COM7 (stored, device missing)"));
    QCOMPARE(page.DeviceLabel()->text(),
             QStringLiteral("COM7 is the stored port; its device, %1/dev/ttyS6, is missing.")
                 .arg(mEnv->DeviceRoot()));
    QVERIFY(!page.RemoveButton()->isEnabled()); // nothing of ours to remove: no link
    QVERIFY(page.ReadBack());
    QCOMPARE(int(page.mPort), 7);
}

// Issue: a device path or any other text typed into Connect Using was silently ignored.
void CommSettingsTest::TypedTextIsTakenOrRefused_data() {
    // DEVICE and PTY are placeholders, because the real paths exist only at run time; the test
    // puts them in. The sheet starts with port 3 and 1200 baud, so a refused row expects just
    // these values back, and an empty text leaves its control alone.
    QTest::addColumn<QString>("portText");
    QTest::addColumn<QString>("speedText");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<int>("readPort");
    QTest::addColumn<int>("readSpeed");
    QTest::addColumn<QString>("message");
    QTest::newRow("COMn without a device") << "com5"
                                           << "" << true << 5 << 1200 << "";
    QTest::newRow("a number") << " 12 "
                              << "4800" << true << 12 << 4800 << "";
    // Read as the command line reads --port and -c: leading zeros are allowed.
    QTest::newRow("a number with leading zeros") << "001"
                                                 << "" << true << 1 << 1200 << "";
    QTest::newRow("COMn with a leading zero") << "COM07"
                                              << "" << true << 7 << 1200 << "";
    QTest::newRow("COM alone") << "COM"
                               << "" << false << 3 << 1200
                               << "COM names no serial port. Choose one from the list, or type "
                                  "COM1 to COM31, a device path such as /dev/ttyUSB0 or a serial "
                                  "device server's address such as tcp://192.0.2.10:4001.";
    // Ports 2, 3 and 10 all lead to this device, and the expected number is the lowest of them. No
    // new number may be given to a device that already has one.
    QTest::newRow("the path of a numbered device keeps its number")
        << "DEVICE"
        << "" << true << 2 << 1200 << "";
    // With 2, 3 and 10 taken, the lowest free number is 1.
    QTest::newRow("the path of a new device gets the lowest free number")
        << "PTY"
        << "" << true << 1 << 1200 << "";
    // The path exists but is no terminal, so existence alone is not enough to be accepted.
    QTest::newRow("not a serial device") << "/dev/null"
                                         << "" << false << 3 << 1200
                                         << "/dev/null is not a serial device.";
    QTest::newRow("port out of range")
        << "COM99"
        << "" << false << 3 << 1200
        << "COM99 names no serial port. Choose one from the list, or type COM1 to COM31, a "
           "device path such as /dev/ttyUSB0 or a serial device server's address such as "
           "tcp://192.0.2.10:4001.";
    QTest::newRow("words") << "abc"
                           << "" << false << 3 << 1200
                           << "abc names no serial port. Choose one from the list, or type COM1 "
                              "to COM31, a device path such as /dev/ttyUSB0 or a serial device "
                              "server's address such as tcp://192.0.2.10:4001.";
    QTest::newRow("a server's address gets the lowest free number")
        << "rfc2217://192.0.2.10:4002"
        << "" << true << 1 << 1200 << "";
    QTest::newRow("a malformed server address")
        << "tcp://192.0.2.10"
        << "" << false << 3 << 1200
        << "tcp://192.0.2.10 is no serial device server's address: the address wants HOST:PORT.";
    // The port is left as it was, so the refusal comes from the speed alone. It must name the
    // speeds on offer.
    QTest::newRow("speed not offered") << ""
                                       << "115200" << false << 3 << 1200
                                       << "Port Speed must be one of 1200, 2400, 4800 and 9600.";
}

void CommSettingsTest::TypedTextIsTakenOrRefused() {
    QFETCH(QString, portText);
    QFETCH(QString, speedText);
    QFETCH(bool, accepted);
    // A pseudo-terminal that no number names yet.
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    // The terminal side of a new pair cannot be opened before grantpt() and unlockpt(). The master
    // stays open until the sheet has ended, because the terminal's path vanishes once it is
    // closed.
    QVERIFY(master >= 0 && ::grantpt(master) == 0 && ::unlockpt(master) == 0);
    const QString pty = QString::fromLocal8Bit(::ptsname(master));
    portText.replace(QStringLiteral("DEVICE"), mDevice).replace(QStringLiteral("PTY"), pty);

    CMySheet sheet;
    sheet.Page().mPort = 3;
    sheet.Page().mSpeed = 1200;
    // exec() does not return until the sheet ends, so typing and accepting happen in the probe. A
    // refused accept() leaves the sheet visible, and without the reject() that follows, exec()
    // would wait forever.
    Probe probe([&] {
        if (!sheet.isVisible())
            return false;
        if (!portText.isEmpty())
            sheet.Page().PortList()->setEditText(portText);
        if (!speedText.isEmpty())
            sheet.Page().SpeedList()->setEditText(speedText);
        sheet.accept();
        if (sheet.isVisible())
            sheet.reject(); // refused: it stayed open
        return true;
    });
    const int result = sheet.exec();
    ::close(master);
    QCOMPARE(result == QDialog::Accepted, accepted);
    QTEST(int(sheet.Page().mPort), "readPort");
    QTEST(int(sheet.Page().mSpeed), "readSpeed");
    QFETCH(QString, message);
    // Compares the whole list of messages: an accepted text must show none, a refused one exactly
    // one.
    QCOMPARE(mPrompt->Texts(), message.isEmpty() ? QStringList() : QStringList{message});
    // The new number is kept as a symbolic link named after the port, and the link has to hold the
    // typed path itself.
    if (portText == pty)
        QCOMPARE(QFileInfo(mEnv->Path("config/Halvex/QuentaroS/ports/COM1")).symLinkTarget(), pty);
    if (portText.startsWith(QStringLiteral("rfc2217://")) && accepted) {
        // The link holds the address as typed, and the port lists as present.
        QCOMPARE(QString::fromStdString(PortLinkTarget(1)), portText);
        QVERIFY(PortDeviceExists(1));
    }
}

void CommSettingsTest::MissingNumberCanBeRemoved() {
    // The link exists but its target does not. This is the one case in these tests where Remove is
    // offered: COM2 has a link and a present device, and an unlinked stored port has nothing to
    // remove.
    QVERIFY(mEnv->LinkPort(4, mEnv->Path("gone/ttyUSB0")));
    CCommSettings page;
    page.mPort = 2;
    page.mSpeed = 9600;
    page.OnInitDialog();
    QCOMPARE(Items(page.PortList()), QStringList({"COM10", "COM2", "COM3", "COM4 (device missing)"}));
    QVERIFY(!page.RemoveButton()->isEnabled());
    // Index 3 is COM4, the last entry of the sorted list checked above.
    page.PortList()->setCurrentIndex(3);
    QCOMPARE(page.DeviceLabel()->text(),
             QStringLiteral("COM4: its device, %1, is missing.").arg(mEnv->Path("gone/ttyUSB0")));
    QVERIFY(page.RemoveButton()->isEnabled());
    // Checks the name that a screen reader gets for the button.
    QCOMPARE(QAccessible::queryAccessibleInterface(page.RemoveButton())->text(QAccessible::Name),
             QStringLiteral("Remove"));
    page.RemoveButton()->click();
    QCOMPARE(Items(page.PortList()), QStringList({"COM10", "COM2", "COM3"}));
    // QFileInfo::exists() follows links, so it is false for a link whose target is missing even
    // while the link is still there. The isSymLink() check is what proves that the link itself is
    // gone.
    QVERIFY(!QFileInfo::exists(mEnv->Path("config/Halvex/QuentaroS/ports/COM4")) &&
            !QFileInfo(mEnv->Path("config/Halvex/QuentaroS/ports/COM4")).isSymLink());
    QVERIFY(mPrompt->Texts().isEmpty());
}

// Issue: a stored speed that the list does not offer left the field empty without a word.
void CommSettingsTest::StoredSpeedNotOfferedIsReported() {
    CMySheet sheet;
    sheet.Page().mPort = 2;
    sheet.Page().mSpeed = 19200;
    sheet.Page().OnInitDialog();
    QCOMPARE(sheet.Page().SpeedList()->currentText(), QString());
    // isHidden() tells whether the note was hidden explicitly. isVisible() would be false in any
    // case here, because the sheet is never shown.
    QVERIFY(!sheet.Page().SpeedNote()->isHidden());
    QCOMPARE(sheet.Page().SpeedNote()->text(),
             QStringLiteral("The stored speed, 19200 baud, is not one of the list: choose a speed."));
    // Filling the same page again with an offered speed must take the note away, so OnInitDialog()
    // has to set its state both ways.
    sheet.Page().mSpeed = 2400;
    sheet.Page().OnInitDialog();
    QVERIFY(sheet.Page().SpeedNote()->isHidden());
}

// A station engineer plugs in an adapter, picks it by its name, and the Direct commands
// reach the unit through the number it was given.
void CommSettingsTest::ChosenAdapterGetsANumberThatTransfers() {
    // Takes away the links made by init(), so that no number is in use and the adapter gets number
    // 1.
    for (const int port : {2, 10, 3})
        QVERIFY(QFile::remove(mEnv->Path(QStringLiteral("config/Halvex/QuentaroS/ports/COM%1").arg(port))));
    const QString root = mEnv->DeviceRoot();
    const QString byId = root + "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A12345-if00-port0";
    QVERIFY(QDir(root).mkpath("dev/serial/by-id"));
    QVERIFY(QFile::link(mDevice, root + "/dev/ttyUSB0"));
    // The link's text is relative, as in a real by-id directory. From dev/serial/by-id, two steps
    // up lead to dev, where ttyUSB0 points on to the emulator's terminal. Opening the by-id path
    // thus reaches the emulator.
    QVERIFY(::symlink("../../ttyUSB0", byId.toLocal8Bit().constData()) == 0);

    QVERIFY(StartWithStoredPort(1));

    // The maker, model and serial number come from the by-id name, and the path in brackets is
    // shown without the test's device root.
    const QString adapter = QStringLiteral("USB serial: FTDI FT232R, serial A12345 (/dev/ttyUSB0)");
    QString label;
    QStringList items;
    QString squeezed;
    RunCommand([&](CCommSettings& page) {
        items = Items(page.PortList());
        squeezed = Squeezed(page);
        page.PortList()->setCurrentIndex(page.PortList()->findText(adapter));
        label = page.DeviceLabel()->text();
        return true;
    });
    // COM1 is listed only as the stored port and has no link, so its number still counts as free
    // and goes to the adapter.
    QCOMPARE(items, QStringList({"COM1 (stored, device missing)", adapter}));
    QVERIFY2(squeezed.isEmpty(), qPrintable(squeezed));
    QCOMPARE(label, QStringLiteral("OK gives this adapter the number COM1."));
    QCOMPARE(int(mSheet->mStoredPort), 1);
    // The link must hold the by-id path and not ttyUSB0: the by-id name stays with the adapter,
    // while the ttyUSB number can change when adapters are plugged in again.
    QCOMPARE(QFileInfo(mEnv->Path("config/Halvex/QuentaroS/ports/COM1")).symLinkTarget(), byId);
    QCOMPARE(int(ReadSerialSettings().port), 1);
    QCOMPARE(mPrompt->Texts(), QStringList()); // nothing changed: no test open, no message

    // Listed by its number from now on.
    RunCommand([&](CCommSettings& page) {
        items = Items(page.PortList());
        label = page.DeviceLabel()->text();
        return false;
    });
    QCOMPARE(items, QStringList({"COM1"}));
    QCOMPARE(label, QStringLiteral("COM1 \u2192 ") + adapter);

    // The time command goes out through the stored port 1, its link, the by-id path and ttyUSB0.
    // The emulator's output then proves that the command arrived.
    QVERIFY(mSheet->OnSetTime());
    QVERIFY(mLine->Stop().startsWith(QStringLiteral("time ")));
}

// Issue: the editor read "-c /dev/pts/N" as port 0.
void CommSettingsTest::CommandLinePathIsThePort() {
    StartupOptions options;
    // ReadCommandLine() returns an error text, and an empty one means that the options were taken.
    QCOMPARE(QString::fromStdString(ReadCommandLine({"-c", mDevice.toStdString()}, options)),
             QString());
    QCOMPARE(QString::fromStdString(options.mComDevice), mDevice);
    // Since the stored port 4 cannot be opened, the time command can succeed only over the path
    // from the command line.
    QVERIFY(StartWithStoredPort(4, options)); // port 4 names no device
    QVERIFY(mSheet->OnSetTime());
    QCOMPARE(mPrompt->Texts(), QStringList());
    QVERIFY(mLine->Stop().startsWith(QStringLiteral("time ")));
}

// Issue: "Can't open serial port" named neither the port, its device nor the reason.
void CommSettingsTest::PortFailureNamesPortDeviceAndReason() {
    // Port 4 has no link, so the device is the default for its number: one less than the port,
    // thus ttyS3.
    QVERIFY(StartWithStoredPort(4));
    const std::string expected =
        "Port: COM4\nDevice: " + mEnv->DeviceRoot().toStdString() +
        "/dev/ttyS3\nReason: No such file or directory";

    // The two calls open the port in different places of the program. Each must fail and leave one
    // message of its own, and both must carry the same detail text.
    QVERIFY(!mSheet->OnGetVersion()); // the transfer dialog's open
    QVERIFY(!mSheet->OpenMainPort()); // the main window's own port (reboot, test open)
    QCOMPARE(mPrompt->messages.size(), std::size_t{2});
    for (const Message& message : mPrompt->messages) {
        QCOMPARE(message.text, std::string("Can't open serial port"));
        QCOMPARE(message.detail, expected);
    }
}

// Widgets need a QApplication, which this macro creates before it runs the tests. The moc file is
// included after it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(CommSettingsTest)
#include "CommSettingsTest.moc"
