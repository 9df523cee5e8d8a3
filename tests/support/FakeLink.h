// A link port and a link host for driving DeviceLink without a serial line or a clock:
// the port records every byte sent and hands out bytes a test queued; the host records
// what the link shows and whether timer 1 runs, and the test fires the timer itself.
#pragma once

#include "link/DeviceLink.h"
#include "link/LinkFrames.h"
#include "link/LinkPort.h"
#include "model/SettingsImage.h"

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace quentaro::test {

class FakeLinkPort : public LinkPort {
public:
    void SendByte(std::uint8_t byte) override { sent.push_back(byte); }
    int ReadByte() override {
        if (incoming.empty())
            return -1;
        const int byte = incoming.front();
        incoming.pop_front();
        return byte;
    }
    void ResetRing() override {
        incoming.clear();
        ++resets;
    }

    void Queue(const std::vector<std::uint8_t>& bytes) {
        incoming.insert(incoming.end(), bytes.begin(), bytes.end());
    }

    std::vector<std::uint8_t> sent;
    std::deque<std::uint8_t> incoming;
    int resets = 0;
};

struct LinkMessage {
    std::string caption;
    std::string text;
};

class FakeLinkHost : public LinkHost {
public:
    LinkPort* OpenLinkPort() override {
        ++opens;
        return openFails ? nullptr : &port;
    }
    void ShowTransferStart(const TransferStart& shown) override { start = shown; }
    void SetStatusText(const std::string& text) override { statusTexts.push_back(text); }
    void SetProgress(int position) override { progress.push_back(position); }
    void ShowLinkMessage(const std::string& caption, const std::string& text) override {
        messages.push_back({caption, text});
    }
    void StartLinkTimer() override {
        timerRunning = true;
        ++timerStarts;
    }
    void StopLinkTimer() override { timerRunning = false; }
    void ShowVersionLines(const std::string& lines) override { versionLines = lines; }
    void EndTransfer(TransferResult result) override { ended = result; }

    FakeLinkPort port;
    bool openFails = false;
    int opens = 0;
    std::optional<TransferStart> start;
    std::vector<std::string> statusTexts;
    std::vector<int> progress;
    std::vector<LinkMessage> messages;
    bool timerRunning = false;
    int timerStarts = 0;
    std::optional<std::string> versionLines;
    std::optional<TransferResult> ended;
};

// A block reply as a unit sends it: STX, type, X, the 128 bytes of block n of the image,
// the check of X and the data, ETX.
inline std::vector<std::uint8_t> BlockReply(const SettingsImage& image, unsigned block,
                                            std::uint8_t type = 'J') {
    std::vector<std::uint8_t> reply{kStx, type, static_cast<std::uint8_t>(block + kBlockByteBase)};
    unsigned sum = reply[2];
    for (std::size_t i = 0; i < kBlockSize; ++i) {
        const std::uint8_t byte = image[block * kBlockSize + i];
        reply.push_back(byte);
        sum += byte;
    }
    reply.push_back(static_cast<std::uint8_t>(sum & 0xFF));
    reply.push_back(static_cast<std::uint8_t>(sum >> 8));
    reply.push_back(kEtx);
    return reply;
}

inline std::vector<std::uint8_t> CodeReply(std::uint8_t code) {
    return {kStx, code, kEtx};
}

} // namespace quentaro::test
