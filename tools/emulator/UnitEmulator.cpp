/*
 * Answers link requests, fed in one byte at a time, from a settings image held in memory. Receive
 * gathers a frame until it has the length its command calls for, then HandleRequest checks it,
 * updates the image, clock or counters and logs an event. Replies pass through Shape, which adds
 * noise, damage and pauses and cuts them into pieces; nothing here waits or sends, as the pauses
 * are only recorded for the caller. The request counts kept by FaultHits decide both when a fault
 * applies and when a reply is late.
 */
#include "UnitEmulator.h"

#include "link/LinkFrames.h"
#include "model/Text.h"

#include <algorithm>

namespace quentaro::emulator {

namespace {

// Line noise cycles through bytes the link must skip before a reply's STX.
constexpr std::uint8_t kNoise[] = {0x00, 0xFF, kEtx, 'A', 0x55, 'J'};

// Lengths run from STX to ETX inclusive; 0 marks an unknown command, which Receive drops.
std::size_t RequestLength(std::uint8_t command) {
    switch (command) {
    case kCmdReadBlock:
        return kReadBlockRequestLength;
    case kCmdWriteBlock:
        return kWriteBlockRequestLength;
    case kCmdReboot:
    case kCmdVersion:
        return 4;
    case kCmdSetTime:
        return kSetTimeRequestLength;
    default:
        return 0;
    }
}

std::vector<std::uint8_t> CodeReply(std::uint8_t code) {
    return {kStx, code, kEtx};
}

} // namespace

// Also takes "none". An unknown name leaves fault as it was.
bool ParseFault(const std::string& name, Fault& fault) {
    if (name == "silent")
        fault = Fault::Silent;
    else if (name == "reject")
        fault = Fault::Reject;
    else if (name == "badcheck")
        fault = Fault::BadCheck;
    else if (name == "noetx")
        fault = Fault::NoEtx;
    else if (name == "none")
        fault = Fault::None;
    else
        return false;
    return true;
}

UnitEmulator::UnitEmulator(const SettingsImage& image, UnitOptions options)
    : mImage(image), mOptions(std::move(options)) {
    if (mOptions.romVersion.empty())
        mOptions.romVersion = mOptions.configVersion >= kConfigVersionNew ? "6.1.03" : "5.125";
}

std::uint8_t UnitEmulator::TypeLetter() const {
    if (mOptions.typeLetter != 0)
        return mOptions.typeLetter;
    return static_cast<std::uint8_t>('E' + mOptions.configVersion);
}

// The first letter comes from configVersion and not from TypeLetter(), so a typeLetter override
// shows in block replies only.
std::string UnitEmulator::VersionText() const {
    std::string text;
    text += static_cast<char>('E' + mOptions.configVersion);
    text += mOptions.model;
    text += static_cast<char>('a' + mOptions.settingsUpdate);
    text += ' ';
    return text + mOptions.romVersion;
}

std::vector<std::string> UnitEmulator::TakeEvents() {
    std::vector<std::string> events;
    events.swap(mEvents);
    return events;
}

void UnitEmulator::Receive(std::uint8_t byte, std::vector<ReplyPiece>& reply) {
    if (mRequest.empty()) {
        if (byte == kStx) // anything else between requests (the flush preamble) is skipped
            mRequest.push_back(byte);
        return;
    }
    mRequest.push_back(byte);
    if (mRequest.size() == 2) {
        mExpected = RequestLength(byte);
        // Dropping the frame here returns to waiting for STX, so the rest of an unknown request is
        // skipped byte by byte.
        if (mExpected == 0) {
            mEvents.push_back(Format("ignored command 0x%02x", static_cast<unsigned>(byte)));
            mRequest.clear();
        }
        return;
    }
    // The length ends a request, not the first ETX, because data bytes may have that same value.
    if (mRequest.size() < mExpected)
        return;
    if (mRequest.back() == kEtx)
        HandleRequest(reply);
    else
        mEvents.push_back(Format("ignored frame 0x%02x without ETX", mRequest[1]));
    mRequest.clear();
}

bool UnitEmulator::FaultHits(std::uint8_t command, unsigned block) {
    // Counted even with no fault set, since the late reply in HandleRequest relies on this count.
    // With faultCount 2, requests one and two are hit and the third passes.
    const int seen = ++mRequestsSeen[{command, block}];
    if (mOptions.fault == Fault::None)
        return false;
    return mOptions.faultCount < 0 || seen <= mOptions.faultCount;
}

// The block must be below kBlockCount, which HandleRequest checks first; otherwise the loop would
// run past the image.
std::vector<std::uint8_t> UnitEmulator::BlockReply(unsigned block, bool badCheck) const {
    const auto echo = static_cast<std::uint8_t>(mOptions.echoBlock ? block + kBlockByteBase : 0);
    std::vector<std::uint8_t> reply{kStx, TypeLetter(), echo};
    // The check covers the echo byte and the data but not the type letter. It is sent low byte
    // first: a sum of 0x1234 goes out as 0x34, 0x12.
    unsigned sum = reply[2];
    const auto first = mImage.begin() + static_cast<long>(block * kBlockSize);
    for (auto at = first; at != first + kBlockSize; ++at) {
        reply.push_back(*at);
        sum += *at;
    }
    if (badCheck)
        sum += 1;
    reply.push_back(static_cast<std::uint8_t>(sum & 0xFF));
    reply.push_back(static_cast<std::uint8_t>(sum >> 8));
    reply.push_back(kEtx);
    return reply;
}

void UnitEmulator::Shape(std::vector<std::uint8_t> bytes, std::vector<ReplyPiece>& reply,
                         Fault fault, int extraDelayMs) const {
    // Done before the noise is added, while the last byte is still the reply's own ETX.
    if (fault == Fault::NoEtx)
        bytes.back() = 0x00;
    std::vector<std::uint8_t> line;
    for (unsigned i = 0; i < mOptions.noise; ++i)
        line.push_back(kNoise[i % sizeof kNoise]);
    line.insert(line.end(), bytes.begin(), bytes.end());
    // A split size of 0 becomes the whole length, which also keeps the loop's step from being
    // zero. Ten bytes with size 4 give pieces of 4, 4 and 2.
    const std::size_t size = mOptions.splitSize == 0 ? line.size() : mOptions.splitSize;
    for (std::size_t at = 0; at < line.size(); at += size) {
        ReplyPiece piece;
        piece.bytes.assign(line.begin() + static_cast<long>(at),
                           line.begin() + static_cast<long>(std::min(line.size(), at + size)));
        piece.pauseMs = at == 0 ? mOptions.delayMs + extraDelayMs : mOptions.splitPauseMs;
        reply.push_back(std::move(piece));
    }
    if (mOptions.twice) {
        // The same reply once more, right behind the first.
        const std::size_t first = reply.size() - (line.size() + size - 1) / size;
        // The count of pieces is rounded up, (10 + 3) / 4 = 3 for ten bytes in fours, and taken
        // from the end because reply may hold earlier pieces. The end is fixed before the loop
        // since the loop itself appends.
        for (std::size_t i = first, end = reply.size(); i < end; ++i) {
            ReplyPiece copy = reply[i];
            if (i == first)
                copy.pauseMs = 0;
            reply.push_back(std::move(copy));
        }
    }
}

void UnitEmulator::HandleRequest(std::vector<ReplyPiece>& reply) {
    const std::uint8_t command = mRequest[1];
    // A reboot is taken before any fault is counted and never gets a reply; it needs the command
    // byte twice in a row.
    if (command == kCmdReboot) {
        if (mRequest[2] == kCmdReboot) {
            ++mReboots;
            mEvents.push_back("reboot");
        }
        return;
    }

    // A block byte below the base wraps to a huge unsigned number, so the kBlockCount tests below
    // reject it as well.
    const unsigned block =
        (command == kCmdReadBlock || command == kCmdWriteBlock) ? mRequest[2] - kBlockByteBase : 0u;
    const bool hit = FaultHits(command, block);
    const Fault fault = hit ? mOptions.fault : Fault::None;
    const char* what = command == kCmdReadBlock    ? "read"
                       : command == kCmdWriteBlock ? "write"
                       : command == kCmdSetTime    ? "time"
                                                   : "version";
    // Silent and Reject leave before the switch, so nothing is stored. BadCheck and NoEtx go on: a
    // valid write is still stored, and BadCheck alters read replies only.
    if (fault == Fault::Silent) {
        mEvents.push_back(Format("ignored %s %u", what, block));
        return;
    }
    if (fault == Fault::Reject) {
        mEvents.push_back(Format("rejected %s %u", what, block));
        Shape(CodeReply('B'), reply, fault);
        return;
    }

    switch (command) {
    case kCmdReadBlock:
        if (block >= kBlockCount) {
            mEvents.push_back(Format("rejected read %u", block));
            Shape(CodeReply('B'), reply, fault);
            return;
        }
        if (mOptions.onlyBlock0 && block != 0) {
            mEvents.push_back(Format("ignored read %u", block));
            return;
        }
        // Tested before a late reply sets the counter, so the late read itself is not dropped. A
        // dropped read has already been counted as seen.
        if (mDropsLeft > 0) {
            --mDropsLeft;
            mEvents.push_back(Format("dropped read %u", block));
            return;
        }
        mEvents.push_back(Format("read %u", block));
        {
            // Only the very first read of the block can be late; if that one was dropped or hit by
            // Silent or Reject, later reads come at the normal pace.
            const bool late = static_cast<int>(block) == mOptions.lateBlock &&
                              mRequestsSeen[{command, block}] == 1;
            if (late)
                mDropsLeft = mOptions.lateDrops;
            Shape(BlockReply(block, fault == Fault::BadCheck), reply, fault,
                  late ? mOptions.lateMs : 0);
        }
        return;
    case kCmdWriteBlock: {
        // The sum takes the block byte and the data, and is compared with bytes 131 (low) and 132
        // (high). Block byte 5 with all-zero data needs 0x05, 0x00.
        unsigned sum = mRequest[2];
        for (std::size_t i = 0; i < kBlockSize; ++i)
            sum += mRequest[3 + i];
        const unsigned sent = mRequest[131] | (mRequest[132] << 8);
        if (block >= kBlockCount || (sum & 0xFFFF) != sent) {
            mEvents.push_back(Format("rejected write %u", block));
            Shape(CodeReply('B'), reply, fault);
            return;
        }
        // Copied only after the check has passed, so a rejected write leaves the image unchanged.
        std::copy(mRequest.begin() + 3, mRequest.begin() + 3 + kBlockSize,
                  mImage.begin() + static_cast<long>(block * kBlockSize));
        ++mBlocksWritten;
        mEvents.push_back(Format("write %u", block));
        Shape(CodeReply('A'), reply, fault);
        return;
    }
    case kCmdSetTime: {
        // Only the six clock fields are summed. For 2004-06-15 13:45:30 they are 104, 6, 15, 13,
        // 45 and 30, the year counted from 1900; the sum 213 is sent as 0xD5, 0x00.
        unsigned sum = 0;
        for (std::size_t i = 2; i < 8; ++i)
            sum += mRequest[i];
        if (sum != static_cast<unsigned>(mRequest[8] | (mRequest[9] << 8))) {
            mEvents.push_back("rejected time");
            Shape(CodeReply('B'), reply, fault);
            return;
        }
        mClock.assign(mRequest.begin() + 2, mRequest.begin() + 8);
        mEvents.push_back(Format("time %04u-%02u-%02u %02u:%02u:%02u", 1900u + mClock[0], mClock[1],
                                 mClock[2], mClock[3], mClock[4], mClock[5]));
        Shape(CodeReply('A'), reply, fault);
        return;
    }
    case kCmdVersion: {
        mEvents.push_back("version");
        std::vector<std::uint8_t> bytes{kStx};
        const std::string text = VersionText();
        bytes.insert(bytes.end(), text.begin(), text.end());
        bytes.push_back(kEtx);
        Shape(bytes, reply, fault);
        return;
    }
    // Not reached through Receive, which drops commands without a known length.
    default:
        return;
    }
}

} // namespace quentaro::emulator
