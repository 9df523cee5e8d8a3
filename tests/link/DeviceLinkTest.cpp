/*
 * Tests the DeviceLink protocol without a serial port or real time. A fake host holds the port's
 * bytes and records status texts, messages, progress and the end result; a test queues reply
 * bytes, tells the link they arrived, and plays a time-out by calling OnLinkTimer itself. The
 * tests then compare the exact bytes sent and the files left on disk. Most tests use the fixture's
 * link, while tests that run several cases build a new host and link for each so that no state
 * carries over.
 */
#include "link/DeviceLink.h"

#include "model/ImageBuilder.h"
#include "support/ByteFiles.h"
#include "support/FakeLink.h"
#include "support/ScriptedPrompt.h"
#include "support/TempDir.h"

#include <algorithm>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace quentaro {
namespace {

using Bytes = std::vector<std::uint8_t>;
using test::BlockReply;
using test::CodeReply;
using test::DirectoryEntries;
using test::FakeLinkHost;
using test::ReadFile;
using test::ScriptedPrompt;
using test::SettingsFileData;
using test::WriteFile;

// The first argument is taken by value, so a shared constant such as kPreamble is not changed by
// appending to it.
Bytes Cat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The count includes the entries for \".\" and \"..\" and the descriptor opendir itself uses, so
// it means something only when compared with another count taken the same way.
int OpenDescriptors() {
    int count = 0;
    if (DIR* dir = ::opendir("/proc/self/fd")) {
        while (::readdir(dir) != nullptr)
            ++count;
        ::closedir(dir);
    }
    return count;
}

// An editable image whose uninterpreted bytes (293-599) carry a pattern, framing bytes
// included, so a block that is cut, shifted or mixed up with another shows.
SettingsImage PatternImage(std::uint16_t settingsVersion, std::uint8_t salt) {
    SettingsImage image = MakeMinimalImage(settingsVersion);
    // The value wraps at 256: byte 293 becomes 3 + salt, since 293 * 7 = 2051. The same position
    // one block of 128 bytes later differs by 0x80, so neighbouring blocks are not alike, and
    // another salt changes the pattern throughout.
    for (std::size_t i = 293; i < kStoreOffset; ++i)
        image[i] = static_cast<std::uint8_t>(i * 7 + salt);
    for (std::size_t i = 384; i < 400; ++i) // block 3 starts with ETX and STX bytes
        image[i] = (i % 2) ? kStx : kEtx;
    return image;
}

// A fixed clock makes the time frame predictable byte for byte. tm_year counts from 1900 and
// tm_mon from 0, so 104 and 5 mean June 2004.
std::tm June15th2004() {
    std::tm when{};
    when.tm_year = 104;
    when.tm_mon = 5;
    when.tm_mday = 15;
    when.tm_hour = 13;
    when.tm_min = 45;
    when.tm_sec = 30;
    return when;
}

class DeviceLinkTest : public ::testing::Test {
protected:
    void SetUp() override { MakeLink(true); }

    // Replaces the fixture's link with a new one on the same host and document. False stands for
    // an unattended transfer, which puts a limit on the version check's time-outs.
    void MakeLink(bool userCanCancel) {
        DeviceLinkOptions options;
        options.userCanCancel = userCanCancel;
        options.clock = June15th2004;
        link = std::make_unique<DeviceLink>(host, document, options);
    }

    // Bytes the link sent since the last call.
    Bytes TakeSent() {
        // taken marks how much of the host's send log was already looked at. It must be set back
        // to 0 when the host is replaced, or it would point past the end of the new, empty log.
        Bytes sent(host.port.sent.begin() + static_cast<long>(taken), host.port.sent.end());
        taken = host.port.sent.size();
        return sent;
    }

    void Deliver(const Bytes& bytes) {
        // Queuing alone does nothing: the link reads the port when it is told that bytes arrived.
        host.port.Queue(bytes);
        link->OnBytesArrived();
    }

    // Writes a settings file and opens it as the document, as the editor has it before a put.
    std::string OpenDocument(const SettingsImage& image, std::uint8_t version = 5) {
        const std::string path = dir + "/open.qsf";
        WriteFile(path, SettingsFileData(image, version));
        EXPECT_EQ(document.LoadSettingsFile(path), 0);
        return path;
    }

    // Answers the version check's 64 reads with the unit's image; the caller has taken the
    // request for block 0.
    void AnswerVersionCheck(const SettingsImage& unit, std::uint8_t type = 'J') {
        for (unsigned block = 0; block < kBlockCount; ++block) {
            // An ASSERT in a helper leaves only the helper, so the calling test goes on after a
            // failure here. What the link sends after the last reply is not taken, and the caller
            // checks it.
            if (block > 0)
                ASSERT_EQ(TakeSent(), ReadBlockRequest(block)) << "block " << block;
            Deliver(BlockReply(unit, block, type));
        }
    }

