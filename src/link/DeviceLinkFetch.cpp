// Reading the unit's 64 blocks: a fetch, and the version check before a put. Which reply
// answers which request, the time-outs, the second reading of disturbed blocks, and the
// checks a fetched image passes before it replaces its file.
#include "link/DeviceLink.h"

#include "link/LinkPort.h"
#include "link/LinkTexts.h"
#include "model/FileIo.h"
#include "model/RecordStore.h"
#include "model/Text.h"
#include "model/UserPrompt.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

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
// Time-outs of the whole version check after which an unattended put gives up.
constexpr unsigned kVersionCheckTimeoutLimit = 3;
// Blocks in a row whose reply echoed the block byte before X is believed.
constexpr unsigned kEchoProof = 2;
// A request of an earlier block still unanswered after this many time-outs is taken as
// lost (its reply would come later than any unit answers).
constexpr unsigned kLostAfterTimeouts = 2;

std::uint8_t BlockByte(unsigned block) {
    return static_cast<std::uint8_t>(block + kBlockByteBase);
}

} // namespace

// The fetched file replaces the target only at the end; here the target is only checked,
// so that a fetch that could not be kept does not take minutes first.
bool DeviceLink::CheckOutputFile(const std::string& path) {
    if (!path.empty() && CheckReplaceable(path) == ReplaceResult::Ok)
        return true;
    const int error = path.empty() ? ENOENT : errno;
    Message(kCaptionOpenGet, Format(kCantOpenFile, path.c_str(), std::strerror(error)));
    EndTransfer(TransferResult::Cancel);
    return false;
}

void DeviceLink::RequestBlock() {
    if (!CountTry(kCaptionGetSettings))
        return;
    SendBlockRequest();
}

// Bytes already waiting answer nothing asked from now on: they are dropped before the
// request goes out. A stale reply still on its way is told by its X byte from a unit known
// to echo, and by the requests outstanding from any other.
void DeviceLink::SendBlockRequest() {
    StartTimer();
    if (mEchoKnown) {
        mReplyLength = 0;
        mPort->ResetRing();
    } else {
        DropStaleBytes();
    }
    mParserState = kActive;
    mOutstanding.push_back({mBlock, 0});
    Send(ReadBlockRequest(mBlock));
}

