// The link's session: a transfer's start and end, the events its host feeds in (bytes
// arrived, timer 1), and the host's services. The operations live beside it: reading
// blocks (DeviceLinkFetch.cpp), sending them (DeviceLinkPut.cpp), and the one-request
// commands (DeviceLinkCommands.cpp).
#include "link/DeviceLink.h"

#include "link/LinkPort.h"
#include "link/LinkTexts.h"
#include "model/Text.h"
#include "model/UserPrompt.h"

namespace quentaro {

using namespace link_text;

std::tm SystemLocalTime() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    return local;
}

DeviceLink::DeviceLink(LinkHost& host, SettingsDocument& document, DeviceLinkOptions options)
    : mHost(host), mDocument(document), mOptions(std::move(options)) {
    // A caller may pass options with an empty clock; StartTransfer calls it untested, and calling
    // an empty std::function throws.
    if (!mOptions.clock)
        mOptions.clock = SystemLocalTime;
}

DeviceLink::~DeviceLink() {
    CloseFiles();
}

// ---------------------------------------------------------------------------------------
// Start and end

void DeviceLink::BeginTransfer(TransferMode mode, const std::string& path) {
    mMode = mode;
    mPath = path;
    // Cleared before the port is opened: with the flag still set from an earlier transfer,
    // EndTransfer would return at once and the host would never hear of a port failure.
    mEnded = false;
    // A port obtained by an earlier transfer or by FlushLink is used again; the host is asked only
    // while there is none.
    if (mPort == nullptr) {
        mPort = mHost.OpenLinkPort();
        if (mPort == nullptr) {
            ShowPortFailure();
            EndTransfer(TransferResult::Cancel);
            return;
        }
    }
    mLinkState = LinkState::Idle;
    switch (mode) {
    case TransferMode::SetTime:
        mHost.ShowTransferStart({kTitleSetTime, kTitleSetTime, {}, 0});
        break;
    case TransferMode::GetVersion:
        mHost.ShowTransferStart({kTitleGetVersion, kTitleGetVersion, {}, 0});
        break;
    case TransferMode::GetSettings:
        mHost.ShowTransferStart({kWindowGetSettings, kTitleGetSettings, path, 64});
        // On false the transfer has already been ended, so returning is enough; no request has
        // gone out yet.
        if (!mOptions.fetchToMemory && !CheckOutputFile(path))
            return;
        break;
    case TransferMode::PutSettings:
        mHost.ShowTransferStart({kWindowPutSettings, kTitlePutSettings, path, 128});
        if (!mSendImageGiven && !ReadInputFile(path))
            return;
        break;
    case TransferMode::None:
        EndTransfer(TransferResult::Cancel);
        return;
    }
    StartTransfer(mode);
}

void DeviceLink::ShowPortFailure() {
    Prompt().ShowMessage(
        {kAppName, kCantOpenPort, MsgIcon::Warning, MsgButtons::Ok, mHost.PortOpenFailure()});
}

// Opens the port itself because it can be called without BeginTransfer. The ring is emptied before
// the preamble goes out, so bytes left from earlier traffic are not parsed as an answer to what
// follows.
bool DeviceLink::FlushLink() {
    if (mPort == nullptr) {
        mPort = mHost.OpenLinkPort();
        if (mPort == nullptr) {
            ShowPortFailure();
            return false;
        }
    }
    mPort->ResetRing();
    Send(FlushPreamble());
    return true;
}

// Clears what the previous run learned about echoes, outstanding requests and disturbed blocks,
// since none of it holds for a new exchange. The flush comes before the mode's first request, and
// it also guarantees the port that Send dereferences.
void DeviceLink::StartTransfer(TransferMode mode) {
    mMode = mode;
    mEnded = false;
    mReplyBuffer.fill(0);
    mVersionCheckTimeouts = 0;
    mVersionCheckReached = 0;
    mOutstanding.clear();
    mPassDone = false;
    mVerified.fill(false);
    mEverEchoed = false;
    mEchoKnown = false;
    mEchoDoubted = false;
    mRepeatSeen = false;
    mEchoRun = 0;
    mPass = Pass::First;
    mHave.fill(false);
    mDisturbed.fill(false);
    mRecheck.clear();
    if (!FlushLink()) {
        EndTransfer(TransferResult::Cancel);
        return;
    }
    switch (mode) {
    case TransferMode::SetTime:
        mParserState = kWaitStx;
        Send(SetTimeRequest(mOptions.clock()));
        StartTimer();
        mLinkState = LinkState::TimeSent;
        break;
    case TransferMode::GetVersion:
        mParserState = kWaitStx;
        Send(VersionRequest());
        StartTimer();
        mLinkState = LinkState::VersionSent;
        break;
    case TransferMode::GetSettings:
        mLinkState = LinkState::GetBlocks;
        mTries = 0;
        mBlock = 0;
        // What the file ends with when no block reply tells the unit's ConfigVersion.
        mUnitConfigVersion = mDocument.mConfigVersion;
        RequestBlock();
        break;
    case TransferMode::PutSettings:
        // The fallback here is the ConfigVersion of the bytes to be sent, not the open document's
        // as in a fetch.
        mUnitConfigVersion = mSendConfigVersion;
        StartVersionCheck();
        break;
    case TransferMode::None:
        EndTransfer(TransferResult::Cancel);
        break;
    }
}

