// quentaro-cli lint of a file, in process (the lint of a unit is among the transfer tests).
#include "Cli.h"
#include "CliRun.h"
#include "support/CheckImages.h"
#include "support/SettingsFileBytes.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace quentaro::cli {
namespace {

using test::Result;
using test::RunTool;
using test::TempDir;

// Two string literals joined at compile time, so QUENTARO_SOURCE_DIR has to be defined as a
// literal. The tests here read this file in place and never write to it.
const std::string kDefaultFile = QUENTARO_SOURCE_DIR "/data/6/61dflt.qsf";

// gtest builds a fresh fixture for each test, so two tests can both write "site.qsf" without
// meeting each other's file.
class LintCommandTest : public ::testing::Test {
protected:
    // Saves the image as a settings file in dir and returns its path, ready to be an argument of
    // the command. A second call with the same name replaces the file.
    std::string Write(const std::string& name, const SettingsImage& image) {
        test::WriteFileBytes(dir.File(name), test::FileBytes(image, kConfigVersionNew));
        return dir.File(name);
    }
    TempDir dir;
};

TEST_F(LintCommandTest, ShippedDefaultFileNamesTheEmptyLocalAreaOfTheRmtFilter) {
    const Result run = RunTool({"lint", kDefaultFile});
    // An error gives 1, the same status as a warning; 2 is kept for runs that could not lint at
    // all.
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "");
    EXPECT_NE(run.out.find("error RMT-AREA local-area: the Local Area is empty, and filter "
                           "\"REQUIRED RMT\" relays RMT only for the Local Area"),
              std::string::npos)
        << run.out;
    // A finding takes one line, so five line ends mean five findings. A change to the shipped file
    // or to a rule that adds or drops one has to change this number.
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 5) << run.out;
}

TEST_F(LintCommandTest, ExitStatusFollowsTheFindings) {
    test::CheckLists manual;
    manual.fields = [](PageMembers& m) {
        // The note depends on both modes being 0, as its text says: Timed Weekly is Off and the
        // unit is in Manual mode.
        m.mRwt.mMode = 0;
        m.mConfig.mMode = 0;
    };
    test::CheckLists fixed;
    fixed.fields = [](PageMembers& m) { m.mRwt.mMode = kTimedRwtFixed; };
    struct Case {
        const char* name;
        SettingsImage image;
        int status;
        std::string out;
    } cases[] = {
        {"clean", test::Build({}), 0, ""},
        {"a note only", test::Build(manual), 0,
         "note RWT-MANUAL rwt.mode: Timed Weekly is Off and the unit runs in Manual mode: the "
         "operator sends each weekly test\n"},
        {"a warning", test::Build(fixed), 1,
         "warning RWT-FIXED rwt.mode: the weekly test goes out at the same day and time every "
         "week\n"},
    };
    // The whole output is compared, so a row also fails when an image that should give one finding
    // gives a second. The clean row expects no text at all, not even a summary.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Result run = RunTool({"lint", Write("site.qsf", c.image)});
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err, "");
    }
}

TEST_F(LintCommandTest, JsonFormat) {
    test::CheckLists fixed;
    fixed.fields = [](PageMembers& m) { m.mRwt.mMode = kTimedRwtFixed; };
    const Result run = RunTool({"lint", "--format", "json", Write("site.qsf", test::Build(fixed))});
    EXPECT_EQ(run.status, 1);
    // Pins the order of the keys and the layout too. A field without a value stays in the object
    // as an empty string, as "record" does here, and "control" is a number without quotes.
    EXPECT_EQ(run.out, "[\n  {\"severity\": \"warning\", \"id\": \"RWT-FIXED\", \"where\": "
                       "\"rwt.mode\", \"message\": \"the weekly test goes out at the same day "
                       "and time every week\", \"record\": \"\", \"page\": \"RWT\", "
                       "\"control\": 1197, \"source\": \"47 CFR 11.61(a)(2) (Required Weekly "
                       "Tests)\"}\n]\n");
    // With no findings the text format prints nothing, but JSON still prints an empty array, so a
    // reader that parses the output gets a valid document.
    const Result clean = RunTool({"lint", "--format", "json", Write("clean.qsf", test::Build({}))});
    EXPECT_EQ(clean.status, 0);
    EXPECT_EQ(clean.out, "[]\n");
}

TEST_F(LintCommandTest, TroubleIsTwo) {
    const std::string usage =
        "usage: quentaro-cli lint [--format text|json] FILE.qsf\n"
        "       quentaro-cli lint [--format text|json] --unit [--port N | --device PATH] "
        "[--baud B]\n"
        "       quentaro-cli lint --rules\n";
    // The first seven rows break the syntax and get the usage text. The last is well formed and
    // fails on opening the file, so it gets the reason instead, with the same status 2.
    struct Case {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{"lint"}, usage},
        {{"lint", kDefaultFile, kDefaultFile}, usage},
        {{"lint", "--format", "xml", kDefaultFile}, usage},
        {{"lint", "--format"}, usage},
        {{"lint", "--unit", kDefaultFile}, usage},
        {{"lint", kDefaultFile, "--port", "3"}, usage},
        {{"lint", "--rules", kDefaultFile}, usage},
        {{"lint", dir.File("missing.qsf")},
         "OVRIN Settings: Can't open " + dir.File("missing.qsf") + ": No such file or directory\n"},
    };
    for (const auto& c : cases) {
        // back() needs a non-empty list, so a row must hold at least the command's name.
        SCOPED_TRACE(c.args.back());
        const Result run = RunTool(c.args);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, c.err);
    }
}

} // namespace
} // namespace quentaro::cli
