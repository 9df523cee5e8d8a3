#include "LinkCommand.h"

#include "link/LinkArguments.h"
#include "link/LinkFrames.h"
#include "link/LinkTexts.h"
#include "link/LinkTransport.h"
#include "link/NetworkAddress.h"
#include "link/SerialPort.h"
#include "link/StoredLinkSettings.h"
#include "model/Text.h"
#include "model/UserPrompt.h"
#include "report/SettingsCompare.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string_view>
#include <unistd.h>

namespace quentaro::cli {

LinkSettings DefaultLinkSettings() {
    // The editor's Direct Settings; a stored speed that cannot be one keeps 9600.
    const StoredLinkSettings stored = ReadStoredLinkSettings();
    LinkSettings settings;
    settings.port.number = stored.port;
    settings.baud = stored.baud > 0 ? static_cast<unsigned>(stored.baud) : 9600u;
    return settings;
}

bool ParseLinkOptions(std::vector<std::string>& args, LinkSettings& settings, std::FILE* err,
                      bool keepOtherOptions) {
    std::vector<std::string> rest;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--") {
            // Everything after it is an operand, even when it starts with '-'.
            rest.insert(rest.end(), args.begin() + static_cast<long>(i) + 1, args.end());
            break;
        }
        if (arg == "--progress") {
            settings.progress = true;
            continue;
        }
        if (arg != "--port" && arg != "--device" && arg != "--baud") {
            if (arg.size() > 1 && arg[0] == '-' && !keepOtherOptions) {
                std::fprintf(err, "quentaro-cli: unknown option %s\n", arg.c_str());
                return false;
            }
            rest.push_back(arg);
            continue;
        }
        if (i + 1 >= args.size()) {
            std::fprintf(err, "quentaro-cli: %s wants a value\n", arg.c_str());
            return false;
        }
        const std::string& value = args[++i];
        if ((arg == "--port" || arg == "--device") && LooksLikeNetworkAddress(value)) {
            std::string why;
            if (!ParseNetworkAddress(value, &why)) {
                std::fprintf(err, "quentaro-cli: %s: %s\n", value.c_str(), why.c_str());
                return false;
            }
            settings.port = PortName{0, value};
        } else if (arg == "--port") {
            if (!ReadPortText(value, settings.port)) {
                std::fprintf(err, "quentaro-cli: %s\n", BadPortText(value).c_str());
                return false;
            }
        } else if (arg == "--device") {
            if (value.empty()) {
                std::fprintf(err, "quentaro-cli: --device wants a device path\n");
                return false;
            }
            settings.port = PortName{0, value};
        } else if (!ReadBaudText(value, settings.baud)) {
            std::fprintf(err, "quentaro-cli: --baud %s\n", kBadBaudText);
            return false;
        }
    }
    args = rest;
    return true;
}

namespace {

// Ends an in-place status line before any message from the core reaches the terminal.
class StatusAwarePrompt : public UserPrompt {
public:
    StatusAwarePrompt(UserPrompt& inner, CliLinkHost& host) : mInner(inner), mHost(host) {}
    MsgAnswer ShowMessage(const Message& message) override {
        mHost.FinishStatusLine();
        return mInner.ShowMessage(message);
    }
    void SetStatusText(const std::string& text) override { mHost.SetStatusText(text); }

private:
    UserPrompt& mInner;
    CliLinkHost& mHost;
};

// One transfer; `ended` sees the link once it has ended with OK.
int Transfer(CliContext& context, const LinkSettings& settings, SettingsDocument& document,
             TransferMode mode, const std::string& path, bool toMemory,
             const std::function<void(const DeviceLink&)>& ended) {
    CliLinkHost host(settings, context.out, context.err);
    StatusAwarePrompt prompt(Prompt(), host);
    ScopedPrompt scope(prompt);
    DeviceLinkOptions options;
    options.userCanCancel = false;
    options.fetchToMemory = toMemory;
    DeviceLink link(host, document, options);
    // A put sends the document as it was read and checked, not the file read again.
    if (mode == TransferMode::PutSettings)
        link.SetSendImage(document.CurrentImage(), document.mConfigVersion);
    link.BeginTransfer(mode, path);
    if (host.Run(link) != TransferResult::Ok)
        return kExitFailed;
    if (ended)
        ended(link);
    return kExitOk;
}

} // namespace

