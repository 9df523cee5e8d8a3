/*
 * Checks how settings files are loaded and written and how an image received from elsewhere is
 * checked. SampleImage makes images with a valid checksum, FileBytes turns them into file content,
 * and the tests damage one or the other before handing it to a SettingsDocument. A load that fails
 * has to leave both images and the version of the document alone, and a failed write has to leave
 * the target alone. Several tests count the entries of the temporary directory, because a save
 * goes through a temporary file beside its target that must not remain.
 */
#include "support/SettingsFileBytes.h"
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <thread>

#include "model/FileIo.h"
#include "model/ImageBuilder.h"
#include "model/RecordStore.h"
#include "model/SettingsImage.h"
#include "support/ScriptedPrompt.h"
#include "support/TempDir.h"

namespace quentaro {
namespace {

using quentaro::test::FileBytes;

using test::ReadFileBytes;
using test::ScriptedPrompt;
using test::TempDir;
using test::WriteFileBytes;

// A valid image whose ConfigBlock is not all zero, so checksum faults show.
SettingsImage SampleImage(std::uint8_t seed) {
    SettingsImage image = MakeMinimalImage(2);
    // Fills the 291 bytes the checksum covers. Values wrap at 256, so both signs occur among them
    // when read as signed bytes.
    for (std::size_t i = 0; i < kConfigBlockEnd; ++i)
        image[i] = static_cast<std::uint8_t>(i * 7 + seed);
    // Starts behind the checksum at 291 and 292, which UpdateConfigChecksum sets, and stops before
    // the record store, so the settings-version record of the minimal image stays whole.
    for (std::size_t i = 293; i < kStoreOffset; ++i)
        image[i] = static_cast<std::uint8_t>(i + seed);
    UpdateConfigChecksum(image);
    return image;
}

// The sum runs over 291 bytes, low byte stored first. Filled with 0x01 it is 291 = 0x0123. 0xFF
// counts as -1, giving -291 = 0xFEDD in 16 bits, and a single 0x80 counts as -128 = 0xFF80. An
// unsigned sum would fail the last two cases.
TEST(ConfigChecksum, SumsSignedBytes) {
    struct Case {
        std::uint8_t fill;
        std::uint8_t first;
        std::uint16_t expected;
    };
    const Case cases[] = {{0x01, 0x01, 0x0123}, {0xFF, 0xFF, 0xFEDD}, {0x00, 0x80, 0xFF80}};
    for (const auto& c : cases) {
        SettingsImage image{};
        std::fill(image.begin(), image.begin() + kConfigBlockEnd, c.fill);
        image[0] = c.first;
        UpdateConfigChecksum(image);
        EXPECT_EQ(image[291], c.expected & 0xFF);
        EXPECT_EQ(image[292], c.expected >> 8);
        EXPECT_FALSE(ConfigChecksumBad(image));
    }
}

TEST(ConfigChecksum, CoversOnlyTheConfigBlock) {
    SettingsImage image = SampleImage(3);
    // The first byte behind the checksum; 290, changed further down, is the last one the sum
    // covers. Together they pin down the end of the block.
    image[293] ^= 0xFF;
    image[599] ^= 0xFF;
    image[kStoreOffset + 100] ^= 0xFF;
    EXPECT_FALSE(ConfigChecksumBad(image));
    image[290] ^= 0x01;
    EXPECT_TRUE(ConfigChecksumBad(image));
}

class LoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The open document before each attempt: a good file of generation 3.
        const std::string first = dir.File("first.qsf");
        WriteFileBytes(first, FileBytes(SampleImage(1), 3));
        ASSERT_EQ(document.LoadSettingsFile(first), 0);
        // SampleImage(1) has 71 (0x47) in this byte, so the current image now differs from the
        // reference image. A load that touched either one, or copied one over the other, would be
        // noticed.
        document.CurrentImage()[10] = 0x55; // an unsaved change
        // Taken after the unsaved change, so that a refused load is also shown not to lose it. The
        // candidates mostly carry version 5, which makes a changed mConfigVersion visible against
        // the 3 loaded here.
        before = document;
        prompt.Clear();
    }

