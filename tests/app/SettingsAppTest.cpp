// The real program without a display: refused command lines, the batch commands, and the
// editor's refusal to start without a display. Each message goes to standard error as
// "caption: text" and the program ends by itself with its exit status.
#include "app/SettingsApp.h"

#include "GuiTestSupport.h"
#include "app/SettingsCommandLine.h"

#include <QProcess>
#include <QtTest>

using namespace quentaro;
using namespace quentaro::test;

class SettingsAppTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup() { mEnv.reset(); }
    void RunsWithoutDisplay_data();
    void RunsWithoutDisplay();

private:
    std::unique_ptr<TestEnvironment> mEnv;
    QString mGood;
};

void SettingsAppTest::init() {
    mEnv = std::make_unique<TestEnvironment>();
    mGood = mEnv->Path("good.qsf");
    QVERIFY(WriteSettings(mGood.toStdString(), GoodImage()));
}

void SettingsAppTest::RunsWithoutDisplay_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("stderrText");
    // Port 1 names no device in the test environment: the port, its device and the reason
    // follow the message.
    const QString noPort = QStringLiteral("quentaro: Can't open serial port\nPort: COM1\nDevice: "
                                          "ROOT/dev/ttyS0\nReason: No such file or directory\n");
    // Standard error gets plain line ends (the message box keeps the text as it is).
    QTest::newRow("unknown option")
        << QStringList{"-x"} << 2
        << QStringLiteral("quentaro: Command line arguments:\n"
                          "-b rate\tBaud rate (defaults to stored settings)\n"
                          "-c n\tCOM port number (defaults to stored settings)\n"
                          "-g file\tGet settings file to OVRIN\n"
                          "-p file\tPut settings file to OVRIN\n"
                          "-r\tReboot OVRIN\n"
                          "-s\tSilent (don't show window on time set)\n"
                          "-t\tSend time to OVRIN\n");
    QTest::newRow("g without file")
        << QStringList{"-g"} << 2 << "quentaro: You must specify a file name with the -g option.\n";
    QTest::newRow("two commands") << QStringList{"-r", "-t"} << 2
                                  << "quentaro: Only specify one of -r -t -g -p\n";
    QTest::newRow("reboot takes the question's default")
        << QStringList{"-r", "-d", "GOOD"} << 1
        << "Reboot Confirm: Ok to Reboot OVRIN?  Click YES to reboot\n" + noPort;
    QTest::newRow("silent time") << QStringList{"-t", "-s", "-d", "GOOD"} << 1 << noPort;
    QTest::newRow("get") << QStringList{"-g", "DIR/got", "-d", "GOOD"} << 1 << noPort;
    QTest::newRow("put missing file")
        << QStringList{"-p", "DIR/missing"} << 1
        << "OVRIN Settings: Can't open DIR/missing.qsf: No such file or directory\n";
    QTest::newRow("editor needs a display")
        << QStringList{"-f", "GOOD"} << 1
        << "quentaro: " + QString::fromLatin1(kNoDisplayText) + "\n";
}

void SettingsAppTest::RunsWithoutDisplay() {
    QFETCH(QStringList, args);
    QFETCH(int, status);
    QFETCH(QString, stderrText);
    const QString dir = mEnv->Path(QString());
    for (QString& arg : args)
        arg.replace("GOOD", mGood).replace("DIR/", dir);
    stderrText.replace("DIR/", dir).replace("ROOT", mEnv->DeviceRoot());

    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // As in a scheduled job: no display and no runtime directory.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_RUNTIME_DIR"})
        environment.remove(QString::fromLatin1(name));
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(QUENTARO_BIN_DIR "/quentaro"), args);
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), status);
    QString errors = QString::fromLocal8Bit(program.readAllStandardError());
    QCOMPARE(errors, stderrText);
    QVERIFY(program.readAllStandardOutput().isEmpty());
}

QTEST_GUILESS_MAIN(SettingsAppTest)
#include "SettingsAppTest.moc"
