#include "app/SettingsApp.h"

#include "ui/RecordText.h"

#include "ui/AppIcon.h"
#include "ui/FontConfiguration.h"
#include "ui/StartupHeap.h"
#include "ui/FileDialogs.h"
#include "app/MainSheet.h"
#include "ui/QtPrompt.h"
#include "ui/StylePictures.h"
#include "app/SettingsCommandLine.h"
#include "model/UserPrompt.h"

#include <QApplication>
#include <QThreadPool>
#include <cstdio>
#include <string>

namespace quentaro {

namespace {

QtMessageHandler gQtHandler = nullptr;

// The offscreen platform remarks on window features it lacks each time the transfer dialog
// shows, and a scheduled job (cron) has no XDG_RUNTIME_DIR, which the toolkit remarks on at
// start; on a run without a display that is noise between our own messages.
void QuietOffscreenMessages(QtMsgType type, const QMessageLogContext& context,
                            const QString& text) {
    if (type == QtWarningMsg &&
        (text.startsWith(QLatin1String("This plugin does not support")) ||
         text.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set"))))
        return;
    if (gQtHandler != nullptr)
        gQtHandler(type, context, text);
}

// The usage text carries the line ends of the program's message box; standard error gets
// plain ones, so that a mail from a scheduled job shows no stray carriage returns.
std::string PlainLineEnds(std::string text) {
    std::string plain;
    plain.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' &&
            ((i > 0 && text[i - 1] == '\n') || (i + 1 < text.size() && text[i + 1] == '\n')))
            continue;
        plain += text[i];
    }
    return plain;
}

} // namespace

void SetUpApplication() {
    QApplication::setApplicationName(QStringLiteral("quentaro"));
    QApplication::setOrganizationName(QStringLiteral("Halvex"));
    QApplication::setApplicationVersion(QStringLiteral(QUENTARO_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("quentaro"));
    QApplication::setWindowIcon(AppIcon());
    // The toolkit splits a fill of more than about a hundred lines (a window's background,
    // a tall frame) among the threads of the global pool, starting one per processor core
    // on first use. Starting them costs more than the editor's fills take, for the first
    // window 4 ms of its 20 ms paint: one helper thread does them.
    QThreadPool::globalInstance()->setMaxThreadCount(1);
    InstallEditorStyle();
}

CStartupHelpers::CStartupHelpers()
    : mHeapPages(ReserveStartupHeap()), mFontConfiguration(LoadFontConfiguration()) {}

void CStartupHelpers::ApplicationMade() {
    if (mFontConfiguration.joinable())
        mFontConfiguration.join();
    mSessionBus.Settle();
}

int CSettingsApp::Run(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    // Answered before anything else, display or not.
    for (const std::string& arg : args) {
        if (arg == "--help" || arg == "--version") {
            const char* text = arg == "--help" ? kHelpText : "quentaro " QUENTARO_VERSION "\n";
            const bool written = std::fputs(text, stdout) >= 0 && std::fflush(stdout) == 0;
            return written ? 0 : kExitFailed;
        }
    }
    StartupOptions options;
    const std::string refusal = ReadCommandLine(args, options);

    // Without a display nobody can answer a message box: every message goes to standard
    // error with the box's default answer, and the toolkit draws offscreen. This must be
    // settled before the application object exists.
    const bool display = DisplayAvailable();
    if (!display) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        gQtHandler = qInstallMessageHandler(QuietOffscreenMessages);
    }

    CStartupHelpers helpers;
    QApplication app(argc, argv);
    SetUpApplication();
    helpers.ApplicationMade();

    StreamPrompt streamPrompt(stderr);
    QtUserPrompt qtPrompt;
    ScopedPrompt scope(display ? static_cast<UserPrompt&>(qtPrompt)
                               : static_cast<UserPrompt&>(streamPrompt));
    HeadlessFileDialogs headlessDialogs;
    if (!display)
        InstallFileDialogs(&headlessDialogs);

    if (!refusal.empty()) {
        if (display && refusal == kUsageText) {
            std::fputs(PlainLineEnds(kUsageText).c_str(), stderr);
            std::fflush(stderr);
        }
        ShowMessage(kAppName, display ? refusal : PlainLineEnds(refusal), MsgIcon::Warning,
                    MsgButtons::Ok);
        return kExitRefused;
    }
    if (!display && !options.mBatch) {
        ShowMessage(kAppName, kNoDisplayText, MsgIcon::Warning, MsgButtons::Ok);
        return kExitFailed;
    }

    CMainSheet sheet;
    qtPrompt.SetOwner(&sheet);
    qtPrompt.SetStatusSink(
        [&sheet](const std::string& text) { sheet.SetStatusText(MessageQString(text)); });
    sheet.ApplyStartupOptions(options);
    // The program ends with the main window, never with another window (a message box of
    // the invisible clock setting, the help window).
    QApplication::setQuitOnLastWindowClosed(false);
    QObject::connect(&sheet, &CMainSheet::Ended, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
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