void DeviceLink::OnBlockReply(int result) {
    if (mPass == Pass::Drain) {
        // Nothing is asked while the line falls quiet: every reply answers an old request.
        if (!mOutstanding.empty())
            mOutstanding.pop_front();
        ParseOnAfterDroppedReply();
        if (mOutstanding.empty())
            StartRecheck();
        return;
    }
    if (result == kReplyRejected || !mBlockReply) {
        // Every complete reply answers one request (for a unit not known to echo, the
        // oldest one outstanding).
        TakeReplyForBlock();
        Disturb();
        if (result == kReplyRejected) {
            Status(kRejected);
            if (!mEchoKnown)
                ParseOnAfterDroppedReply();
            return;
        }
        // A reply without a block type letter carries no block, whatever its bytes add up
        // to. The pending time-out asks again.
        Status(kBadResponse);
        ParseOnAfterDroppedReply();
        return;
    }
    const std::uint8_t echo = mReplyBuffer[kSumFirst];
    const bool echoes = echo == BlockByte(mBlock);
    // Before the echo is proven: a reply has echoed its block already, and this one names
    // another block. Taken as a late or repeated reply (no answer to any request), unless
    // the unit keeps saying so after a time-out (a unit whose X happens to be constant).
    const bool looksRepeated = !mEchoKnown && !mEchoDoubted && mEverEchoed && !echoes &&
                               echo >= BlockByte(0) && echo <= BlockByte(kBlockCount - 1);
    if (looksRepeated) {
        mRepeatSeen = true;
        Disturb();
        ParseOnAfterDroppedReply();
        return;
    }
    const std::uint8_t* data = mReplyBuffer.data() + kDataAt;
    if (mEchoKnown) {
        if (!echoes) {
            // A late or repeated reply to an earlier request: it is no answer to this one.
            ParseOnAfterDroppedReply();
            return;
        }
        StopTimer();
        if (!BlockCheckPasses())
            return;
    } else {
        // Only a reply whose check passes can be told by its data.
        if (!BlockCheckPasses()) {
            if (!mOutstanding.empty())
                mOutstanding.pop_front();
            Disturb();
            ParseOnAfterDroppedReply();
            return;
        }
        bool askAgain = false;
        // A unit that has echoed a block before and names this one: its X is believed for
        // this reply (a stale reply names its own block and was dropped above).
        const bool named = echoes && mEverEchoed && !mEchoDoubted;
        if (named)
            TakeNamedReply();
        else if (!TakeUnechoedReply(data, askAgain)) {
            ParseOnAfterDroppedReply();
            if (askAgain)
                RequestBlock();
            return;
        }
        StopTimer();
        if (mPass == Pass::Recheck) {
            OnRecheckReply(data);
            return;
        }
    }
    mRepeatSeen = false;
    mEverEchoed = mEverEchoed || echoes;
    if (!mEchoKnown) {
        mEchoRun = echoes ? mEchoRun + 1 : 0;
        mEchoKnown = mEchoRun >= kEchoProof;
    }
    // A unit that echoes is judged by X alone from now on.
    if (mEchoKnown)
        mOutstanding.clear();

    std::copy(data, data + kBlockSize, mUnitImage.begin() + mBlock * kBlockSize);
    mHave[mBlock] = true;
    mVerified[mBlock] = echoes;
    mBlock = NextBlock();
    // VersionCheck. Time-outs are counted over the whole check; only a block further than
    // the check ever came starts the count again, so a unit that answers some blocks over
    // and over but never all of them cannot keep an unattended check going for ever.
    if (mLinkState == LinkState::VersionCheck && mBlock > mVersionCheckReached) {
        mVersionCheckReached = mBlock;
        mVersionCheckTimeouts = 0;
    }
    if (mBlock < kBlockCount) {
        mHost.SetProgress(static_cast<int>(mPassDone ? kBlockCount - 1 : mBlock));
        Status(Format(mLinkState == LinkState::GetBlocks ? kBlockOf : kCheckingVersion, mBlock));
        mTries = 0;
        RequestBlock();
        return;
    }
    FinishRound();
}

void DeviceLink::RefuseReply(const std::string& status) {
    // A reply that cannot be taken counts like a rejected one: the time-out to come asks
    // for the block again, and the third one ends the transfer.
    Status(status);
    StartTimer();
}

// Which request a reply answers, for a unit not known to echo (the rules are with
// mPass). False when the reply is not taken for the current block; `askAgain` then says
// that it may have answered the block's only request all the same (its data equal those of
// an earlier block still awaited): the block is asked for again at once, so that a lost
// request does not cost a time-out.
bool DeviceLink::TakeUnechoedReply(const std::uint8_t* data, bool& askAgain) {
    if (mOutstanding.empty()) {
        Disturb(); // more replies than requests: a repeat
        return false;
    }
    const auto ofBlock = [this](const Outstanding& request) { return request.block == mBlock; };
    if (std::all_of(mOutstanding.begin(), mOutstanding.end(), ofBlock)) {
        mOutstanding.pop_front();
        return true;
    }
    Disturb();
    const auto current = std::find_if(mOutstanding.begin(), mOutstanding.end(), ofBlock);
    bool mine = mPass == Pass::First && current != mOutstanding.end();
    for (auto request = mOutstanding.begin(); mine && request != current; ++request) {
        const auto first = mUnitImage.begin() + request->block * kBlockSize;
        mine = mHave[request->block] && !std::equal(data, data + kBlockSize, first);
    }
    if (!mine) {
        // When this block has one request outstanding and the reply answered it, nothing
        // more comes for the block.
        askAgain = mPass == Pass::First &&
                   std::count_if(mOutstanding.begin(), mOutstanding.end(), ofBlock) == 1;
        mOutstanding.pop_front();
        return false;
    }
    // It answers a request of this block: every request before that one is answered or lost.
    mOutstanding.erase(mOutstanding.begin(), current + 1);
    return true;
}