    ScriptedPrompt prompt;
    FakeLinkHost host;
    SettingsDocument document;
    test::TempDir temp;
    // Initialized from temp, which therefore has to stay declared before it.
    const std::string dir = temp.Path().string();
    // Declared after the host and the document it works on, so it is destroyed before them.
    std::unique_ptr<DeviceLink> link;
    std::size_t taken = 0;
};

// Zero bytes sent ahead of a transfer's first request, and ahead of a repeated block write. Later
// block reads and first-time block writes go without them.
const Bytes kPreamble(138, 0x00);

// ---------------------------------------------------------------------------------------
// Set time and version

TEST_F(DeviceLinkTest, SetTimeSendsTheClockAndEndsOnAccept) {
    host.port.Queue({0x41, 0x42}); // stale bytes: the flush empties the ring
    link->BeginTransfer(TransferMode::SetTime);
    EXPECT_EQ(host.port.resets, 1);
    EXPECT_EQ(host.start->titleLine, "Sending Time to OVRIN");
    EXPECT_EQ(host.start->progressRange, 0);
    // After STX and the command byte come year 104, month 6 (tm_mon + 1), day 15, 13 hours, 45
    // minutes and 30 seconds. The check is their sum, 104 + 6 + 15 + 13 + 45 + 30 = 213 = 0xD5,
    // low byte first and without the command byte, and ETX closes the frame.
    EXPECT_EQ(TakeSent(),
              Cat(kPreamble, {0x02, 0x34, 0x68, 0x06, 0x0F, 0x0D, 0x2D, 0x1E, 0xD5, 0x00, 0x03}));
    EXPECT_TRUE(host.timerRunning);
    // The zero before the STX belongs to no reply and has to be skipped.
    Deliver({0x00, 0x02, 'A', 0x03});
    EXPECT_EQ(host.ended, TransferResult::Ok);
    EXPECT_FALSE(host.timerRunning);
    EXPECT_TRUE(host.messages.empty());
}

// A rejection or an unknown code only shows a status text. The link keeps waiting, and since
// setting the time is not repeated, the first time-out ends it.
TEST_F(DeviceLinkTest, SetTimeOtherRepliesShowAndTheTimeoutEnds) {
    const struct {
        std::uint8_t code;
        const char* status;
    } cases[] = {{'B', "OVRIN rejected data"}, {'Z', "Bad response from OVRIN"}};
    for (const auto& c : cases) {
        FakeLinkHost fresh;
        DeviceLink timeLink(fresh, document, {true, June15th2004});
        timeLink.BeginTransfer(TransferMode::SetTime);
        fresh.port.Queue(CodeReply(c.code));
        timeLink.OnBytesArrived();
        EXPECT_EQ(fresh.statusTexts, std::vector<std::string>{c.status});
        EXPECT_TRUE(fresh.timerRunning);
        EXPECT_FALSE(fresh.ended);
        timeLink.OnLinkTimer();
        ASSERT_EQ(fresh.messages.size(), 1u);
        EXPECT_EQ(fresh.messages[0].caption, "Set Time");
        EXPECT_EQ(fresh.messages[0].text, "OVRIN did not respond");
        EXPECT_EQ(fresh.ended, TransferResult::Cancel);
        EXPECT_FALSE(fresh.timerRunning);
    }
}

TEST_F(DeviceLinkTest, GetVersionShowsTheLinesAndWaitsForOk) {
    link->BeginTransfer(TransferMode::GetVersion);
    EXPECT_EQ(TakeSent(), Cat(kPreamble, {0x02, 0x35, 0x35, 0x03}));
    // The reply is cut before its ETX, so no version may be shown yet.
    Deliver({0x7F, 0x02, 'J', '1', 'c'});
    EXPECT_FALSE(host.versionLines);
    Deliver({' ', '6', '.', '1', '.', '0', '3', 0x03, 0x02, 'X'});
    ASSERT_TRUE(host.versionLines);
    EXPECT_EQ(
        *host.versionLines,
        "ROM version 6.1.03\r\nModel is OVRIN 7315\r\nSettings Update: 2\r\nConfig version: 5");
    // The transfer stays open with its timer stopped, or a time-out would end it while the user is
    // still reading the lines.
    EXPECT_FALSE(host.timerRunning);
    EXPECT_FALSE(host.ended);
    EXPECT_EQ(host.port.incoming.size(), 2u); // the bytes after the reply stay in the ring
    link->EndTransfer(TransferResult::Ok);    // the user's Ok
    EXPECT_EQ(host.ended, TransferResult::Ok);
}

// Unlike a bad reply to Set Time, this one also stops the timer. The transfer stays open with its
// status text until something else ends it.
TEST_F(DeviceLinkTest, GetVersionUnreadableReplyStopsTheTimer) {
    link->BeginTransfer(TransferMode::GetVersion);
    Deliver({0x02, 'J', '1', 0x01, '5', 0x03});
    EXPECT_EQ(host.statusTexts, std::vector<std::string>{"Bad response from OVRIN"});
    EXPECT_FALSE(host.timerRunning);
    EXPECT_FALSE(host.versionLines);
    EXPECT_FALSE(host.ended);
}

TEST_F(DeviceLinkTest, GetVersionTimeoutHasItsOwnCaption) {
    link->BeginTransfer(TransferMode::GetVersion);
    // One time-out is enough here; the request is not repeated.
    link->OnLinkTimer();
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].caption, "Get Version");
    EXPECT_EQ(host.messages[0].text, "OVRIN did not respond, or version is less than 5.125");
    EXPECT_EQ(host.ended, TransferResult::Cancel);
}

