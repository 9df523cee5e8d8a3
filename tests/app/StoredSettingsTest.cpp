// Settings kept between runs: defaults, values read back from the INI file, partial values,
// and the window position.
#include "app/StoredSettings.h"

#include "GuiTestSupport.h"
#include "link/StoredLinkSettings.h"

#include <QFile>
#include <QSettings>
#include <QWidget>
#include <QtTest>
#include <sys/stat.h>

using namespace quentaro;
using namespace quentaro::test;

// Checks that serial settings and the window position survive a trip through the INI file, and
// that a restored position lands on a screen. Tests either write raw text with Store and read it
// through the program's functions, or save through those functions and read the raw keys with
// QSettings. Checking both directions against the file catches a key name that changed in reader
// and writer alike. Each test has its own TestEnvironment, which names the file, so Store or a
// save must come before the read that depends on it. KeepOnScreens is tested on plain rectangles,
// without file or window.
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
    void UnchangedPositionIsNotWrittenAgain();
    void PositionKeptOnScreens_data();
    void PositionKeptOnScreens();

private:
    void Store(const QString& text) {
        // QFile::open does not create missing directories, so the path is made first.
        QDir().mkpath(QFileInfo(mEnv->ConfigFile()).absolutePath());
        QFile file(mEnv->ConfigFile());
        // A failing QVERIFY returns from Store alone; the calling test is marked failed but runs
        // on.
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The file is closed, and so flushed, when Store returns, before the caller reads it.
        file.write(text.toUtf8());
    }
    std::unique_ptr<TestEnvironment> mEnv;
};

void StoredSettingsTest::DefaultsWithoutFile() {
    const SerialSettings serial = ReadSerialSettings();
    QCOMPARE(serial.port, 1);
    QCOMPARE(serial.baud, 9600);
    // Reading must not create the file as a side effect.
    QVERIFY(!QFile::exists(mEnv->ConfigFile()));
}

void StoredSettingsTest::ValuesReadBackFromFile_data() {
    QTest::addColumn<QString>("content");
    QTest::addColumn<int>("port");
    QTest::addColumn<int>("baud");
    QTest::newRow("both") << "[Settings]\nOvrinPort=3\nOvrinBaud=2400\n" << 3 << 2400;
    // Each key falls back on its own: the missing baud rate gives 9600 while the stored port 7 is
    // kept.
    QTest::newRow("port only") << "[Settings]\nOvrinPort=7\n" << 7 << 9600;
    QTest::newRow("not a number keeps default") << "[Settings]\nOvrinPort=COM3\nOvrinBaud=19200\n"
                                                << 1 << 19200;
    QTest::newRow("other group") << "[Pos]\nTop=5\n" << 1 << 9600;
    // A key counts just in its own group. OvrinBaud stands under [Pos] here, so 1200 is ignored
    // and the default 9600 stays.
    QTest::newRow("keys after another group") << "[Settings]\nOvrinPort=4\n[Pos]\nOvrinBaud=1200\n"
                                              << 4 << 9600;
}

void StoredSettingsTest::ValuesReadBackFromFile() {
    QFETCH(QString, content);
    Store(content);
    const SerialSettings serial = ReadSerialSettings();
    // QTEST needs the same type as the data column, hence the casts to int.
    QTEST(int(serial.port), "port");
    QTEST(int(serial.baud), "baud");
    // quentaro-cli reads the same file without Qt and must agree.
    const StoredLinkSettings cli = ReadStoredLinkSettings();
    QTEST(int(cli.port), "port");
    QTEST(int(cli.baud), "baud");
}

void StoredSettingsTest::WriteThenRead() {
    WriteSerialSettings(5, 38400);
    const SerialSettings serial = ReadSerialSettings();
    QCOMPARE(serial.port, 5);
    QCOMPARE(serial.baud, 38400);
    // Reads the keys by name, as files already stored depend on these names.
    QSettings file(mEnv->ConfigFile(), QSettings::IniFormat);
    QCOMPARE(file.value("Settings/OvrinPort").toString(), QStringLiteral("5"));
    QCOMPARE(file.value("Settings/OvrinBaud").toString(), QStringLiteral("38400"));
    const StoredLinkSettings cli = ReadStoredLinkSettings();
    QCOMPARE(cli.port, 5);
    QCOMPARE(cli.baud, 38400);
}

