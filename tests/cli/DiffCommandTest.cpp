// quentaro-cli diff of two files, in process (the comparison with a unit is among the
// transfer tests).
#include "CliRun.h"
#include "Cli.h"
#include "model/ConfigBlock.h"
#include "model/ImageBuilder.h"
#include "model/ListRecords.h"
#include "model/RecordStore.h"
#include "fuzz/StationImage.h"
#include "support/SettingsFileBytes.h"
#include "support/TempDir.h"

#include <filesystem>
#include <functional>
#include <random>
#include <sys/stat.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace quentaro::cli {
namespace {

using quentaro::test::FileBytes;
using test::ReadFileBytes;
using test::Result;
using test::RunTool;
using test::TempDir;
using test::WriteFileBytes;

// Builds the sound image that the tests change: a minimal image with a call sign, a Speaker level
// of 20 and one filter record. The checksum comes last because the writes before it alter the
// configuration block. AddRecord is checked with EXPECT_EQ, since ASSERT_EQ can't be used in a
// function that returns a value.
SettingsImage Station() {
    SettingsImage image = MakeMinimalImage(801);
    WriteConfigText(image, *FindConfigField("config.call sign"), "WQNT-FM");
    WriteConfigField(image, *FindConfigField("config.level.Speaker"), 20);
    FilterRecord filter;
    filter.name = "STORM";
    filter.originators = {2};
    filter.events = {7};
    EXPECT_EQ(RecordStore(image).AddRecord(EncodeFilter(filter).data()), 0);
    UpdateConfigChecksum(image);
    return image;
}

// gtest builds a new fixture object for each test, so each test gets its own directory and names
// such as a.qsf can repeat between tests.
class DiffCommandTest : public ::testing::Test {
protected:
    // Writes the image in file form and returns the path for the command line. Nothing is
    // validated here, so tests can write damaged images or a foreign version on purpose. Writing
    // the same name again replaces the file, which the loops below rely on for b.qsf.
    std::string Write(const std::string& name, const SettingsImage& image,
                      std::uint8_t version = kConfigVersionNew) {
        WriteFileBytes(dir.File(name), FileBytes(image, version));
        return dir.File(name);
    }
    TempDir dir;
};

// Status 0 goes with no output at all, status 1 with one line per difference. A line reads from
// the first argument to the second, so swapping the files turns 20 -> 25 into 25 -> 20.
TEST_F(DiffCommandTest, ListsWhatDiffersWithDiffsStatuses) {
    const SettingsImage station = Station();
    SettingsImage changed = station;
    WriteConfigField(changed, *FindConfigField("config.level.Speaker"), 25);
    // With a stale checksum diff would refuse b.qsf as damaged, status 2, and never get to the
    // comparison.
    UpdateConfigChecksum(changed);
    const std::string a = Write("a.qsf", station);
    const std::string b = Write("b.qsf", changed);

    const Result same = RunTool({"diff", a, a});
    EXPECT_EQ(same.status, 0);
    EXPECT_EQ(same.out, "");
    EXPECT_EQ(same.err, "");

    const Result differ = RunTool({"diff", a, b});
    EXPECT_EQ(differ.status, 1);
    EXPECT_EQ(differ.out, "config.level.Speaker: 20 -> 25\n");
    EXPECT_EQ(differ.err, "");
    EXPECT_EQ(RunTool({"diff", b, a}).out, "config.level.Speaker: 25 -> 20\n");
}

TEST_F(DiffCommandTest, TroubleOnEitherSideIsStatusTwo) {
    const std::string good = Write("good.qsf", Station());
    SettingsImage damaged = Station();
    // Flipped after Station() has set the checksum and not followed by an update, so the stored
    // sum no longer fits the block.
    damaged[10] ^= 0x40;
    const std::string bad = Write("damaged.qsf", damaged);
    const std::string foreign = Write("foreign.qsf", Station(), 4);
    SettingsImage brokenStore = Station();
    // The configuration checksum doesn't cover the record store, so this file gets past the bad
    // checksum test and is stopped by the check of the records. The refusal expected at the end
    // names offset 0008, not the flipped byte 10.
    brokenStore[kStoreOffset + 10] ^= 0x01; // inside the filter record, after INIT and version
    const std::string broken = Write("broken.qsf", brokenStore);
    // An empty err marks a wrong argument list, for which the loop expects the usage text.
    // Otherwise err is the start that the error output must have.
    const struct {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{"diff", good, bad},
         "Error: File " + bad + " is damaged or not an OVRIN settings file (bad checksum)\n"},
        {{"diff", bad, good},
         "Error: File " + bad + " is damaged or not an OVRIN settings file (bad checksum)\n"},
        {{"diff", foreign, good},
         "Error: File " + foreign + " has a bad version number (0x04), can't edit\n"},
        {{"diff", good, dir.File("missing.qsf")},
         "OVRIN Settings: Can't open " + dir.File("missing.qsf") +
             ": No such file or directory\n"},
        {{"diff", good}, ""},
        {{"diff", good, good, good}, ""},
        {{"diff", "--unit"}, ""},
        {{"diff", good, good, "--fast"}, ""},
        {{"diff", good, good, "--port", "3"}, ""},
    };
    for (const auto& c : cases) {
        const Result run = RunTool(c.args);
        EXPECT_EQ(run.status, 2) << c.args.size() << " " << c.args.back();
        EXPECT_EQ(run.out, "");
        // The first branch compares only the leading part, so more text may follow. In the other,
        // rfind with position 0 can match only at the very start, which makes 0 the answer for
        // output that begins with the usage line.
        if (!c.err.empty())
            EXPECT_EQ(run.err.substr(0, c.err.size()), c.err);
        else
            EXPECT_EQ(run.err.rfind("usage: quentaro-cli diff", 0), 0u) << run.err;
    }
    // A store that fails the check gets the editor's refusal.
    const Result refused = RunTool({"diff", good, broken});
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.err, "quentaro: Checksum error in eepromd offset 0008\nCan't edit " + broken + "\n");
}