// A reply that names the current block answers one of its requests: every request before
// the first of them is answered or lost.
void DeviceLink::TakeNamedReply() {
    const auto current =
        std::find_if(mOutstanding.begin(), mOutstanding.end(),
                     [this](const Outstanding& request) { return request.block == mBlock; });
    mOutstanding.erase(mOutstanding.begin(),
                       current == mOutstanding.end() ? current : current + 1);
}

// For a unit not known to echo, the first pass notes where the line was disturbed.
void DeviceLink::Disturb() {
    if (!mEchoKnown && mPass == Pass::First && mBlock < kBlockCount)
        mDisturbed[mBlock] = true;
}

// Bytes waiting when a request goes out answer nothing asked from now on.
void DeviceLink::DropStaleBytes() {
    const bool partial = mParserState == kActive && mReplyLength > 0;
    if (partial || mPort->ReadByte() >= 0) {
        mPort->ResetRing();
        Disturb();
    }
    mReplyLength = 0;
}

// All 64 blocks are in. From a unit not known to echo, after any disturbance, the blocks
// around it are read again first.
void DeviceLink::FinishRound() {
    const bool disturbed =
        std::find(mDisturbed.begin(), mDisturbed.end(), true) != mDisturbed.end();
    if (mPass == Pass::First && !mEchoKnown && disturbed) {
        StartDrain();
        return;
    }
    mPass = Pass::First;
    if (mLinkState == LinkState::GetBlocks)
        FinishFetch();
    else
        CompareVersionsAndPut();
}

// Waits until no request asked before can still be answered (each outlives at most two
// time-outs), so that every reply of the second reading answers what it asked.
void DeviceLink::StartDrain() {
    mPass = Pass::Drain;
    mRecheck.clear();
    for (unsigned block = 0; block < kBlockCount; ++block) {
        if (!mDisturbed[block])
            continue;
        const unsigned last = std::min(block + 1, kBlockCount - 1);
        for (unsigned near = block == 0 ? 0 : block - 1; near <= last; ++near)
            if (mRecheck.empty() || mRecheck.back() < near)
                mRecheck.push_back(near);
    }
    mBlock = mRecheck.front();
    Status(Format(kReadingAgain, mBlock));
    if (mOutstanding.empty()) {
        StartRecheck();
        return;
    }
    mParserState = kActive;
    mReplyLength = 0;
    StartTimer();
}

void DeviceLink::StartRecheck() {
    mPass = Pass::Recheck;
    mRecheckAt = 0;
    mBlock = mRecheck.front();
    mTries = 0;
    RequestBlock();
}

// A block read again must match what the first reading took.
void DeviceLink::OnRecheckReply(const std::uint8_t* data) {
    if (!std::equal(data, data + kBlockSize, mUnitImage.begin() + mBlock * kBlockSize)) {
        Message(mLinkState == LinkState::GetBlocks ? kCaptionGetSettings : kCaptionPutSettings,
                kReadsDiffer);
        EndTransfer(TransferResult::Cancel);
        return;
    }
    if (++mRecheckAt < mRecheck.size()) {
        mBlock = mRecheck[mRecheckAt];
        Status(Format(kReadingAgain, mBlock));
        mTries = 0;
        RequestBlock();
        return;
    }
    mBlock = kBlockCount;
    FinishRound();
}