void StoredSettingsTest::PositionRestoredPerEdge() {
    QWidget window;
    window.resize(300, 200);
    window.move(40, 50);
    window.show();
    const QSize size = window.size();

    RestoreWindowPosition(&window); // nothing stored: stays
    QCOMPARE(window.frameGeometry().topLeft(), QPoint(40, 50));

    // With Left alone stored, the top edge stays where the window is: (40, 50) becomes (321, 50).
    Store("[Pos]\nLeft=321\n");
    RestoreWindowPosition(&window);
    QCOMPARE(window.frameGeometry().topLeft(), QPoint(321, 50));
    QCOMPARE(window.size(), size);

    window.move(100, 110);
    SaveWindowPosition(&window);
    QSettings file(mEnv->ConfigFile(), QSettings::IniFormat);
    QCOMPARE(file.value("Pos/Left").toInt(), 100);
    QCOMPARE(file.value("Pos/Top").toInt(), 110);
    // Moved away first, so that the restore has to move the window to pass.
    window.move(0, 0);
    RestoreWindowPosition(&window);
    QCOMPARE(window.frameGeometry().topLeft(), QPoint(100, 110));
}

// Closing the window stores its position; a position already stored is not written again
// (each write of the file waits for the disk, and closing did it twice).
void StoredSettingsTest::UnchangedPositionIsNotWrittenAgain() {
    // The inode number tells whether the file was replaced: QSettings normally writes a new file
    // and renames it over the old one, which changes the number. -1 stands for no file.
    const auto fileId = [this] {
        struct stat info {};
        return ::stat(QFile::encodeName(mEnv->ConfigFile()).constData(), &info) == 0
                   ? static_cast<long long>(info.st_ino)
                   : -1LL;
    };
    QWidget window;
    window.resize(300, 200);
    window.move(60, 70);
    window.show();
    SaveWindowPosition(&window);
    const long long written = fileId();
    // Without this check a save that wrote nothing would pass below, as -1 equals -1.
    QVERIFY(written != -1);
    SaveWindowPosition(&window);
    QCOMPARE(fileId(), written); // the file was not replaced

    // The counterpart: a new position must change the number, which shows that the comparison
    // above can detect a write.
    window.move(80, 90);
    SaveWindowPosition(&window);
    QVERIFY(fileId() != written);
    QSettings file(mEnv->ConfigFile(), QSettings::IniFormat);
    QCOMPARE(file.value("Pos/Left").toInt(), 80);
    QCOMPARE(file.value("Pos/Top").toInt(), 90);
}

void StoredSettingsTest::PositionKeptOnScreens_data() {
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QList<QRect>>("screens");
    QTest::addColumn<QPoint>("expected");
    // The screens lie side by side: left covers x 0 to 1279, right covers x 1280 to 3199.
    const QRect left(0, 0, 1280, 1024);
    const QRect right(1280, 0, 1920, 1080);
    QTest::newRow("on the screen")
        << QRect(100, 80, 800, 600) << QList<QRect>{left} << QPoint(100, 80);
    QTest::newRow("on the second screen")
        << QRect(2000, 300, 800, 600) << QList<QRect>{left, right} << QPoint(2000, 300);
    // Pulled left until the right edge fits: 1280 - 800 = 480. The height fits, 300 + 600 = 900 of
    // 1024, so y stays.
    QTest::newRow("second screen gone")
        << QRect(2000, 300, 800, 600) << QList<QRect>{left} << QPoint(480, 300);
    // Both edges are pulled in: x = 1280 - 800 = 480 and y = 1024 - 600 = 424.
    QTest::newRow("from a larger monitor")
        << QRect(1500, 1200, 800, 600) << QList<QRect>{left} << QPoint(480, 424);
    QTest::newRow("title bar above the screen")
        << QRect(100, -30, 800, 600) << QList<QRect>{left} << QPoint(100, 0);
    // The frame covers x 1000 to 1799: 280 columns on the left screen, 520 on the right. The right
    // one wins and x moves up to its edge, 1280.
    QTest::newRow("across two screens goes to the one showing most")
        << QRect(1000, 100, 800, 600) << QList<QRect>{left, right} << QPoint(1280, 100);
    // Fitting the right edge would put x at 1280 - 1500 = -220, so the top left corner takes
    // precedence and the title bar stays in reach.
    QTest::newRow("larger than the screen keeps its corner on it")
        << QRect(-50, -50, 1500, 1200) << QList<QRect>{left} << QPoint(0, 0);
    // With no screen to fit into, the position comes back unchanged.
    QTest::newRow("no screens") << QRect(-500, 9000, 800, 600) << QList<QRect>{}
                                << QPoint(-500, 9000);
}

void StoredSettingsTest::PositionKeptOnScreens() {
    QFETCH(QRect, frame);
    QFETCH(QList<QRect>, screens);
    QTEST(KeepOnScreens(frame, screens), "expected");
}

QTEST_MAIN(StoredSettingsTest)
#include "StoredSettingsTest.moc"
