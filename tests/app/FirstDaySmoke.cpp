// The editor's window on a real X server with a window manager, as a station engineer first
// meets it: the test starts its own Xvfb (on a free display, of the size given with
// --screen WxH) and openbox before the application connects, opens the main window as the
// program does and types with real key events through the X server (xdotool).
//
// On a screen at least 1366 wide the first window shows every tab without scroll arrows and
// every page without squeezing, its frame on the screen; on a narrower one it fills the
// screen. The page keys (Ctrl+Tab, Ctrl+Shift+Tab, Ctrl+Page Down, Ctrl+Page Up) move
// between pages, and F1 opens the help topic of the page in front.
#include "GuiTestSupport.h"
#include "app/MainSheet.h"
#include "ui/HelpWindow.h"
#include "ui/SettingsPage.h"

#include <QApplication>
#include <QLineEdit>
#include <QScreen>
#include <QTabBar>
#include <QtTest>
#include <csignal>
#include <fcntl.h>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace quentaro;
using namespace quentaro::test;

namespace {

QSize gScreen(1366, 768);

// Starts a program with its arguments; -1 when it could not be started.
pid_t Spawn(std::vector<std::string> args, int keepFd = -1) {
    const pid_t pid = fork();
    if (pid != 0)
        return pid;
    if (keepFd < 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
    }
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
}

void Stop(pid_t pid) {
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
}

// Runs xdotool with these arguments and waits for it.
bool XDoTool(const QStringList& args) {
    return QProcess::execute(QStringLiteral("xdotool"), args) == 0;
}

} // namespace

class FirstDaySmoke : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void FirstWindowSize();
    void PageKeys_data();
    void PageKeys();
    void F1OpensTheTopicOfThePageInFront();

private:
    // The window, shown and framed by the window manager, active.
    bool Framed();

    std::unique_ptr<SheetFixture> mFix;
    std::unique_ptr<CMainSheet> mSheet;
};

void FirstDaySmoke::init() {
    mFix = std::make_unique<SheetFixture>();
    mSheet = StartSheetOnSite(*mFix);
    QVERIFY(mSheet);
    QVERIFY(Framed());
}

void FirstDaySmoke::cleanup() {
    mSheet.reset();
    mFix.reset();
}

bool FirstDaySmoke::Framed() {
    if (!QTest::qWaitForWindowExposed(mSheet.get()))
        return false;
    for (int i = 0; i < 100 && mSheet->frameGeometry() == mSheet->geometry(); ++i)
        QTest::qWait(50);
    QTest::qWait(300); // the window settles where the manager put it
    mSheet->activateWindow();
    return mSheet->frameGeometry() != mSheet->geometry() &&
           QTest::qWaitForWindowActive(mSheet.get());
}

void FirstDaySmoke::FirstWindowSize() {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QCOMPARE(screen.size(), gScreen);
    const QRect frame = mSheet->frameGeometry();
    QVERIFY2(screen.contains(frame),
             qPrintable(QStringLiteral("frame %1,%2 %3x%4")
                            .arg(frame.x())
                            .arg(frame.y())
                            .arg(frame.width())
                            .arg(frame.height())));
    if (gScreen.width() < kWideScreenWidth) {
        QVERIFY(mSheet->isMaximized());
        return;
    }
    QVERIFY(!mSheet->isMaximized());
    QCOMPARE(CrampedTabsAndPages(*mSheet), QString());
}

void FirstDaySmoke::PageKeys_data() {
    QTest::addColumn<QString>("keys"); // as xdotool names them
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::newRow("Ctrl+Tab") << "ctrl+Tab" << 3 << 4;
    QTest::newRow("Ctrl+Shift+Tab") << "ctrl+shift+Tab" << 3 << 2;
    QTest::newRow("Ctrl+Page Down") << "ctrl+Next" << 3 << 4;
    QTest::newRow("Ctrl+Page Up") << "ctrl+Prior" << 3 << 2;
    QTest::newRow("Ctrl+Tab, around") << "ctrl+Tab" << 14 << 0;
    QTest::newRow("Ctrl+Shift+Tab, around") << "ctrl+shift+Tab" << 0 << 14;
}

