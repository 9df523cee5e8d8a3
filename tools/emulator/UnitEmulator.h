// A stand-in for an OVRIN unit on the far end of the serial line: it answers every
// request of the link protocol from an image it holds, stores the blocks it is sent, sets
// its clock and takes a reboot. Faults can be switched on to try the editor's handling of
// a unit that is silent, rejects, garbles or dawdles.
//
// This is the protocol side only; quentaro-emulator puts it on a pseudo-terminal or a
// serial device and paces its output like a real line.
#pragma once

#include "model/SettingsImage.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace quentaro::emulator {

enum class Fault {
    None,
    Silent,   // no reply at all (a write is not stored)
    Reject,   // the code reply 'B' (a write is not stored)
    BadCheck, // block replies with a wrong check
    NoEtx,    // the reply's last byte is 0x00 instead of ETX
};

struct UnitOptions {
    std::uint8_t configVersion = kConfigVersionNew;
    // Type letter of block replies; 0 means the one for configVersion ('J' for 5, 'H' for
    // 3). 'C' tells no version.
    std::uint8_t typeLetter = 0;
    std::string romVersion;      // empty: "6.1.03" for generation 5, else "5.125"
    unsigned settingsUpdate = 2; // shown by the version reply as 'a' + n
    char model = '1';

    Fault fault = Fault::None;
    // The fault hits the first faultCount requests of each block (time and version
    // requests count as block 0 of their kind); -1: every request.
    int faultCount = -1;
    unsigned noise = 0;        // bytes of line noise (never STX) before each reply
    std::size_t splitSize = 0; // 0: a reply goes out whole; else in pieces of this size
    int splitPauseMs = 0;      // pause between pieces
    int delayMs = 0;           // pause before each reply

    // The X byte of block replies: the block byte (n + 5) when set, else always 0x00, as
    // a unit that does not echo the block.
    bool echoBlock = true;
    // The reply to the first read of this block comes lateMs later (then the unit answers
    // the next request behind it); -1: none.
    int lateBlock = -1;
    int lateMs = 0;
    // Busy with that late reply, the unit drops this many read requests that come after
    // it (a link that repeats its request meanwhile gets no answer to the repeat).
    int lateDrops = 0;
    bool twice = false;      // every reply is sent twice, back to back
    bool onlyBlock0 = false; // reads of any block but 0 get no reply
};

// One piece of a reply and the pause before it.
struct ReplyPiece {
    std::vector<std::uint8_t> bytes;
    int pauseMs = 0;
};

class UnitEmulator {
public:
    UnitEmulator(const SettingsImage& image, UnitOptions options);

    // One byte from the line. When it completes a request, the reply's pieces are
    // appended to `reply` (nothing for a reboot or an ignored request).
    void Receive(std::uint8_t byte, std::vector<ReplyPiece>& reply);

    const SettingsImage& Image() const { return mImage; }
    std::uint8_t ConfigVersion() const { return mOptions.configVersion; }
    std::uint8_t TypeLetter() const;
    // The text of the version reply, such as "J1c 6.1.03".
    std::string VersionText() const;

    // What the unit did since the last call, one line each: "time 2004-06-15 13:45:30",
    // "reboot", "read 5", "write 5", "version", "rejected write 5", "ignored read 7".
    std::vector<std::string> TakeEvents();

    unsigned Reboots() const { return mReboots; }
    unsigned BlocksWritten() const { return mBlocksWritten; }
    // The six clock fields of the last accepted set-time request (Y, Mo, D, H, Mi, Se).
    const std::vector<std::uint8_t>& ClockFields() const { return mClock; }

private:
    void HandleRequest(std::vector<ReplyPiece>& reply);
    bool FaultHits(std::uint8_t command, unsigned block);
    std::vector<std::uint8_t> BlockReply(unsigned block, bool badCheck) const;
    // Adds noise, the fault's damage, the delay and the split to a reply.
    void Shape(std::vector<std::uint8_t> bytes, std::vector<ReplyPiece>& reply, Fault fault,
               int extraDelayMs = 0) const;

    SettingsImage mImage;
    UnitOptions mOptions;
    std::vector<std::uint8_t> mRequest; // the request being received, from its STX
    std::size_t mExpected = 0;          // its full length once the command byte is known
    std::map<std::pair<std::uint8_t, unsigned>, int> mRequestsSeen;
    std::vector<std::string> mEvents;
    std::vector<std::uint8_t> mClock;
    unsigned mReboots = 0;
    unsigned mBlocksWritten = 0;
    int mDropsLeft = 0; // read requests still to drop after the late reply
};

// Parses a fault name ("silent", "reject", "badcheck", "noetx"); false when unknown.
// (The timing faults are options of their own: lateBlock, twice, onlyBlock0, echoBlock.)
bool ParseFault(const std::string& name, Fault& fault);

} // namespace quentaro::emulator
