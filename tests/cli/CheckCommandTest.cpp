/*
 * Drives the command line and judges it by its exit status and the text left on its two output
 * streams. A test builds an image, wraps it with FileBytes under a file version, writes it into a
 * temporary directory and hands the path to RunTool, which runs the command inside the test
 * process. One test starts the built program through the shell instead, to see the status a caller
 * gets. Help, version and the empty command line need no file.
 */
#include "CliRun.h"
#include "support/SettingsFileBytes.h"
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "Cli.h"
#include "model/ImageBuilder.h"
#include "model/RecordStore.h"
#include "support/TempDir.h"

namespace quentaro::cli {
namespace {

using test::Result;
using test::RunTool;
using quentaro::test::FileBytes;

using test::TempDir;
using test::WriteFileBytes;

TEST(CheckCommand, ReportsGenerationAndSettingsVersion) {
    TempDir dir;
    const std::string five = dir.File("five.qsf");
    const std::string three = dir.File("three.qsf");
    // The label in brackets follows the file version, 5 giving 6.1 and 3 giving 5.12x; the number
    // behind it is the image's settings version in decimal.
    WriteFileBytes(five, FileBytes(MakeMinimalImage(2), 5));
    WriteFileBytes(three, FileBytes(MakeMinimalImage(300), 3));
    EXPECT_EQ(RunTool({"check", five}).out, "(6.1) 2\n");
    const Result result = RunTool({"check", three});
    EXPECT_EQ(result.status, kExitOk);
    EXPECT_EQ(result.out, "(5.12x) 300\n");
    EXPECT_EQ(result.err, "");
}

TEST(CheckCommand, RefusedFilesPrintTheEditorsMessages) {
    TempDir dir;
    const std::string damaged = dir.File("damaged.qsf");
    SettingsImage image = MakeMinimalImage(2);
    image[kStoreOffset + 3 + 5 + 1] = 0; // a zero-length record behind the version record
    image[kStoreOffset + 3 + 5] = 0x83;
    WriteFileBytes(damaged, FileBytes(image, 5));
    const std::string version4 = dir.File("v4.qsf");
    WriteFileBytes(version4, FileBytes(MakeMinimalImage(2), 4));

    struct Case {
        std::string path;
        std::string err;
    };
    // The texts are compared whole, so the first one holds two messages run together, with nothing
    // between "(zero)" and "Can't".
    const Case cases[] = {
        {damaged, "quentaro: EEPROM-D Corrupted (zero)Can't edit " + damaged + "\n"},
        {version4, "Error: File " + version4 + " has a bad version number (0x04), can't edit\n"},
        {dir.File("none.qsf"),
         "OVRIN Settings: Can't open " + dir.File("none.qsf") + ": No such file or directory\n"},
    };
    for (const auto& c : cases) {
        const Result result = RunTool({"check", c.path});
        EXPECT_EQ(result.status, kExitFailed) << c.path;
        EXPECT_EQ(result.err, c.err);
        EXPECT_EQ(result.out, "");
    }
}

TEST(CheckCommand, UsageErrors) {
    for (const auto& args : std::vector<std::vector<std::string>>{
             {}, {"check"}, {"check", "a", "b"}, {"no-such-command"}}) {
        const Result result = RunTool(args);
        EXPECT_EQ(result.status, kExitUsage);
        EXPECT_NE(result.err.find("usage: quentaro-cli"), std::string::npos);
    }
}

TEST(CheckCommand, RealBinaryExitStatus) {
    TempDir dir;
    const std::string good = dir.File("good.qsf");
    WriteFileBytes(good, FileBytes(MakeMinimalImage(2), 5));
    const std::string cli = std::string(QUENTARO_BIN_DIR) + "/quentaro-cli";
    // std::system returns a wait status, which has to be unpacked to get the exit code; -1 matches
    // none of the codes expected below.
    auto status = [&](const std::string& args) {
        const int raw = std::system((cli + " " + args + " >/dev/null 2>&1").c_str());
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    };
    // Plain numbers pin what a calling script sees; a comparison with the kExit constants would go
    // on passing if those were renumbered.
    EXPECT_EQ(status("check " + good), 0);
    EXPECT_EQ(status("check " + dir.File("missing.qsf")), 1);
    EXPECT_EQ(status("check"), 2);
}

// Asked for, help and version are the output and the run succeeds; without a command the
// list of commands goes with the refusal.
TEST(CliProgram, HelpAndVersion) {
    const Result help = RunTool({"--help"});
    EXPECT_EQ(help.status, kExitOk);
    EXPECT_EQ(help.err, "");
    EXPECT_NE(help.out.find("usage: quentaro-cli COMMAND"), std::string::npos);
    // Every line of the list is whole (none cut off in the middle of its sentence).
    EXPECT_NE(help.out.find("set the unit's clock from this computer's clock\n"), std::string::npos);
    EXPECT_NE(help.out.find("--version"), std::string::npos);

    const Result version = RunTool({"--version"});
    EXPECT_EQ(version.status, kExitOk);
    EXPECT_EQ(version.out, "quentaro-cli " QUENTARO_VERSION "\n");

    const Result none = RunTool({});
    EXPECT_EQ(none.status, kExitUsage);
    EXPECT_EQ(none.out, "");
    // The refusal is the help text byte for byte; only the stream and the status differ.
    EXPECT_EQ(none.err, help.out);
}

} // namespace
} // namespace quentaro::cli

