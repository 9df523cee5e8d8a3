// Whole transfers between DeviceLink and the unit emulator's protocol side, in one
// process: the emulator's reply pieces arrive as separate notifications and the test plays
// timer 1, so faults that cost minutes on a line take milliseconds here.
#include "UnitEmulator.h"
#include "link/DeviceLink.h"
#include "link/LinkFrames.h"
#include "link/LinkPort.h"
#include "model/ImageBuilder.h"
#include "support/ByteFiles.h"
#include "support/FakeLink.h"
#include "support/ScriptedPrompt.h"
#include "support/TempDir.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

namespace quentaro {
namespace {

using emulator::Fault;
using emulator::ReplyPiece;
using emulator::UnitEmulator;
using emulator::UnitOptions;
using Bytes = std::vector<std::uint8_t>;
using test::ReadFile;
using test::SettingsFileData;

// A port whose far end is the emulator: each byte sent reaches it at once, and each piece
// of a reply waits to be delivered as one notification.
class EmulatorPort : public LinkPort {
public:
    // Keeps only a reference, so the unit must outlive the port. The tests declare the unit, then
    // the host, then the link, and they are destroyed in the reverse order.
    explicit EmulatorPort(UnitEmulator& unit) : mUnit(unit) {}
    // The unit may answer during this call, but the answer is only queued in pieces. DeviceLink is
    // not called back from inside its own send; RunTransfer delivers the pieces later.
    void SendByte(std::uint8_t byte) override {
        std::vector<ReplyPiece> reply;
        mUnit.Receive(byte, reply);
        for (auto& piece : reply)
            pieces.push_back(std::move(piece.bytes));
        ++sent;
    }
    // Bytes are returned as 0 to 255, so -1 for an empty ring can't be mistaken for a received
    // 0xFF.
    int ReadByte() override {
        if (ring.empty())
            return -1;
        const int byte = ring.front();
        ring.erase(ring.begin());
        return byte;
    }
    // Drops only what has already arrived. Pieces still queued are on their way and will be
    // delivered afterwards.
    void ResetRing() override { ring.clear(); }

    std::vector<Bytes> pieces; // waiting to arrive
    Bytes ring;
    std::size_t sent = 0;

private:
    UnitEmulator& mUnit;
};

// Joins the fake host's record of messages, timer and result with a port that leads to the
// emulator.
class EmulatorHost : public test::FakeLinkHost {
public:
    explicit EmulatorHost(UnitEmulator& unit) : line(unit) {}
    // Hands out the address of a member: the host keeps ownership, and the pointer is good only as
    // long as the host lives.
    LinkPort* OpenLinkPort() override { return &line; }
    EmulatorPort line;
};

// Runs a transfer to its end: delivers reply pieces one notification each; when nothing
// is on its way and the timer runs, fires it. Returns the result, or nothing when the
// transfer is left waiting for a user.
std::optional<TransferResult> RunTransfer(DeviceLink& link, EmulatorHost& host, TransferMode mode,
                                          const std::string& path = {}) {
    link.BeginTransfer(mode, path);
    // The result in host.ended isn't cleared here, so each transfer in these tests gets a new
    // host. The step limit stops a transfer that would go on forever; it then returns nothing,
    // just like one that waits for a user.
    for (int steps = 0; !host.ended && steps < 100000; ++steps) {
        if (!host.line.pieces.empty()) {
            // The piece is copied and taken off the queue before the link hears of it, because
            // OnBytesArrived may send, and SendByte appends to the same vector.
            const Bytes piece = host.line.pieces.front();
            host.line.pieces.erase(host.line.pieces.begin());
            host.line.ring.insert(host.line.ring.end(), piece.begin(), piece.end());
            link.OnBytesArrived();
        } else if (host.timerRunning) {
            // Reached only with no piece queued, so a timeout can't overtake a reply that is
            // already on its way.
            link.OnLinkTimer();
        } else {
            break;
        }
    }
    return host.ended;
}

// Fills the bytes from 293 up to the record store with a pattern and leaves the rest as
// MakeMinimalImage made it. With salt 1, byte 293 becomes 3810 mod 256 = 226. Two images with
// different salts differ in each patterned byte, so data left over from the wrong image is
// noticed.
SettingsImage Patterned(std::uint16_t settingsVersion, std::uint8_t salt) {
    SettingsImage image = MakeMinimalImage(settingsVersion);
    for (std::size_t i = 293; i < kStoreOffset; ++i)
        image[i] = static_cast<std::uint8_t>(i * 13 + salt);
    return image;
}

class EmulatedUnitTest : public ::testing::Test {
protected:
    // Writes `image` as a settings file and opens it as the document.
    std::string OpenDocument(const SettingsImage& image, std::uint8_t version = 5) {
        // Transfers to the unit use both the loaded document and the path returned here, so the
        // two must belong to the same file. LoadSettingsFile returns 0 on success.
        const std::string path = dir + "/document.qsf";
        test::WriteFile(path, SettingsFileData(image, version));
        EXPECT_EQ(document.LoadSettingsFile(path), 0);
        return path;
    }