// Typed into a field of the page, as a user types them.
void FirstDaySmoke::PageKeys() {
    QFETCH(QString, keys);
    QFETCH(int, from);
    QFETCH(int, to);
    QVERIFY(mSheet->SetActivePage(from));
    CSettingsPage* page = mSheet->Page(from);
    QWidget* field = page->findChild<QLineEdit*>();
    if (field == nullptr)
        field = page->nextInFocusChain();
    field->setFocus();
    QTest::qWait(100);
    QVERIFY(XDoTool({QStringLiteral("key"), QStringLiteral("--clearmodifiers"), keys}));
    QTRY_COMPARE_WITH_TIMEOUT(mSheet->ActivePageIndex(), to, 3000);
    QCOMPARE(mSheet->TabBar()->currentIndex(), to);
    QTest::qWait(200); // no second step follows
    QCOMPARE(mSheet->ActivePageIndex(), to);
}

void FirstDaySmoke::F1OpensTheTopicOfThePageInFront() {
    const std::pair<int, const char*> pages[] = {
        {3, "page_levels.htm"}, {8, "page_rwt.htm"}, {14, "page_new_locations.htm"}};
    for (const auto& [index, topic] : pages) {
        QVERIFY(mSheet->SetActivePage(index));
        mSheet->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(mSheet.get()));
        QVERIFY(XDoTool({QStringLiteral("key"), QStringLiteral("--clearmodifiers"),
                         QStringLiteral("F1")}));
        QTRY_VERIFY_WITH_TIMEOUT(mSheet->HelpWindow() != nullptr &&
                                     mSheet->HelpWindow()->isVisible() &&
                                     mSheet->HelpWindow()->CurrentTopic() == topic,
                                 5000);
        // The help window lies wholly on the screen, its frame included.
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        QTRY_VERIFY_WITH_TIMEOUT(mSheet->HelpWindow()->frameGeometry() !=
                                     mSheet->HelpWindow()->geometry(),
                                 5000);
        QVERIFY2(screen.contains(mSheet->HelpWindow()->frameGeometry()), topic);
        // Back to the main window, as a user goes back after reading.
        mSheet->HelpWindow()->close();
        QTRY_VERIFY(!mSheet->HelpWindow()->isVisible());
    }
}

int main(int argc, char** argv) {
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--screen") == 0 && i + 1 < argc) {
            const QStringList size = QString::fromLatin1(argv[++i]).split('x');
            gScreen = QSize(size.value(0).toInt(), size.value(1).toInt());
            continue;
        }
        args.push_back(argv[i]);
    }
    int count = static_cast<int>(args.size());

    // Xvfb names the free display it took on the pipe.
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return 2;
    const pid_t server =
        Spawn({"Xvfb", "-displayfd", std::to_string(pipeFds[1]), "-screen", "0",
               std::to_string(gScreen.width()) + "x" + std::to_string(gScreen.height()) + "x24",
               "-nolisten", "tcp"},
              pipeFds[1]);
    ::close(pipeFds[1]);
    std::string display;
    char c = 0;
    while (::read(pipeFds[0], &c, 1) == 1 && c != '\n')
        display += c;
    ::close(pipeFds[0]);
    if (display.empty()) {
        Stop(server);
        std::fputs("FirstDaySmoke: Xvfb named no display\n", stderr);
        return 2;
    }
    setenv("DISPLAY", (":" + display).c_str(), 1);
    const pid_t manager = Spawn({"openbox", "--sm-disable"});
    bool managed = false;
    for (int i = 0; i < 100 && !managed; ++i) {
        managed = std::system("wmctrl -m >/dev/null 2>&1") == 0;
        if (!managed)
            usleep(100000);
    }
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    int status = 2;
    if (managed) {
        QApplication app(count, args.data());
        FirstDaySmoke test;
        status = QTest::qExec(&test, count, args.data());
    } else {
        std::fputs("FirstDaySmoke: openbox did not start\n", stderr);
    }
    Stop(manager);
    Stop(server);
    return status;
}

#include "FirstDaySmoke.moc"
