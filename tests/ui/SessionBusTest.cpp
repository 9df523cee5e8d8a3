// Telling the D-Bus library that no session bus is there, only when none can be reached or
// started: where the library would look for one, and what the environment holds before and
// after the toolkit's one attempt.
#include "ui/SessionBus.h"

#include "support/ScopedEnv.h"

#include <QDBusConnection>
#include <QTemporaryDir>
#include <QtTest>
#include <set>
#include <string>

using namespace quentaro;
using quentaro::test::ScopedEnv;

// Tests the search for a bus in two ways: SessionBusReachable as a plain function with made-up
// files, and CSessionBusCheck on the real environment of the process, which ScopedEnv changes for
// the length of a test.
class SessionBusTest : public QObject {
    Q_OBJECT
private slots:
    void WhereTheLibraryLooks_data();
    void WhereTheLibraryLooks();
    void UnreachableBusIsRefusedUntilSettled();
    void NamedBusIsLeftAlone();
};

// Each entry in present is a kind and a file separated by a space, such as "socket
// /run/user/1000/bus". A dash stands for a variable that is not set, which differs from one set to
// empty text; for runtimeDir, empty text already means not set.
void SessionBusTest::WhereTheLibraryLooks_data() {
    QTest::addColumn<QString>("address"); // "-" for none
    QTest::addColumn<QString>("runtimeDir");
    QTest::addColumn<QString>("path"); // "-" for none
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<bool>("reachable");
    const QString none = QStringLiteral("-");
    QTest::newRow("address named") << QStringLiteral("unix:path=/run/user/0/bus") << QString()
                                   << QStringLiteral("/usr/local/bin") << QStringList() << true;
    // An address that is set but empty still counts as named, so nothing else is looked up.
    QTest::newRow("empty address named")
        << QString() << QString() << QStringLiteral("/usr/local/bin") << QStringList() << true;
    QTest::newRow("bus in the runtime directory")
        << none << QStringLiteral("/run/user/1000") << QStringLiteral("/usr/local/bin")
        << QStringList{QStringLiteral("socket /run/user/1000/bus")} << true;
    // The right path but the wrong kind of file: only a socket counts as a bus.
    QTest::newRow("runtime directory without a bus")
        << none << QStringLiteral("/run/user/1000") << QStringLiteral("/usr/local/bin")
        << QStringList{QStringLiteral("program /run/user/1000/bus")} << false;
    // PATH does not contain /usr/bin here; the program is found through the library directory
    // handed over separately.
    QTest::newRow("dbus-launch where the library is installed")
        << none << QString() << QStringLiteral("/usr/local/bin")
        << QStringList{QStringLiteral("program /usr/bin/dbus-launch")} << true;
    QTest::newRow("dbus-launch in the last directory of PATH")
        << none << QString() << QStringLiteral("/opt/a:/opt/b")
        << QStringList{QStringLiteral("program /opt/b/dbus-launch")} << true;
    // Splitting at the colons gives /opt/a, an empty entry and /opt/b, and the empty one means the
    // current directory.
    QTest::newRow("dbus-launch in the current directory (empty PATH entry)")
        << none << QString() << QStringLiteral("/opt/a::/opt/b")
        << QStringList{QStringLiteral("program ./dbus-launch")} << true;
    QTest::newRow("no PATH: the system's default")
        << none << QString() << none << QStringList{QStringLiteral("program /bin/dbus-launch")}
        << true;
    QTest::newRow("a socket is no program")
        << none << QString() << QStringLiteral("/opt/a")
        << QStringList{QStringLiteral("socket /opt/a/dbus-launch")} << false;
    QTest::newRow("nothing anywhere")
        << none << QString() << QStringLiteral("/opt/a:/opt/b") << QStringList() << false;
}

void SessionBusTest::WhereTheLibraryLooks() {
    QFETCH(QString, address);
    QFETCH(QString, runtimeDir);
    QFETCH(QString, path);
    QFETCH(QStringList, present);
    QFETCH(bool, reachable);
    std::set<std::string> sockets;
    std::set<std::string> programs;
    for (const QString& entry : present) {
        const QStringList kindAndFile = entry.split(QLatin1Char(' '));
        (kindAndFile[0] == QLatin1String("socket") ? sockets : programs)
            .insert(kindAndFile[1].toStdString());
    }
    // Named strings keep the characters alive for the c_str pointers passed below; a temporary
    // made before the call would leave them dangling.
    const std::string addressText = address.toStdString();
    const std::string runtimeText = runtimeDir.toStdString();
    const std::string pathText = path.toStdString();
    // The two lambdas answer from the sets instead of the disk, so the outcome does not depend on
    // the machine running the test.
    const bool found = SessionBusReachable(
        address == QLatin1String("-") ? nullptr : addressText.c_str(),
        runtimeDir.isEmpty() ? nullptr : runtimeText.c_str(), "/usr/bin",
        path == QLatin1String("-") ? nullptr : pathText.c_str(),
        [&](const std::string& file) { return sockets.count(file) > 0; },
        [&](const std::string& file) { return programs.count(file) > 0; });
    QCOMPARE(found, reachable);
}

void SessionBusTest::UnreachableBusIsRefusedUntilSettled() {
    // Emptying PATH below cannot hide a program that is also looked for in a fixed directory, so
    // the test has no meaning on such a machine.
    if (QFileInfo(QStringLiteral("/usr/bin/dbus-launch")).isExecutable())
        QSKIP("dbus-launch is installed here: a session bus can always be started");
    QTemporaryDir empty;
    QVERIFY(empty.isValid());
    const std::string emptyDir = empty.path().toStdString();
    // These three are declared before the check and so are destroyed after it: the real
    // environment comes back when the check is already gone.
    ScopedEnv address("DBUS_SESSION_BUS_ADDRESS", std::nullopt);
    ScopedEnv runtime("XDG_RUNTIME_DIR", emptyDir);
    ScopedEnv path("PATH", emptyDir);
    CSessionBusCheck check;
    QVERIFY(check.Refusing());
    QCOMPARE(qgetenv("DBUS_SESSION_BUS_ADDRESS"), QByteArray(kNoSessionBusAddress));
    check.Settle();
    QVERIFY(!check.Refusing());
    // The variable must be gone, not empty, since an empty address would count as a named one.
    QVERIFY(!qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS"));
    // The toolkit's attempt was made while the library was told there is no bus, and is kept.
    QVERIFY(!QDBusConnection::sessionBus().isConnected());
}

void SessionBusTest::NamedBusIsLeftAlone() {
    // The socket does not exist, yet a named address is taken as it is and not probed.
    ScopedEnv address("DBUS_SESSION_BUS_ADDRESS", std::string("unix:path=/nonexistent/bus"));
    CSessionBusCheck check;
    QVERIFY(!check.Refusing());
    // With nothing refused, settling has nothing to undo and must not remove the user's own
    // address.
    check.Settle();
    QCOMPARE(qgetenv("DBUS_SESSION_BUS_ADDRESS"), QByteArray("unix:path=/nonexistent/bus"));
}

QTEST_MAIN(SessionBusTest)
#include "SessionBusTest.moc"
