#include "link/DeviceLink.h"

#include "link/LinkPort.h"
#include "link/LinkTexts.h"
#include "model/FileIo.h"
#include "model/Text.h"
#include "model/UserPrompt.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace quentaro {

using namespace link_text;

namespace {

// Positions in the reply buffer of a block reply.
constexpr std::size_t kTypeAt = 1;
constexpr std::size_t kSumFirst = 2;  // X, then the 128 data bytes
constexpr std::size_t kSumLast = 130; // the last data byte
constexpr std::size_t kDataAt = 3;
constexpr std::size_t kCheckLowAt = 131;
constexpr std::size_t kCheckHighAt = 132;
constexpr std::size_t kEtxAt = 133;
// A reply without a block type letter is dropped when it grows this long.
constexpr std::size_t kOtherReplyMax = 200;
// Time-outs in a row after which an unattended version check gives up.
constexpr unsigned kVersionCheckTimeoutLimit = 3;
constexpr unsigned kTriesPerBlock = 3;

bool IsPrintable(int byte) {
    return byte >= 0x20 && byte <= 0x7E;
}

} // namespace

std::tm SystemLocalTime() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    return local;
}

DeviceLink::DeviceLink(LinkHost& host, SettingsDocument& document, DeviceLinkOptions options)
    : mHost(host), mDocument(document), mOptions(std::move(options)) {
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
    mEnded = false;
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
        if (!mOptions.fetchToMemory && !OpenOutputFile(path))
            return;
        break;
    case TransferMode::PutSettings:
        mHost.ShowTransferStart({kWindowPutSettings, kTitlePutSettings, path, 128});
        if (!OpenInputFile(path))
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

bool DeviceLink::OpenOutputFile(const std::string& path) {
    mOutputFile = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (mOutputFile < 0) {
        Message(kCaptionOpenGet, Format(kCantOpenFile, path.c_str(), errno));
        EndTransfer(TransferResult::Cancel);
        return false;
    }
    return true;
}

bool DeviceLink::OpenInputFile(const std::string& path) {
    mInputFile = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (mInputFile < 0) {
        Message(kCaptionOpenPut, Format(kCantOpenFile, path.c_str(), errno));
        EndTransfer(TransferResult::Cancel);
        return false;
    }
    if (::lseek(mInputFile, static_cast<off_t>(kImageSize), SEEK_SET) < 0) {
        Message(kAppName, Format(kCantSeekVersion, path.c_str()));
        EndTransfer(TransferResult::Cancel);
        return false;
    }
    if (ReadFully(mInputFile, &mUnitConfigVersion, 1) != 1) {
        Message(kAppName, kNoVersionByte);
        EndTransfer(TransferResult::Cancel);
        return false;
    }
    return true;
}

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

void DeviceLink::StartTransfer(TransferMode mode) {
    mMode = mode;
    mEnded = false;
    mReplyBuffer.fill(0);
    mVersionCheckTimeouts = 0;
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
        if (mInputFile >= 0)
            ::lseek(mInputFile, 0, SEEK_SET);
        StartVersionCheck();
        break;
    case TransferMode::None:
        EndTransfer(TransferResult::Cancel);
        break;
    }
}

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

void DeviceLink::CloseFiles() {
    if (mOutputFile >= 0)
        ::close(mOutputFile);
    if (mInputFile >= 0)
        ::close(mInputFile);
    mOutputFile = -1;
    mInputFile = -1;
}

bool DeviceLink::WriteOutput(const std::uint8_t* data, std::size_t n) {
    if (WriteFully(mOutputFile, data, n))
        return true;
    ShowSystemError(Format(kCantWrite, mPath.c_str()));
    EndTransfer(TransferResult::Cancel);
    return false;
}

// ---------------------------------------------------------------------------------------
// Requests

void DeviceLink::RequestBlock() {
    if (mTries++ >= kTriesPerBlock) {
        Message(kCaptionGetSettings, kNoResponse);
        EndTransfer(TransferResult::Cancel);
        return;
    }
    StartTimer();
    mParserState = kActive;
    mReplyLength = 0;
    Send(ReadBlockRequest(mBlock));
}

void DeviceLink::StartVersionCheck() {
    mLinkState = LinkState::VersionCheck;
    mTries = 0;
    mBlock = 0;
    StartTimer();
    mParserState = kActive;
    mReplyLength = 0;
    Send(ReadBlockRequest(0));
}

void DeviceLink::SendPutBlock() {
    if (mTries++ >= kTriesPerBlock) {
        Message(kCaptionPutSettings, kNoResponse);
        EndTransfer(TransferResult::Cancel);
        return;
    }
    StartTimer();
    mParserState = kWaitStx;
    if (mTries == 1) {
        if (mInputFile < 0 ||
            ReadFully(mInputFile, mBlockBuffer.data(), kBlockSize) != kBlockSize) {
            Message(kCaptionPutSettings, kReadError);
            EndTransfer(TransferResult::Cancel);
            return;
        }
    } else {
        Send(FlushPreamble());
    }
    Send(WriteBlockRequest(mBlock, mBlockBuffer.data()));
}

