// quentaro-screenshot: draws the editor's main window on a settings file and saves it as a
// PNG, for the README. Run it on a display (xvfb-run):
//   quentaro-screenshot FILE.qsf OUTPUT.png [TAB]
#include "app/AppIcon.h"
#include "app/MainSheet.h"
#include "app/QtPrompt.h"

#include <QApplication>
#include <QImage>
#include <QTabBar>
#include <QTimer>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fputs("usage: quentaro-screenshot FILE.qsf OUTPUT.png [TAB]\n", stderr);
        return 2;
    }
    QApplication app(argc, argv);
    QApplication::setWindowIcon(quentaro::AppIcon());
    quentaro::StreamPrompt prompt(stderr);
    quentaro::ScopedPrompt scope(prompt);

    quentaro::StartupOptions options;
    options.mFileName = argv[1];
    quentaro::CMainSheet sheet;
    sheet.ApplyStartupOptions(options);
    if (!sheet.Startup())
        return 1;
    sheet.resize(sheet.sizeHint().expandedTo(QSize(980, 460)));
    sheet.SetActivePage(argc > 3 ? std::atoi(argv[3]) : 3);
    QTimer::singleShot(300, [&] {
        const bool saved = sheet.grab().toImage().save(QString::fromLocal8Bit(argv[2]));
        sheet.CloseRequest();
        QApplication::exit(saved ? 0 : 1);
    });
    return QApplication::exec();
}
