#include "app/SettingsApp.h"

#include "app/AppIcon.h"
#include "app/FileDialogs.h"
#include "app/MainSheet.h"
#include "app/QtPrompt.h"
#include "app/SettingsCommandLine.h"
#include "model/UserPrompt.h"

#include <QApplication>
#include <cstdio>

namespace quentaro {

int CSettingsApp::Run(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    StartupOptions options;
    const std::string refusal = ReadCommandLine(args, options);

    // Without a display nobody can answer a message box: every message goes to standard
    // error with the box's default answer, and the toolkit draws offscreen. This must be
    // settled before the application object exists.
    const bool display = DisplayAvailable();
    if (!display)
        qputenv("QT_QPA_PLATFORM", "offscreen");

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("quentaro"));
    QApplication::setOrganizationName(QStringLiteral("Halvex"));
    QApplication::setApplicationVersion(QStringLiteral("2.0.0"));
    QApplication::setDesktopFileName(QStringLiteral("quentaro"));
    QApplication::setWindowIcon(AppIcon());

    StreamPrompt streamPrompt(stderr);
    QtUserPrompt qtPrompt;
    ScopedPrompt scope(display ? static_cast<UserPrompt&>(qtPrompt)
                               : static_cast<UserPrompt&>(streamPrompt));
    HeadlessFileDialogs headlessDialogs;
    if (!display)
        InstallFileDialogs(&headlessDialogs);

    if (!refusal.empty()) {
        if (display && refusal == kUsageText) {
            std::fputs(kUsageText, stderr);
            std::fflush(stderr);
        }
        ShowMessage(kAppName, refusal, MsgIcon::Warning, MsgButtons::Ok);
        return kExitRefused;
    }
    if (!display && !options.mBatch) {
        ShowMessage(kAppName, kNoDisplayText, MsgIcon::Warning, MsgButtons::Ok);
        return kExitFailed;
    }

    CMainSheet sheet;
    qtPrompt.SetOwner(&sheet);
    qtPrompt.SetStatusSink(
        [&sheet](const std::string& text) { sheet.SetStatusText(QString::fromStdString(text)); });
    sheet.ApplyStartupOptions(options);
    const int status = [&] {
        if (!sheet.Startup())
            return sheet.ExitStatus();
        QApplication::exec();
        return sheet.ExitStatus();
    }();
    InstallFileDialogs(nullptr);
    return status;
}

} // namespace quentaro