    test::ScriptedPrompt prompt;
    SettingsDocument document;
    test::TempDir temp;
    // Must stay below temp: members are initialised in the order of declaration, and this one
    // reads temp's path.
    const std::string dir = temp.Path().string();
};

TEST_F(EmulatedUnitTest, GetThroughFaultsStillFetchesTheImage) {
    const SettingsImage image = Patterned(0x0456, 1);
    struct Case {
        const char* name;
        UnitOptions options;
    };
    std::vector<Case> cases;
    cases.push_back({"clean", {}});
    UnitOptions options;
    // The three fault cases share this object, so the count of 2 carries over when only the fault
    // is changed. Assigning {} afterwards clears both before the noise case and again before the
    // last one.
    options.fault = Fault::Silent;
    options.faultCount = 2;
    cases.push_back({"silent twice a block", options});
    options.fault = Fault::BadCheck;
    cases.push_back({"bad check twice a block", options});
    options.fault = Fault::NoEtx;
    cases.push_back({"no ETX twice a block", options});
    options = {};
    options.noise = 5;
    options.splitSize = 7;
    cases.push_back({"noise and pieces", options});
    options = {};
    options.configVersion = 3;
    cases.push_back({"generation 3", options});

    for (const auto& c : cases) {
        UnitEmulator unit(image, c.options);
        EmulatorHost host(unit);
        DeviceLink link(host, document, {false, SystemLocalTime});
        const std::string path = dir + "/fetched.qsf";
        EXPECT_EQ(RunTransfer(link, host, TransferMode::GetSettings, path), TransferResult::Ok)
            << c.name;
        // Compares the whole file, including the version the unit reported: the last case has to
        // be saved as version 3, not as the usual 5.
        EXPECT_EQ(ReadFile(path), SettingsFileData(image, c.options.configVersion)) << c.name;
    }
    EXPECT_TRUE(prompt.messages.empty());
}

TEST_F(EmulatedUnitTest, GetIntoMemoryWritesNoFile) {
    const SettingsImage image = Patterned(0x0456, 10);
    UnitOptions options;
    options.fault = Fault::BadCheck;
    options.faultCount = 2;
    options.configVersion = 3;
    UnitEmulator unit(image, options);
    EmulatorHost host(unit);
    DeviceLinkOptions linkOptions;
    linkOptions.userCanCancel = false;
    // The image is kept in the link and read through UnitImage(). A path is passed all the same,
    // and the directory must still be empty at the end.
    linkOptions.fetchToMemory = true;
    DeviceLink link(host, document, linkOptions);
    EXPECT_EQ(RunTransfer(link, host, TransferMode::GetSettings, dir + "/shown-only.qsf"),
              TransferResult::Ok);
    EXPECT_EQ(link.UnitImage(), image);
    EXPECT_EQ(link.UnitConfigVersion(), 3);
    EXPECT_TRUE(std::filesystem::is_empty(dir));
    EXPECT_TRUE(prompt.messages.empty());
}

TEST_F(EmulatedUnitTest, PutWritesTheFileIntoTheUnit) {
    const SettingsImage file = Patterned(0x0456, 2);
    const std::string path = OpenDocument(file);
    // The unit starts with salt 3 and the file has salt 2, so equal images can only come from the
    // transfer. The block count is the same with and without silent replies: repeated requests
    // must not add to the blocks written.
    for (const int silentFirst : {0, 2}) {
        UnitOptions options;
        if (silentFirst > 0) {
            options.fault = Fault::Silent;
            options.faultCount = silentFirst;
        }
        UnitEmulator unit(Patterned(0x0456, 3), options);
        EmulatorHost host(unit);
        DeviceLink link(host, document, {false, SystemLocalTime});
        EXPECT_EQ(RunTransfer(link, host, TransferMode::PutSettings, path), TransferResult::Ok)
            << silentFirst;
        EXPECT_EQ(unit.Image(), file) << silentFirst;
        EXPECT_EQ(unit.BlocksWritten(), kBlockCount);
    }
}

TEST_F(EmulatedUnitTest, PutRefusedByVersionsLeavesTheUnitAlone) {
    const std::string path = OpenDocument(Patterned(0x0456, 4));
    const SettingsImage older = Patterned(0x0455, 5);
    // Each unit differs from the document in one version only. The first has settings version
    // 0x0455 instead of 0x0456, the second the right settings version but configuration version 3
    // instead of 5, so each message is tied to its own check.
    const struct {
        SettingsImage unitImage;
        std::uint8_t generation;
        const char* message;
    } cases[] = {
        {older, 5,
         "The settings version from this file does not match the version of the OVRIN.  Can't "
         "upload this file."},
        {Patterned(0x0456, 5), 3,
         "The config version from this file does not match the version of the OVRIN.  Can't "
         "upload this file."},
    };
    for (const auto& c : cases) {
        UnitOptions options;
        options.configVersion = c.generation;
        UnitEmulator unit(c.unitImage, options);
        EmulatorHost host(unit);
        DeviceLink link(host, document, {false, SystemLocalTime});
        EXPECT_EQ(RunTransfer(link, host, TransferMode::PutSettings, path), TransferResult::Cancel);
        // The refusal has to come before the first write, as a unit holding part of a file would
        // be worse than one left unchanged.
        EXPECT_EQ(unit.BlocksWritten(), 0u);
        EXPECT_EQ(unit.Image(), c.unitImage);
        ASSERT_EQ(host.messages.size(), 1u);
        EXPECT_EQ(host.messages[0].text, c.message);
    }
}

TEST_F(EmulatedUnitTest, UnattendedPutToASilentUnitEnds) {
    const std::string path = OpenDocument(Patterned(0x0456, 6));
    UnitOptions options;
    // No faultCount is set here, and the unit is expected to stay silent throughout. No pieces
    // arrive, so RunTransfer moves the link on by firing its timer until it gives up.
    options.fault = Fault::Silent;
    UnitEmulator unit(Patterned(0x0456, 6), options);
    EmulatorHost host(unit);
    DeviceLink link(host, document, {false, SystemLocalTime});
    EXPECT_EQ(RunTransfer(link, host, TransferMode::PutSettings, path), TransferResult::Cancel);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].caption, "Put Settings");
    EXPECT_EQ(host.messages[0].text, "OVRIN did not respond");
    // Pins how many status texts the user sees before the transfer ends.
    EXPECT_EQ(host.statusTexts.size(), 3u);
}

