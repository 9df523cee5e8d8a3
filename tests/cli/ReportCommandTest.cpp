/*
 * Checks the report command by comparing its exit status, output and messages with exact expected
 * text. StationImage() builds a settings image in memory; the fixture writes it to a temporary
 * file beside a data directory of catalogs and templates, and the tests run the command on it,
 * some of them as a separate process. ExpectedReport() supplies the text for the full template, so
 * a change in StationImage(), kTemplate or the golden file needs the others to follow. The fixture
 * also gives the command a temporary directory of its own, which several tests then require to be
 * empty.
 */
#include "CliRun.h"
#include "support/SettingsFileBytes.h"
#include "Cli.h"
#include "model/ConfigBlock.h"
#include "model/ImageBuilder.h"
#include "model/ListRecords.h"
#include "model/RecordStore.h"
#include "support/CatalogFiles.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace quentaro::cli {
namespace {

using test::Result;
using test::RunTool;
using quentaro::test::FileBytes;

using test::ReadFileBytes;
using test::TempDir;
using test::WriteFileBytes;

// ASSERT_NE returns from this helper only, and needs it to be void. After an unknown key the
// caller goes on with the field unwritten, and the test fails with the key's name.
void Set(SettingsImage& image, const std::string& key, std::int32_t value) {
    const ConfigField* field = FindConfigField(key);
    ASSERT_NE(field, nullptr) << key;
    WriteConfigField(image, *field, value);
}

void SetText(SettingsImage& image, const std::string& key, const char* text) {
    const ConfigField* field = FindConfigField(key);
    ASSERT_NE(field, nullptr) << key;
    WriteConfigText(image, *field, text);
}

// A unit's settings with every kind of list record and most fields set, as a station
// would keep them.
SettingsImage StationImage() {
    // Fields not set below keep what the minimal image holds, so the report also covers untouched
    // ones such as config.autostart minute.
    SettingsImage image = MakeMinimalImage(2);
    SetText(image, "config.call sign", "WQNT-FM");
    Set(image, "config.menu timeout", 60);
    Set(image, "config.attn decode", 8);
    // Levels are 16-bit words from offset 6, so index 0 is at 6 and index 1 at 8. Apart from the
    // contrast, which gets 4, a level is 20 plus its index; as these differ, two levels swapped in
    // the report would show.
    for (std::size_t i = 0; i < kLevelCount; ++i)
        WriteWord(image, 6 + 2 * i,
                  static_cast<std::uint16_t>(i == kLcdContrastLevel ? 4 : 20 + i));
    Set(image, "internal.ptt delay", 250);
    Set(image, "config.printer", 1);
    Set(image, "date.utc_offset", 6);
    Set(image, "config.language", 2);
    Set(image, "config.mode", 1);
    Set(image, "config.autostart hour", 6);
    Set(image, "config.autostop hour", 22);
    Set(image, "config.autostop minute", 30);
    Set(image, "config.monitor source", 4);
    Set(image, "config.crawl reps", 255);
    Set(image, "config.codi speed", 4);
    Set(image, "mhz sub-alert.enable", 2);
    Set(image, "mhz sub-alert.tune to chan", 16);
    Set(image, "config.status on console", 1);
    Set(image, "config.scan select mon 1", 1);
    Set(image, "config.scan select mon 2", 1);
    Set(image, "config.originator", 0);
    SetText(image, "user password", "1432");
    SetText(image, "admin password", "908172");
    Set(image, "config.old scan method", 1);
    Set(image, "config.led sign mode", 'c');
    Set(image, "config.default rec", 2);
    Set(image, "config.NV lead-in", 1);
    Set(image, "devices.Computer.type", 11);
    Set(image, "devices.Computer.baud", 9600);
    Set(image, "devices.COM 2.type", 2);
    Set(image, "devices.COM 2.baud", 1200);
    Set(image, "devices.COM 3.type", 8);
    Set(image, "devices.COM 3.station", 3);
    Set(image, "config.NV Audio Len", 1);
    Set(image, "config.processor lead", 2);
    // The relay settings are written by offset, in groups three bytes apart: 189, 192, 195 and
    // 198. Bytes not written here, such as 196, keep the value of the minimal image.
    image[189] = 1; // ATTN: ATTN Detect
    image[192] = 8; // ENCODER: Delay Pre CGEN, start, 12
    image[193] = 15;
    image[194] = 12;
    image[195] = 4; // DECODER: PTT Pre, 3
    image[197] = 3;
    image[198] = 26; // EXT #1: Msg
    Set(image, "Override Use", 2);
    Set(image, "Override Polarity", 1);
    Set(image, "date.daylight enable", 1);
    Set(image, "timed rwt.enable timed rwt", 1);
    Set(image, "timed rwt.rwt hour", 11);
    Set(image, "timed rwt.rwt minute", 15);
    Set(image, "timed rwt.rwt day of week", 2);
    SetText(image, "msrp.station 1.call sign", "KQNT");
    Set(image, "msrp.station 1.enable", 1);
    Set(image, "msrp.station 1.mode", 2);
    // Integer division gives neighbours the same value: bytes 275 to 282 become 1, 1, 2, 2, 3, 3,
    // 4, 4.
    for (int k = 0; k < 8; ++k)
        image[275 + k] = static_cast<std::uint8_t>(k / 2 + 1);
    Set(image, "config.NWS hunt time", 10);
    Set(image, "config.default duration", 90);

    NewEventRecord event;
    event.code = "ZZZ";
    event.severity = 0;
    event.english = "a Zombie Warning";
    event.spanish = "Aviso de Zombis";
    AddNewEvent(image, event);
    NewLocationRecord location;
    location.code = 48998;
    location.name = "Lake Travis Shore";
    AddNewLocation(image, location);

    RecordStore store(image);
    LocalAreaRecord area;
    area.locations = {0x0005, 0x3004, static_cast<std::uint16_t>(kNewLocationBase)};
    store.AddRecord(EncodeLocalArea(area).data());
    HeaderRecord header;
    header.name = "WEEKLY";
    header.key = "W";
    header.event = 5;
    header.audioSource = 1;
    header.attentionDuration = 8;
    header.locations = {kLocalAreaWord};
    store.AddRecord(EncodeHeader(header).data());
    FilterRecord weather;
    weather.name = "NWS WARNINGS";
    weather.originators = {2};
    weather.events = {7, 9, 13, 53};
    weather.locations = {0x0005, 0x1F00, 0x0019};
    weather.priority = 50;
    weather.action = 0;
    weather.attentionDuration = 8;
    weather.holdTime = 15;
    weather.highRelay = 3;
    store.AddRecord(EncodeFilter(weather).data());
    FilterRecord tests;
    tests.name = "TESTS";
    tests.originators = {63};
    tests.events = {3, 4, 5};
    tests.priority = 10;
    tests.action = 4;
    store.AddRecord(EncodeFilter(tests).data());
    // The checksum comes last because it has to cover the bytes written above; an edit after this
    // line would need it computed again.
    UpdateConfigChecksum(image);
    return image;
}

// A template as the data directory ships them: comments, keys, list keys.
const char* const kTemplate = R"(' Settings report
' general
~config.call sign
~config.mode
~config.menu timeout
~config.attn decode
~config.autostart hour
~config.autostart minute
~config.autostop hour
~config.autostop minute
~config.originator
~config.default duration
~config.default rec
~config.strict time
~config.old scan method
~config.pro read only
~config.pro extra status
~config.status on console
~config.unknown fips
~config.NWS Practice
~config.NWS hunt time
~config.print all alerts
~config.print_zczc
~config.printer
~config.processor lead
~config.allow build EAN
~date.utc_offset
~date.daylight enable
~Override Use
~Override Polarity
~user password length
~user password
~admin password length
~admin password
' levels
~config.level.Speaker
~config.level.Line Out
~config.level.MIC
~lcd contrast
~config.level.Attn Tone
~config.level.Attn Low Tone
~config.level.Attn High Tone
~config.level.Data Tone
~config.level.Data Low Tone
~config.level.Data High Tone
~config.level.Record Mon 1
~config.level.Record Mon 2
~config.level.Playback
~config.level.Attn Threshold
' devices
~devices.Computer.type
~devices.Computer.baud
~devices.Computer.station
~devices.COM 2.type
~devices.COM 2.baud
~devices.COM 3.type
~devices.COM 3.station
' monitor
~config.monitor source
~config.scan select mon 1
~config.scan select mon 2
~config.scan select mon 3
~config.NWS Select Mon 1
' cgen
~config.language
~config.crawl reps
~config.codi speed
~config.CODI Mode
~config.crawl RWT
~config.VDS relay on
~config.led sign mode
~config.led sign sound
~config.led sign time
~config.vemo text
' mhz sub-alert
~mhz sub-alert.enable
~mhz sub-alert.tune to chan
~mhz sub-alert.tune to rep
~mhz sub-alert.attn duration
~mhz sub-alert.repeats
~mhz sub-alert.user page
~mhz sub-alert.rwt mode
~config.NV lead-in
~config.NV Audio Len
' internal
~internal.ptt delay
~internal.nv stored length
~internal.softdog timeout
~internal.day only delay
~internal.ready max delay
~prs.audio timeout
~prs.format
' relays
~relay.ATTN
~relay.ENCODER
~relay.DECODER
~relay.EXT #1
~relay.EXT #2
' weekly test
~timed rwt.enable timed rwt
~timed rwt.rwt hour
~timed rwt.rwt minute
~timed rwt.rwt day of week
' msrp
~msrp.station 1.call sign
~msrp.station 1.mode
~msrp.station 1.enable
~msrp.station 2.call sign
~msrp.relay
' lists
~No local area entries
~No incoming filters
~No outgoing headers
~incoming name
)";

class ReportCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::WriteCatalogFixture(Data());
        WriteFileBytes((Data() / "6/show.dat").string(), kTemplate);
        // The full template in 6/ serves the newer generation and this two-line one the older, so
        // the text of a report shows which template was taken.
        WriteFileBytes((Data() / "show.dat").string(), "~config.call sign\n~lcd contrast\n");
        // Temp() starts empty and apart from the other files, so anything found in it after a run
        // was left by the command.
        std::filesystem::create_directory(Temp());
        data.Set(Data().c_str());
        tmpdir.Set(Temp().c_str());
        station = dir.File("station.qsf");
        WriteFileBytes(station, FileBytes(StationImage(), kConfigVersionNew));
    }
    std::filesystem::path Data() const { return dir.Path() / "data"; }
    std::filesystem::path Temp() const { return dir.Path() / "tmp"; }

    // Members are destroyed in reverse order, so dir, declared first, outlives the two environment
    // settings that hold paths inside it.
    TempDir dir;
    test::ScopedEnv data{"QUENTARO_DATA_DIR", std::nullopt};
    test::ScopedEnv tmpdir{"TMPDIR", std::nullopt};
    std::string station;
};

// The expected report of StationImage under kTemplate, kept in the repository. Its first
// line, the document name, is the placeholder STATION. To renew it after a deliberate
// change of the report, run quentaro-cli report --no-date on the fixture and review the diff.
std::string ExpectedReport(const std::string& documentName) {
    // Only the text before the first newline is replaced; the newline stays with the rest. The
    // golden file must contain one, because find() would otherwise return npos and substr() would
    // throw.
    std::string expected =
        ReadFileBytes(std::string(QUENTARO_SOURCE_DIR) + "/tests/cli/golden/station-report.txt");
    return documentName + expected.substr(expected.find('\n'));
}