TEST_F(DeviceLinkTest, PortThatDoesNotOpenEndsBeforeAnythingIsSent) {
    host.openFails = true;
    const std::string path = dir + "/never.qsf";
    link->BeginTransfer(TransferMode::GetSettings, path);
    // This error comes through the installed prompt, not through the host's messages as the
    // transfer errors do.
    EXPECT_EQ(prompt.Texts(), std::vector<std::string>{"Can't open serial port"});
    EXPECT_EQ(prompt.messages[0].caption, "quentaro");
    EXPECT_EQ(host.ended, TransferResult::Cancel);
    EXPECT_TRUE(host.port.sent.empty());
    // The target must not even be created when the port fails to open.
    EXPECT_NE(::access(path.c_str(), F_OK), 0);
}

// ---------------------------------------------------------------------------------------
// Get settings

TEST_F(DeviceLinkTest, GetSettingsWritesALoadableFile) {
    const SettingsImage unit = PatternImage(0x1234, 1);
    const std::string path = dir + "/fetched.qsf";
    WriteFile(path, Bytes(9000, 0xEE)); // replaced, not overwritten in place
    // Counted before the transfer, so that a descriptor it leaves open shows in the comparison at
    // the end.
    const int descriptors = OpenDescriptors();
    link->BeginTransfer(TransferMode::GetSettings, path);
    EXPECT_EQ(host.start->windowTitle, "Getting Settings From OVRIN");
    EXPECT_EQ(host.start->titleLine, "Get Settings From OVRIN");
    EXPECT_EQ(host.start->path, path);
    EXPECT_EQ(host.start->progressRange, 64);
    EXPECT_EQ(TakeSent(), Cat(kPreamble, ReadBlockRequest(0)));
    Deliver(BlockReply(unit, 0));
    // Lock step: each request appears only after the block before it was answered, and a missing
    // one stops the test at the block concerned.
    for (unsigned block = 1; block < kBlockCount; ++block) {
        ASSERT_EQ(TakeSent(), ReadBlockRequest(block));
        Deliver(BlockReply(unit, block));
    }
    EXPECT_EQ(host.ended, TransferResult::Ok);
    EXPECT_FALSE(host.timerRunning);
    EXPECT_EQ(OpenDescriptors(), descriptors);
    EXPECT_EQ(ReadFile(path), SettingsFileData(unit, 5));
    // Progress is told when the next block is asked for, so 64 blocks give the 63 steps 1 to 63:
    // none for the first request and none for the end.
    ASSERT_EQ(host.progress.size(), 63u);
    EXPECT_EQ(host.progress.front(), 1);
    EXPECT_EQ(host.progress.back(), 63);
    EXPECT_EQ(host.statusTexts.front(), "1 of 64\n");
    EXPECT_EQ(host.statusTexts.back(), "63 of 64\n");

    // A second document reads the result back, which shows that the file loads and that no byte
    // was changed on the way.
    SettingsDocument fetched;
    EXPECT_EQ(fetched.LoadSettingsFile(path), 0);
    EXPECT_EQ(fetched.CurrentImage(), unit);
    EXPECT_TRUE(prompt.messages.empty());
}

TEST_F(DeviceLinkTest, GetSettingsEndsWithTheVersionTheRepliesTold) {
    const SettingsImage unit = PatternImage(0x1234, 2);
    // 'C' tells no version: the file then ends with the open document's.
    const struct {
        std::uint8_t type;
        std::uint8_t documentVersion;
        std::uint8_t expected;
    } cases[] = {{'J', 3, 5}, {'H', 5, 3}, {'F', 5, 1}, {'C', 3, 3}, {'C', 5, 5}};
    // The first three rows give the document another version than the reply tells, so the expected
    // byte can only come from the reply: 'J' gives 5, 'H' gives 3 and 'F' gives 1. 'C' is run with
    // two document versions to show that the byte follows the document.
    for (const auto& c : cases) {
        FakeLinkHost fresh;
        document.mConfigVersion = c.documentVersion;
        DeviceLink getLink(fresh, document);
        const std::string path = dir + "/typed.qsf";
        getLink.BeginTransfer(TransferMode::GetSettings, path);
        for (unsigned block = 0; block < kBlockCount; ++block) {
            fresh.port.Queue(BlockReply(unit, block, c.type));
            getLink.OnBytesArrived();
        }
        EXPECT_EQ(fresh.ended, TransferResult::Ok) << c.type;
        EXPECT_EQ(ReadFile(path), SettingsFileData(unit, c.expected)) << c.type;
    }
}

