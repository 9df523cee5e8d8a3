// The editor's side of the start-up benchmark: starts the editor as the program does (no
// file named: the default file, untitled) and marks its moments on standard output (see
// BenchClock.h).
//
//   quentaro-startbench --first-window   "shown" at the first paint, then "exit-start" and
//                                        the window closes without questions; before
//                                        "shown" the moments of the start-up: "main",
//                                        "app-made" (QApplication), "set-up" (the program's
//                                        names, icon, helper threads joined and the one
//                                        attempt to reach the session bus), "window-built"
//                                        (CMainSheet constructed), "started" (Startup
//                                        returned, the window shown) and "exposed" (the
//                                        window system has put the window on the screen)
//   quentaro-startbench --full           also "visit NAME FIRST_NS SECOND_NS" per page,
//                                        "showprint NS" (the first Show/Print until its
//                                        window is up), "help-indexed NS" (the help window
//                                        opened and its search index built), then a change,
//                                        Exit, and "exit-start" when No is clicked in the
//                                        save question's message box
#include "BenchClock.h"
#include "FirstPaint.h"
#include "app/MainSheet.h"
#include "app/SettingsApp.h"
#include "dialogs/ShowSettingsDialog.h"
#include "model/PageMembers.h"
#include "model/UserPrompt.h"
#include "ui/QtPrompt.h"

#include <QApplication>
#include <QEventLoop>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>
#include <cstring>

using namespace quentaro;
using quentaro::bench::FirstPaint;
using quentaro::bench::Mark;
using quentaro::bench::NowNs;

namespace {

// Answers the questions of the page visits with Yes (going on without a local area
// location).
class BenchPrompt : public UserPrompt {
public:
    MsgAnswer ShowMessage(const Message& message) override {
        return message.buttons == MsgButtons::YesNo ? MsgAnswer::Yes : DefaultAnswer(message.buttons);
    }
    void SetStatusText(const std::string&) override {}
};

// Closing the window with a change: the editor's own save question comes up as a message
// box, and its No is clicked as soon as it shows ("exit-start").
void ExitAnsweringNo(CMainSheet& sheet) {
    static QtUserPrompt boxes;
    boxes.SetOwner(&sheet);
    static ScopedPrompt scope(boxes);
    auto* look = new QTimer(&sheet);
    QObject::connect(look, &QTimer::timeout, look, [look] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(top);
            if (box != nullptr && box->isVisible() && box->button(QMessageBox::No) != nullptr) {
                look->stop();
                Mark("exit-start");
                box->button(QMessageBox::No)->click();
                return;
            }
        }
    });
    look->start(5);
    sheet.Members().mLevels.mLevel[0] ^= 1;
    // As the window's close button (or Alt+F4) closes it.
    sheet.close();
}

void VisitPages(CMainSheet& sheet) {
    const int count = sheet.PageCount();
    std::vector<long long> first(static_cast<std::size_t>(count));
    for (int round = 0; round < 2; ++round) {
        for (int step = 1; step <= count; ++step) {
            const int index = step % count; // every page, ending on the first again
            const long long start = NowNs();
            sheet.SetActivePage(index);
            QCoreApplication::processEvents();
            const long long took = NowNs() - start;
            if (round == 0) {
                first[static_cast<std::size_t>(index)] = took;
            } else {
                const QString name = sheet.TabBar()->tabText(index).replace(' ', '_');
                std::printf("visit %s %lld %lld\n", qPrintable(name),
                            first[static_cast<std::size_t>(index)], took);
            }
        }
    }
    std::fflush(stdout);
}

void FirstShowPrint(CMainSheet& sheet) {
    const long long start = NowNs();
    QTimer::singleShot(0, &sheet, [start] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (auto* dialog = qobject_cast<CShowSettingsDialog*>(top); dialog && dialog->isVisible()) {
                Mark("showprint", NowNs() - start);
                dialog->reject();
            }
        }
    });
    sheet.OnShowPrint();
}

void OpenHelpAndIndex(CMainSheet& sheet) {
    const long long start = NowNs();
    sheet.OnHelpContents();
    CHelpWindow* help = sheet.HelpWindow();
    if (help == nullptr || !help->IsReady())
        return;
    // The window's note on the Search tab shows while the index is built (it may be done
    // before this looks).
    const auto* note = help->findChild<QLabel*>(QStringLiteral("helpIndexing"));
    const long long limit = start + 60'000'000'000LL;
    while (note != nullptr && !note->isHidden() && NowNs() < limit)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    Mark("help-indexed", NowNs() - start);
}

} // namespace

int main(int argc, char** argv) {
    const bool full = argc > 1 && std::strcmp(argv[1], "--full") == 0;
    Mark("main");
    CStartupHelpers helpers;
    QApplication app(argc, argv);
    Mark("app-made");
    SetUpApplication();
    helpers.ApplicationMade();
    Mark("set-up");
    QApplication::setQuitOnLastWindowClosed(false);

    BenchPrompt prompt;
    ScopedPrompt scope(prompt);
    CMainSheet sheet;
    Mark("window-built");
    QObject::connect(&sheet, &CMainSheet::Ended, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    FirstPaint probe(&sheet, [&sheet, full] {
        Mark("shown");
        std::printf("size %d %d\n", sheet.width(), sheet.height());
        std::fflush(stdout);
        if (!full) {
            Mark("exit-start");
            sheet.CloseRequest();
            return;
        }
        VisitPages(sheet);
        FirstShowPrint(sheet);
        OpenHelpAndIndex(sheet);
        ExitAnsweringNo(sheet);
    });
    if (!sheet.Startup())
        return sheet.ExitStatus();
    Mark("started");
    QApplication::exec();
    return sheet.ExitStatus();
}