TEST_F(ReportCommandTest, PrintsTheReportOfAStation) {
    const Result result = RunTool({"report", "--no-date", station});
    EXPECT_EQ(result.status, kExitOk);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out, ExpectedReport(station));
    EXPECT_TRUE(std::filesystem::is_empty(Temp())); // the temporary report is gone
}

// The date depends on the clock, so only its length is checked. Cutting it out while keeping its
// newline must give the golden text, which means that --no-date leaves the second line empty
// rather than dropping it.
TEST_F(ReportCommandTest, TheSecondLineIsTheDate) {
    const Result result = RunTool({"report", station});
    EXPECT_EQ(result.status, kExitOk);
    const std::size_t first = result.out.find('\n');
    const std::size_t second = result.out.find('\n', first + 1);
    // With the first newline at 20 and the second at 31, the date starts at 21 and has 31 - 20 - 1
    // = 10 characters, the least accepted.
    const std::string date = result.out.substr(first + 1, second - first - 1);
    EXPECT_GE(date.size(), 10u);
    std::string withoutDate = result.out;
    withoutDate.erase(first + 1, date.size());
    EXPECT_EQ(withoutDate, ExpectedReport(station));
}

// Settings written with the older version must be reported with the short template at the top of
// the data directory. The call also shows that an option may follow the file name.
TEST_F(ReportCommandTest, OlderGenerationUsesItsTemplate) {
    SettingsImage image = MakeMinimalImage(300);
    SetText(image, "config.call sign", "KOLD");
    UpdateConfigChecksum(image);
    const std::string old = dir.File("old.qsf");
    WriteFileBytes(old, FileBytes(image, kConfigVersionOld));
    std::filesystem::remove(Data() / "6/marine.bin"); // not needed below generation 5
    const Result result = RunTool({"report", old, "--no-date"});
    EXPECT_EQ(result.status, kExitOk) << result.err;
    // After the name come the empty date line, another empty line and two lines with a lone
    // apostrophe, although this template has no comment lines. The contrast of 0 is padded with
    // spaces to five characters.
    EXPECT_EQ(result.out, old + "\n\n\n'\n'\nconfig.call sign\t: KOLD\nlcd contrast\t: 0    \n");
}