    void ExpectUnchanged() {
        EXPECT_EQ(document.CurrentImage(), before.CurrentImage());
        EXPECT_EQ(document.ReferenceImage(), before.ReferenceImage());
        EXPECT_EQ(document.mConfigVersion, before.mConfigVersion);
    }

    ScriptedPrompt prompt;
    TempDir dir;
    SettingsDocument document;
    SettingsDocument before;
};

// Generations 3 and 5 load; 0 and 2 are too old and 4 and 42 unknown, each with its own text. A
// file also needs a full 8193 bytes, a good checksum and a settings-version record that is whole
// and not zero.
TEST_F(LoadTest, RefusedFilesLeaveTheDocumentAsItWas) {
    SettingsImage noVersionRecord = SampleImage(2);
    {
        RecordStore store(noVersionRecord);
        store.DeleteRecord(store.FindRecord(0, kTagSettingsVersion));
    }
    SettingsImage versionZero = MakeMinimalImage(0);
    SettingsImage badChecksum = SampleImage(2);
    badChecksum[291] ^= 1;
    SettingsImage brokenVersionRecord = SampleImage(2);
    // The first record begins 3 bytes into the store, and 2 more skip its tag and length. The
    // flipped bit is in its data, outside the ConfigBlock, so the file's main checksum still
    // holds.
    brokenVersionRecord[kStoreOffset + 3 + 2] ^= 0x10; // settings-version record's checksum fails

    struct Case {
        const char* what;
        std::string bytes;
        std::vector<std::string> texts;
    };
    const std::string good(FileBytes(SampleImage(2), 5));
    const Case cases[] = {
        {"exactly 8192 bytes", good.substr(0, 8192),
         {"File %s is damaged or not an OVRIN settings file"}},
        {"empty", "", {"File %s is damaged or not an OVRIN settings file"}},
        {"version 0", FileBytes(SampleImage(2), 0), {"File %s is pre config version 3, can't edit"}},
        {"version 2", FileBytes(SampleImage(2), 2), {"File %s is pre config version 3, can't edit"}},
        {"version 4", FileBytes(SampleImage(2), 4),
         {"File %s has a bad version number (0x04), can't edit"}},
        {"version 42", FileBytes(SampleImage(2), 42),
         {"File %s has a bad version number (0x2a), can't edit"}},
        {"bad checksum", FileBytes(badChecksum, 5),
         {"File %s is damaged or not an OVRIN settings file (bad checksum)"}},
        {"no settings version record", FileBytes(noVersionRecord, 5),
         {"File %s is from a version less than 5.124, unable to edit."}},
        {"settings version 0", FileBytes(versionZero, 5),
         {"File %s is from a version less than 5.124, unable to edit."}},
        {"settings version record damaged", FileBytes(brokenVersionRecord, 5),
         {"'Checksum error in eepromd\n", "File %s is from a version less than 5.124, unable to edit."}},
    };
    for (const auto& c : cases) {
        const std::string path = dir.File("candidate.qsf");
        WriteFileBytes(path, c.bytes);
        EXPECT_EQ(document.LoadSettingsFile(path), -1) << c.what;
        ASSERT_EQ(prompt.messages.size(), c.texts.size()) << c.what;
        for (std::size_t i = 0; i < c.texts.size(); ++i) {
            std::string expected = c.texts[i];
            // The text about the damaged record names no file and so has no %s to replace.
            if (auto at = expected.find("%s"); at != std::string::npos)
                expected.replace(at, 2, path);
            EXPECT_EQ(prompt.messages[i].text, expected) << c.what;
            EXPECT_EQ(prompt.messages[i].icon, MsgIcon::Warning) << c.what;
        }
        // Only the last message is the refusal of the file, so only its caption is checked.
        EXPECT_EQ(prompt.messages.back().caption, "Error") << c.what;
        ExpectUnchanged();
        // The prompt belongs to the fixture and lives through all cases; without this the next
        // case would count old messages.
        prompt.Clear();
    }
}