// ---------------------------------------------------------------------------------------
// Events

void DeviceLink::OnBytesArrived() {
    if (mEnded || mPort == nullptr)
        return;
    const int result = ParseReply();
    if (result < 0)
        return;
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

void DeviceLink::OnCodeReply(int result) {
    if (result == kReplyAccepted) {
        if (mLinkState == LinkState::TimeSent) {
            EndTransfer(TransferResult::Ok);
            return;
        }
        StopTimer();
        ++mBlock;
        if (mBlock == kBlockCount) {
            EndTransfer(TransferResult::Ok);
            return;
        }
        mHost.SetProgress(static_cast<int>(mBlock + kBlockCount));
        Status(Format(kBlockOf, mBlock));
        mTries = 0;
        SendPutBlock();
        return;
    }
    // The timer goes on: its time-out repeats the request or ends the transfer.
    Status(result == kReplyRejected ? kRejected : kBadResponse);
}

void DeviceLink::OnVersionReply(int result) {
    StopTimer();
    if (result == kReplyAccepted)
        mHost.ShowVersionLines(FormatVersionLines(mVersionText));
    else
        Status(result == kReplyRejected ? kRejected : kBadResponse);
}

void DeviceLink::RefuseReply(const std::string& status) {
    // A reply that cannot be taken counts like a rejected one: the time-out to come asks
    // for the block again, and the third one ends the transfer.
    Status(status);
    StartTimer();
}

void DeviceLink::OnBlockReply(int result) {
    if (result == kReplyRejected) {
        Status(kRejected);
        return;
    }
    StopTimer();
    if (!BlockCheckPasses())
        return;
    if (!mBlockReply) {
        // A reply without a block type letter carries no block, whatever its bytes add
        // up to; what passes the check there is left over from an earlier reply.
        RefuseReply(kBadResponse);
        return;
    }
    const std::uint8_t* data = mReplyBuffer.data() + kDataAt;
    if (mLinkState == LinkState::GetBlocks) {
        if (mOptions.fetchToMemory)
            std::copy(data, data + kBlockSize, mUnitImage.begin() + mBlock * kBlockSize);
        else if (!WriteOutput(data, kBlockSize))
            return;
        ++mBlock;
        if (mBlock < kBlockCount) {
            mHost.SetProgress(static_cast<int>(mBlock));
            Status(Format(kBlockOf, mBlock));
            mTries = 0;
            RequestBlock();
            return;
        }
        if (mOptions.fetchToMemory) {
            EndTransfer(TransferResult::Ok);
            return;
        }
        if (!WriteOutput(&mUnitConfigVersion, 1))
            return;
        const int fd = mOutputFile;
        mOutputFile = -1;
        if (::close(fd) != 0) {
            ShowSystemError(Format(kCantWrite, mPath.c_str()));
            EndTransfer(TransferResult::Cancel);
            return;
        }
        EndTransfer(TransferResult::Ok);
        return;
    }

    // VersionCheck
    mVersionCheckTimeouts = 0;
    std::copy(data, data + kBlockSize, mUnitImage.begin() + mBlock * kBlockSize);
    ++mBlock;
    if (mBlock < kBlockCount) {
        mHost.SetProgress(static_cast<int>(mBlock));
        Status(Format(kCheckingVersion, mBlock));
        mTries = 0;
        RequestBlock();
        return;
    }
    CompareVersionsAndPut();
}

void DeviceLink::CompareVersionsAndPut() {
    const int fileVersion = mDocument.ReadSettingsVersion();
    const int unitVersion = mDocument.CheckReceivedImage(mUnitImage);
    if (fileVersion != unitVersion) {
        Message(kCaptionPutSettings, kSettingsVersionMismatch);
        EndTransfer(TransferResult::Cancel);
        return;
    }
    if (mUnitConfigVersion != mDocument.mConfigVersion) {
        Message(kCaptionPutSettings, kConfigVersionMismatch);
        EndTransfer(TransferResult::Cancel);
        return;
    }
    mTries = 0;
    mBlock = 0;
    mLinkState = LinkState::PutBlocks;
    SendPutBlock();
}

void DeviceLink::OnLinkTimer() {
    if (mEnded)
        return;
    switch (mLinkState) {
    case LinkState::TimeSent:
        StopTimer();
        Message(kCaptionSetTime, kNoResponse);
        EndTransfer(TransferResult::Cancel);
        break;
    case LinkState::VersionSent:
        StopTimer();
        Message(kCaptionSetTime, kNoVersionResponse);
        EndTransfer(TransferResult::Cancel);
        break;
    case LinkState::GetBlocks:
        Status(Format(kTimeoutOnBlock, mTries, mBlock));
        RequestBlock();
        break;
    case LinkState::VersionCheck:
        Status(Format(kTimeoutOnBlock, mTries, mBlock));
        if (!mOptions.userCanCancel && ++mVersionCheckTimeouts >= kVersionCheckTimeoutLimit) {
            Message(kCaptionPutSettings, kNoResponse);
            EndTransfer(TransferResult::Cancel);
            break;
        }
        StartVersionCheck();
        break;
    case LinkState::PutBlocks:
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
    switch (mLinkState) {
    case LinkState::TimeSent:
    case LinkState::PutBlocks:
        return ParseCodeReply();
    case LinkState::VersionSent:
        return ParseVersionReply();
    case LinkState::GetBlocks:
    case LinkState::VersionCheck:
        return ParseBlockReply();
    case LinkState::Idle:
        break;
    }
    return -1;
}

int DeviceLink::ParseCodeReply() {
    while (mParserState != kDone) {
        const int byte = mPort->ReadByte();
        if (byte < 0)
            return -1;
        switch (mParserState) {
        case kWaitStx:
            if (byte == kStx)
                mParserState = kWaitCode;
            break;
        case kWaitCode:
            mReplyCode = byte;
            mParserState = kWaitEtx;
            break;
        case kWaitEtx:
            if (byte == kEtx) {
                mParserState = kDone;
                return mReplyCode;
            }
            break;
        default: // not expecting a reply: the byte is dropped
            break;
        }
    }
    return -1;
}

int DeviceLink::ParseVersionReply() {
    while (mParserState != kDone) {
        const int byte = mPort->ReadByte();
        if (byte < 0)
            return -1;
        switch (mParserState) {
        case kWaitStx:
            if (byte == kStx)
                mParserState = kWaitCode;
            break;
        case kWaitCode:
            mVersionText.assign(1, static_cast<char>(byte));
            mParserState = kWaitEtx;
            break;
        case kWaitEtx:
            if (byte == kEtx) {
                mParserState = kDone;
                return kReplyAccepted;
            }
            if (!IsPrintable(byte)) {
                mParserState = kDone;
                return kReplyUnreadable;
            }
            mVersionText.push_back(static_cast<char>(byte));
            break;
        default:
            break;
        }
    }
    return -1;
}

int DeviceLink::ParseBlockReply() {
    while (mParserState != kDone) {
        const int read = mPort->ReadByte();
        if (read < 0)
            return -1;
        const auto byte = static_cast<std::uint8_t>(read);
        if (mReplyLength == 0) {
            if (byte == kStx) {
                mReplyBuffer[0] = byte;
                mReplyLength = 1;
                mBlockReply = false;
            }
        } else if (mReplyLength == 1) {
            mReplyBuffer[kTypeAt] = byte;
            mReplyLength = 2;
            if (IsBlockType(byte)) {
                mBlockReply = true;
                const int version = ConfigVersionOfType(byte);
                if (version >= 0)
                    mUnitConfigVersion = static_cast<std::uint8_t>(version);
            }
        } else if (mBlockReply) {
            if (mReplyLength < kEtxAt) {
                mReplyBuffer[mReplyLength++] = byte;
            } else if (byte == kEtx) {
                mReplyBuffer[mReplyLength] = 0;
                mParserState = kDone;
                return kReplyAccepted;
            } else {
                mReplyLength = 0;
                mParserState = kDone;
                return kReplyRejected;
            }
        } else {
            if (byte == kEtx) {
                mReplyBuffer[mReplyLength] = 0;
                mParserState = kDone;
                return kReplyAccepted;
            }
            if (mReplyLength == kOtherReplyMax)
                mReplyLength = 0;
            else
                mReplyBuffer[mReplyLength++] = byte;
        }
    }
    return -1;
}

bool DeviceLink::BlockCheckPasses() {
    unsigned sum = 0;
    for (std::size_t i = kSumFirst; i <= kSumLast; ++i)
        sum += mReplyBuffer[i];
    if ((sum & 0xFF) != mReplyBuffer[kCheckLowAt]) {
        RefuseReply(
            Format(kBadCheck1, sum & 0xFF, static_cast<unsigned>(mReplyBuffer[kCheckLowAt])));
        return false;
    }
    if (sum / 256 != mReplyBuffer[kCheckHighAt]) {
        RefuseReply(
            Format(kBadCheck2, sum / 256, static_cast<unsigned>(mReplyBuffer[kCheckHighAt])));
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------
// Host services

void DeviceLink::Send(const Frame& frame) {
    SendFrame(*mPort, frame);
}

void DeviceLink::StartTimer() {
    mTimerRunning = true;
    mHost.StartLinkTimer();
}

void DeviceLink::StopTimer() {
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
