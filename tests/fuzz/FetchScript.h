// A fetch (Get Settings) driven by a script of line events: each script byte answers the
// oldest request the link has sent, loses it, answers it twice, sends a reply of another
// block (late, repeated, shifted), garbles a reply, puts noise on the line or lets timer 1
// fire. Whatever the script, the fetch must end either with OK and exactly the unit's
// image in the target, or without OK and the target exactly as it was, with nothing left
// beside it. RunFetchScript returns false (after printing why) when that does not hold.
//
// Replies of other blocks carry their own block byte in X when the unit echoes, as a real
// unit's late replies do. A unit that does not echo (the script's first byte says which)
// only answers, loses or garbles its requests in order, each at most once and within two
// periods of timer 1 (a request older than that is lost): its repeated or shifted
// replies cannot be told from answers by anyone, so the script does not send them.
#pragma once

#include "SilentPrompt.h"
#include "link/DeviceLink.h"
#include "link/LinkFrames.h"
#include "link/LinkPort.h"
#include "model/ImageBuilder.h"
#include "model/SettingsImage.h"
#include "model/UserPrompt.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace quentaro::fetch_script {

using Bytes = std::vector<std::uint8_t>;

using test::SilentPrompt;

// The unit's side: it sees the requests the link sends and keeps the unanswered ones.
class ScriptPort : public LinkPort {
public:
    void SendByte(std::uint8_t byte) override {
        mFrame.push_back(byte);
        if (mFrame[0] != kStx) {
            mFrame.clear();
            return;
        }
        if (mFrame.size() == kReadBlockRequestLength) {
            if (mFrame[1] == kCmdReadBlock && mFrame[3] == kEtx)
                pending.push_back({static_cast<unsigned>(mFrame[2] - kBlockByteBase), 0});
            mFrame.clear();
        }
    }
    int ReadByte() override {
        if (mRead == mRing.size()) {
            mRing.clear();
            mRead = 0;
            return -1;
        }
        return mRing[mRead++];
    }
    void ResetRing() override {
        mRing.clear();
        mRead = 0;
    }
    // What the line brings in, behind what is still waiting.
    void Arrive(const Bytes& bytes) { mRing.insert(mRing.end(), bytes.begin(), bytes.end()); }

    struct Request {
        unsigned block;
        unsigned age; // periods of timer 1 since it was sent
    };
    // Timer 1 fired: a request two periods old is never answered any more.
    void Tick() {
        std::deque<Request> kept;
        for (auto request : pending)
            if (++request.age < 2)
                kept.push_back(request);
        pending = kept;
    }
    std::deque<Request> pending; // blocks asked for and not yet answered, oldest first

private:
    // The receive ring: bytes from mRead on are waiting (a vector with a read position
    // costs less per byte than a deque, which counts in the sanitizer build).
    Bytes mRing;
    std::size_t mRead = 0;
    Bytes mFrame;
};

class ScriptHost : public LinkHost {
public:
    LinkPort* OpenLinkPort() override { return &port; }
    void ShowTransferStart(const TransferStart&) override {}
    void SetStatusText(const std::string&) override {}
    void SetProgress(int) override {}
    void ShowLinkMessage(const std::string&, const std::string&) override {}
    void StartLinkTimer() override { timerRunning = true; }
    void StopLinkTimer() override { timerRunning = false; }
    void ShowVersionLines(const std::string&) override {}
    void EndTransfer(TransferResult result) override { ended = result; }

    ScriptPort port;
    bool timerRunning = false;
    std::optional<TransferResult> ended;
};

// An editable image whose 64 blocks all differ.
inline SettingsImage DistinctImage() {
    SettingsImage image = MakeMinimalImage(0x0456);
    for (std::size_t i = 293; i < kStoreOffset; ++i)
        image[i] = static_cast<std::uint8_t>(i * 13 + 1);
    for (std::size_t block = 5; block < kBlockCount; ++block)
        image[block * kBlockSize + 100] = static_cast<std::uint8_t>(block);
    return image;
}

inline Bytes BlockReply(const SettingsImage& image, unsigned block, bool echo) {
    Bytes reply{kStx, 'J', static_cast<std::uint8_t>(echo ? block + kBlockByteBase : 0)};
    unsigned sum = reply[2];
    for (std::size_t i = 0; i < kBlockSize; ++i) {
        reply.push_back(image[block * kBlockSize + i]);
        sum += image[block * kBlockSize + i];
    }
    reply.push_back(static_cast<std::uint8_t>(sum & 0xFF));
    reply.push_back(static_cast<std::uint8_t>(sum >> 8));
    reply.push_back(kEtx);
    return reply;
}

