// Direct Settings: the port list (ports whose device exists, sorted by text, with the
// device named), reading the choices back, storing them, and the test open that follows
// a change only, on the command line's port when one was given.
#include "dialogs/CommSettings.h"

#include "GuiTestSupport.h"
#include "app/MainSheet.h"
#include "app/StoredSettings.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QtTest>
#include <functional>

using namespace quentaro;
using namespace quentaro::test;

namespace {

QStringList Items(const QComboBox* list) {
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->itemText(i);
    return items;
}

} // namespace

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

private:
    // Runs the Direct Settings command; `act` works on the page, then the sheet ends with
    // OK (true) or Cancel (false).
    void RunCommand(const std::function<bool(CCommSettings&)>& act);

    std::unique_ptr<TestEnvironment> mEnv;
    std::unique_ptr<QtScriptedPrompt> mPrompt;
    std::unique_ptr<EmulatorProcess> mLine;
    std::unique_ptr<CMainSheet> mSheet;
    QString mDevice; // a terminal device that exists: the emulator's pseudo-terminal
};

void CommSettingsTest::init() {
    mEnv = std::make_unique<TestEnvironment>();
    mPrompt = std::make_unique<QtScriptedPrompt>();
    mLine = std::make_unique<EmulatorProcess>();
    QVERIFY(mLine->Start());
    mDevice = mLine->Device();
    for (const int port : {2, 10, 3})
        QVERIFY(mEnv->LinkPort(port, mDevice));
}

void CommSettingsTest::cleanup() {
    mSheet.reset();
    mLine.reset();
    mPrompt.reset();
    mEnv.reset();
}

void CommSettingsTest::RunCommand(const std::function<bool(CCommSettings&)>& act) {
    Probe probe([&] {
        auto* sheet = qobject_cast<CMySheet*>(QApplication::activeModalWidget());
        if (sheet == nullptr)
            return false;
        if (act(sheet->Page()))
            sheet->accept();
        else
            sheet->reject();
        return true;
    });
    mSheet->Action(command::kDirectSettings)->trigger();
    QVERIFY(probe.Done());
}

void CommSettingsTest::PortListSortedByTextWithDevices() {
    CMySheet sheet;
    QCOMPARE(sheet.windowTitle(), QStringLiteral("Direct Settings"));
    sheet.Page().mPort = 2;
    sheet.Page().mSpeed = 9600;
    sheet.Page().OnInitDialog();
    QComboBox* ports = sheet.Page().PortList();
    // Every other port of this test names a missing device.
    QCOMPARE(Items(ports), QStringList({"COM10", "COM2", "COM3"}));
    QCOMPARE(ports->currentText(), QStringLiteral("COM2"));
    QCOMPARE(ports->itemData(1, Qt::ToolTipRole).toString(), mDevice);
    QCOMPARE(sheet.Page().DeviceLabel()->text(), QStringLiteral("COM2 \u2192 ") + mDevice);
    QCOMPARE(Items(sheet.Page().SpeedList()), QStringList({"1200", "2400", "4800", "9600"}));
    QCOMPARE(sheet.Page().SpeedList()->currentText(), QStringLiteral("9600"));
}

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
    QTest::newRow("typed text keeps the members") << 3 << 1200 << "COM99"
                                                  << "115200" << 3 << 1200;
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
    QTEST(int(page.mPort), "readPort");
    QTEST(int(page.mSpeed), "readSpeed");
}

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
    QTest::newRow("speed only: both stored, tested once")
        << 4 << -1 << ""
        << "2400" << true << 4 << 2400 << true << cantOpen;
    QTest::newRow("cancel changes nothing") << 4 << -1 << "COM2"
                                            << "1200" << false << 4 << 9600 << false << none;
    QTest::newRow("new port opens") << 4 << -1 << "COM3"
                                    << "" << true << 3 << 9600 << true << none;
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
    QFile::remove(mEnv->ConfigFile());

    RunCommand([&](CCommSettings& page) {
        helpText = page.PortList()->whatsThis();
        if (!choosePort.isEmpty())
            page.PortList()->setCurrentIndex(page.PortList()->findText(choosePort));
        if (!chooseSpeed.isEmpty())
            page.SpeedList()->setCurrentIndex(page.SpeedList()->findText(chooseSpeed));
        return ok;
    });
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

QTEST_MAIN(CommSettingsTest)
#include "CommSettingsTest.moc"