TEST_F(LoadTest, MissingFileIsASystemError) {
    const std::string path = dir.File("missing.qsf");
    EXPECT_EQ(document.LoadSettingsFile(path), -1);
    ASSERT_EQ(prompt.messages.size(), 1u);
    // The caption differs from the "Error" of a file that was read and refused: here the system
    // could not open it.
    EXPECT_EQ(prompt.messages[0].caption, "OVRIN Settings");
    EXPECT_EQ(prompt.messages[0].text, "Can't open " + path + ": No such file or directory");
    ExpectUnchanged();
}

TEST_F(LoadTest, LongerFileLoadsAndSavesAs8193Bytes) {
    SettingsImage image = SampleImage(9);
    // Many bytes of 0x80 and above: the signed sum is far below zero and still right.
    std::fill(image.begin(), image.begin() + 200, 0xF0);
    UpdateConfigChecksum(image);
    std::string bytes = FileBytes(image, 5);
    // 807 extra bytes. The load ignores them and the save does not write them back, so the file
    // shrinks to 8193 bytes.
    bytes.append(9000 - bytes.size(), '\x7e');
    const std::string path = dir.File("long.qsf");
    WriteFileBytes(path, bytes);
    ASSERT_EQ(document.LoadSettingsFile(path), 0);
    EXPECT_TRUE(prompt.messages.empty());
    EXPECT_EQ(document.CurrentImage(), image);
    EXPECT_EQ(document.ReferenceImage(), image);
    EXPECT_EQ(document.mConfigVersion, 5);
    ASSERT_EQ(document.WriteSettingsFile(path, document.CurrentImage()), 0);
    EXPECT_EQ(ReadFileBytes(path), bytes.substr(0, 8193));
}

// What a load reads: everything up to the end or the limit, whatever size the file was
// said to have (it may have grown or shrunk since it was looked at).
TEST(ReadAtMost, ReadsToTheEndOrTheLimitWhateverSizeWasExpected) {
    struct Case {
        std::size_t length, expected, most, read;
    };
    const Case cases[] = {
        {0, 0, 100, 0},        // empty
        {50, 50, 100, 50},     // as expected
        {50, 80, 100, 50},     // shrank since
        {90, 10, 100, 90},     // grew since: the buffer grows with it
        {100, 10, 100, 100},   // grew to the limit
        {150, 10, 100, 100},   // past the limit: the limit
        {150, 150, 100, 100},  // known to be too long
        {30000, 0, 70000, 30000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.length << " bytes, expected " << c.expected
                                          << ", at most " << c.most);
        std::string content(c.length, '\0');
        // 31 is odd, so the pattern repeats only after 256 bytes, and lost, doubled or misplaced
        // pieces show up in the comparison.
        for (std::size_t i = 0; i < c.length; ++i)
            content[i] = static_cast<char>(i * 31 + 7);
        int ends[2];
        ASSERT_EQ(::pipe(ends), 0);
        // A pipe hands the bytes over in pieces, as a slow file system may.
        std::thread writer([&] {
            // Written from a second thread, since a pipe holds a limited amount and a write beyond
            // that waits for the reader. The reader sees the end only once this side is closed.
            ASSERT_TRUE(WriteFully(ends[1], reinterpret_cast<const std::uint8_t*>(content.data()),
                                   content.size()));
            ::close(ends[1]);
        });
        const std::vector<std::uint8_t> got = ReadAtMost(ends[0], c.expected, c.most);
        // Joined before the read end is closed. When the limit leaves bytes unread, a writer still
        // at work would otherwise write to a pipe without a reader and be stopped by SIGPIPE.
        writer.join();
        ::close(ends[0]);
        EXPECT_EQ(std::string(got.begin(), got.end()), content.substr(0, c.read));
    }
}