TEST_F(DeviceLinkTest, GetSettingsGivesUpAfterThreeRequestsOfABlock) {
    const SettingsImage unit = PatternImage(0x1234, 3);
    const std::string path = dir + "/partial.qsf";
    // Salt 99 makes the old content differ from the unit's, so a partial write into the target
    // would show.
    const Bytes before = SettingsFileData(PatternImage(0x1234, 99), 5);
    WriteFile(path, before);
    const int descriptors = OpenDescriptors();
    link->BeginTransfer(TransferMode::GetSettings, path);
    // Blocks 0 to 4 are answered, which leaves the link waiting for block 5.
    for (unsigned block = 0; block < 5; ++block)
        Deliver(BlockReply(unit, block));
    TakeSent();
    host.statusTexts.clear();
    // The first two time-outs send the request again, without the preamble. The third gives up and
    // sends nothing, so the block was asked for three times in all.
    for (int timeout = 1; timeout <= 3; ++timeout) {
        link->OnLinkTimer();
        if (timeout < 3)
            EXPECT_EQ(TakeSent(), ReadBlockRequest(5)) << timeout;
    }
    EXPECT_TRUE(TakeSent().empty());
    EXPECT_EQ(host.statusTexts,
              (std::vector<std::string>{"Timeout 1 on block 5\n", "Timeout 2 on block 5\n",
                                        "Timeout 3 on block 5\n"}));
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].caption, "Get Settings");
    EXPECT_EQ(host.messages[0].text, "OVRIN did not respond");
    EXPECT_EQ(host.ended, TransferResult::Cancel);
    EXPECT_FALSE(host.timerRunning);
    EXPECT_EQ(OpenDescriptors(), descriptors);
    // The target is exactly as it was, and nothing else is left beside it.
    EXPECT_EQ(ReadFile(path), before);
    // Also proves that a temporary file, if the fetch used one, was removed.
    EXPECT_EQ(DirectoryEntries(dir), std::vector<std::string>{"partial.qsf"});
    link->OnLinkTimer();                              // a late tick does nothing
    EXPECT_TRUE(TakeSent().empty());
}

TEST_F(DeviceLinkTest, RejectedBlockReplyIsRequestedAgainAfterTheTimeout) {
    const SettingsImage unit = PatternImage(0x1234, 4);
    link->BeginTransfer(TransferMode::GetSettings, dir + "/rejected.qsf");
    TakeSent();
    Bytes reply = BlockReply(unit, 0);
    reply.back() = 0x04; // the 134th byte is not ETX
    // Remembered to show that a bad reply does not restart the timer: a unit that keeps sending
    // bad replies could otherwise put the time-out off for good.
    const int starts = host.timerStarts;
    Deliver(reply);
    EXPECT_EQ(host.statusTexts, std::vector<std::string>{"OVRIN rejected data"});
    EXPECT_TRUE(host.timerRunning);
    EXPECT_EQ(host.timerStarts, starts); // the pending time-out goes on
    EXPECT_TRUE(TakeSent().empty());
    link->OnLinkTimer();
    EXPECT_EQ(TakeSent(), ReadBlockRequest(0));
    // A good reply to the repeated request is taken as usual, and the link moves on to block 1.
    Deliver(BlockReply(unit, 0));
    EXPECT_EQ(TakeSent(), ReadBlockRequest(1));
    EXPECT_EQ(link->Block(), 1u);
}

// Each case damages one of the two check bytes. The status text gives the computed byte and then
// the received one: the sum is 0x0005, so a low byte raised to 06 reads \"05 06\" and a high byte
// raised to 01 reads \"00 01\".
TEST_F(DeviceLinkTest, BadCheckIsRequestedAgainAndTheThirdTimeoutEnds) {
    const SettingsImage zeros{};
    const struct {
        std::size_t at;
        const char* status;
    } cases[] = {{131, "bad check #1 05 06\n"}, {132, "bad check #2 00 01\n"}};
    for (const auto& c : cases) {
        FakeLinkHost fresh;
        DeviceLink getLink(fresh, document);
        const std::string path = dir + "/badcheck.qsf";
        getLink.BeginTransfer(TransferMode::GetSettings, path);
        Bytes reply = BlockReply(zeros, 0); // X = 05, data zero, R = 05 00
        reply[c.at] += 1;
        // The same bad reply answers all three requests. Replies that fail the check must not
        // reset the count of time-outs, or the fetch would never end.
        for (int request = 1; request <= 3; ++request) {
            fresh.port.Queue(reply);
            getLink.OnBytesArrived();
            EXPECT_EQ(fresh.statusTexts.back(), c.status);
            EXPECT_TRUE(fresh.timerRunning) << "the time-out must come";
            getLink.OnLinkTimer();
        }
        ASSERT_EQ(fresh.messages.size(), 1u);
        EXPECT_EQ(fresh.messages[0].text, "OVRIN did not respond");
        EXPECT_EQ(fresh.ended, TransferResult::Cancel);
        EXPECT_TRUE(ReadFile(path).empty());
    }
}

TEST_F(DeviceLinkTest, ReplyWithoutBlockLetterIsNeverTakenAsABlock) {
    // Before any block arrived, the reply buffer is zero and its check adds up.
    const std::string path = dir + "/short.qsf";
    link->BeginTransfer(TransferMode::GetSettings, path);
    TakeSent();
    // A reply with a code but no block data. The link must stay on block 0 and ask again after the
    // time-out.
    Deliver(CodeReply('B'));
    EXPECT_EQ(host.statusTexts, std::vector<std::string>{"Bad response from OVRIN"});
    EXPECT_TRUE(host.timerRunning);
    EXPECT_EQ(link->Block(), 0u);
    EXPECT_TRUE(ReadFile(path).empty());
    link->OnLinkTimer();
    EXPECT_EQ(TakeSent(), ReadBlockRequest(0));
}

