// The Direct menu of the main window: fetch a unit's settings into a file and open it, send
// the open file to the unit, reboot it, set its clock, read its version, and the serial
// settings. Every command but Reboot runs one exchange in a transfer dialog, which owns
// its own serial port; Reboot sends through the main window's port and awaits nothing.
#include "ui/FileDialogs.h"
#include "app/MainSheet.h"
#include "app/StoredSettings.h"
#include "dialogs/CommSettings.h"
#include "dialogs/TransferDialog.h"
#include "link/LinkFrames.h"
#include "link/LinkTexts.h"
#include "link/LinkTransport.h"
#include "model/UserPrompt.h"

#include <QEventLoop>
#include <QTimer>

namespace quentaro {

namespace {

constexpr int kRebootWaitMs = 2000;
// Said in the status bar when a transfer that shows no result of its own ended with OK.
constexpr const char* kSettingsSentStatus = "Settings sent to OVRIN";
constexpr const char* kTimeSetStatus = "OVRIN time set";
constexpr const char* kFetchedStatus = "Settings fetched from OVRIN into %1";
constexpr const char* kRebootSentStatus = "Reboot sent to OVRIN";
constexpr const char* kVersionReadStatus = "Version read from OVRIN";
constexpr const char* kDirectSettingsStatus = "Direct settings stored";
constexpr int kOpeningPollMs = 20;

// Waits until a network connection has opened or failed (within its own bound), with the
// window's events running all the while.
void WaitWhileOpening(LinkTransport& port) {
    if (port.CurrentStatus() != LinkTransport::Status::Opening)
        return;
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(kOpeningPollMs);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (port.CurrentStatus() != LinkTransport::Status::Opening)
            loop.quit();
    });
    poll.start();
    loop.exec();
}

} // namespace

DeviceLinkOptions CMainSheet::LinkOptions() const {
    DeviceLinkOptions options;
    // A batch run must end by itself, whether or not anyone watches its dialog.
    options.userCanCancel = !mOptions.mBatch;
    return options;
}

bool CMainSheet::RunTransferDialog(TransferMode mode, const std::string& path) {
    DropMainPort();
    CTransferDialog dialog(mDocument, this);
    dialog.Setup(mode, LinkPortName(), LinkBaud(), mOptions.mSilent, path, LinkOptions());
    SetWhatsThisTexts(&dialog);
    return dialog.RunModal() == QDialog::Accepted;
}

// ---- the main window's own port

bool CMainSheet::OpenMainPort() {
    DropMainPort();
    // Nothing the unit sends on this port is read.
    const unsigned baud = static_cast<unsigned>(LinkBaud() < 0 ? 0 : LinkBaud());
    auto port = OpenLinkTransport(LinkPortName(), baud, {});
    if (port->CurrentStatus() == LinkTransport::Status::Opening) {
        SetStatusText(QString::fromStdString(ConnectingText(LinkPortName())));
        WaitWhileOpening(*port);
        SetStatusReady();
    }
    if (port->CurrentStatus() != LinkTransport::Status::Open) {
        Prompt().ShowMessage({kAppName, link_text::kCantOpenPort, MsgIcon::Warning,
                              MsgButtons::Ok, port->FailureDetail()});
        return false;
    }
    mMainPort = std::move(port);
    return true;
}

bool CMainSheet::EnsureMainPort() {
    return mMainPort ? true : OpenMainPort();
}

bool CMainSheet::PrepareReboot() {
    if (!EnsureMainPort())
        return false;
    SendFrame(*mMainPort, FlushPreamble());
    return true;
}

void CMainSheet::DropMainPort() {
    mMainPort.reset();
}

// ---- commands

bool CMainSheet::OnGetSettings() {
    if (!ApplyPages())
        return false;
    if (!SaveFirstIfChanged())
        return false;
    std::string target = mOptions.mGetTarget;
    if (!mOptions.mGetSettings) {
        const QString chosen = FileDialogs().GetFileName(this, SettingsGetTargetRequest());
        if (chosen.isEmpty())
            return false;
        target = chosen.toStdString();
    }
    if (!RunTransferDialog(TransferMode::GetSettings, target))
        return false;
    if (OpenSettingsFile(&target, false, true)) {
        SetStatusText(QString::fromLatin1(kFetchedStatus).arg(QString::fromStdString(target)));
        return true;
    }
    // The fetched file is no settings file the editor can use (the user was told why):
    // start over from the default file.
    if (OpenSettingsFile(&mDefaultFile, true, false))
        mUntitled = true;
    return false;
}

