// quentaro-screenshot: draws the editor's windows and saves them as PNG pictures, for the
// README. Run it on a display (xvfb-run -s "-screen 0 1366x768x24"):
//   quentaro-screenshot FILE.qsf OUTPUT.png [TAB]      the main window on a page
//   quentaro-screenshot --show FILE.qsf OUTPUT.png     the Show Settings window
//   quentaro-screenshot --check FILE.qsf OUTPUT.png    the check before Put of FILE
//   quentaro-screenshot --transfer DEVICE OUTPUT.png [TARGET.qsf]
//                          a Get into TARGET in progress from a unit (for example
//                          quentaro-emulator --baud 9600); the fetched part is removed
//   quentaro-screenshot --version DEVICE OUTPUT.png    the version a unit reported
//   quentaro-screenshot --direct DEVICE OUTPUT.png     Direct Settings with DEVICE as a USB
//                          adapter without a number (an FTDI FT232R), chosen
#include "ui/AppIcon.h"
#include "app/MainSheet.h"
#include "ui/QtPrompt.h"
#include "dialogs/CheckDialog.h"
#include "dialogs/CommSettings.h"
#include "dialogs/ShowSettingsDialog.h"
#include "dialogs/TransferDialog.h"
#include "refdata/LocationCatalog.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <cstdio>
#include <cstring>

namespace {

int Usage() {
    std::fputs("usage: quentaro-screenshot FILE.qsf OUTPUT.png [TAB]\n"
               "       quentaro-screenshot --show FILE.qsf OUTPUT.png\n"
               "       quentaro-screenshot --check FILE.qsf OUTPUT.png\n"
               "       quentaro-screenshot --transfer DEVICE OUTPUT.png [TARGET.qsf]\n"
               "       quentaro-screenshot --version DEVICE OUTPUT.png\n"
               "       quentaro-screenshot --direct DEVICE OUTPUT.png\n",
               stderr);
    return 2;
}

// Saves the window's picture after it has settled, then ends its run.
void GrabLater(QWidget* window, const QString& output, int delayMs,
               const std::function<void()>& end) {
    QTimer::singleShot(delayMs, window, [=] {
        const bool saved = window->grab().toImage().save(output);
        if (!saved)
            std::fprintf(stderr, "quentaro-screenshot: can't write %s\n", qPrintable(output));
        end();
    });
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3)
        return Usage();
    const bool check = std::strcmp(argv[1], "--check") == 0;
    const bool show = check || std::strcmp(argv[1], "--show") == 0;
    const bool version = std::strcmp(argv[1], "--version") == 0;
    const bool direct = std::strcmp(argv[1], "--direct") == 0;
    const bool transfer = version || direct || std::strcmp(argv[1], "--transfer") == 0;
    if ((show || transfer) && argc < 4)
        return Usage();

    // The transfer reaches the device through a port number of its own configuration.
    QTemporaryDir config;
    if (transfer)
        qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());

    QApplication app(argc, argv);
    QApplication::setWindowIcon(quentaro::AppIcon());
    quentaro::StreamPrompt prompt(stderr);
    quentaro::ScopedPrompt scope(prompt);

    if (direct) {
        // A device tree of its own in which DEVICE is an adapter as udev names it.
        QDir(config.path()).mkpath("Halvex/QuentaroS/ports");
        QDir(config.path()).mkpath("devices/dev/serial/by-id");
        QFile::link(QString::fromLocal8Bit(argv[2]), config.filePath("devices/dev/ttyUSB0"));
        QFile::link("../../ttyUSB0",
                    config.filePath(
                        "devices/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A12345-if00-port0"));
        qputenv("QUENTARO_DEVICE_ROOT", config.filePath("devices").toLocal8Bit());
    } else if (transfer) {
        QDir(config.path()).mkpath("Halvex/QuentaroS/ports");
        QFile::link(QString::fromLocal8Bit(argv[2]),
                    config.filePath("Halvex/QuentaroS/ports/COM1"));
    }
    if (transfer) {
        if (direct) {
            quentaro::CMySheet sheet;
            sheet.Page().mPort = 1;
            sheet.Page().mSpeed = 9600;
            QTimer::singleShot(100, &sheet, [&] {
                QComboBox* ports = sheet.Page().PortList();
                ports->setCurrentIndex(ports->count() - 1);
            });
            GrabLater(&sheet, QString::fromLocal8Bit(argv[3]), 500, [&] { sheet.reject(); });
            sheet.exec();
            return QFile::exists(QString::fromLocal8Bit(argv[3])) ? 0 : 1;
        }
        const QString target =
            argc > 4 ? QString::fromLocal8Bit(argv[4]) : config.filePath("station.qsf");
        quentaro::SettingsDocument document;
        quentaro::CTransferDialog dialog(document);
        dialog.Setup(version ? quentaro::TransferMode::GetVersion
                             : quentaro::TransferMode::GetSettings,
                     1, 9600, false, version ? std::string() : target.toStdString());
        GrabLater(&dialog, QString::fromLocal8Bit(argv[3]), 2500, [&] { dialog.reject(); });
        dialog.RunModal();
        QFile::remove(target);
        return QFile::exists(QString::fromLocal8Bit(argv[3])) ? 0 : 1;
    }

    quentaro::StartupOptions options;
    options.mFileName = argv[show ? 2 : 1];
    quentaro::CMainSheet sheet;
    sheet.ApplyStartupOptions(options);
    if (!sheet.Startup())
        return 1;
    if (check) {
        // The window before Put, over the main window, with the second finding selected.
        sheet.resize(sheet.sizeHint().expandedTo(QSize(980, 460)));
        sheet.show();
        const auto findings = quentaro::CheckSettings(sheet.Document().CurrentImage(),
                                                      sheet.ConfigVersion(), &quentaro::Catalog());
        quentaro::CCheckDialog dialog(findings, quentaro::CheckDialogMode::BeforePut, &sheet);
        if (dialog.FindingList()->topLevelItemCount() > 1)
            dialog.FindingList()->setCurrentItem(dialog.FindingList()->topLevelItem(1));
        GrabLater(&dialog, QString::fromLocal8Bit(argv[3]), 500, [&] { dialog.reject(); });
        dialog.exec();
        sheet.CloseRequest();
        return QFile::exists(QString::fromLocal8Bit(argv[3])) ? 0 : 1;
    }
    if (show) {
        quentaro::CShowSettingsDialog dialog(sheet.Document().CurrentImage(), sheet.ConfigVersion(),
                                             sheet.mFileName);
        if (!dialog.LoadReport())
            return 1;
        // Shown after Copy, with its result at the foot of the window.
        QTimer::singleShot(200, &dialog, [&] { dialog.OnCopy(); });
        GrabLater(&dialog, QString::fromLocal8Bit(argv[3]), 500, [&] { dialog.reject(); });
        dialog.exec();
        sheet.CloseRequest();
        return QFile::exists(QString::fromLocal8Bit(argv[3])) ? 0 : 1;
    }
    // The window as it first opens on this display (take the pictures at 1366x768).
    sheet.SetActivePage(argc > 3 ? std::atoi(argv[3]) : 3);
    GrabLater(&sheet, QString::fromLocal8Bit(argv[2]), 300, [&] {
        sheet.CloseRequest();
        QApplication::exit(0);
    });
    return QApplication::exec();
}
