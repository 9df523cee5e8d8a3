// The transfer dialog: one exchange with a unit (set its clock, fetch its settings into a
// file, send a settings file, read its version) run by DeviceLink on this dialog's thread.
// The dialog owns the serial port and the link for the length of one command; it shows the
// file involved, a title line, a status line and the progress of the blocks, and ends with
// OK or Cancel.
//
// The line's notifications reach the dialog as queued calls; timer 1 is a QTimer. A port
// that names a network address connects first, on the line's own thread, while the dialog
// says so and Cancel works; the transfer starts once it is connected. A connection lost in
// the middle ends the transfer as failed. Cancel (the button, Esc or the window's close button) ends the transfer at any
// moment; the link closes its file, and the port closes with the dialog.
#pragma once

#include "link/DeviceLink.h"
#include "link/PortMap.h"

#include <QDialog>
#include <QTimer>
#include <atomic>
#include <memory>
#include <optional>
#include <string>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace quentaro {

class LinkTransport;

// Control ids of the transfer dialog.
namespace transfer_id {
inline constexpr int kPath = 1081;
inline constexpr int kTitle = 1514;
inline constexpr int kVersion = 1012;
inline constexpr int kStatus = 1515;
inline constexpr int kProgress = 1516;
inline constexpr int kCancel = 2;
inline constexpr int kOk = 1517;
inline constexpr int kRetry = 1513;
} // namespace transfer_id

inline constexpr const char* kTransferCaption = "Send Time to OVRIN";
// The window title of a transfer of this mode, the same from its start to its end.
const char* TransferWindowTitle(TransferMode mode);

class CTransferDialog : public QDialog, public LinkHost {
    Q_OBJECT
public:
    CTransferDialog(SettingsDocument& document, QWidget* parent = nullptr);
    ~CTransferDialog() override;

    // Before the run: what to do, on which port (1-31, or a device path) and at which
    // speed, and the file of a get or put. `silent` with SetTime makes the run invisible
    // (StartModeless).
    void Setup(TransferMode mode, const PortName& port, int baud, bool silent,
               const std::string& path = {}, DeviceLinkOptions options = {});
    void Setup(TransferMode mode, int port, int baud, bool silent, const std::string& path = {},
               DeviceLinkOptions options = {}) {
        Setup(mode, PortName{port, {}}, baud, silent, path, std::move(options));
    }

    // Shows the dialog and runs the transfer to its end; QDialog::Accepted when it ended
    // with OK.
    int RunModal();
    // The silent clock setting: never shown. When the transfer ends, SilentTransferEnded
    // is sent (queued connections only) and the dialog deletes itself.
    void StartModeless();

    std::optional<TransferResult> Result() const { return mResult; }
    TransferMode Mode() const { return mMode; }
    DeviceLink* Link() const { return mLink.get(); }

    // Timer 1 runs every kLinkTimerMs; tests shorten it for every dialog made afterwards.
    static void SetLinkTimerInterval(int ms);
    static int LinkTimerInterval();

    // LinkHost.
    LinkPort* OpenLinkPort() override;
    std::string PortOpenFailure() override;
    void ShowTransferStart(const TransferStart& start) override;
    void SetStatusText(const std::string& text) override;
    void SetProgress(int position) override;
    void ShowLinkMessage(const std::string& caption, const std::string& text) override;
    void StartLinkTimer() override;
    void StopLinkTimer() override;
    void ShowVersionLines(const std::string& lines) override;
    void EndTransfer(TransferResult result) override;

signals:
    void SilentTransferEnded(bool ok);

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void OnInitDialog();
    void OnOk();
    void OnBytesArrived();
    void OnLinkTimer();
    void OnTransportStatus();
    LinkTransport* CreateTransport();
    // Where nobody can press Cancel, a transfer left waiting for it is ended.
    void EndStrandedTransfer();

    SettingsDocument& mDocument;
    QPlainTextEdit* mPathEdit = nullptr;
    QPlainTextEdit* mVersionEdit = nullptr;
    QPushButton* mCancelButton = nullptr;
    QPushButton* mRetryButton = nullptr;
    QPushButton* mOkButton = nullptr;
    QProgressBar* mProgress = nullptr;
    QLabel* mTitleLine = nullptr;
    QLabel* mStatusLine = nullptr;

    TransferMode mMode = TransferMode::None;
    PortName mPort;
    int mBaud = 0;
    bool mSilent = false;
    std::string mPath;
    DeviceLinkOptions mOptions;
    std::string mLastStatus;

    std::unique_ptr<LinkTransport> mTransport;
    bool mBegun = false; // the link's transfer has begun
    std::unique_ptr<DeviceLink> mLink;
    QTimer mLinkTimer;
    std::atomic<bool> mNotifyPending{false};
    bool mStarted = false;
    bool mShowingMessage = false;
    bool mVersionShown = false;
    std::optional<TransferResult> mResult;
};

} // namespace quentaro