// A block reply from a unit that does not echo the block byte: X is 0.
Bytes UnechoedReply(const SettingsImage& image, unsigned block) {
    Bytes reply = BlockReply(image, block);
    reply[2] = 0;
    // The block byte is part of the sum, so clearing it makes the old check wrong. Bytes 2 to 130
    // are that byte and the 128 data bytes; their sum is at most 129 * 255 = 32895, which fits the
    // two check bytes, low byte first.
    unsigned sum = 0;
    for (std::size_t i = 2; i <= 130; ++i)
        sum += reply[i];
    reply[131] = static_cast<std::uint8_t>(sum & 0xFF);
    reply[132] = static_cast<std::uint8_t>(sum >> 8);
    return reply;
}

TEST_F(DeviceLinkTest, UnitWithoutEchoIsReadAgainAroundATimeout) {
    // The request of block 3 is lost; the reply after the repeat's could still have been
    // a late one for block 3. Once all blocks are in, blocks 2 to 5 are read again; the
    // fetch ends with OK only when they match what the first reading took.
    const SettingsImage unit = PatternImage(0x1234, 6);
    SettingsImage changed = unit;
    // Changes one byte, number 394, inside block 3 and so inside the range that is read twice.
    // Only the second reading gets this image.
    changed[3 * kBlockSize + 10] ^= 0x55;
    const Bytes before = SettingsFileData(PatternImage(0x1234, 98), 5);
    const struct {
        const char* name;
        const SettingsImage& second;
        bool ok;
    } cases[] = {{"same", unit, true}, {"changed", changed, false}};
    for (const auto& c : cases) {
        FakeLinkHost fresh;
        DeviceLink getLink(fresh, document);
        const std::string path = dir + "/reread.qsf";
        WriteFile(path, before);
        getLink.BeginTransfer(TransferMode::GetSettings, path);
        auto deliver = [&](const Bytes& reply) {
            fresh.port.Queue(reply);
            getLink.OnBytesArrived();
        };
        // Blocks 0 to 2 are answered, so the time-out that follows falls on block 3.
        for (unsigned block = 0; block < 3; ++block)
            deliver(UnechoedReply(unit, block));
        getLink.OnLinkTimer();
        EXPECT_EQ(fresh.statusTexts.back(), "Timeout 1 on block 3\n") << c.name;
        std::size_t seen = 0;
        for (unsigned block = 3; block < kBlockCount; ++block) {
            // Set again before each delivery. After the loop it marks the point before the last
            // block's reply, so the bytes behind it are the first request of the second reading,
            // for block 2.
            seen = fresh.port.sent.size();
            deliver(UnechoedReply(unit, block));
        }
        EXPECT_FALSE(fresh.ended) << c.name;
        // The loop also stops when the transfer has ended, so the \"changed\" case may end as soon
        // as a block differs without the test sending more replies.
        for (unsigned block = 2; block <= 5 && !fresh.ended; ++block) {
            const Bytes sent(fresh.port.sent.begin() + static_cast<long>(seen),
                             fresh.port.sent.end());
            seen = fresh.port.sent.size();
            EXPECT_EQ(sent, ReadBlockRequest(block)) << c.name;
            deliver(UnechoedReply(c.second, block));
        }
        EXPECT_EQ(fresh.ended, c.ok ? TransferResult::Ok : TransferResult::Cancel) << c.name;
        if (c.ok) {
            EXPECT_EQ(ReadFile(path), SettingsFileData(unit, 5)) << c.name;
            EXPECT_TRUE(fresh.messages.empty()) << c.name;
        } else {
            // A failed comparison must leave the old file as it was, although all 64 blocks had
            // arrived.
            EXPECT_EQ(ReadFile(path), before) << c.name;
            ASSERT_EQ(fresh.messages.size(), 1u) << c.name;
            EXPECT_EQ(fresh.messages[0].caption, "Get Settings");
            EXPECT_EQ(fresh.messages[0].text, "The OVRIN gave different settings when they "
                                              "were read again; nothing was written.");
        }
    }
}

TEST_F(DeviceLinkTest, SplitRepliesNoiseAndTrailingBytes) {
    const SettingsImage unit = PatternImage(0x1234, 5);
    const std::string path = dir + "/split.qsf";
    link->BeginTransfer(TransferMode::GetSettings, path);
    for (unsigned block = 0; block < 3; ++block)
        Deliver(BlockReply(unit, block));
    TakeSent();

    // Block 3's data starts with ETX: split right before it, then within, then before ETX.
    const Bytes reply = BlockReply(unit, 3);
    ASSERT_EQ(reply[3], kEtx);
    // The five pieces are the three bytes before the data, the ETX that begins the data, the data
    // up to byte 59, the rest up to byte 132, and the closing ETX alone. A link that stopped at
    // the first ETX would take the block after the second piece.
    const std::size_t cuts[] = {0, 3, 4, 60, 133, reply.size()};
    // The noise holds an ETX of its own, which must not end a reply that has not begun.
    Deliver({0x00, 0x41, 0x03, 0xFF}); // noise before the STX
    for (std::size_t i = 0; i + 1 < std::size(cuts); ++i) {
        // Checked before each piece, so the block has to stay at 3 until the last byte is in.
        EXPECT_EQ(link->Block(), 3u) << "taken early at piece " << i;
        Deliver(Bytes(reply.begin() + static_cast<long>(cuts[i]),
                      reply.begin() + static_cast<long>(cuts[i + 1])));
    }
    EXPECT_EQ(link->Block(), 4u);
    EXPECT_EQ(TakeSent(), ReadBlockRequest(4));

    // Bytes behind a complete reply answer nothing asked later: they are dropped before
    // the next request goes out.
    const int resets = host.port.resets;
    Deliver(Cat(BlockReply(unit, 4), {0x55, 0x66}));
    EXPECT_TRUE(host.port.incoming.empty());
    EXPECT_EQ(host.port.resets, resets + 1);
    for (unsigned block = 5; block < kBlockCount; ++block)
        Deliver(BlockReply(unit, block));
    EXPECT_EQ(host.ended, TransferResult::Ok);
    EXPECT_EQ(ReadFile(path), SettingsFileData(unit, 5));
}

