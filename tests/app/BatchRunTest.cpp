// Batch runs of the real program on a machine without a display, against the unit
// emulator: -g writes the file, -p sends it, -r -s reboots, -t -s sets the clock without a
// window; with a unit that never answers each ends by itself with status 1 and says why
// on standard error.
#include "GuiTestSupport.h"
#include "model/ImageBuilder.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

using namespace quentaro;
using namespace quentaro::test;

namespace {

SettingsImage Patterned(std::uint16_t settingsVersion, std::uint8_t salt) {
    SettingsImage image = MakeMinimalImage(settingsVersion);
    for (std::size_t i = 293; i < kStoreOffset; ++i)
        image[i] = static_cast<std::uint8_t>(i * 13 + salt);
    UpdateConfigChecksum(image);
    return image;
}

// The editor as a process without a display.
class Editor {
public:
    void Start(const QStringList& args) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // As in a scheduled job: no display and no runtime directory.
        for (const char* name :
             {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_RUNTIME_DIR"})
            environment.remove(QString::fromLatin1(name));
        mProcess.setProcessEnvironment(environment);
        mClock.start();
        mProcess.start(QStringLiteral(QUENTARO_BIN_DIR "/quentaro"), args);
    }
    // Waits for the end; false when it did not end by itself within the limit.
    bool Finish(int limitMs = 60000) {
        const bool ended = mProcess.waitForFinished(limitMs);
        mElapsed = mClock.elapsed();
        return ended && mProcess.exitStatus() == QProcess::NormalExit;
    }
    int Status() const { return mProcess.exitCode(); }
    qint64 Elapsed() const { return mElapsed; }
    QString Errors() { return QString::fromLocal8Bit(mProcess.readAllStandardError()); }
    QString Output() { return QString::fromLocal8Bit(mProcess.readAllStandardOutput()); }

private:
    QProcess mProcess;
    QElapsedTimer mClock;
    qint64 mElapsed = 0;
};

} // namespace

class BatchRunTest : public QObject {
    Q_OBJECT
private slots:
    void init() { mEnv = std::make_unique<TestEnvironment>(); }
    void cleanup() { mEnv.reset(); }

