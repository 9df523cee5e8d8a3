/*
 * Builds the request frames byte by byte, interprets the type letter and version text that come
 * back, and passes finished frames to a LinkPort. The builders hold no state and only return
 * bytes; nothing leaves until SendFrame or SendReboot is called. The timer period is the one value
 * shared across calls.
 */
#include "link/LinkFrames.h"

#include <atomic>

#include "link/LinkPort.h"
#include "model/Text.h"

#include <cstdint>

namespace quentaro {

namespace {

std::uint8_t Low(unsigned value) {
    return static_cast<std::uint8_t>(value & 0xFF);
}
std::uint8_t High(unsigned value) {
    return static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

} // namespace

Frame FlushPreamble() {
    return Frame(kFlushPreambleLength, 0x00);
}

Frame ReadBlockRequest(unsigned block) {
    return {kStx, kCmdReadBlock, static_cast<std::uint8_t>(block + kBlockByteBase), kEtx};
}

// Reads kBlockSize bytes from data, so the caller must supply a whole block. The sum fits its two
// bytes: block 0 filled with 0xFF gives 5 + 128 * 255 = 32645, or 0x7F85, sent as 85 7F.
Frame WriteBlockRequest(unsigned block, const std::uint8_t* data) {
    Frame frame;
    frame.reserve(kWriteBlockRequestLength);
    const auto blockByte = static_cast<std::uint8_t>(block + kBlockByteBase);
    frame.push_back(kStx);
    frame.push_back(kCmdWriteBlock);
    frame.push_back(blockByte);
    unsigned sum = blockByte;
    for (std::size_t i = 0; i < kBlockSize; ++i) {
        frame.push_back(data[i]);
        sum += data[i];
    }
    frame.push_back(Low(sum));
    frame.push_back(High(sum));
    frame.push_back(kEtx);
    return frame;
}

Frame RebootRequest() {
    return {kStx, kCmdReboot, kCmdReboot, kEtx};
}

Frame SetTimeRequest(const std::tm& local) {
    // tm_year counts from 1900 and tm_mon from 0, so March 2025 goes out as 125 and 3.
    const std::uint8_t fields[6] = {
        Low(static_cast<unsigned>(local.tm_year)), Low(static_cast<unsigned>(local.tm_mon + 1)),
        Low(static_cast<unsigned>(local.tm_mday)), Low(static_cast<unsigned>(local.tm_hour)),
        Low(static_cast<unsigned>(local.tm_min)),  Low(static_cast<unsigned>(local.tm_sec))};
    Frame frame{kStx, kCmdSetTime};
    unsigned sum = 0;
    for (const std::uint8_t field : fields) {
        frame.push_back(field);
        sum += field;
    }
    frame.push_back(Low(sum));
    frame.push_back(High(sum));
    frame.push_back(kEtx);
    return frame;
}

Frame VersionRequest() {
    return {kStx, kCmdVersion, kCmdVersion, kEtx};
}

int ConfigVersionOfType(std::uint8_t typeLetter) {
    switch (typeLetter) {
    case 'F':
    case 'H':
    case 'J':
        return typeLetter - 'E';
    default:
        return -1;
    }
}

bool IsBlockType(std::uint8_t typeLetter) {
    return typeLetter == 'C' || ConfigVersionOfType(typeLetter) >= 0;
}

std::string FormatVersionLines(const std::string& versionText) {
    // Characters count as signed 8-bit codes, a missing one as 0; the differences are
    // shown as unsigned 32-bit numbers.
    const auto code = [&](std::size_t i) -> int {
        // The range check lets a short or empty reply still give all four lines.
        return i < versionText.size() ? static_cast<int>(static_cast<signed char>(versionText[i]))
                                      : 0;
    };
    // Indexes 0 to 2 carry the config, model and update characters; index 3 is not read, and the
    // ROM text starts at index 4.
    const std::string rom = versionText.size() > 4 ? versionText.substr(4) : std::string();
    const std::string romLine = "ROM version " + rom;
    const char* modelLine = code(1) == '1' ? "Model is OVRIN 7315" : "Model is Unknown";
    // A letter below 'a' wraps around: 'c' shows 2, while a missing character gives 0 - 97, shown
    // as 4294967199.
    const std::string updateLine =
        Format("Settings Update: %u", static_cast<std::uint32_t>(code(2) - 'a'));
    const std::string configLine =
        Format("Config version: %u", static_cast<std::uint32_t>(code(0) - 69));
    return romLine + "\r\n" + modelLine + "\r\n" + updateLine + "\r\n" + configLine;
}

void SendFrame(LinkPort& port, const Frame& frame) {
    port.SendBytes(frame.data(), frame.size());
}

void SendReboot(LinkPort& port) {
    SendFrame(port, FlushPreamble());
    SendFrame(port, RebootRequest());
}

namespace {
// Atomic, so that one thread may set the period while another reads it.
std::atomic<int> gLinkTimerMs{kLinkTimerMs};
}

int LinkTimerMs() {
    return gLinkTimerMs.load();
}

void SetLinkTimerMs(int ms) {
    gLinkTimerMs.store(ms > 0 ? ms : kLinkTimerMs);
}

} // namespace quentaro