// Changes that a put would write although the report reads the same: each shows, and the
// status is "different".
TEST_F(DiffCommandTest, EveryByteAPutWouldChangeShows) {
    const SettingsImage station = Station();
    // AddRecord gets only a pointer, so the length has to come from the second byte, 6. The last
    // byte is left 0 and filled in as the check byte: 0x0a + 0x06 + 0xf0 = 0x100, whose low eight
    // bits are 0, hence the f0 in the expected line.
    const std::uint8_t high[] = {kTagHigh, 6, 0, 0, 0, 0};
    // A change edits a copy of the base image in place and leaves the checksum to the loop. A
    // failed ASSERT inside a lambda returns from the lambda only, so the loop would still run diff
    // on that case.
    struct Case {
        const char* what;
        std::function<void(SettingsImage&)> change;
        std::string out;
    };
    // The expected text is the whole output. Setting lines show decimal values, byte lines
    // hexadecimal ones. Neighbours 300 and 301 share a line while 599 gets its own. The value 0x81
    // sets two bits: the setting accounts for one, and the spare one makes the raw byte line
    // appear as well.
    const Case cases[] = {
        {"a value the report prints alike",
         [](auto& i) { i[225] = 87; },
         "timed rwt.enable timed rwt (stored value): 2 -> 87\n"},
        {"a byte no setting uses", [](auto& i) { i[2] = 5; },
         "byte 2 (configuration block): 00 -> 05\n"},
        {"spare bits of the flag byte", [](auto& i) { i[109] = 0x81; },
         "config.old scan method: N -> Y\nbyte 109 (configuration block): 00 -> 81\n"},
        {"bytes after the block", [](auto& i) { i[300] = 1; i[301] = 2; i[599] = 3; },
         "bytes 300-301 (not interpreted): 00 00 -> 01 02\n"
         "byte 599 (not interpreted): 00 -> 03\n"},
        {"a record no setting reads",
         [&](auto& i) { ASSERT_EQ(RecordStore(i).AddRecord(high), 0); },
         "Record (tag 10) added: 6 bytes at 623: 0a 06 00 00 00 f0\n"},
        // A second INIT record, as a damaged unit may hold one: written where the end
        // mark was, the end mark behind it.
        {"a duplicated record",
         [](auto& i) {
             // Walks from record to record by the length in each second byte. The test for length
             // 0 keeps a malformed store from looping forever, and the ASSERT after the loop tells
             // that exit from a found end mark.
             std::size_t at = kStoreOffset;
             while (i[at] != kTagEnd && i[at + 1] != 0)
                 at += i[at + 1];
             ASSERT_EQ(i[at], kTagEnd);
             const std::uint8_t endLength = i[at + 1];
             // The copy goes behind the end mark first, to at + 3, because writing it straight to
             // at would destroy the mark.
             std::copy_n(i.begin() + kStoreOffset, 3, i.begin() + static_cast<long>(at + 3));
             // Exchanges the two groups of three bytes: INIT lands on at, which is 623 in the
             // expected line, and the end mark on at + 3. The copied record keeps a valid check
             // byte, as 0x0b + 0x03 + 0xf2 = 0x100.
             std::rotate(i.begin() + static_cast<long>(at),
                         i.begin() + static_cast<long>(at + 3),
                         i.begin() + static_cast<long>(at + 3 + 3));
             ASSERT_EQ(i[at + 3], kTagEnd);
             ASSERT_EQ(i[at + 4], endLength);
         },
         "Record (tag 11) added: 3 bytes at 623: 0b 03 f2\n"},
        {"free bytes of a store whose records stayed",
         [](auto& i) { i[kImageSize - 1] = 0x5A; },
         "byte 8191 (record store, outside the records): 00 -> 5a\n"},
    };
    // Byte 225 holds 2 in both files unless a case changes it, so it shows up only in the first
    // case.
    SettingsImage base = station;
    base[225] = 2; // random weekly test times
    UpdateConfigChecksum(base);
    const std::string a = Write("a.qsf", base);
    for (const auto& c : cases) {
        // A fresh copy for each case keeps the changes from adding up. The checksum bytes that
        // change along with a setting are not expected in the output.
        SettingsImage changed = base;
        c.change(changed);
        UpdateConfigChecksum(changed);
        const std::string b = Write("b.qsf", changed);
        const Result run = RunTool({"diff", a, b});
        EXPECT_EQ(run.status, 1) << c.what;
        EXPECT_EQ(run.out, c.out) << c.what;
        EXPECT_EQ(run.err, "") << c.what;
    }
}

