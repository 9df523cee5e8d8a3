// Fetches and puts against the emulator's protocol side on a simulated clock: every reply
// piece arrives at the time the emulator gives it (late replies, replies sent twice, a
// unit that answers block 0 only), and timer 1 fires every 4000 ms of that clock. Bytes
// that are on their way when the link empties its ring still arrive afterwards, as on a
// real line. So faults that cost minutes on a line take milliseconds here.
//
// What every case must show: a fetch ends with OK and exactly the unit's image, or with a
// failure and the target exactly as it was (and nothing left beside it).
#include "UnitEmulator.h"
#include "link/DeviceLink.h"
#include "link/LinkFrames.h"
#include "link/LinkPort.h"
#include "model/ImageBuilder.h"
#include "support/ByteFiles.h"
#include "support/FakeLink.h"
#include "support/ScriptedPrompt.h"
#include "support/TempDir.h"

#include <algorithm>
#include <deque>
#include <dirent.h>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

namespace quentaro {
namespace {

using emulator::ReplyPiece;
using emulator::UnitEmulator;
using emulator::UnitOptions;
using Bytes = std::vector<std::uint8_t>;
using test::DirectoryEntries;
using test::ReadFile;
using test::SettingsFileData;
using test::WriteFile;

struct Arriving {
    long due;
    Bytes bytes;
};

class TimedPort : public LinkPort {
public:
    explicit TimedPort(UnitEmulator& unit) : mUnit(unit) {}
    void SendByte(std::uint8_t byte) override {
        std::vector<ReplyPiece> reply;
        mUnit.Receive(byte, reply);
        long at = now;
        for (auto& piece : reply) {
            // The line sends one reply after the other: a late reply holds up the next.
            at = std::max(at + piece.pauseMs, lineFree);
            lineFree = at;
            arriving.push_back({at, std::move(piece.bytes)});
        }
    }
    int ReadByte() override {
        if (ring.empty())
            return -1;
        const int byte = ring.front();
        ring.pop_front();
        return byte;
    }
    void ResetRing() override { ring.clear(); }

    long now = 0;
    long lineFree = 0;
    std::deque<Arriving> arriving;
    std::deque<std::uint8_t> ring;

private:
    UnitEmulator& mUnit;
};

class TimedHost : public test::FakeLinkHost {
public:
    explicit TimedHost(UnitEmulator& unit) : line(unit) {}
    LinkPort* OpenLinkPort() override { return &line; }
    void StartLinkTimer() override {
        FakeLinkHost::StartLinkTimer();
        deadline = line.now + kLinkTimerMs;
    }
    TimedPort line;
    long deadline = 0;
};

// Runs the transfer on the simulated clock until it ends (or waits for a user).
std::optional<TransferResult> RunTimed(DeviceLink& link, TimedHost& host, TransferMode mode,
                                  const std::string& path = {}) {
    link.BeginTransfer(mode, path);
    for (int steps = 0; !host.ended && steps < 200000; ++steps) {
        const bool piece = !host.line.arriving.empty();
        if (piece && (!host.timerRunning || host.line.arriving.front().due <= host.deadline)) {
            Arriving next = std::move(host.line.arriving.front());
            host.line.arriving.pop_front();
            host.line.now = std::max(host.line.now, next.due);
            host.line.ring.insert(host.line.ring.end(), next.bytes.begin(), next.bytes.end());
            link.OnBytesArrived();
        } else if (host.timerRunning) {
            host.line.now = host.deadline;
            host.deadline += kLinkTimerMs; // a periodic timer fires again unless restarted
            link.OnLinkTimer();
        } else {
            break;
        }
    }
    return host.ended;
}

// Every block differs from every other, so a shifted or repeated block always shows.
SettingsImage Distinct(std::uint16_t settingsVersion) {
    SettingsImage image = MakeMinimalImage(settingsVersion);
    for (std::size_t i = 293; i < kStoreOffset; ++i)
        image[i] = static_cast<std::uint8_t>(i * 11 + 3);
    // The store's free space past its records: one distinct byte per block.
    for (std::size_t block = 8; block < kBlockCount; ++block)
        image[block * kBlockSize + 64] = static_cast<std::uint8_t>(block);
    return image;
}

class TimedUnitTest : public ::testing::Test {
protected:
    // A fetch into a target that holds other content already.
    std::optional<TransferResult> Fetch(const UnitOptions& options, DeviceLinkOptions link = {}) {
        unit = std::make_unique<UnitEmulator>(image, options);
        host = std::make_unique<TimedHost>(*unit);
        WriteFile(target, before);
        DeviceLink fetch(*host, document, std::move(link));
        return RunTimed(fetch, *host, TransferMode::GetSettings, target);
    }

    // OK with the unit's exact image, or a failure with the target untouched; nothing
    // left beside the target either way.
    void ExpectExactOrUntouched(const std::optional<TransferResult>& result, const char* name) {
        ASSERT_TRUE(result) << name;
        if (*result == TransferResult::Ok)
            EXPECT_EQ(ReadFile(target), SettingsFileData(image, 5))
                << name << ": OK with a wrong file";
        else
            EXPECT_EQ(ReadFile(target), before) << name << ": a failed fetch touched the target";
        EXPECT_EQ(DirectoryEntries(dir), std::vector<std::string>{"target.qsf"}) << name;
    }