// The block to ask for after the current one: the next in order; after the last, once
// the unit has shown that it echoes, each block taken before that (whose reply could not
// be told from a stale one) is asked for again; kBlockCount when all are in.
unsigned DeviceLink::NextBlock() {
    if (!mPassDone && mBlock + 1 < kBlockCount)
        return mBlock + 1;
    mPassDone = true;
    if (mEchoKnown)
        for (unsigned block = 0; block < kBlockCount; ++block)
            if (!mVerified[block])
                return block;
    return kBlockCount;
}

// The parser goes on with the bytes behind a reply that was dropped; timer 1 goes on.
void DeviceLink::ParseOnAfterDroppedReply() {
    mParserState = kActive;
    mReplyLength = 0;
    mReparse = true;
}

// For a unit known to echo, X tells; otherwise the oldest outstanding request is the one
// this reply answers. True when that is a request of the current block.
bool DeviceLink::TakeReplyForBlock() {
    if (mEchoKnown)
        return true;
    if (mOutstanding.empty())
        return false; // more replies than requests: a repeated one
    const unsigned block = mOutstanding.front().block;
    mOutstanding.pop_front();
    return block == mBlock;
}

// All 64 blocks are in: the image must pass the checks of a received image before it
// replaces the target.
void DeviceLink::FinishFetch() {
    // A fetch into memory hands the image to its caller, which checks it as it needs.
    if (mOptions.fetchToMemory) {
        EndTransfer(TransferResult::Ok);
        return;
    }
    if (mDocument.CheckReceivedImage(mUnitImage) < 0) {
        EndTransfer(TransferResult::Cancel);
        return;
    }
    const std::string fault = RecordStore(mUnitImage).ValidateStore();
    if (!fault.empty()) {
        Message(kCaptionGetSettings, fault + kFetchDamaged);
        EndTransfer(TransferResult::Cancel);
        return;
    }
    std::vector<std::uint8_t> bytes(mUnitImage.begin(), mUnitImage.end());
    bytes.push_back(mUnitConfigVersion);
    const ReplaceResult written = ReplaceFileContents(mPath, bytes.data(), bytes.size());
    if (written != ReplaceResult::Ok) {
        ShowSystemError(Format(kCantWrite, mPath.c_str()));
        EndTransfer(TransferResult::Cancel);
        return;
    }
    EndTransfer(TransferResult::Ok);
}

void DeviceLink::OnBlockTimeout() {
    if (!mEchoKnown) {
        // Resynchronise: whatever waits now answers an earlier request.
        mPort->ResetRing();
        mReplyLength = 0;
        mParserState = kActive;
        Disturb();
    }
    AgeOutstanding();
    if (mPass == Pass::Drain) {
        if (mOutstanding.empty())
            StartRecheck();
        else
            StartTimer();
        return;
    }
    Status(Format(kTimeoutOnBlock, mTries, mBlock));
    if (mLinkState == LinkState::GetBlocks || mPass == Pass::Recheck) {
        RequestBlock();
        return;
    }
    if (!mOptions.userCanCancel && ++mVersionCheckTimeouts >= kVersionCheckTimeoutLimit) {
        Message(kCaptionPutSettings, kNoResponse);
        EndTransfer(TransferResult::Cancel);
        return;
    }
    StartVersionCheck();
}

// A request that has outlived kLostAfterTimeouts time-outs is lost: no reply to it comes
// any more.
void DeviceLink::AgeOutstanding() {
    if (mRepeatSeen)
        mEchoDoubted = true;
    for (auto& request : mOutstanding)
        ++request.timeouts;
    // Requests of the block asked for now are kept (a reply to any of them is an answer):
    // only while the line falls quiet is every old request given up.
    const bool all = mPass == Pass::Drain;
    std::erase_if(mOutstanding, [this, all](const Outstanding& request) {
        return request.timeouts >= kLostAfterTimeouts && (all || request.block != mBlock);
    });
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

} // namespace quentaro