// The 64 replies of kImage, built once (echoing or not).
inline const Bytes& CachedReply(const SettingsImage& image, unsigned block, bool echo) {
    static const auto replies = [&image] {
        std::array<std::array<Bytes, kBlockCount>, 2> all;
        for (unsigned b = 0; b < kBlockCount; ++b) {
            all[0][b] = BlockReply(image, b, false);
            all[1][b] = BlockReply(image, b, true);
        }
        return all;
    }();
    return replies[echo ? 1 : 0][block];
}

inline Bytes ReadAll(const std::string& path) {
    Bytes bytes;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return bytes;
    std::uint8_t buffer[4096];
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
        bytes.insert(bytes.end(), buffer, buffer + n);
    ::close(fd);
    return bytes;
}

inline int CountEntries(const std::string& directory) {
    int count = 0;
    if (DIR* dir = ::opendir(directory.c_str())) {
        while (const dirent* entry = ::readdir(dir))
            count += std::string(entry->d_name) != "." && std::string(entry->d_name) != "..";
        ::closedir(dir);
    }
    return count;
}

// Runs one script; `directory` is an empty scratch directory.
inline bool RunFetchScript(const std::uint8_t* data, std::size_t size, const std::string& directory) {
    static const SettingsImage kImage = DistinctImage();
    const bool echo = size == 0 || (data[0] & 1) == 0;
    const std::string target = directory + "/target.qsf";
    const Bytes before(kImageSize + 1, 0x6B);
    {
        const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0 || ::write(fd, before.data(), before.size()) != static_cast<ssize_t>(before.size()))
            std::abort();
        ::close(fd);
    }

    SilentPrompt prompt;
    ScopedPrompt scope(prompt);
    SettingsDocument document;
    ScriptHost host;
    DeviceLinkOptions options;
    options.userCanCancel = false;
    DeviceLink link(host, document, options);
    link.BeginTransfer(TransferMode::GetSettings, target);

    auto deliver = [&](const Bytes& bytes) {
        host.port.Arrive(bytes);
        link.OnBytesArrived();
    };
    auto answerOldest = [&](int copies, bool garble) {
        if (host.port.pending.empty())
            return;
        const unsigned block = host.port.pending.front().block;
        host.port.pending.pop_front();
        const Bytes& reply = CachedReply(kImage, block < kBlockCount ? block : 0, echo);
        if (garble) {
            Bytes garbled = reply;
            garbled[10] ^= 0x20;
            deliver(garbled);
            return;
        }
        for (int i = 0; i < copies; ++i)
            deliver(reply);
    };

    for (std::size_t i = 1; i < size && !host.ended; ++i) {
        const std::uint8_t op = data[i];
        switch (op % 8) {
        case 0:
        case 1:
            answerOldest(1, false);
            break;
        case 2: // the request was lost
            if (!host.port.pending.empty())
                host.port.pending.pop_front();
            break;
        case 3:
            answerOldest(echo ? 2 : 1, false);
            break;
        case 4: // a reply of another block: late, repeated or shifted
            if (echo)
                deliver(CachedReply(kImage, (op >> 3) % kBlockCount, true));
            else
                answerOldest(1, false);
            break;
        case 5:
            answerOldest(1, true);
            break;
        case 6:
            deliver({0x00, 0x41, 0x03, 0xFF, static_cast<std::uint8_t>(op | 0x80)});
            break;
        case 7:
            if (host.timerRunning) {
                host.port.Tick();
                link.OnLinkTimer();
            }
            break;
        }
    }
    // Then the unit answers everything in order, and the timer ends what waits.
    for (int steps = 0; !host.ended && steps < 20000; ++steps) {
        if (!host.port.pending.empty())
            answerOldest(1, false);
        else if (host.timerRunning) {
            host.port.Tick();
            link.OnLinkTimer();
        } else {
            link.EndTransfer(TransferResult::Cancel);
        }
    }

    Bytes expected(kImage.begin(), kImage.end());
    expected.push_back(kConfigVersionNew);
    const Bytes got = ReadAll(target);
    bool good = true;
    if (!host.ended) {
        std::fprintf(stderr, "fetch script: the fetch did not end\n");
        good = false;
    } else if (*host.ended == TransferResult::Ok && got != expected) {
        std::fprintf(stderr, "fetch script: OK with a wrong file (echo %d)\n", echo);
        good = false;
    } else if (*host.ended != TransferResult::Ok && got != before) {
        std::fprintf(stderr, "fetch script: a failed fetch changed the target\n");
        good = false;
    }
    if (CountEntries(directory) != 1) {
        std::fprintf(stderr, "fetch script: something was left beside the target\n");
        good = false;
    }
    ::unlink(target.c_str());
    return good;
}

} // namespace quentaro::fetch_script