TEST_F(EmulatedUnitTest, RejectingUnitEndsAGetAfterThreeRequests) {
    UnitOptions options;
    options.fault = Fault::Reject;
    UnitEmulator unit(Patterned(0x0456, 7), options);
    EmulatorHost host(unit);
    DeviceLink link(host, document);
    EXPECT_EQ(RunTransfer(link, host, TransferMode::GetSettings, dir + "/rejected.qsf"),
              TransferResult::Cancel);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].caption, "Get Settings");
    EXPECT_EQ(host.messages[0].text, "OVRIN did not respond");
    // No fetched data may be left under the name that was asked for.
    EXPECT_EQ(ReadFile(dir + "/rejected.qsf").size(), 0u);
}

TEST_F(EmulatedUnitTest, SetTimeAndVersion) {
    UnitEmulator unit(Patterned(0x0456, 8), {});
    EmulatorHost host(unit);
    // The link takes its time from this function, which makes the result fixed. The fields after
    // the year all differ, so two swapped ones would show.
    DeviceLink timeLink(host, document, {true, [] {
                                             std::tm when{};
                                             when.tm_year = 125;
                                             when.tm_mon = 0;
                                             when.tm_mday = 2;
                                             when.tm_hour = 3;
                                             when.tm_min = 4;
                                             when.tm_sec = 5;
                                             return when;
                                         }});
    EXPECT_EQ(RunTransfer(timeLink, host, TransferMode::SetTime), TransferResult::Ok);
    // std::tm counts years from 1900 and months from 0. The unit gets the year as it is, 125, but
    // the month plus one, and the event prints 2025-01-02.
    EXPECT_EQ(unit.ClockFields(), (Bytes{125, 1, 2, 3, 4, 5}));
    EXPECT_EQ(unit.TakeEvents().back(), "time 2025-01-02 03:04:05");

    UnitOptions options;
    options.configVersion = 3;
    options.settingsUpdate = 4;
    options.romVersion = "5.127";
    UnitEmulator older(Patterned(0x0456, 8), options);
    EmulatorHost olderHost(older);
    DeviceLink versionLink(olderHost, document);
    // The version stays on display until the user confirms it: no piece is queued and no timer
    // runs, so RunTransfer leaves its loop with an empty result.
    EXPECT_FALSE(RunTransfer(versionLink, olderHost, TransferMode::GetVersion)); // waits for Ok
    ASSERT_TRUE(olderHost.versionLines);
    EXPECT_EQ(
        *olderHost.versionLines,
        "ROM version 5.127\r\nModel is OVRIN 7315\r\nSettings Update: 4\r\nConfig version: 3");
}