    test::ScriptedPrompt prompt;
    SettingsDocument document;
    test::TempDir temp;
    const std::string dir = temp.Path().string();
    const std::string target = dir + "/target.qsf";
    const SettingsImage image = Distinct(0x0456);
    const Bytes before = Bytes(kImageSize + 1, 0x77);
    std::unique_ptr<UnitEmulator> unit;
    std::unique_ptr<TimedHost> host;
};

TEST_F(TimedUnitTest, ReplyLateOnceOnABlockIsNotTakenForTheNext) {
    for (const bool echo : {true, false}) {
        for (const int lateMs : {4100, 6000}) {
            UnitOptions options;
            options.echoBlock = echo;
            options.lateBlock = 5;
            options.lateMs = lateMs;
            const auto result = Fetch(options);
            const std::string name = std::string(echo ? "echo" : "no echo") + " late " +
                                     std::to_string(lateMs);
            EXPECT_EQ(result, TransferResult::Ok) << name;
            ExpectExactOrUntouched(result, name.c_str());
        }
    }
}

std::size_t CountTimeouts(const std::vector<std::string>& statusTexts) {
    return static_cast<std::size_t>(std::count_if(
        statusTexts.begin(), statusTexts.end(),
        [](const std::string& text) { return text.rfind("Timeout ", 0) == 0; }));
}

TEST_F(TimedUnitTest, UnitWithoutEchoAnsweringLateAndDroppingRequests) {
    // The reply to the first read of block 2 comes late and the unit drops the reads
    // that come meanwhile: the image is still exact, and each dropped read costs one
    // time-out, not one on every later block.
    const struct {
        int lateBlock;
        int lateMs;
        int drops;
    } cases[] = {{2, 4100, 1}, {2, 6000, 1}, {2, 4100, 2}, {5, 0, 1}, {63, 4100, 1}, {0, 6000, 1}};
    for (const auto& c : cases) {
        UnitOptions options;
        options.echoBlock = false;
        options.lateBlock = c.lateBlock;
        options.lateMs = c.lateMs;
        options.lateDrops = c.drops;
        const auto result = Fetch(options);
        const std::string name = "late " + std::to_string(c.lateBlock) + ":" +
                                 std::to_string(c.lateMs) + ":" + std::to_string(c.drops);
        EXPECT_EQ(result, TransferResult::Ok) << name;
        ExpectExactOrUntouched(result, name.c_str());
        EXPECT_EQ(CountTimeouts(host->statusTexts), static_cast<std::size_t>(c.drops)) << name;
    }
}

TEST_F(TimedUnitTest, UnitWithoutEchoAnsweringAfterTwoTimeouts) {
    // The reply comes after its block was asked for three times; the answers to the
    // repeats follow it and are no answers to the blocks asked for next.
    UnitOptions options;
    options.echoBlock = false;
    options.lateBlock = 5;
    options.lateMs = 9000;
    const auto result = Fetch(options);
    EXPECT_EQ(result, TransferResult::Ok);
    ExpectExactOrUntouched(result, "late 5:9000");
}

TEST_F(TimedUnitTest, EveryReplyLateBeyondTheTimeout) {
    // --delay 4100: every reply comes after its request has been repeated.
    UnitOptions options;
    options.delayMs = 4100;
    const auto result = Fetch(options);
    EXPECT_EQ(result, TransferResult::Ok);
    ExpectExactOrUntouched(result, "delay 4100");
}

TEST_F(TimedUnitTest, EveryReplySentTwice) {
    UnitOptions options;
    options.twice = true;
    auto result = Fetch(options);
    EXPECT_EQ(result, TransferResult::Ok);
    ExpectExactOrUntouched(result, "twice, echo");

    // A unit that does not echo cannot tell its repeats from answers; the fetch must
    // still never end with OK and a wrong file.
    options.echoBlock = false;
    result = Fetch(options);
    ExpectExactOrUntouched(result, "twice, no echo");
}

TEST_F(TimedUnitTest, UnitThatDoesNotEchoIsServed) {
    UnitOptions options;
    options.echoBlock = false;
    const auto result = Fetch(options);
    EXPECT_EQ(result, TransferResult::Ok);
    ExpectExactOrUntouched(result, "no echo");
}

TEST_F(TimedUnitTest, UnitAnsweringOnlyBlockZeroEndsAFetchAndAnUnattendedPut) {
    UnitOptions options;
    options.onlyBlock0 = true;
    const auto result = Fetch(options);
    EXPECT_EQ(result, TransferResult::Cancel);
    ExpectExactOrUntouched(result, "only block 0");

    // The put's version check (unattended: nobody can press Cancel) ends by itself.
    const std::string sent = dir + "/sent.qsf";
    WriteFile(sent, SettingsFileData(image, 5));
    ASSERT_EQ(document.LoadSettingsFile(sent), 0);
    UnitEmulator only0(image, options);
    TimedHost putHost(only0);
    DeviceLinkOptions unattended;
    unattended.userCanCancel = false;
    DeviceLink put(putHost, document, unattended);
    EXPECT_EQ(RunTimed(put, putHost, TransferMode::PutSettings, sent), TransferResult::Cancel);
    ASSERT_EQ(putHost.messages.size(), 1u);
    EXPECT_EQ(putHost.messages[0].text, "OVRIN did not respond");
    EXPECT_EQ(only0.BlocksWritten(), 0u);
    EXPECT_LT(putHost.line.now, 60'000); // within a minute of its clock
    // Each time-out names the requests sent for its block: never 0.
    for (const std::string& status : putHost.statusTexts)
        EXPECT_NE(status.rfind("Timeout 0 ", 0), 0u) << status;
    EXPECT_GE(CountTimeouts(putHost.statusTexts), 3u);
}

TEST_F(TimedUnitTest, SilentUnitLeavesTheTargetAsItWas) {
    UnitOptions options;
    options.fault = emulator::Fault::Silent;
    const auto result = Fetch(options);
    EXPECT_EQ(result, TransferResult::Cancel);
    ExpectExactOrUntouched(result, "silent");
}

} // namespace
} // namespace quentaro
