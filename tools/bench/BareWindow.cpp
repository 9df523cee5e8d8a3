// The yardstick of the start-up benchmark: a bare Qt Widgets window of the editor's make, a
// QMainWindow with the same menus, toolbar and status bar and a QTabWidget of fifteen tabs
// holding a label each. It marks "shown" once its first window is painted, then closes
// ("exit-start") and ends. With --size WIDTHxHEIGHT the window opens at that size instead of
// its own (the driver passes the editor's, to tell the cost of a larger window apart). Its
// moments before "shown" are the editor's where it has them: "main", "app-made",
// "window-built", "started" (shown, before the first paint) and "exposed".
#include "BenchClock.h"
#include "FirstPaint.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QWhatsThis>

#include <cstdio>
#include <cstring>

namespace {

const char* const kTabs[] = {"Config",         "CGEN",          "Device",     "Levels",
                             "MHZ Sub Alert",  "Monitor",       "MSRP",       "Relay",
                             "RWT",            "Internal",      "Incoming Filter",
                             "Outgoing Header", "Local Area",   "New Events", "New Locations"};

} // namespace

int main(int argc, char** argv) {
    quentaro::bench::Mark("main");
    QApplication app(argc, argv);
    quentaro::bench::Mark("app-made");
    QMainWindow window;
    const QStyle* look = window.style();
    const auto icon = [look](const char* themeName, QStyle::StandardPixmap fallback) {
        return QIcon::fromTheme(QString::fromLatin1(themeName), look->standardIcon(fallback));
    };

    QMenu* file = window.menuBar()->addMenu(QStringLiteral("&File"));
    for (const char* text : {"&New", "&Open...", "", "&Save", "Save &As...", "", "Show/&Print",
                             "", "&Exit"})
        *text ? (void)file->addAction(QString::fromLatin1(text)) : (void)file->addSeparator();
    QMenu* direct = window.menuBar()->addMenu(QStringLiteral("&Direct"));
    for (const char* text :
         {"Get Settings From Ovrin", "Put This Settings File To Ovrin", "Compare With Ovrin...",
          "", "Reboot OVRIN", "Set Ovrin Time", "", "Get Ovrin Version", "", "Settings..."})
        *text ? (void)direct->addAction(QString::fromLatin1(text)) : (void)direct->addSeparator();
    QMenu* help = window.menuBar()->addMenu(QStringLiteral("&Help"));
    for (const char* text : {"&About", "&Contents", "&Index...", "&Search..."})
        help->addAction(QString::fromLatin1(text));

    QToolBar* tools = window.addToolBar(QStringLiteral("Toolbar"));
    tools->setMovable(false);
    tools->setIconSize(QSize(16, 16));
    tools->addAction(icon("document-new", QStyle::SP_FileIcon), QStringLiteral("New"));
    tools->addAction(icon("document-open", QStyle::SP_DialogOpenButton), QStringLiteral("Open"));
    tools->addAction(icon("document-save", QStyle::SP_DialogSaveButton), QStringLiteral("Save"));
    tools->addSeparator();
    tools->addAction(icon("document-print", QStyle::SP_FileDialogDetailedView),
                     QStringLiteral("Show/Print"));
    tools->addSeparator();
    tools->addAction(QWhatsThis::createAction(&window));

    window.statusBar()->addWidget(new QLabel(QStringLiteral("Ready")), 1);

    auto* tabs = new QTabWidget(&window);
    for (const char* caption : kTabs)
        tabs->addTab(new QLabel(QString::fromLatin1(caption)), QString::fromLatin1(caption));
    window.setCentralWidget(tabs);
    window.setWindowTitle(QStringLiteral("New File - OVRIN Settings (6.1)"));

    for (int i = 1; i + 1 < argc; ++i) {
        int width = 0, height = 0;
        if (std::strcmp(argv[i], "--size") == 0 &&
            std::sscanf(argv[i + 1], "%dx%d", &width, &height) == 2)
            window.resize(width, height);
    }

    quentaro::bench::Mark("window-built");
    const quentaro::bench::FirstPaint probe(&window, [&window] {
        quentaro::bench::Mark("shown");
        quentaro::bench::Mark("exit-start");
        window.close();
        QCoreApplication::quit();
    });
    window.show();
    quentaro::bench::Mark("started");
    return QApplication::exec();
}