TEST_F(DeviceLinkTest, GetSettingsFileErrors) {
    // The target is tried before the first request, so a path that cannot be written fails without
    // any traffic on the port.
    link->BeginTransfer(TransferMode::GetSettings, dir + "/no/such/dir.qsf");
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].caption, "OVRIN Settings - Get Settings");
    EXPECT_EQ(host.messages[0].text,
              "Can't open " + dir + "/no/such/dir.qsf (No such file or directory)");
    EXPECT_EQ(host.ended, TransferResult::Cancel);
    EXPECT_TRUE(host.port.sent.empty());

    // Something that is not a regular file is never replaced by the fetched file (a FIFO
    // of the test's own: a failing build must never touch the system's devices).
    const std::string fifo = dir + "/fifo.qsf";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string target : {fifo, dir}) {
        FakeLinkHost fresh;
        DeviceLink fullLink(fresh, document);
        fullLink.BeginTransfer(TransferMode::GetSettings, target);
        ASSERT_EQ(fresh.messages.size(), 1u);
        // rfind at position 0 tests for a prefix. The reason in brackets differs between the FIFO
        // and the directory, so it is left open.
        EXPECT_EQ(fresh.messages[0].text.rfind("Can't open " + target + " (", 0), 0u)
            << fresh.messages[0].text;
        EXPECT_EQ(fresh.ended, TransferResult::Cancel);
        EXPECT_TRUE(fresh.port.sent.empty());
    }
}

// ---------------------------------------------------------------------------------------
// Put settings

TEST_F(DeviceLinkTest, PutSettingsChecksVersionsThenWritesEveryBlock) {
    const SettingsImage file = PatternImage(0x1234, 6);
    // The same settings version as the file's but another pattern, so the check passes while the
    // two images can still be told apart. The blocks written below must come from the file.
    const SettingsImage unit = PatternImage(0x1234, 7);
    const std::string path = OpenDocument(file);
    link->BeginTransfer(TransferMode::PutSettings, path);
    EXPECT_EQ(host.start->windowTitle, "Sending Settings To OVRIN");
    EXPECT_EQ(host.start->titleLine, "Put Settings To OVRIN");
    // Twice 64: each block is read for the version check and then written.
    EXPECT_EQ(host.start->progressRange, 128);
    ASSERT_EQ(TakeSent(), Cat(kPreamble, ReadBlockRequest(0)));
    AnswerVersionCheck(unit);
    // The version check keeps what it read, so the whole image of the unit is available before the
    // first write.
    EXPECT_EQ(link->UnitImage(), unit);
    EXPECT_EQ(host.statusTexts.front(), "Checking version (1 of 64)\n");
    EXPECT_EQ(host.statusTexts.back(), "Checking version (63 of 64)\n");
    host.statusTexts.clear();
    host.progress.clear();
    for (unsigned block = 0; block < kBlockCount; ++block) {
        ASSERT_EQ(TakeSent(), WriteBlockRequest(block, file.data() + block * kBlockSize))
            << "block " << block;
        // The next block goes out only after this accept.
        Deliver(CodeReply('A'));
    }
    EXPECT_TRUE(TakeSent().empty()); // the version byte is not sent
    EXPECT_EQ(host.ended, TransferResult::Ok);
    EXPECT_FALSE(host.timerRunning);
    // Writing counts on from the check at 64 + block, so block 1 gives 65 and block 63 gives 127.
    EXPECT_EQ(host.progress.front(), 65);
    EXPECT_EQ(host.progress.back(), 127);
    EXPECT_EQ(host.statusTexts.back(), "63 of 64\n");
    EXPECT_TRUE(prompt.messages.empty());
}

// Three ways to fail the check: another settings version, an image whose checksum is wrong
// although its version fits, and another config version. The damaged image gives the settings
// message too, with an extra one through the prompt. In the last case 'H' tells version 3 while
// the file ends with 5.
TEST_F(DeviceLinkTest, VersionMismatchWritesNothing) {
    const SettingsImage file = PatternImage(0x1234, 8);
    SettingsImage damaged = PatternImage(0x1234, 8);
    damaged[0] ^= 1; // ConfigBlock checksum wrong
    const struct {
        SettingsImage unit;
        std::uint8_t type;
        const char* message;
        const char* promptMessage;
    } cases[] = {
        {PatternImage(0x1235, 8), 'J',
         "The settings version from this file does not match the version of the OVRIN.  Can't "
         "upload this file.",
         nullptr},
        {damaged, 'J',
         "The settings version from this file does not match the version of the OVRIN.  Can't "
         "upload this file.",
         "Internal error - Temporary data is damaged or not an OVRIN settings file (bad checksum)"},
        {PatternImage(0x1234, 9), 'H',
         "The config version from this file does not match the version of the OVRIN.  Can't "
         "upload this file.",
         nullptr},
    };
    const std::string path = OpenDocument(file);
    for (const auto& c : cases) {
        // Assigned in place, because the link refers to this very host object. The new link made
        // below starts without the state of the last case.
        host = FakeLinkHost();
        prompt.Clear();
        taken = 0;
        MakeLink(false);
        link->BeginTransfer(TransferMode::PutSettings, path);
        // Drops the first request, as AnswerVersionCheck expects of its caller.
        TakeSent();
        AnswerVersionCheck(c.unit, c.type);
        EXPECT_TRUE(TakeSent().empty()) << "nothing may be written";
        ASSERT_EQ(host.messages.size(), 1u);
        EXPECT_EQ(host.messages[0].caption, "Put Settings");
        EXPECT_EQ(host.messages[0].text, c.message);
        EXPECT_EQ(host.ended, TransferResult::Cancel);
        if (c.promptMessage)
            EXPECT_EQ(prompt.Texts(), std::vector<std::string>{c.promptMessage});
        else
            EXPECT_TRUE(prompt.messages.empty());
    }
}

