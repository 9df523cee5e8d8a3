// Sending a settings file to the unit: the bytes read once, the version check's outcome
// compared, then the 64 blocks written one by one, each answered by a code reply. A code
// reply also ends a clock setting.
#include "link/DeviceLink.h"

#include "link/LinkTexts.h"
#include "model/FileIo.h"
#include "model/Text.h"
#include "model/UserPrompt.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace quentaro {

using namespace link_text;

void DeviceLink::SetSendImage(const SettingsImage& image, std::uint8_t configVersion) {
    mSendImage = image;
    mSendConfigVersion = configVersion;
    mSendImageGiven = true;
}

// Reads the whole file once: what is compared with the unit is what is sent.
bool DeviceLink::ReadInputFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        Message(kCaptionOpenPut, Format(kCantOpenFile, path.c_str(), std::strerror(errno)));
        EndTransfer(TransferResult::Cancel);
        return false;
    }
    const std::size_t got = ReadFully(fd, mSendImage.data(), mSendImage.size());
    const bool haveVersion = got == mSendImage.size() && ReadFully(fd, &mSendConfigVersion, 1) == 1;
    ::close(fd);
    if (got != mSendImage.size()) {
        Message(kAppName, Format(kCantSeekVersion, path.c_str()));
        EndTransfer(TransferResult::Cancel);
        return false;
    }
    if (!haveVersion) {
        Message(kAppName, kNoVersionByte);
        EndTransfer(TransferResult::Cancel);
        return false;
    }
    return true;
}

void DeviceLink::StartVersionCheck() {
    mLinkState = LinkState::VersionCheck;
    mTries = 1; // the request sent below
    mBlock = 0;
    mPass = Pass::First;
    mPassDone = false;
    mVerified.fill(false);
    SendBlockRequest();
}

void DeviceLink::SendPutBlock() {
    if (!CountTry(kCaptionPutSettings))
        return;
    StartTimer();
    mParserState = kWaitStx;
    if (mTries == 1) {
        std::copy(mSendImage.begin() + mBlock * kBlockSize,
                  mSendImage.begin() + (mBlock + 1) * kBlockSize, mBlockBuffer.begin());
    } else {
        Send(FlushPreamble());
    }
    Send(WriteBlockRequest(mBlock, mBlockBuffer.data()));
}

void DeviceLink::CompareVersionsAndPut() {
    // The settings version of the bytes that are about to be sent.
    const int fileVersion = ReadSettingsVersion(mSendImage);
    const int unitVersion = mDocument.CheckReceivedImage(mUnitImage);
    if (fileVersion != unitVersion) {
        Message(kCaptionPutSettings, kSettingsVersionMismatch);
        EndTransfer(TransferResult::Cancel);
        return;
    }
    if (mUnitConfigVersion != mSendConfigVersion) {
        Message(kCaptionPutSettings, kConfigVersionMismatch);
        EndTransfer(TransferResult::Cancel);
        return;
    }
    mTries = 0;
    mBlock = 0;
    mLinkState = LinkState::PutBlocks;
    SendPutBlock();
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

} // namespace quentaro