// What the editor refuses to use, every command refuses: check and put with status 1,
// diff as trouble (2); so is a file longer than a settings file.
TEST_F(DiffCommandTest, OneValidationForEveryCommand) {
    const std::string good = Write("good.qsf", Station());
    // A filter naming a place beyond the location data.
    SettingsImage unknown = Station();
    FilterRecord filter;
    filter.name = "FAR";
    filter.originators = {2};
    filter.events = {7};
    filter.locations = {0x0EFF};
    // The store accepts this record, so the refusal has to come from the later comparison with the
    // location data.
    ASSERT_EQ(RecordStore(unknown).AddRecord(EncodeFilter(filter).data()), 0);
    const std::string inconsistent = Write("inconsistent.qsf", unknown);
    const std::string longer = dir.File("longer.qsf");
    // The first 8193 bytes are a sound file, which leaves the length as the only reason to refuse
    // it: 8193 + 50000 = 58193, the number in the message.
    std::string bytes = FileBytes(Station(), kConfigVersionNew);
    bytes.append(50000, 'x');
    WriteFileBytes(longer, bytes);
    const std::string fifo = dir.File("pipe.qsf");
    // Opening a FIFO for reading normally blocks until a writer appears, and none does here. The
    // commands must look at the file type instead of waiting, or the test would hang.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

    struct Case {
        std::string file;
        std::string err;
    };
    const Case cases[] = {
        {inconsistent, "Error: FIPS data inconsistant, settings file can't be used\n"},
        {longer, "Error: File " + longer +
                     " is longer than an OVRIN settings file (58193 bytes, not 8193), can't "
                     "use it\n"},
        {fifo, "Error: Can't open " + fifo + ": it is not a regular file\n"},
    };
    for (const auto& c : cases) {
        // The error output must match exactly for each command. The device given to put does not
        // exist, so getting the file's error shows that the file is checked before the device is
        // opened. The bad file is tried on both sides of diff.
        for (const auto& [args, status] :
             std::vector<std::pair<std::vector<std::string>, int>>{
                 {{"check", c.file}, kExitFailed},
                 {{"report", c.file}, kExitFailed},
                 {{"put", c.file, "--device", "/nonexistent/tty"}, kExitFailed},
                 {{"diff", good, c.file}, 2},
                 {{"diff", c.file, good}, 2}}) {
            const Result run = RunTool(args);
            EXPECT_EQ(run.status, status) << args[0] << " " << c.file;
            EXPECT_EQ(run.out, "") << args[0] << " " << c.file;
            EXPECT_EQ(run.err, c.err) << args[0] << " " << c.file;
        }
    }
}