TEST_F(DeviceLinkTest, VersionCheckStartsAgainOnEveryTimeout) {
    const SettingsImage file = PatternImage(0x1234, 10);
    link->BeginTransfer(TransferMode::PutSettings, OpenDocument(file));
    TakeSent();
    for (unsigned block = 0; block < 3; ++block)
        Deliver(BlockReply(file, block));
    TakeSent();
    // The status names block 3, where the check stood, but the next request is for block 0: a
    // version check begins again from the start, where a fetch would repeat the one block.
    link->OnLinkTimer();
    EXPECT_EQ(host.statusTexts.back(), "Timeout 1 on block 3\n");
    EXPECT_EQ(TakeSent(), ReadBlockRequest(0));
    for (int timeout = 0; timeout < 10; ++timeout) { // visible dialog: no limit
        link->OnLinkTimer();
        // Each restart begins its count again, so the text says 1 however often the time-out
        // comes.
        EXPECT_EQ(host.statusTexts.back(), "Timeout 1 on block 0\n");
        EXPECT_EQ(TakeSent(), ReadBlockRequest(0));
    }
    EXPECT_FALSE(host.ended);
    // After all these time-outs a full set of answers still completes the check and leads on to
    // writing.
    AnswerVersionCheck(file);
    EXPECT_EQ(link->State(), LinkState::PutBlocks);
}

TEST_F(DeviceLinkTest, UnattendedVersionCheckGivesUpAfterThreeTimeoutsWithoutProgress) {
    const SettingsImage file = PatternImage(0x1234, 11);
    // Nobody can cancel this transfer, so it needs a limit of its own.
    MakeLink(false);
    link->BeginTransfer(TransferMode::PutSettings, OpenDocument(file));
    TakeSent();
    // A unit that answers block 0 every time: answers that bring the check no further
    // than it came before do not start the count again, so the check ends by itself.
    Deliver(BlockReply(file, 0));
    // Each round is the same: the answer to block 0 moves the check to block 1, the time-out sends
    // it back to block 0. Three such rounds reach the limit, although a reply arrived in each of
    // them.
    link->OnLinkTimer();
    Deliver(BlockReply(file, 0));
    link->OnLinkTimer();
    EXPECT_FALSE(host.ended);
    EXPECT_TRUE(host.messages.empty());
    Deliver(BlockReply(file, 0));
    link->OnLinkTimer();
    // The text still says 1, so the limit is not the number shown but a count kept across the
    // restarts.
    EXPECT_EQ(host.statusTexts.back(), "Timeout 1 on block 1\n");
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].caption, "Put Settings");
    EXPECT_EQ(host.messages[0].text, "OVRIN did not respond");
    EXPECT_EQ(host.ended, TransferResult::Cancel);
    EXPECT_FALSE(host.timerRunning);
}

TEST_F(DeviceLinkTest, PutBlockRepeatsWithPreambleAndGivesUpAfterThree) {
    const SettingsImage file = PatternImage(0x1234, 12);
    link->BeginTransfer(TransferMode::PutSettings, OpenDocument(file));
    TakeSent();
    AnswerVersionCheck(file);
    EXPECT_EQ(TakeSent(), WriteBlockRequest(0, file.data()));
    Deliver(CodeReply('A'));
    const Frame block1 = WriteBlockRequest(1, file.data() + kBlockSize);
    EXPECT_EQ(TakeSent(), block1);
    // Removes the texts of the version check, so the list compared at the end holds only those
    // about block 1.
    host.statusTexts.clear();
    // A rejected write is not sent again at once; as with a bad block reply, the running time-out
    // brings the repeat.
    Deliver(CodeReply('B'));
    EXPECT_EQ(host.statusTexts, std::vector<std::string>{"OVRIN rejected data"});
    EXPECT_TRUE(host.timerRunning);
    link->OnLinkTimer();
    // A repeated write gets the preamble again, unlike its first sending just above and unlike a
    // repeated read.
    EXPECT_EQ(TakeSent(), Cat(kPreamble, block1));
    // An unknown code is treated like a rejection: a status text, then the wait for the time-out.
    Deliver({0x02, 'Q', 0x00, 0x03});
    link->OnLinkTimer();
    EXPECT_EQ(TakeSent(), Cat(kPreamble, block1));
    // The third time-out without an accept ends the put, so the block was sent three times.
    link->OnLinkTimer();
    EXPECT_TRUE(TakeSent().empty());
    EXPECT_EQ(host.statusTexts,
              (std::vector<std::string>{"OVRIN rejected data", "Timeout 1 on block 1\n",
                                        "Bad response from OVRIN", "Timeout 2 on block 1\n",
                                        "Timeout 3 on block 1\n"}));
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].caption, "Put Settings");
    EXPECT_EQ(host.messages[0].text, "OVRIN did not respond");
    EXPECT_EQ(host.ended, TransferResult::Cancel);
}

