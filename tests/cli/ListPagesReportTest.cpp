// A round trip from the New Events, New Locations and Local Area editors through a saved
// file to the report of quentaro-cli: after an earlier user-defined event and location
// are deleted, the filter, the header and the local area still name the same ones.
#include "Cli.h"
#include "CliRun.h"
#include "lists/ListPageFixture.h"
#include "lists/LocalAreaEditor.h"
#include "lists/NewEventEditor.h"
#include "lists/NewLocationEditor.h"
#include "support/ScopedEnv.h"
#include "support/SettingsFileBytes.h"

#include <gtest/gtest.h>

namespace quentaro::cli {
namespace {

using test::RunTool;

// SetUp saves this as 6/show.dat in the folder that QUENTARO_DATA_DIR names, so the report runs on
// a template of the test's own.
const char* const kListsTemplate = "' lists\n~No local area entries\n~No incoming filters\n"
                                   "~No outgoing headers\n~incoming name\n";

// Joins the editors' fixture, with its image, host and prompt, to the environment of a command
// run, so that one image can be edited and then reported on in the same test.
class ListPagesReportTest : public test::ListPageTest {
protected:
    // An override replaces the base SetUp, so it has to be called here by hand. The tmp folder is
    // made before TMPDIR points to it.
    void SetUp() override {
        test::ListPageTest::SetUp();
        test::WriteFileBytes((dir.Path() / "6/show.dat").string(), kListsTemplate);
        std::filesystem::create_directory(dir.Path() / "tmp");
        data.Set(dir.Path().c_str());
        tmpdir.Set((dir.Path() / "tmp").c_str());
    }

    // Queues the host's pick first, because AddNew needs it, then fills the form and saves. A
    // failed ASSERT leaves this helper only; the calling test goes on.
    void AddEvent(NewEventEditor& editor, const char* code, const char* english,
                  const char* spanish) {
        host.names.push_back(NamePick{code});
        ASSERT_TRUE(editor.AddNew().done);
        editor.Form().english = english;
        editor.Form().spanish = spanish;
        ASSERT_TRUE(editor.Save().done);
    }

    // Works as AddEvent does, but the pick carries the code twice, as text and as a number.
    void AddLocation(NewLocationEditor& editor, std::uint32_t code, const char* name) {
        host.names.push_back(NamePick{NewLocationCodeText(code), code});
        ASSERT_TRUE(editor.AddNew().done);
        editor.Form().name = name;
        ASSERT_TRUE(editor.Save().done);
    }

    test::ScopedEnv data{"QUENTARO_DATA_DIR", std::nullopt};
    test::ScopedEnv tmpdir{"TMPDIR", std::nullopt};
};

TEST_F(ListPagesReportTest, RenumberedReferencesReportTheSameEventsAndLocations) {
    NewEventEditor events(image, catalog, host);
    events.Initialise();
    AddEvent(events, "ZZA", "a First Alert", "");
    AddEvent(events, "ZZB", "a Second Alert", "Segunda alerta");
    NewLocationEditor locations(image, catalog, host);
    locations.Initialise();
    AddLocation(locations, 48998, "Lake Shore");
    AddLocation(locations, 48997, "Hill Country");

    // A filter and a header that use the later ones (ZZB is 54, Hill Country is 0xF01).
    FilterRecord filter;
    // ZZB was added second and is event 54. The location 0x1F01 is 0x1000 + 0xF01: the low part is
    // Hill Country, and the leading 1 comes out in the report as the 1 of 148997 and as
    // "Northwest".
    filter.name = "LOCAL WX";
    filter.originators = {2};
    filter.events = {7, 54};
    filter.locations = {0x1F01};
    Store(EncodeFilter(filter).data());
    HeaderRecord header;
    header.name = "HILL";
    header.event = 54;
    header.locations = {0xF01};
    Store(EncodeHeader(header).data());
    LocalAreaEditor area(image, catalog, host);
    area.Initialise();
    area.BeginVisit();
    // Two picks are queued for the two calls of Add below. 0xF01 is Hill Country again, here
    // without a leading part, and 0x0005 gives the Travis line of the report.
    host.locations = {Location(0xF01), Location(0x0005)};
    ASSERT_TRUE(area.Add());
    ASSERT_TRUE(area.Add());
    ASSERT_TRUE(area.Store().done);

    // Delete the earlier ones.
    ASSERT_TRUE(events.PickEntry(0).done);
    // Guards the delete: were another entry picked, the later checks would fail for a misleading
    // reason.
    ASSERT_EQ(events.Form().code, "ZZA");
    // The answer has to be waiting before Delete asks for confirmation.
    prompt.Answer(MsgAnswer::Yes);
    ASSERT_TRUE(events.Delete().done);
    // This list does not follow the order of adding. Hill Country (48997) was saved last yet is
    // selected at entry 0, so Lake Shore (48998), added first, is entry 1.
    ASSERT_EQ(*locations.Selected(), 0u);
    ASSERT_TRUE(locations.PickEntry(1).done);
    ASSERT_EQ(locations.Form().code, "48998");
    prompt.Answer(MsgAnswer::Yes);
    ASSERT_TRUE(locations.Delete().done);

    const std::string file = (dir.Path() / "site.qsf").string();
    // Comes after the last edit, since the checksum has to match the bytes that go into the file.
    UpdateConfigChecksum(image);
    test::WriteFileBytes(file, test::FileBytes(image, kConfigVersionNew));
    // Leaves the date out, so the output does not change from day to day.
    const test::Result result = RunTool({"report", "--no-date", file});
    ASSERT_EQ(result.status, kExitOk) << result.err;
    // After the deletes ZZB and Hill Country have moved up to number 0 of their lists, and the
    // header, the filter and the local area must still lead to them. The list keeps the text "a
    // Second Alert", while the header shows it without the article.
    for (const char* line : {
             "internal high\t:  fips:1  event:1\n",
             "New Event (0)\t: ZZB,2,a Second Alert~Segunda alerta\n",
             "New Location (0)\t: 48997,Hill Country\n",
             "\t(048997)  location\t: Hill Country, TX\n",
             "\t(048453)  location\t: Travis, TX\n",
             "\tname\t: HILL\n",
             "\tevent\t: Second Alert (ZZB)\n",
             "\t(048997)  location\t: Hill Country, TX\n",
             "\tname\t: LOCAL WX\n",
             "(148997)  location\t: Northwest Hill Country, TX\n",
         })
        EXPECT_NE(result.out.find(line), std::string::npos) << line << "\nin\n" << result.out;
    // Neither deleted name may turn up anywhere, which a reference left on the old number could
    // cause.
    EXPECT_EQ(result.out.find("ZZA"), std::string::npos);
    EXPECT_EQ(result.out.find("Lake Shore"), std::string::npos);
}

} // namespace
} // namespace quentaro::cli
