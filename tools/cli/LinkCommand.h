// What the serial commands (get, put, time, version, reboot) share: the port and speed
// options, and the host that runs one transfer of the device link in a small event loop.
#pragma once

#include "Cli.h"
#include "link/DeviceLink.h"
#include "link/PortMap.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace quentaro {
class LinkTransport;
}

namespace quentaro::cli {

struct LinkSettings {
    PortName port;
    unsigned baud = 0;
    // --progress: the status lines go to the error stream even when it is no terminal.
    bool progress = false;
};

// The port and speed used when the command line names none: those stored by the editor's
// Direct Settings dialog (port 1 and 9600 baud when nothing is stored).
LinkSettings DefaultLinkSettings();

// Takes "--port N" (a number, COMn, a device path or a network address), "--device PATH"
// (or tcp://HOST:PORT, rfc2217://HOST:PORT), "--baud B" and "--progress" out of the arguments, leaving the others in order. False after a usage message to err.
// Any other argument that starts with '-' is a usage error, unless `keepOtherOptions`
// (a command with options of its own: they are left in place for it); after "--" every
// argument is an operand.
bool ParseLinkOptions(std::vector<std::string>& args, LinkSettings& settings, std::FILE* err,
                      bool keepOtherOptions = false);

// Runs one transfer with the host below. The exit status: kExitOk when it ended with OK.
int RunTransfer(CliContext& context, const LinkSettings& settings, SettingsDocument& document,
                TransferMode mode, const std::string& path = {});

// Fetches the unit's settings into `document` (no file is written), for the commands that
// read a unit as they read a file (lint --unit, diff --unit): its image and generation
// become the unit's (the document's generation stays when the unit's replies tell none),
// and the image must pass the checks of a unit's settings. False when the fetch failed or
// the image did not pass; the reason has been told.
bool FetchUnitDocument(CliContext& context, const LinkSettings& settings,
                       SettingsDocument& document);

// The command-line host of a transfer: messages through the prompt, the version lines to
// the output stream. Status lines go to the error stream: on a terminal as one line that
// changes in place, with the progress behind it; elsewhere (a pipe, a file, cron) only with
// --progress, one line each. A transfer that stops on a status line (a rejected reply)
// prints that line as its error either way. Timer 1 is a deadline; the line's
// notifications wake the loop. A network connection is opened (and waited for, within its
// bound) before the transfer starts; one lost in the middle ends the transfer as failed.
class CliLinkHost : public LinkHost {
public:
    CliLinkHost(const LinkSettings& settings, std::FILE* out, std::FILE* err);
    ~CliLinkHost() override;

    // Runs the link's events until the transfer has ended. A transfer left waiting for a
    // user's button (nobody can press one here) is ended: with OK once the version is
    // shown, else with Cancel.
    TransferResult Run(DeviceLink& link);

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

    // The line, or nullptr.
    LinkTransport* Port() { return mPort.get(); }
    // Ends a status line kept open on a terminal.
    void FinishStatusLine();

private:
    using Clock = std::chrono::steady_clock;

    LinkSettings mSettings;
    std::FILE* mOut;
    std::FILE* mErr;
    bool mTerminal;
    bool mShowStatus;
    bool mStatusOpen = false;
    std::string mLastStatus;
    int mProgress = 0;
    int mProgressRange = 0;
    std::unique_ptr<LinkTransport> mPort;

    std::mutex mLock;
    std::condition_variable mWake;
    bool mBytesWaiting = false; // guarded by mLock
    bool mStatusChanged = false; // guarded by mLock

    std::optional<Clock::time_point> mDeadline;
    bool mVersionShown = false;
    std::optional<TransferResult> mResult;
};

} // namespace quentaro::cli
