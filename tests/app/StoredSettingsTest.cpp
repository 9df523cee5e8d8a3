// Settings kept between runs: defaults, values read back from the INI file, partial values,
// and the window position.
#include "app/StoredSettings.h"

#include "GuiTestSupport.h"

#include <QSettings>
#include <QWidget>
#include <QtTest>

using namespace quentaro;
using namespace quentaro::test;

class StoredSettingsTest : public QObject {
    Q_OBJECT
private slots:
    void init() { mEnv = std::make_unique<TestEnvironment>(); }
    void cleanup() { mEnv.reset(); }

    void DefaultsWithoutFile();
    void ValuesReadBackFromFile_data();
    void ValuesReadBackFromFile();
    void WriteThenRead();
    void PositionRestoredPerEdge();

private:
    void Store(const QString& text) {
        QDir().mkpath(QFileInfo(mEnv->ConfigFile()).absolutePath());
        QFile file(mEnv->ConfigFile());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text.toUtf8());
    }
    std::unique_ptr<TestEnvironment> mEnv;
};

void StoredSettingsTest::DefaultsWithoutFile() {
    const SerialSettings serial = ReadSerialSettings();
    QCOMPARE(serial.port, 1);
    QCOMPARE(serial.baud, 9600);
    QVERIFY(!QFile::exists(mEnv->ConfigFile()));
}

void StoredSettingsTest::ValuesReadBackFromFile_data() {
    QTest::addColumn<QString>("content");
    QTest::addColumn<int>("port");
    QTest::addColumn<int>("baud");
    QTest::newRow("both") << "[Settings]\nOvrinPort=3\nOvrinBaud=2400\n" << 3 << 2400;
    QTest::newRow("port only") << "[Settings]\nOvrinPort=7\n" << 7 << 9600;
    QTest::newRow("not a number keeps default") << "[Settings]\nOvrinPort=COM3\nOvrinBaud=19200\n"
                                                << 1 << 19200;
    QTest::newRow("other group") << "[Pos]\nTop=5\n" << 1 << 9600;
}

void StoredSettingsTest::ValuesReadBackFromFile() {
    QFETCH(QString, content);
    Store(content);
    const SerialSettings serial = ReadSerialSettings();
    QTEST(int(serial.port), "port");
    QTEST(int(serial.baud), "baud");
}

void StoredSettingsTest::WriteThenRead() {
    WriteSerialSettings(5, 38400);
    const SerialSettings serial = ReadSerialSettings();
    QCOMPARE(serial.port, 5);
    QCOMPARE(serial.baud, 38400);
    QSettings file(mEnv->ConfigFile(), QSettings::IniFormat);
    QCOMPARE(file.value("Settings/OvrinPort").toString(), QStringLiteral("5"));
    QCOMPARE(file.value("Settings/OvrinBaud").toString(), QStringLiteral("38400"));
}

void StoredSettingsTest::PositionRestoredPerEdge() {
    QWidget window;
    window.resize(300, 200);
    window.move(40, 50);
    window.show();
    const QSize size = window.size();

    RestoreWindowPosition(&window); // nothing stored: stays
    QCOMPARE(window.frameGeometry().topLeft(), QPoint(40, 50));

    Store("[Pos]\nLeft=321\n");
    RestoreWindowPosition(&window);
    QCOMPARE(window.frameGeometry().topLeft(), QPoint(321, 50));
    QCOMPARE(window.size(), size);

    window.move(100, 110);
    SaveWindowPosition(&window);
    QSettings file(mEnv->ConfigFile(), QSettings::IniFormat);
    QCOMPARE(file.value("Pos/Left").toInt(), 100);
    QCOMPARE(file.value("Pos/Top").toInt(), 110);
    window.move(0, 0);
    RestoreWindowPosition(&window);
    QCOMPARE(window.frameGeometry().topLeft(), QPoint(100, 110));
}

QTEST_MAIN(StoredSettingsTest)
#include "StoredSettingsTest.moc"