int RunTransfer(CliContext& context, const LinkSettings& settings, SettingsDocument& document,
                TransferMode mode, const std::string& path) {
    return Transfer(context, settings, document, mode, path, false, {});
}

bool FetchUnitDocument(CliContext& context, const LinkSettings& settings,
                       SettingsDocument& document) {
    SettingsImage image{};
    std::uint8_t configVersion = document.mConfigVersion;
    if (Transfer(context, settings, document, TransferMode::GetSettings, {}, true,
                 [&](const DeviceLink& link) {
                     image = link.UnitImage();
                     configVersion = link.UnitConfigVersion();
                 }) != kExitOk ||
        !CheckUnitImage(image, configVersion))
        return false;
    document.CurrentImage() = image;
    document.mConfigVersion = configVersion;
    return true;
}

CliLinkHost::CliLinkHost(const LinkSettings& settings, std::FILE* out, std::FILE* err)
    : mSettings(settings), mOut(out), mErr(err), mTerminal(::isatty(::fileno(err)) == 1),
      mShowStatus(mTerminal || settings.progress) {}

CliLinkHost::~CliLinkHost() {
    // The serial thread calls back into this object until the port is gone.
    mPort.reset();
    FinishStatusLine();
}

TransferResult CliLinkHost::Run(DeviceLink& link) {
    while (!mResult) {
        if (mVersionShown) {
            link.EndTransfer(TransferResult::Ok); // the user's Ok
            break;
        }
        if (!mDeadline) {
            // The transfer waits for a button nobody can press: the status line that
            // stopped it is its error.
            if (!mShowStatus && !mLastStatus.empty())
                std::fprintf(mErr, "%s\n", mLastStatus.c_str());
            link.EndTransfer(TransferResult::Cancel);
            break;
        }
        bool bytes = false;
        {
            std::unique_lock<std::mutex> lock(mLock);
            mWake.wait_until(lock, *mDeadline, [this] {
                return mBytesWaiting || mStatusChanged ||
                       (mPort && mPort->CurrentStatus() == LinkTransport::Status::Lost);
            });
            bytes = mBytesWaiting;
            mBytesWaiting = false;
            mStatusChanged = false;
        }
        if (bytes)
            link.OnBytesArrived();
        if (!mResult && mPort && mPort->CurrentStatus() == LinkTransport::Status::Lost) {
            // What came before the end has been read; the rest never comes. An exchange
            // that is over (the version shown) is not hurt by the end.
            link.OnBytesArrived();
            if (mVersionShown)
                continue;
            if (!mResult) {
                FinishStatusLine();
                Prompt().ShowMessage({kAppName, link_text::kConnectionLost, MsgIcon::Warning,
                                      MsgButtons::Ok, mPort->FailureDetail()});
                link.EndTransfer(TransferResult::Cancel);
            }
            break;
        }
        if (!mResult && mDeadline && Clock::now() >= *mDeadline) {
            // Timer 1 goes on firing until it is stopped or started again.
            mDeadline = *mDeadline + std::chrono::milliseconds(LinkTimerMs());
            link.OnLinkTimer();
        }
    }
    FinishStatusLine();
    return mResult.value_or(TransferResult::Cancel);
}

