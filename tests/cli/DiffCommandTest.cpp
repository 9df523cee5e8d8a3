// quentaro-cli diff of two files, in process (the comparison with a unit is among the
// transfer tests).
#include "CliRun.h"
#include "Cli.h"
#include "model/ConfigBlock.h"
#include "model/ImageBuilder.h"
#include "model/ListRecords.h"
#include "model/RecordStore.h"
#include "support/SettingsFileBytes.h"
#include "support/TempDir.h"

#include <filesystem>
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

class DiffCommandTest : public ::testing::Test {
protected:
    std::string Write(const std::string& name, const SettingsImage& image,
                      std::uint8_t version = kConfigVersionNew) {
        WriteFileBytes(dir.File(name), FileBytes(image, version));
        return dir.File(name);
    }
    TempDir dir;
};

TEST_F(DiffCommandTest, ListsWhatDiffersWithDiffsStatuses) {
    const SettingsImage station = Station();
    SettingsImage changed = station;
    WriteConfigField(changed, *FindConfigField("config.level.Speaker"), 25);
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
    damaged[10] ^= 0x40;
    const std::string bad = Write("damaged.qsf", damaged);
    const std::string foreign = Write("foreign.qsf", Station(), 4);
    SettingsImage brokenStore = Station();
    brokenStore[kStoreOffset + 10] ^= 0x01; // inside the filter record, after INIT and version
    const std::string broken = Write("broken.qsf", brokenStore);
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

} // namespace
} // namespace quentaro::cli