    void GetThenPutWithAUnit();
    void RebootAndSilentTimeWithAUnit();
    void WithoutAnAnsweringUnitEachEndsFailed();
    void HelpVersionAndRefusedArguments_data();
    void HelpVersionAndRefusedArguments();

private:
    QString File(const SettingsImage& image, const QString& name) {
        const QString path = mEnv->Path(name);
        return WriteSettings(path.toStdString(), image) ? path : QString();
    }
    std::unique_ptr<TestEnvironment> mEnv;
};

void BatchRunTest::GetThenPutWithAUnit() {
    const QString unitFile = File(Patterned(0x0321, 1), "unit.qsf");
    const QString sendFile = File(Patterned(0x0321, 2), "send.qsf");
    const QString saved = mEnv->Path("saved.qsf");
    EmulatorProcess unit;
    QVERIFY(unit.Start({"--load", unitFile, "--save", saved}));
    QVERIFY(mEnv->LinkPort(5, unit.Device()));

    // The stored port, without -c.
    QFile config(mEnv->ConfigFile());
    QVERIFY(config.open(QIODevice::WriteOnly));
    config.write("[Settings]\nOvrinPort=5\nOvrinBaud=9600\n");
    config.close();

    Editor get;
    get.Start({"-g", mEnv->Path("got")});
    QVERIFY(get.Finish());
    QCOMPARE(get.Errors(), QString());
    QCOMPARE(get.Status(), 0);
    QCOMPARE(ReadBytes(mEnv->StdPath("got.qsf")), ReadBytes(unitFile.toStdString()));

    Editor put;
    put.Start({"-p", sendFile, "-c", "5", "-b", "2400"});
    QVERIFY(put.Finish());
    QCOMPARE(put.Errors(), QString());
    QCOMPARE(put.Status(), 0);
    unit.Stop();
    QCOMPARE(ReadBytes(saved.toStdString()), ReadBytes(sendFile.toStdString()));
}

void BatchRunTest::RebootAndSilentTimeWithAUnit() {
    EmulatorProcess unit;
    QVERIFY(unit.Start({"--settings-version", "801"}));
    QVERIFY(mEnv->LinkPort(3, unit.Device()));

    Editor reboot;
    reboot.Start({"-r", "-s", "-c", "3"});
    QVERIFY(reboot.Finish());
    QCOMPARE(reboot.Errors(), QString());
    QCOMPARE(reboot.Status(), 0);
    // It waits for the request to leave the line.
    QVERIFY2(reboot.Elapsed() >= 2000, qPrintable(QString::number(reboot.Elapsed())));

    Editor time;
    time.Start({"-t", "-s", "-c", "3"});
    QVERIFY(time.Finish());
    QCOMPARE(time.Errors(), QString());
    QCOMPARE(time.Status(), 0);

    const QStringList events = unit.Stop().split('\n', Qt::SkipEmptyParts);
    QCOMPARE(events.size(), 2);
    QCOMPARE(events[0], QStringLiteral("reboot"));
    QVERIFY(events[1].startsWith("time "));
}

void BatchRunTest::WithoutAnAnsweringUnitEachEndsFailed() {
    // A line with a unit that never answers: the silent clock setting gives up at the
    // first time-out, the put (nobody can cancel it) after three; both run at once.
    EmulatorProcess timeUnit;
    EmulatorProcess putUnit;
    QVERIFY(timeUnit.Start({"--fault", "silent"}));
    QVERIFY(putUnit.Start({"--fault", "silent"}));
    QVERIFY(mEnv->LinkPort(6, timeUnit.Device()));
    QVERIFY(mEnv->LinkPort(7, putUnit.Device()));
    const QString sendFile = File(Patterned(0x0321, 2), "send.qsf");

    Editor time;
    Editor put;
    time.Start({"-t", "-s", "-c", "6"});
    put.Start({"-p", sendFile, "-c", "7"});
    QVERIFY(time.Finish());
    QVERIFY(put.Finish());
    QCOMPARE(time.Status(), 1);
    QCOMPARE(time.Errors(), QStringLiteral("Set Time: OVRIN did not respond\n"));
    QVERIFY(time.Elapsed() >= 4000);
    QCOMPARE(put.Status(), 1);
    QCOMPARE(put.Errors(), QStringLiteral("Put Settings: OVRIN did not respond\n"));
    QVERIFY(put.Elapsed() >= 12000);
}

void BatchRunTest::HelpVersionAndRefusedArguments_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("output");
    QTest::addColumn<QString>("errors");
    QTest::newRow("--help lists every option")
        << QStringList{"--help"} << 0
        << QStringList{"-f FILE", "-o FILE", "-d FILE", "-a ", "-b RATE", "-c PORT", "-g FILE",
                       "-p FILE", "-r ", "-t ", "-s ", "-r reboots without asking", "--version"}
        << "";
    QTest::newRow("--version") << QStringList{"--version"} << 0
                               << QStringList{"quentaro " QUENTARO_VERSION "\n"} << "";
    QTest::newRow("-c 1x") << QStringList{"-t", "-s", "-c", "1x"} << 2 << QStringList{}
                           << "quentaro: no serial port 1x (ports are 1 to 31)\n";
    QTest::newRow("-b 7") << QStringList{"-t", "-s", "-b", "7"} << 2 << QStringList{}
                          << "quentaro: -b wants a speed such as 9600\n";
}

// Help and version need no display and no data; a port or speed that is not one refuses
// the command line (status 2) as quentaro-cli refuses it.
void BatchRunTest::HelpVersionAndRefusedArguments() {
    QFETCH(QStringList, args);
    QFETCH(int, status);
    QFETCH(QStringList, output);
    QFETCH(QString, errors);
    Editor editor;
    editor.Start(args);
    QVERIFY(editor.Finish(20000));
    QCOMPARE(editor.Status(), status);
    const QString out = editor.Output();
    for (const QString& part : output)
        QVERIFY2(out.contains(part), qPrintable(part));
    if (output.isEmpty())
        QCOMPARE(out, QString());
    QCOMPARE(editor.Errors(), errors);
}

QTEST_GUILESS_MAIN(BatchRunTest)
#include "BatchRunTest.moc"