// Feeds the emulator directly, one byte at a time and without DeviceLink, since a working link
// would not send these damaged requests.
TEST(UnitEmulator, RefusesDamagedWritesAndTakesReboots) {
    const SettingsImage image = Patterned(0x0456, 9);
    UnitEmulator unit(image, {});
    std::vector<ReplyPiece> reply;
    const Bytes data(kBlockSize, 0x5A);
    // The request takes a bare pointer, so data must hold a full block. Spoiling byte 131 after
    // the frame is built leaves a wrong sum, and the unit must answer with its refusal and keep
    // its image.
    Frame frame = WriteBlockRequest(2, data.data());
    frame[131] ^= 1; // wrong sum
    for (const std::uint8_t byte : frame)
        unit.Receive(byte, reply);
    ASSERT_EQ(reply.size(), 1u);
    EXPECT_EQ(reply[0].bytes, (Bytes{kStx, 'B', kEtx}));
    EXPECT_EQ(unit.Image(), image);

    // Receive appends to the vector, so it is emptied before each request to keep the count of
    // replies meaningful.
    reply.clear();
    for (const std::uint8_t byte : ReadBlockRequest(64)) // no such block
        unit.Receive(byte, reply);
    ASSERT_EQ(reply.size(), 1u);
    EXPECT_EQ(reply[0].bytes, (Bytes{kStx, 'B', kEtx}));

    reply.clear();
    // The fake port only records what SendReboot sends; the recorded bytes are then played into
    // the emulator. A reboot is counted but gets no reply.
    test::FakeLinkPort port;
    SendReboot(port);
    for (const std::uint8_t byte : port.sent)
        unit.Receive(byte, reply);
    EXPECT_TRUE(reply.empty());
    EXPECT_EQ(unit.Reboots(), 1u);
}

} // namespace
} // namespace quentaro