// The first result wins: mEnded is set before the host is called, so a second call, even one made
// from within the host's handler, does nothing. The host is told last, when the timer is stopped
// and both states are at rest.
void DeviceLink::EndTransfer(TransferResult result) {
    if (mEnded)
        return;
    mEnded = true;
    StopTimer();
    CloseFiles();
    mLinkState = LinkState::Idle;
    mParserState = kDone;
    mHost.EndTransfer(result);
}

// The link keeps no file open between events: a fetch writes its file at the end, a put
// reads its file at the start.
void DeviceLink::CloseFiles() {}

// The test uses the count before the increment. With kTriesPerBlock at 3, calls that find mTries
// at 0, 1 and 2 return true and leave 1, 2 and 3; the fourth shows the message and ends the
// transfer. After false the caller must send nothing more.
bool DeviceLink::CountTry(const char* caption) {
    if (mTries++ < kTriesPerBlock)
        return true;
    Message(caption, kNoResponse);
    EndTransfer(TransferResult::Cancel);
    return false;
}

// ---------------------------------------------------------------------------------------
// Events

void DeviceLink::OnBytesArrived() {
    // One notification may cover several replies. When a stale one is dropped, mReparse asks for
    // another round, so that bytes already received behind it need not wait for a new
    // notification. The flag is cleared first because parsing and handling set it, and mEnded is
    // tested each round because OnReply may have ended the transfer.
    do {
        mReparse = false;
        if (mEnded || mPort == nullptr)
            return;
        const int result = ParseReply();
        if (result < 0)
            return;
        OnReply(result);
    } while (mReparse);
}

// The states are grouped as in ParseReply, so each result reaches the handler that matches the
// parser it came from. A new state needs a case in both, and in OnLinkTimer.
void DeviceLink::OnReply(int result) {
    switch (mLinkState) {
    case LinkState::TimeSent:
    case LinkState::PutBlocks:
        OnCodeReply(result);
        break;
    case LinkState::VersionSent:
        OnVersionReply(result);
        break;
    case LinkState::GetBlocks:
    case LinkState::VersionCheck:
        OnBlockReply(result);
        break;
    case LinkState::Idle:
        break;
    }
}

void DeviceLink::OnLinkTimer() {
    if (mEnded)
        return;
    switch (mLinkState) {
    case LinkState::TimeSent:
        // The timer repeats, so it is stopped before the message: while a message box waits for
        // the user, further time-outs would otherwise arrive in this same state and show it again.
        // A single-request command is not repeated; its first time-out ends it.
        StopTimer();
        Message(kCaptionSetTime, kNoResponse);
        EndTransfer(TransferResult::Cancel);
        break;
    case LinkState::VersionSent:
        StopTimer();
        Message(kCaptionGetVersion, kNoVersionResponse);
        EndTransfer(TransferResult::Cancel);
        break;
    case LinkState::GetBlocks:
    case LinkState::VersionCheck:
        OnBlockTimeout();
        break;
    case LinkState::PutBlocks:
        // Unlike the single-request states, a put goes on after a time-out, so the timer is not
        // stopped here.
        Status(Format(kTimeoutOnBlock, mTries, mBlock));
        SendPutBlock();
        break;
    case LinkState::Idle:
        break;
    }
}

// ---------------------------------------------------------------------------------------
// Reply parsers

int DeviceLink::ParseReply() {
    // What was asked decides how the bytes are read: a code, a version text or a block. In Idle
    // nothing is expected, and the -1 makes OnBytesArrived return without handling a reply.
    switch (mLinkState) {
    case LinkState::TimeSent:
    case LinkState::PutBlocks:
        return ParseFramedReply(false);
    case LinkState::VersionSent:
        return ParseFramedReply(true);
    case LinkState::GetBlocks:
    case LinkState::VersionCheck:
        return ParseBlockReply();
    case LinkState::Idle:
        break;
    }
    return -1;
}

// ---------------------------------------------------------------------------------------
// Host services

void DeviceLink::Send(const Frame& frame) {
    SendFrame(*mPort, frame);
}

void DeviceLink::StartTimer() {
    // The host is called even when the timer already runs, because that restarts the period and
    // gives a new request its full time.
    mTimerRunning = true;
    mHost.StartLinkTimer();
}

void DeviceLink::StopTimer() {
    // Lets EndTransfer stop the timer unconditionally: after a time-out that has already stopped
    // it, the host does not get a second stop.
    if (!mTimerRunning)
        return;
    mTimerRunning = false;
    mHost.StopLinkTimer();
}

void DeviceLink::Status(const std::string& text) {
    mHost.SetStatusText(text);
}

void DeviceLink::Message(const char* caption, const std::string& text) {
    mHost.ShowLinkMessage(caption, text);
}

} // namespace quentaro