TEST(WriteSettingsFile, BackupFromReferenceKeepsItsOwnChecksumBytes) {
    ScriptedPrompt prompt;
    TempDir dir;
    SettingsDocument document;
    const std::string path = dir.File("a.qsf");
    WriteFileBytes(path, FileBytes(SampleImage(4), 5));
    ASSERT_EQ(document.LoadSettingsFile(path), 0);
    // Byte 20 goes from 0x90 to 0x9F, which raises the sum by 15 and makes the stored checksum
    // wrong until the write corrects it.
    document.CurrentImage()[20] ^= 0x0F;              // edited, checksum not yet updated
    document.ReferenceImage()[291] ^= 0xAA;           // odd reference checksum: written as it is
    // Copied before the write, so that a change the write made to the reference image itself would
    // show up as well.
    const SettingsImage reference = document.ReferenceImage();
    ASSERT_EQ(document.WriteSettingsFile(path + ".bak", document.ReferenceImage()), 0);
    EXPECT_EQ(ReadFileBytes(path + ".bak"), FileBytes(reference, 5));
    EXPECT_FALSE(document.ConfigChecksumBad()); // the current image's checksum was brought up to date
    EXPECT_TRUE(prompt.messages.empty());
}

TEST(WriteSettingsFile, FailureLeavesThePreviousFileAndCanBeRetried) {
    ScriptedPrompt prompt;
    TempDir dir;
    SettingsDocument document;
    document.CurrentImage() = SampleImage(5);
    const std::string path = dir.File("station.qsf");
    WriteFileBytes(path, "previous content");

    // Files may not grow beyond 4096 bytes: the image write fails half way.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    // Only the soft limit is lowered; the hard limit stays, so an ordinary user can raise it again
    // afterwards.
    small.rlim_cur = 4096;
    ::setrlimit(RLIMIT_FSIZE, &small);
    const int result = document.WriteSettingsFile(path, document.CurrentImage());
    ::setrlimit(RLIMIT_FSIZE, &saved);

    // Checked only after the limit is back, so that it affects nothing but the one save.
    EXPECT_EQ(result, -1);
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.messages[0].caption, "OVRIN Settings");
    EXPECT_EQ(prompt.messages[0].text, "Can't write to " + path + " (write1): File too large");
    EXPECT_EQ(ReadFileBytes(path), "previous content");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1)
        << "no temporary file may be left behind";

    // The failed attempt must leave nothing behind that hinders the next: the same document and
    // path now succeed.
    ASSERT_EQ(document.WriteSettingsFile(path, document.CurrentImage()), 0);
    EXPECT_EQ(ReadFileBytes(path), FileBytes(document.CurrentImage(), document.mConfigVersion));
}

TEST(WriteSettingsFile, MissingDirectoryIsReported) {
    ScriptedPrompt prompt;
    TempDir dir;
    SettingsDocument document;
    const std::string path = dir.File("no/such/dir/x.qsf");
    EXPECT_EQ(document.WriteSettingsFile(path, document.CurrentImage()), -1);
    EXPECT_EQ(prompt.Texts(),
              std::vector<std::string>{"Can't write to " + path + ": No such file or directory"});
}