LinkPort* CliLinkHost::OpenLinkPort() {
    LinkTransport::Events events;
    events.bytesArrived = [this](std::size_t) {
        std::lock_guard<std::mutex> lock(mLock);
        mBytesWaiting = true;
        mWake.notify_one();
    };
    events.statusChanged = [this] {
        std::lock_guard<std::mutex> lock(mLock);
        mStatusChanged = true;
        mWake.notify_one();
    };
    mPort = OpenLinkTransport(mSettings.port, mSettings.baud, std::move(events));
    if (mPort->CurrentStatus() == LinkTransport::Status::Opening) {
        if (const std::string connecting = ConnectingText(mSettings.port); !connecting.empty())
            SetStatusText(connecting);
        // The transport ends its opening within its bound.
        std::unique_lock<std::mutex> lock(mLock);
        mWake.wait(lock, [this] {
            return mPort->CurrentStatus() != LinkTransport::Status::Opening;
        });
        mStatusChanged = false;
        lock.unlock();
        mLastStatus.clear();
        if (mStatusOpen) {
            // The connecting line goes; the transfer's own lines take its place.
            std::fputs("\r\033[K", mErr);
            std::fflush(mErr);
            mStatusOpen = false;
        }
    }
    // A line lost already opened: the transfer begins, and the loss ends it with its reason.
    const LinkTransport::Status status = mPort->CurrentStatus();
    return status == LinkTransport::Status::Open || status == LinkTransport::Status::Lost
               ? mPort.get()
               : nullptr;
}

std::string CliLinkHost::PortOpenFailure() {
    return mPort ? mPort->FailureDetail() : std::string();
}

void CliLinkHost::ShowTransferStart(const TransferStart& start) {
    mProgressRange = start.progressRange;
    mProgress = 0;
}

void CliLinkHost::SetStatusText(const std::string& text) {
    std::string line = text;
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    mLastStatus = line;
    if (!mShowStatus)
        return;
    if (mTerminal) {
        // One line that changes in place, with the progress behind it.
        if (mProgressRange > 0)
            line += " [" + std::to_string(mProgress) + "/" + std::to_string(mProgressRange) + "]";
        std::fprintf(mErr, "\r\033[K%s", line.c_str());
        mStatusOpen = true;
    } else {
        std::fprintf(mErr, "%s\n", line.c_str());
    }
    std::fflush(mErr);
}

void CliLinkHost::SetProgress(int position) {
    mProgress = position;
}

void CliLinkHost::FinishStatusLine() {
    if (!mStatusOpen)
        return;
    std::fputc('\n', mErr);
    std::fflush(mErr);
    mStatusOpen = false;
}

void CliLinkHost::ShowLinkMessage(const std::string& caption, const std::string& text) {
    FinishStatusLine();
    ShowMessage(caption, text, MsgIcon::None, MsgButtons::Ok);
}

void CliLinkHost::StartLinkTimer() {
    mDeadline = Clock::now() + std::chrono::milliseconds(LinkTimerMs());
}

void CliLinkHost::StopLinkTimer() {
    mDeadline.reset();
}

void CliLinkHost::ShowVersionLines(const std::string& lines) {
    FinishStatusLine();
    std::string text;
    for (const char c : lines)
        if (c != '\r')
            text += c;
    std::fprintf(mOut, "%s\n", text.c_str());
    // Lines that did not reach the output are no version shown: the transfer fails.
    errno = 0;
    mVersionShown = std::fflush(mOut) == 0 && std::ferror(mOut) == 0;
    if (!mVersionShown) {
        std::fprintf(mErr, "quentaro-cli: can't write the output: %s\n",
                     std::strerror(errno != 0 ? errno : EIO));
        std::clearerr(mOut); // told already
    }
}

void CliLinkHost::EndTransfer(TransferResult result) {
    // The last block is done too: the progress ends on "64 of 64".
    if (result == TransferResult::Ok && mProgressRange > 0 && !mResult) {
        mProgress = mProgressRange;
        SetStatusText(Format(link_text::kBlockOf, kBlockCount));
    }
    mResult = result;
}

} // namespace quentaro::cli
