// The frames of the serial link with an OVRIN unit: requests the editor sends and the
// shape of the replies it expects. Every multi-byte number in a frame is sent low byte
// first; STX, the command byte and ETX are in no check sum.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

namespace quentaro {

class LinkPort;

inline constexpr std::uint8_t kStx = 0x02;
inline constexpr std::uint8_t kEtx = 0x03;

// Command bytes of the requests.
inline constexpr std::uint8_t kCmdReadBlock = '1';
inline constexpr std::uint8_t kCmdWriteBlock = '2';
inline constexpr std::uint8_t kCmdReboot = '3';
inline constexpr std::uint8_t kCmdSetTime = '4';
inline constexpr std::uint8_t kCmdVersion = '5';

// Reply codes.
inline constexpr int kReplyAccepted = 'A';
inline constexpr int kReplyRejected = 'B';
inline constexpr int kReplyUnreadable = 'C';

// The unit's memory travels in 64 blocks of 128 bytes; block n goes on the line as n + 5.
inline constexpr std::size_t kBlockSize = 128;
inline constexpr unsigned kBlockCount = 64;
inline constexpr std::uint8_t kBlockByteBase = 5;
inline constexpr std::size_t kFlushPreambleLength = 138;

// Lengths of the fixed-size frames.
inline constexpr std::size_t kReadBlockRequestLength = 4;
inline constexpr std::size_t kWriteBlockRequestLength = 134;
inline constexpr std::size_t kSetTimeRequestLength = 11;
inline constexpr std::size_t kBlockReplyLength = 134;

// Every wait for a reply lasts this long (timer 1).
inline constexpr int kLinkTimerMs = 4000;
// Timer 1's period as the command-line host runs it: kLinkTimerMs unless a test has
// shortened it (ms <= 0 restores kLinkTimerMs).
int LinkTimerMs();
void SetLinkTimerMs(int ms);

using Frame = std::vector<std::uint8_t>;

// 138 bytes of 0x00, sent before every command so the unit drops any half-read frame.
Frame FlushPreamble();
// 02 '1' n+5 03
Frame ReadBlockRequest(unsigned block);
// 02 '2' n+5 D0..D127 S-low S-high 03; S sums the block byte and the 128 data bytes.
Frame WriteBlockRequest(unsigned block, const std::uint8_t* data);
// 02 '3' '3' 03
Frame RebootRequest();
// 02 '4' Y Mo D H Mi Se T-low T-high 03 from a broken-down local time; T sums the six fields.
Frame SetTimeRequest(const std::tm& local);
// 02 '5' '5' 03
Frame VersionRequest();

// The ConfigVersion a block reply's type letter tells ('F' 1, 'H' 3, 'J' 5), -1 for 'C'
// (which tells none) and for any other byte.
int ConfigVersionOfType(std::uint8_t typeLetter);
bool IsBlockType(std::uint8_t typeLetter);

// The four lines shown for a version reply's text, joined by CR LF.
std::string FormatVersionLines(const std::string& versionText);

// Sends a frame one byte at a time, in order.
void SendFrame(LinkPort& port, const Frame& frame);
// The reboot: the flush preamble, then the reboot request. No reply is awaited.
void SendReboot(LinkPort& port);

} // namespace quentaro
