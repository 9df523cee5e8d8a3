// The main window's place on a real X server with a window manager: the test starts its own
// Xvfb and openbox, runs the real editor, moves and closes its window as a user would
// (xdotool, wmctrl) and reads where the frame stands (xwininfo, xprop). With nothing stored
// the window manager places the window with its title bar on the screen; a stored position
// comes back unchanged run after run; a position off every screen is pulled back.
#include "GuiTestSupport.h"

#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QtTest>

using namespace quentaro::test;

namespace {

constexpr int kScreenWidth = 1920; // wide enough that the window opens in its normal state
constexpr int kScreenHeight = 1080;

} // namespace

class WindowPlacementSmoke : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init() { mEnv = std::make_unique<TestEnvironment>(); }
    void cleanup() { mEnv.reset(); }

    void NothingStoredLeavesPlacementToWindowManager();
    void StoredPositionSurvivesSaveRestoreCycles();
    void PositionOffEveryScreenIsPulledBack();
    void EveryWayOfEndingStoresThePosition_data();
    void EveryWayOfEndingStoresThePosition();

private:
    QString Tool(const QString& program, const QStringList& args, int* status = nullptr);
    // Starts the editor and waits for its window; empty when none appeared.
    QString StartEditor(QProcess& editor);
    // Where the window's frame stands (client corner less the frame's left and top).
    QRect Frame(const QString& window);
    // Closes the window from the window manager, as the title bar's close button does.
    void CloseWindow(const QString& window, QProcess& editor);
    QPoint Stored();
    void Store(int left, int top);

    QProcess mServer;
    QProcess mManager;
    QString mDisplay;
    std::unique_ptr<TestEnvironment> mEnv;
};

QString WindowPlacementSmoke::Tool(const QString& program, const QStringList& args, int* status) {
    QProcess tool;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), mDisplay);
    tool.setProcessEnvironment(environment);
    tool.start(program, args);
    tool.waitForFinished(20000);
    if (status != nullptr)
        *status = tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
    return QString::fromLocal8Bit(tool.readAllStandardOutput()).trimmed();
}

void WindowPlacementSmoke::initTestCase() {
    // Xvfb picks a free display and names it on standard output.
    mServer.start(QStringLiteral("Xvfb"),
                  {"-displayfd", "1", "-screen", "0",
                   QStringLiteral("%1x%2x24").arg(kScreenWidth).arg(kScreenHeight), "-nolisten",
                   "tcp"});
    QVERIFY2(mServer.waitForStarted(), "Xvfb did not start");
    QString number;
    for (int i = 0; i < 100 && !number.contains('\n'); ++i) {
        mServer.waitForReadyRead(100);
        number += QString::fromLatin1(mServer.readAllStandardOutput());
    }
    QVERIFY2(!number.trimmed().isEmpty(), "Xvfb named no display");
    mDisplay = ':' + number.trimmed();

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), mDisplay);
    environment.insert(QStringLiteral("HOME"), QDir::tempPath());
    mManager.setProcessEnvironment(environment);
    mManager.start(QStringLiteral("openbox"), {"--sm-disable"});
    QVERIFY2(mManager.waitForStarted(), "openbox did not start");
    int status = 1;
    for (int i = 0; i < 100; ++i) {
        if (Tool(QStringLiteral("wmctrl"), {"-m"}, &status).contains("Openbox") && status == 0)
            break;
        QTest::qWait(100);
    }
    QCOMPARE(status, 0);
}

void WindowPlacementSmoke::cleanupTestCase() {
    for (QProcess* process : {&mManager, &mServer}) {
        if (process->state() == QProcess::NotRunning)
            continue;
        process->terminate();
        if (!process->waitForFinished(5000)) {
            process->kill();
            process->waitForFinished(5000);
        }
    }
}

QString WindowPlacementSmoke::StartEditor(QProcess& editor) {
    const QString file = mEnv->Path("station.qsf");
    if (!QFile::exists(file) && !WriteSettings(file.toStdString(), GoodImage()))
        return {};
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    environment.insert(QStringLiteral("DISPLAY"), mDisplay);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), mEnv->Path("config"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), mEnv->Path("cache"));
    editor.setProcessEnvironment(environment);
    editor.start(QStringLiteral(QUENTARO_BIN_DIR "/quentaro"), {"-f", file});
    if (!editor.waitForStarted())
        return {};
    const QString window = Tool(QStringLiteral("xdotool"),
                                {"search", "--sync", "--onlyvisible", "--name", "OVRIN Settings"})
                               .section('\n', 0, 0);
    // Until the window manager has framed it, the window has no frame extents.
    for (int i = 0; i < 100 && !window.isEmpty(); ++i) {
        if (Tool(QStringLiteral("xprop"), {"-id", window, "_NET_FRAME_EXTENTS"}).contains('='))
            break;
        QTest::qWait(50);
    }
    QTest::qWait(300); // the window settles where the manager put it
    return window;
}