// Each case requires kExitFailed, the exact message and an empty standard output, so a report may
// not be printed in part before the failure.
TEST_F(ReportCommandTest, FailuresPrintTheMessagesAndExit1) {
    const std::string missing = dir.File("missing.qsf");
    const std::string damaged = dir.File("damaged.qsf");
    SettingsImage image = MakeMinimalImage(2);
    // These two writes set bytes 8 and 9 of the record store to 0x83 and 0, which loading the file
    // must report as a corrupted store.
    image[kStoreOffset + 3 + 5 + 1] = 0;
    image[kStoreOffset + 3 + 5] = 0x83;
    WriteFileBytes(damaged, FileBytes(image, 5));
    const std::string locations = (Data() / "6/FIPS.DAT").string();
    const std::string templatePath = (Data() / "6/show.dat").string();
    struct Case {
        const char* what;
        std::string file;
        // Called after the files have been restored, so a case starts from a complete setup and
        // changes just its own part.
        std::function<void()> damage;
        std::string err;
    };
    const Case cases[] = {
        {"no settings file", missing, [] {},
         "OVRIN Settings: Can't open " + missing + ": No such file or directory\n"},
        {"damaged store", damaged, [] {},
         "quentaro: EEPROM-D Corrupted (zero)Can't edit " + damaged + "\n"},
        {"no location file", station, [&] { std::filesystem::remove(locations); },
         "OVRIN Settings: Can't get " + locations + ": No such file or directory\n"},
        {"no template", station, [&] { std::filesystem::remove(templatePath); },
         "Error: Can't open " + templatePath + ": No such file or directory\n"},
        {"no temporary directory", station, [&] { tmpdir.Set((Temp() / "gone").c_str()); },
         "Error: Can't create tempory file name in " + (Temp() / "gone").string() +
             "/: No such file or directory\n"},
        {"empty template", station, [&] { WriteFileBytes(templatePath, ""); },
         "Error: Report template " + templatePath + " names no settings\n"},
        {"a directory in place of the template", station,
         [&] {
             // On Linux a directory can be opened for reading and fail only at the first read, so
             // this case differs from a template that is absent.
             std::filesystem::remove(templatePath);
             std::filesystem::create_directory(templatePath);
         },
         "Error: Can't open " + templatePath + ": Is a directory\n"},
        // Every location of the file is unknown: the check before the report refuses the
        // file, once, and no report is printed.
        {"empty location file", station, [&] { WriteFileBytes(locations, ""); },
         "Error: FIPS data inconsistant, settings file can't be used\n"},
        {"a directory in place of the location file", station,
         [&] {
             std::filesystem::remove(locations);
             std::filesystem::create_directory(locations);
         },
         "OVRIN Settings: Can't get " + locations + ": Is a directory\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // remove_all also deletes a directory left by an earlier case and accepts a path that is
        // absent. Both paths must be clear before the writes below put files there again.
        std::filesystem::remove_all(locations);
        std::filesystem::remove_all(templatePath);
        test::WriteCatalogFixture(Data());
        WriteFileBytes(templatePath, kTemplate);
        tmpdir.Set(Temp().c_str());
        c.damage();
        const Result result = RunTool({"report", c.file});
        EXPECT_EQ(result.status, kExitFailed);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, c.err);
    }
    // The cases do not touch Temp() itself, so this one check covers leftovers from the whole
    // loop.
    EXPECT_TRUE(std::filesystem::is_empty(Temp()));
}