TEST_F(DeviceLinkTest, PutSettingsFileErrorsSendNothing) {
    const std::string shortFile = dir + "/short.qsf";
    // Exactly the 64 blocks of 128 bytes, and so one byte short: a settings file has the version
    // byte after them.
    WriteFile(shortFile, Bytes(8192, 0));
    const std::string missing = dir + "/missing.qsf";
    const struct {
        std::string path;
        const char* caption;
        std::string text;
    } cases[] = {
        {missing, "OVRIN Settings - Put Settings",
         "Can't open " + missing + " (No such file or directory)"},
        {shortFile, "quentaro", "version byte not present\n"},
    };
    for (const auto& c : cases) {
        FakeLinkHost fresh;
        const int descriptors = OpenDescriptors();
        DeviceLink putLink(fresh, document);
        putLink.BeginTransfer(TransferMode::PutSettings, c.path);
        ASSERT_EQ(fresh.messages.size(), 1u);
        EXPECT_EQ(fresh.messages[0].caption, c.caption);
        EXPECT_EQ(fresh.messages[0].text, c.text);
        EXPECT_EQ(fresh.ended, TransferResult::Cancel);
        EXPECT_TRUE(fresh.port.sent.empty());
        // The short file does open, so this also shows that it is closed again on the error path.
        EXPECT_EQ(OpenDescriptors(), descriptors);
    }
}

TEST_F(DeviceLinkTest, PutSendsTheBytesItReadAndCheckedEvenWhenTheFileChanges) {
    // The file is read once when the put starts; a change on disk during the version
    // check (here: another settings version, then a cut tail) changes nothing sent.
    const SettingsImage file = PatternImage(0x1234, 13);
    const std::string path = OpenDocument(file);
    link->BeginTransfer(TransferMode::PutSettings, path);
    TakeSent();
    WriteFile(path, SettingsFileData(PatternImage(0x9999, 14), 5));
    // 200 bytes end inside block 1, so a link that read the file block by block would fail or send
    // wrong data from there on.
    ASSERT_EQ(::truncate(path.c_str(), 200), 0);
    AnswerVersionCheck(file);
    for (unsigned block = 0; block < kBlockCount; ++block) {
        // Compared with the image as it was when the put began, not with what is on disk now.
        ASSERT_EQ(TakeSent(), WriteBlockRequest(block, file.data() + block * kBlockSize));
        Deliver(CodeReply('A'));
    }
    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(host.ended, TransferResult::Ok);
}

TEST_F(DeviceLinkTest, PutComparesTheVersionOfTheBytesItSends) {
    // The document says 0x1234, but the file read for the put says 0x1235: the unit
    // (0x1235) matches what would be sent, so the put goes ahead with those bytes.
    const SettingsImage opened = PatternImage(0x1234, 15);
    const SettingsImage onDisk = PatternImage(0x1235, 15);
    const std::string path = OpenDocument(opened);
    // Written after the document was opened, which leaves the document and the file with different
    // settings versions.
    WriteFile(path, SettingsFileData(onDisk, 5));
    link->BeginTransfer(TransferMode::PutSettings, path);
    TakeSent();
    AnswerVersionCheck(onDisk);
    // A write request at this point means the check passed; had it used the document's version,
    // the put would have ended with a message and sent nothing.
    EXPECT_EQ(TakeSent(), WriteBlockRequest(0, onDisk.data()));
}

TEST_F(DeviceLinkTest, UserCancelClosesTheFileAndSilencesTheLink) {
    const std::string path = dir + "/cancelled.qsf";
    const Bytes before = SettingsFileData(PatternImage(0x1234, 98), 5);
    WriteFile(path, before);
    const int descriptors = OpenDescriptors();
    link->BeginTransfer(TransferMode::GetSettings, path);
    // One block is taken first, so the cancel comes while the fetch already holds data.
    Deliver(BlockReply(PatternImage(1, 1), 0));
    link->EndTransfer(TransferResult::Cancel);
    EXPECT_EQ(OpenDescriptors(), descriptors);
    EXPECT_FALSE(host.timerRunning);
    // Drops what went out before the cancel, so the check below sees only what the late reply and
    // tick cause.
    TakeSent();
    Deliver(BlockReply(PatternImage(1, 1), 0));
    link->OnLinkTimer();
    EXPECT_TRUE(TakeSent().empty());
    // Cancelling keeps the old file whole, and the next check shows that no partial file stays
    // beside it.
    EXPECT_EQ(ReadFile(path), before);
    EXPECT_EQ(DirectoryEntries(dir), std::vector<std::string>{"cancelled.qsf"});
}

} // namespace
} // namespace quentaro