QRect WindowPlacementSmoke::Frame(const QString& window) {
    const QString info = Tool(QStringLiteral("xwininfo"), {"-id", window});
    const auto number = [&info](const char* label) {
        const QRegularExpression pattern(QStringLiteral("%1:\\s*(-?\\d+)").arg(label));
        return pattern.match(info).captured(1).toInt();
    };
    const QString extents = Tool(QStringLiteral("xprop"), {"-id", window, "_NET_FRAME_EXTENTS"})
                                .section('=', 1)
                                .trimmed();
    const QStringList parts = extents.split(QStringLiteral(", "));
    if (parts.size() != 4)
        return {};
    const int left = parts[0].toInt();
    const int right = parts[1].toInt();
    const int top = parts[2].toInt();
    const int bottom = parts[3].toInt();
    return QRect(number("Absolute upper-left X") - left, number("Absolute upper-left Y") - top,
                 number("Width") + left + right, number("Height") + top + bottom);
}

void WindowPlacementSmoke::CloseWindow(const QString& window, QProcess& editor) {
    Tool(QStringLiteral("wmctrl"), {"-i", "-c", window});
    QVERIFY2(editor.waitForFinished(20000), "the editor did not close");
    QCOMPARE(editor.exitCode(), 0);
}

QPoint WindowPlacementSmoke::Stored() {
    QSettings stored(mEnv->ConfigFile(), QSettings::IniFormat);
    return {stored.value("Pos/Left", -99999).toInt(), stored.value("Pos/Top", -99999).toInt()};
}

void WindowPlacementSmoke::Store(int left, int top) {
    QSettings stored(mEnv->ConfigFile(), QSettings::IniFormat);
    stored.setValue("Pos/Left", left);
    stored.setValue("Pos/Top", top);
}

void WindowPlacementSmoke::NothingStoredLeavesPlacementToWindowManager() {
    QProcess editor;
    const QString window = StartEditor(editor);
    QVERIFY(!window.isEmpty());
    const QRect frame = Frame(window);
    QVERIFY(frame.isValid());
    // The whole window, title bar included, is on the screen.
    QVERIFY2(QRect(0, 0, kScreenWidth, kScreenHeight).contains(frame),
             qPrintable(QStringLiteral("frame at %1,%2").arg(frame.x()).arg(frame.y())));
    CloseWindow(window, editor);
    QCOMPARE(Stored(), frame.topLeft());
}

void WindowPlacementSmoke::StoredPositionSurvivesSaveRestoreCycles() {
    QProcess first;
    QString window = StartEditor(first);
    QVERIFY(!window.isEmpty());
    Tool(QStringLiteral("xdotool"), {"windowmove", "--sync", window, "200", "150"});
    QTest::qWait(300);
    const QPoint placed = Frame(window).topLeft();
    CloseWindow(window, first);
    QCOMPARE(Stored(), placed);

    for (int run = 0; run < 2; ++run) {
        QProcess editor;
        window = StartEditor(editor);
        QVERIFY(!window.isEmpty());
        QCOMPARE(Frame(window).topLeft(), placed);
        CloseWindow(window, editor);
        QCOMPARE(Stored(), placed);
    }
}

void WindowPlacementSmoke::PositionOffEveryScreenIsPulledBack() {
    // Stored on a larger monitor than the one there now.
    Store(3000, 2500);
    QProcess editor;
    const QString window = StartEditor(editor);
    QVERIFY(!window.isEmpty());
    const QRect frame = Frame(window);
    QVERIFY(frame.left() >= 0 && frame.top() >= 0);
    QVERIFY(frame.right() < kScreenWidth);
    // The title bar is on the screen; the frame's bottom border may not be known yet when
    // the window is placed.
    QVERIFY(frame.top() + frame.height() / 2 < kScreenHeight);
    CloseWindow(window, editor);
}

void WindowPlacementSmoke::EveryWayOfEndingStoresThePosition_data() {
    QTest::addColumn<QStringList>("keys");
    // No keys: the window manager's close, as the title bar's button does it.
    QTest::newRow("close button") << QStringList();
    QTest::newRow("Ctrl+Q") << QStringList{"ctrl+q"};
    // The File menu by keyboard; its last item is Exit.
    QTest::newRow("File > Exit") << QStringList{"alt+f", "Up", "Return"};
}

void WindowPlacementSmoke::EveryWayOfEndingStoresThePosition() {
    QFETCH(QStringList, keys);
    QProcess editor;
    const QString window = StartEditor(editor);
    QVERIFY(!window.isEmpty());
    Tool(QStringLiteral("xdotool"), {"windowmove", "--sync", window, "170", "120"});
    QTest::qWait(300);
    const QPoint placed = Frame(window).topLeft();
    if (keys.isEmpty()) {
        CloseWindow(window, editor);
    } else {
        Tool(QStringLiteral("xdotool"), {"windowactivate", "--sync", window});
        for (const QString& key : keys) {
            Tool(QStringLiteral("xdotool"), {"key", "--clearmodifiers", key});
            QTest::qWait(200);
        }
        // The keys' waits run the event loop, so the editor may have ended already.
        QVERIFY2(editor.state() == QProcess::NotRunning || editor.waitForFinished(20000),
                 "the editor did not end");
        QCOMPARE(editor.exitStatus(), QProcess::NormalExit);
        QCOMPARE(editor.exitCode(), 0);
    }
    QCOMPARE(Stored(), placed);
}

QTEST_GUILESS_MAIN(WindowPlacementSmoke)
#include "WindowPlacementSmoke.moc"