// A save renames a new file over the target. Done on the link itself, that would replace the link
// by a file, and without further care the new file would have its own mode and not 0640.
TEST(WriteSettingsFile, KeepsModeAndWritesThroughSymbolicLinks) {
    ScriptedPrompt prompt;
    TempDir dir;
    SettingsDocument document;
    document.CurrentImage() = SampleImage(6);
    const std::string real = dir.File("real.qsf");
    const std::string link = dir.File("link.qsf");
    WriteFileBytes(real, "old");
    ::chmod(real.c_str(), 0640);
    std::filesystem::create_symlink(real, link);
    ASSERT_EQ(document.WriteSettingsFile(link, document.CurrentImage()), 0);
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(ReadFileBytes(real).size(), 8193u);
    struct stat info {};
    ::stat(real.c_str(), &info);
    // st_mode also holds the file type; the mask keeps the permission bits and the three special
    // bits above them.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

TEST(WriteSettingsFile, FollowsAChainOfDanglingLinksToItsEnd) {
    ScriptedPrompt prompt;
    TempDir dir;
    SettingsDocument document;
    document.CurrentImage() = SampleImage(9);
    // first.qsf -> middle.qsf -> sub/end.qsf (missing), the second link relative.
    std::filesystem::create_directory(dir.File("sub"));
    const std::string end = dir.File("sub/end.qsf");
    const std::string middle = dir.File("middle.qsf");
    const std::string first = dir.File("first.qsf");
    // A relative link counts from the directory that holds it, not from the working directory of
    // the process. Resolved the other way, the file would end up elsewhere or the save would fail.
    std::filesystem::create_symlink("sub/end.qsf", middle);
    std::filesystem::create_symlink(middle, first);
    ASSERT_EQ(document.WriteSettingsFile(first, document.CurrentImage()), 0);
    EXPECT_TRUE(std::filesystem::is_symlink(first));
    EXPECT_TRUE(std::filesystem::is_symlink(middle));
    EXPECT_EQ(ReadFileBytes(end).size(), 8193u);

    // A loop of links names no file: refused, and both links stay.
    const std::string a = dir.File("a.qsf");
    const std::string b = dir.File("b.qsf");
    std::filesystem::create_symlink(b, a);
    std::filesystem::create_symlink(a, b);
    prompt.Clear();
    // a leads to b and b back to a, so following them has to stop by itself. The message's wording
    // is left open, only its number is checked.
    EXPECT_EQ(document.WriteSettingsFile(a, document.CurrentImage()), -1);
    EXPECT_EQ(prompt.Texts().size(), 1u);
    EXPECT_TRUE(std::filesystem::is_symlink(a));
    EXPECT_TRUE(std::filesystem::is_symlink(b));
}

// Renaming a new file onto a FIFO or a device would replace it, so the kind of target has to be
// checked first. For a link it is the kind of what it points to that counts, while the message
// names the path the caller gave.
TEST(WriteSettingsFile, RefusesTargetsThatAreNoRegularFile) {
    ScriptedPrompt prompt;
    TempDir dir;
    SettingsDocument document;
    document.CurrentImage() = SampleImage(7);
    const std::string fifo = dir.File("pipe.qsf");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string directory = dir.File("folder.qsf");
    std::filesystem::create_directory(directory);
    const std::string link = dir.File("to-fifo.qsf");
    std::filesystem::create_symlink(fifo, link);
    const struct {
        std::string path;
        std::string text;
    } cases[] = {
        {fifo, "Can't write to " + fifo + ": Invalid argument"},
        {directory, "Can't write to " + directory + ": Is a directory"},
        {link, "Can't write to " + link + ": Invalid argument"},
    };
    for (const auto& c : cases) {
        prompt.Clear();
        EXPECT_EQ(document.WriteSettingsFile(c.path, document.CurrentImage()), -1) << c.path;
        EXPECT_EQ(prompt.Texts(), std::vector<std::string>{c.text});
    }
    // A device node (as root, `-o /dev/null` must not replace /dev/null): a null device of
    // the test's own, so that a failing build never touches the system's.
    const std::string device = dir.File("null-device");
    // Making a device node needs privileges; without them this part is passed over and the rest of
    // the test still counts.
    if (::mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0) {
        prompt.Clear();
        EXPECT_EQ(document.WriteSettingsFile(device, document.CurrentImage()), -1);
        EXPECT_EQ(prompt.Texts(),
                  std::vector<std::string>{"Can't write to " + device + ": Invalid argument"});
        EXPECT_TRUE(std::filesystem::is_character_file(device));
        // Removed so that the count of directory entries at the end is the same with and without
        // privileges.
        std::filesystem::remove(device);
    }
    // Nothing was touched: the FIFO, the directory and the link are what they were.
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));
    EXPECT_TRUE(std::filesystem::is_directory(directory));
    EXPECT_TRUE(std::filesystem::is_empty(directory));
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    // The FIFO, the directory and the link. A fourth entry would be a temporary file left by a
    // refused save.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 3);
}