// Tries no file, two files, an option without a file and an unknown option. They end with
// kExitUsage, kept apart from the kExitFailed of a run that could not do its work, and print the
// usage line on standard error only.
TEST_F(ReportCommandTest, UsageErrors) {
    for (const auto& args : std::vector<std::vector<std::string>>{{"report"},
                                                                  {"report", "a", "b"},
                                                                  {"report", "--no-date"},
                                                                  {"report", "--bogus", "a"}}) {
        const Result result = RunTool(args);
        EXPECT_EQ(result.status, kExitUsage);
        EXPECT_EQ(result.err, "usage: quentaro-cli report [--no-date] [--passwords] FILE\n");
        EXPECT_EQ(result.out, "");
    }
}

// Runs the built program through the shell, so exit codes are checked as the numbers 0, 1 and 2
// that a script sees. The child inherits this process's environment, through which it finds the
// fixture's directories.
TEST_F(ReportCommandTest, RealBinary) {
    const std::string cli = std::string(QUENTARO_BIN_DIR) + "/quentaro-cli";
    const std::string output = dir.File("out.txt");
    // Each call truncates the output file, so its text has to be read before the next call.
    // Messages are discarded, and a run that did not exit normally counts as -1.
    auto status = [&](const std::string& args) {
        const int raw = std::system((cli + " " + args + " >" + output + " 2>/dev/null").c_str());
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    };
    EXPECT_EQ(status("report --no-date " + station), 0);
    EXPECT_EQ(ReadFileBytes(output), ExpectedReport(station));
    EXPECT_EQ(status("report " + dir.File("missing.qsf")), 1);
    EXPECT_EQ(status("report"), 2);
    EXPECT_TRUE(std::filesystem::is_empty(Temp()));
}

TEST_F(ReportCommandTest, OutputThatCannotBeWrittenFails) {
    // A full disk: exit 1 with a message, so the report-diff workflow commits nothing.
    std::FILE* full = std::fopen("/dev/full", "w");
    // /dev/full can be opened but fails writes with ENOSPC. Because stdio buffers, a short output
    // may meet that error only at a flush, so RunCli has to flush and check before it returns.
    ASSERT_NE(full, nullptr);
    std::FILE* err = std::tmpfile();
    EXPECT_EQ(RunCli({"report", "--no-date", station}, full, err), kExitFailed);
    std::fclose(full);
    EXPECT_EQ(test::Slurp(err), "quentaro-cli: can't write the output: No space left on device\n");

    // A reader that went away (`| head -1`): the pipe's read end is closed before the
    // program starts. No death by SIGPIPE: exit 1 with a message, nothing left behind.
    const std::string cli = std::string(QUENTARO_BIN_DIR) + "/quentaro-cli";
    const std::string errors = dir.File("err.txt");
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{cli, "report", "--no-date", station},
          std::vector<std::string>{cli, "check", station}}) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        ::close(fds[0]);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The child gets the write end as its standard output. With no reader left, a write raises
        // SIGPIPE, or fails with EPIPE if that signal is ignored.
        posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
        posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        std::vector<char*> argv;
        for (const auto& arg : args)
            argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        pid_t pid = 0;
        ASSERT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        int status = 0;
        ::waitpid(pid, &status, 0);
        // The default action of SIGPIPE would end the program by signal and make WIFEXITED false;
        // the exit code checked next has a meaning only when it is true.
        EXPECT_TRUE(WIFEXITED(status)) << args[1] << ": ended by signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), 1) << args[1];
        EXPECT_EQ(ReadFileBytes(errors), "quentaro-cli: can't write the output: Broken pipe\n")
            << args[1];
    }
    EXPECT_TRUE(std::filesystem::is_empty(Temp()));
}

// The argument begins with a dash only when the file is named relative to its directory, so the
// test changes the working directory. The -- keeps such a name from being taken for an option.
TEST_F(ReportCommandTest, DoubleDashEndsTheOptions) {
    const std::string dashed = dir.File("-dashed.qsf");
    std::filesystem::copy_file(station, dashed);
    const auto cwd = std::filesystem::current_path();
    std::filesystem::current_path(dir.Path());
    const Result report = RunTool({"report", "--no-date", "--", "-dashed.qsf"});
    const Result check = RunTool({"check", "--", "-dashed.qsf"});
    // The directory is restored before the checks, so the tests that follow and the removal of dir
    // do not run from inside it.
    std::filesystem::current_path(cwd);
    EXPECT_EQ(report.status, kExitOk) << report.err;
    EXPECT_EQ(report.out, ExpectedReport("-dashed.qsf"));
    EXPECT_EQ(check.status, kExitOk) << check.err;
}

} // namespace
} // namespace quentaro::cli