bool CMainSheet::OnPutSettings() {
    if (!ApplyPages())
        return false;
    // A batch run has nobody to ask; the editor shows the findings first.
    if (!mOptions.mPutSettings && !CheckBeforePut())
        return false;
    if (IsModified() || mUntitled) {
        const MsgAnswer answer = ShowMessage(
            "Save First?",
            "Save " + mFileName + " first?\nClick Ok to save, \nClick CANCEL to go back",
            MsgIcon::Question, MsgButtons::OkCancel);
        if (answer != MsgAnswer::Ok || !SaveSettingsFile(false))
            return false;
    }
    if (!RunTransferDialog(TransferMode::PutSettings, mSaveTarget))
        return false;
    SetStatusText(QString::fromLatin1(kSettingsSentStatus));
    return true;
}

bool CMainSheet::OnReboot() {
    if (!mOptions.mSilent && ShowMessage("Reboot Confirm", "Ok to Reboot OVRIN?  Click YES to reboot",
                                MsgIcon::None, MsgButtons::YesNo) != MsgAnswer::Yes)
        return false;
    // When the port does not open, nothing is sent; a batch run then ends with failure,
    // while an open document stays open.
    if (!PrepareReboot())
        return false;
    SendFrame(*mMainPort, RebootRequest());
    SetStatusText(QString::fromLatin1(kRebootSentStatus));
    return true;
}

bool CMainSheet::OnSetTime() {
    auto* dialog = new CTransferDialog(mDocument, this);
    DropMainPort();
    dialog->Setup(TransferMode::SetTime, LinkPortName(), LinkBaud(), mOptions.mSilent, {}, LinkOptions());
    if (mOptions.mSilent && mOptions.mSendTime) {
        // Never shown; its end closes this window, which ends the program.
        connect(
            dialog, &CTransferDialog::SilentTransferEnded, this,
            [this](bool ok) { EndSheet(ok ? 0 : 1); }, Qt::QueuedConnection);
        dialog->StartModeless();
        return true;
    }
    SetWhatsThisTexts(dialog);
    const bool ok = dialog->RunModal() == QDialog::Accepted;
    delete dialog;
    if (ok)
        SetStatusText(QString::fromLatin1(kTimeSetStatus));
    return ok;
}

bool CMainSheet::OnGetVersion() {
    if (!RunTransferDialog(TransferMode::GetVersion, {}))
        return false;
    SetStatusText(QString::fromLatin1(kVersionReadStatus));
    return true;
}

void CMainSheet::OnDirectSettings() {
    const std::int32_t oldPort = mStoredPort;
    const std::int32_t oldBaud = mStoredBaud;
    CMySheet sheet(this);
    sheet.Page().mSpeed = mStoredBaud;
    sheet.Page().mPort = mStoredPort;
    SetWhatsThisTexts(&sheet);
    if (sheet.exec() == QDialog::Accepted) {
        mStoredPort = sheet.Page().mPort;
        mStoredBaud = sheet.Page().mSpeed;
        WriteSerialSettings(mStoredPort, mStoredBaud);
        SetStatusText(QString::fromLatin1(kDirectSettingsStatus));
    }
    if (mStoredPort != oldPort || mStoredBaud != oldBaud) {
        // Try the new setting at once; no port stays open.
        OpenMainPort();
        DropMainPort();
    }
}

bool CMainSheet::RunCommandLineAction() {
    if (mOptions.mSendTime)
        return OnSetTime();
    if (mOptions.mReboot) {
        if (!OnReboot())
            return false;
        // Let the request leave the line before the port closes with the program.
        QEventLoop wait;
        QTimer::singleShot(kRebootWaitMs, Qt::PreciseTimer, &wait, &QEventLoop::quit);
        wait.exec();
        return true;
    }
    if (mOptions.mPutSettings)
        return OnPutSettings();
    if (mOptions.mGetSettings)
        return OnGetSettings();
    return false;
}

} // namespace quentaro