TEST(WriteSettingsFile, KeepsOwnerAndGroupWhenAllowed) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a file to another owner needs root";
    ScriptedPrompt prompt;
    TempDir dir;
    SettingsDocument document;
    document.CurrentImage() = SampleImage(8);
    const std::string path = dir.File("owned.qsf");
    WriteFileBytes(path, "old");
    // Owner and group need not exist as accounts. They differ from each other, so swapping the two
    // would be noticed.
    ASSERT_EQ(::chown(path.c_str(), 4321, 8765), 0);
    // Readable for others but not for the group, a mode a newly created file would hardly get by
    // itself.
    ASSERT_EQ(::chmod(path.c_str(), 0604), 0);
    ASSERT_EQ(document.WriteSettingsFile(path, document.CurrentImage()), 0);
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, 4321u);
    EXPECT_EQ(info.st_gid, 8765u);
    EXPECT_EQ(info.st_mode & 07777, 0604u);
    EXPECT_EQ(ReadFileBytes(path).size(), 8193u);
}

TEST(WriteSettingsFile, NextSaveRemovesATemporaryFileAKilledSaveLeft) {
    ScriptedPrompt prompt;
    TempDir dir;
    SettingsDocument document;
    document.CurrentImage() = SampleImage(9);
    const std::string path = dir.File("station.qsf");
    // What a save killed between its write and its rename leaves beside the target.
    const std::string stale = TemporaryNameFor(path);
    // The name follows from the target's alone, so the next save of the same file finds what an
    // earlier one left. It lies in the same directory because a rename can't cross file systems.
    EXPECT_EQ(stale, dir.File(".station.qsf.qtmp"));
    WriteFileBytes(stale, "half a settings file");
    ASSERT_EQ(document.WriteSettingsFile(path, document.CurrentImage()), 0);
    EXPECT_FALSE(std::filesystem::exists(stale));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
    EXPECT_EQ(ReadFileBytes(path), FileBytes(document.CurrentImage(), document.mConfigVersion));
}

// CheckReceivedImage returns -1 for a bad checksum, 0 when there is no settings-version record,
// and otherwise the version. It only judges the image: even after success the current image is
// unchanged, so taking it over is up to the caller.
TEST(CheckReceivedImage, BadChecksumLeavesCurrentImageAlone) {
    ScriptedPrompt prompt;
    SettingsDocument document;
    document.CurrentImage() = SampleImage(7);
    const SettingsImage before = document.CurrentImage();
    SettingsImage received = SampleImage(8);
    // Flipping one bit changes the sum by one, while the stored checksum stays as it was.
    received[0] ^= 1;
    EXPECT_EQ(document.CheckReceivedImage(received), -1);
    EXPECT_EQ(prompt.Texts(), std::vector<std::string>{"Internal error - Temporary data is damaged "
                                                       "or not an OVRIN settings file (bad checksum)"});
    EXPECT_EQ(prompt.messages[0].caption, "Error");
    EXPECT_EQ(document.CurrentImage(), before);

    SettingsImage withoutVersion = SampleImage(8);
    RecordStore store(withoutVersion);
    store.DeleteRecord(store.FindRecord(0, kTagSettingsVersion));
    // Unlike a load, which refuses such an image, this reports version 0 and leaves the decision
    // to the caller.
    EXPECT_EQ(document.CheckReceivedImage(withoutVersion), 0);
    // 0x1234 has two different bytes, so a version cut to one byte or read in the wrong order
    // would fail.
    EXPECT_EQ(document.CheckReceivedImage(MakeMinimalImage(0x1234)), 0x1234);
    EXPECT_EQ(document.CurrentImage(), before);
}

TEST(ReadSettingsVersion, ShortRecordCarriesNoVersion) {
    ScriptedPrompt prompt;
    SettingsImage image = MakeMinimalImage(2);
    RecordStore store(image);
    store.DeleteRecord(store.FindRecord(0, kTagSettingsVersion));
    // Length 4 covers the tag, the length byte, one data byte and the checksum. A version takes
    // two data bytes, so the 7 must not be taken for one.
    const std::uint8_t shortRecord[4] = {kTagSettingsVersion, 4, 7, 0};
    ASSERT_EQ(store.AddRecord(shortRecord), 0);
    EXPECT_EQ(ReadSettingsVersion(image), 0);
}

} // namespace
} // namespace quentaro