// Passwords stay out of what the tool prints unless asked for: one '*' per digit.
TEST_F(DiffCommandTest, PasswordsAreMaskedUnlessAskedFor) {
    SettingsImage station = Station();
    WriteConfigText(station, *FindConfigField("user password"), "1432");
    UpdateConfigChecksum(station);
    SettingsImage changed = station;
    WriteConfigText(changed, *FindConfigField("user password"), "1433");
    WriteConfigText(changed, *FindConfigField("admin password"), "97");
    UpdateConfigChecksum(changed);
    const std::string a = Write("a.qsf", station);
    const std::string b = Write("b.qsf", changed);

    // Both user passwords mask to ****, so a normal line would show no difference. The change is
    // therefore reported as a stored value, with each of the four bytes masked. The admin password
    // goes from none to two digits, which is visible even when masked.
    const Result masked = RunTool({"diff", a, b});
    EXPECT_EQ(masked.status, 1);
    EXPECT_EQ(masked.out.find("1433"), std::string::npos) << masked.out;
    EXPECT_EQ(masked.out.find("97"), std::string::npos) << masked.out;
    EXPECT_NE(masked.out.find("admin password: (none) -> **\n"), std::string::npos) << masked.out;
    EXPECT_NE(masked.out.find("user password (stored value): ** ** ** ** -> ** ** ** **\n"),
              std::string::npos)
        << masked.out;
    const Result shown = RunTool({"diff", "--passwords", a, b});
    EXPECT_EQ(shown.status, 1);
    EXPECT_NE(shown.out.find("user password: 1432 -> 1433\n"), std::string::npos) << shown.out;
    EXPECT_NE(shown.out.find("admin password: (none) -> 97\n"), std::string::npos) << shown.out;

    // The report masks by the same rule, and the same option lifts it.
    const Result report = RunTool({"report", "--no-date", b});
    EXPECT_EQ(report.status, kExitOk) << report.err;
    EXPECT_EQ(report.out.find("1433"), std::string::npos);
    EXPECT_NE(report.out.find("user password\t: **** \n"), std::string::npos) << report.out;
    const Result reportShown = RunTool({"report", "--no-date", "--passwords", b});
    EXPECT_NE(reportShown.out.find("user password\t: 1433 \n"), std::string::npos);
}

// Output that cannot be written is trouble, not a difference.
TEST_F(DiffCommandTest, AFailedWriteOfTheOutputIsTrouble) {
    SettingsImage changed = Station();
    WriteConfigField(changed, *FindConfigField("config.level.Speaker"), 25);
    UpdateConfigChecksum(changed);
    const std::string a = Write("a.qsf", Station());
    const std::string b = Write("b.qsf", changed);
    // /dev/full can be opened, but writes to it fail for lack of space. Output this short normally
    // sits in the stdio buffer, so RunCli has to flush and check before it returns. The files
    // differ, so an unnoticed failure would give status 1.
    std::FILE* full = std::fopen("/dev/full", "w");
    ASSERT_NE(full, nullptr);
    std::FILE* err = std::tmpfile();
    EXPECT_EQ(RunCli({"diff", a, b}, full, err), 2);
    std::fclose(full);
    EXPECT_EQ(test::Slurp(err).rfind("quentaro-cli: can't write the output: No space left", 0), 0u);
}

// Random single-byte changes of a sound file with records of every kind: never "same".
// (The sanitizer build runs the same property as the fuzz target fuzz_diff.)
TEST_F(DiffCommandTest, NoSingleByteChangeIsTheSame) {
    const SettingsImage station = test::StationImage();
    const std::string a = Write("a.qsf", station);
    // The baseline: unless the unchanged file gives 0, the checks for a status other than 0 would
    // prove nothing.
    ASSERT_EQ(RunTool({"diff", a, a}).status, 0);
    // The fixed seed repeats the same draws on each run with the same standard library, so a
    // failure can be reproduced.
    std::mt19937 random(19);
    std::uniform_int_distribution<std::size_t> offsets(0, kImageSize - 1);
    std::uniform_int_distribution<int> values(0, 255);
    for (int round = 0; round < 300; ++round) {
        const std::size_t offset = offsets(random);
        const auto value = static_cast<std::uint8_t>(values(random));
        // The update below would overwrite a change to the two checksum bytes, and a drawn value
        // equal to the present one changes nothing. In both cases "same" would be the right
        // answer.
        if (offset == kChecksumOffset || offset == kChecksumOffset + 1 || station[offset] == value)
            continue;
        SettingsImage changed = station;
        changed[offset] = value;
        UpdateConfigChecksum(changed);
        const std::string b = Write("b.qsf", changed);
        const Result run = RunTool({"diff", a, b});
        // Not compared with 1, because a change that breaks a record makes diff refuse the file
        // with 2, which is equally not "same".
        EXPECT_NE(run.status, 0) << "byte " << offset << " set to " << unsigned{value};
        EXPECT_NE(RunTool({"diff", b, a}).status, 0) << "byte " << offset;
    }
}

} // namespace
} // namespace quentaro::cli
