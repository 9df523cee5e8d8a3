// The settings check: one small image per rule where the rule fires, and a near twin where
// it does not, all built from one clean image (the shipped default file with its traps
// mended); the shipped default file's findings, listed exactly.
#include "check/SettingsCheck.h"

#include "model/ListRecords.h"
#include "model/PageMembers.h"
#include "model/RandomTimes.h"
#include "model/RecordStore.h"
#include "model/SettingsImage.h"
#include "refdata/LocationCatalog.h"
#include "support/CheckImages.h"
#include "support/ScriptedPrompt.h"

#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace quentaro {
namespace {

using test::Build;
using test::Filter;
using test::kFirstCounty;
using test::LoadDefault;
using Lists = test::CheckLists;

const std::string kSource = QUENTARO_SOURCE_DIR "/";

// One catalog serves all tests and is loaded again for each image, so that it knows the new
// locations of that image and not those of the one before. The reference therefore describes the
// last image loaded.
LocationCatalog& TestCatalog(SettingsImage& image) {
    static LocationCatalog catalog(kSource + "data/");
    test::ScriptedPrompt prompt;
    EXPECT_TRUE(catalog.LoadCatalogs(kConfigVersionNew, image));
    return catalog;
}

// Keeps order and repeats, so a rule that fires twice, or out of turn, shows up in a comparison.
std::vector<std::string> Ids(const std::vector<Finding>& findings) {
    std::vector<std::string> ids;
    for (const auto& f : findings)
        ids.push_back(f.rule->id);
    return ids;
}

// Runs every rule and not just the one a case is about, so a change that sets off a second rule is
// noticed. The copy lives until CheckSettings has returned, as the catalog was loaded from it.
std::vector<Finding> Check(const SettingsImage& image) {
    SettingsImage held = image; // the catalog reads new locations from it
    return CheckSettings(image, kConfigVersionNew, &TestCatalog(held));
}

// Originator 0 and event 5 are both known, so a header made here gives no finding of its own; a
// case adds only the key or the locations it is about.
HeaderRecord Header(const char* name, const char* key) {
    HeaderRecord header;
    header.name = name;
    header.key = key;
    header.originator = 0;
    header.event = 5;
    return header;
}

// Both functions start from fresh Lists, so the twin does not build on the change. Each list of
// ids is compared whole: a missing, extra or misplaced finding fails the case.
struct RuleCase {
    const char* name;
    std::vector<std::string> fires; // the ids the changed image gives, in order
    std::function<void(Lists&)> change;
    std::vector<std::string> twinGives; // the near twin's ids (none of them the rule's)
    std::function<void(Lists&)> twin;
};

// Where a rule has a limit, the pair sits on either side of it: priority 60 passes and 61 fires, a
// hold time of 60 passes and 61 fires. Call signs are padded with spaces to eight characters, as
// "NOCALL  " is. Lists and filters are changed directly; page fields, random times and extra
// records go through the functions fields, times and records.
std::vector<RuleCase> Cases() {
    using L = Lists;
    return {
        {"EAN from one originator only",
         {"EAN-RELAY"},
         [](L& l) { l.ean.originators = {3}; },
         {},
         [](L& l) { l.ean.originators = {63}; }},
        {"EAN timed",
         {"EAN-RELAY"},
         [](L& l) { l.ean.action = 1; },
         {},
         [](L& l) { l.ean.events = {127}; }},
        {"NPT for one county",
         {"NPT-RELAY"},
         [](L& l) { l.npt.locations = {kFirstCounty}; },
         {},
         [](L& l) {
             // A county beside kAllLocations narrows nothing, so the rule must not fire merely
             // because a county is named.
             l.npt.locations = {kAllLocations, kFirstCounty};
         }},
        {"NPT missing",
         {"NPT-RELAY"},
         [](L& l) { l.npt.events = {6}; },
         {},
         [](L& l) {
             // Event 6 takes the place of NPT in its own filter, as in the firing case.
             l.npt.events = {6};
             // Event 3, NPT, moves into the EAN filter. The rule asks whether some filter relays
             // NPT, not whether a certain one does.
             l.ean.events = {0, 3};
         }},
        {"a filter above the national ones",
         {"NATIONAL-PRIORITY"},
         [](L& l) { l.rmt.priority = 61; },
         {},
         [](L& l) { l.rmt.priority = 60; }},
        {"RMT relayed by hand",
         {"RMT-RELAY"},
         [](L& l) { l.rmt.action = 3; },
         {},
         [](L& l) { l.rmt.action = 0; }},
        {"RMT held past an hour",
         {"RMT-RELAY"},
         [](L& l) { l.rmt.holdTime = 61; },
         {},
         [](L& l) { l.rmt.holdTime = 60; }},
        {"RMT for an empty Local Area",
         {"RMT-AREA"},
         [](L& l) { l.localArea.clear(); },
         {},
         [](L& l) {
             l.localArea.clear();
             // With a county named in the filter, the monthly test no longer depends on the Local
             // Area, so the empty list does no harm.
             l.rmt.locations = {kFirstCounty};
         }},
        {"weekly test Off, unit Auto",
         {"RWT-OFF"},
         [](L& l) {
             // Weekly test mode 0 is Off and unit mode 1 is Auto: the unit is expected to send the
             // test and does not.
             l.fields = [](PageMembers& m) {
                 m.mRwt.mMode = 0;
                 m.mConfig.mMode = 1;
             };
         },
         {"RWT-MANUAL"},
         [](L& l) {
             // The same Off with the unit in Manual trades the error for RWT-MANUAL, which is why
             // this twin is not silent. The next case fires on exactly these settings.
             l.fields = [](PageMembers& m) {
                 m.mRwt.mMode = 0;
                 m.mConfig.mMode = 0;
             };
         }},
        {"weekly test Off, unit Manual",
         {"RWT-MANUAL"},
         [](L& l) {
             l.fields = [](PageMembers& m) {
                 m.mRwt.mMode = 0;
                 m.mConfig.mMode = 0;
             };
         },
         {},
         [](L& l) { l.fields = [](PageMembers& m) { m.mConfig.mMode = 0; }; }},
        {"weekly test Fixed",
         {"RWT-FIXED"},
         [](L& l) { l.fields = [](PageMembers& m) { m.mRwt.mMode = kTimedRwtFixed; }; },
         {},
         [](L& l) { l.fields = [](PageMembers& m) { m.mRwt.mMode = kTimedRwtRandom; }; }},
        {"Random without times",
         {"RWT-NO-TIMES"},
         [](L& l) { l.randomTimes = false; },
         {},
         [](L& l) {
             // A table that is zero except for its first two bytes still counts as having times;
             // only a missing one sets off the rule.
             l.times = [](RandomTimesRecord& r) {
                 r.fill(0);
                 r[0] = 12;
                 r[1] = 107;
             };
         }},
        {"a time past its week",
         {"RWT-WEEK-GAP"},
         [](L& l) { l.times = [](RandomTimesRecord& r) { SetSlotWord(r, 5, 10080); }; },
         {},
         [](L& l) {
             l.times = [](RandomTimesRecord& r) {
                 // A week has 7 * 24 * 60 = 10080 minutes, counted from 0, so 10079 is the last
                 // valid one and the 10080 of the firing case is one too many.
                 SetSlotWord(r, 5, 10079);
                 SetSlotWord(r, 6, kSlotFlags | 100); // flags are no minutes
             };
         }},
        {"one monitor input",
         {"MONITOR-SOURCES"},
         [](L& l) {
             l.fields = [](PageMembers& m) { m.mMonitor.mScanMonitor = {1, 0, 0, 0, 0, 0}; };
         },
         {},
         [](L& l) {
             // Two inputs are enough, and they need not be neighbours: the first and the last are
             // set here.
             l.fields = [](PageMembers& m) { m.mMonitor.mScanMonitor = {1, 0, 0, 0, 0, 1}; };
         }},
        {"no admin password",
         {"ADMIN-PASSWORD"},
         [](L& l) {
             // Length and text are separate members and are changed together, so that they agree.
             l.fields = [](PageMembers& m) {
                 m.mConfig.mAdminPasswordLength = 0;
                 m.mConfig.mAdminPassword.clear();
             };
         },
         {},
         [](L& l) {
             l.fields = [](PageMembers& m) {
                 // A single character is enough: the rule asks whether there is a password, not
                 // how good it is.
                 m.mConfig.mAdminPasswordLength = 1;
                 m.mConfig.mAdminPassword = "4";
             };
         }},
        {"call sign NOCALL",
         {"CALL-SIGN"},
         [](L& l) { l.fields = [](PageMembers& m) { m.mConfig.mCallSign = "NOCALL  "; }; },
         {},
         [](L& l) { l.fields = [](PageMembers& m) { m.mConfig.mCallSign = "NOCAL   "; }; }},
        {"call sign empty",
         {"CALL-SIGN"},
         [](L& l) { l.fields = [](PageMembers& m) { m.mConfig.mCallSign = "        "; }; },
         {},
         [](L& l) { l.fields = [](PageMembers& m) { m.mConfig.mCallSign = "       K"; }; }},
        {"two encoders",
         {"DEVICE-CONFLICT"},
         [](L& l) {
             // The same device type on two ports, here the first and the third, is the conflict;
             // the twin keeps the first and gives the third another type.
             l.fields = [](PageMembers& m) {
                 m.mDevice.mType[0] = 18;
                 m.mDevice.mType[2] = 18;
             };
         },
         {},
         [](L& l) {
             l.fields = [](PageMembers& m) {
                 m.mDevice.mType[0] = 18;
                 m.mDevice.mType[2] = 6;
             };
         }},
        {"a filter with a deleted event",
         {"DANGLING-REFERENCE"},
         [](L& l) {
             // Event 5 is known and 60 is not; one bad number in the list is enough.
             l.rwt.events = {5, 60};
         },
         {},
         [](L& l) {
             // 127 passes where 60 does not. The twin of the timed EAN filter uses it as well, and
             // there it still covers EAN.
             l.rwt.events = {5, 127};
         }},
        {"a filter with an unknown originator",
         {"DANGLING-REFERENCE"},
         [](L& l) { l.rwt.originators = {5}; },
         {},
         [](L& l) { l.rwt.originators = {4}; }},
        {"a Local Area with a deleted new location",
         {"DANGLING-REFERENCE"},
         [](L& l) {
             // The first new location is named, but the image has no record for it.
             l.localArea = {kFirstCounty, kNewLocationBase};
         },
         {},
         [](L& l) {
             l.localArea = {kFirstCounty, kNewLocationBase};
             // Adds the record that the word in the Local Area refers to, so the same list is now
             // sound.
             l.records = [](SettingsImage& image) {
                 NewLocationRecord location;
                 location.code = 99001;
                 location.name = "TEST";
                 // A failed ASSERT leaves only this lambda, so the check still runs afterwards and
                 // may report the location as well.
                 ASSERT_EQ(AddNewLocation(image, location), ListAddResult::Stored);
             };
         }},
        {"a header with a location past the data",
         {"DANGLING-REFERENCE"},
         [](L& l) {
             auto header = Header("TEST", "");
             header.locations = {0x0EFF};
             l.headers = {header};
         },
         {},
         [](L& l) {
             auto header = Header("TEST", "");
             // The added bit selects a part of the county, so the rule has to look up the county
             // inside the word and not the word as a whole.
             header.locations = {0x1000 | kFirstCounty}; // a subdivision of a county
             l.headers = {header};
         }},
        {"a filter naming the empty Local Area",
         {"LOCAL-AREA-EMPTY"},
         [](L& l) {
             l.localArea.clear();
             // Takes the RMT filter off the Local Area, or RMT-AREA would be reported too; the
             // weekly test filter is then the only one that names the empty list.
             l.rmt.locations = {kFirstCounty};
             l.rwt.locations = {kLocalAreaWord};
         },
         {},
         [](L& l) {
             // Both filters stay as in the firing case and only the Local Area keeps its entries,
             // which shows that the empty list is what matters.
             l.rmt.locations = {kFirstCounty};
             l.rwt.locations = {kLocalAreaWord};
         }},
        {"two filters, one alert, two actions",
         {"FILTER-SHADOW"},
         [](L& l) { l.extraFilters = {Filter("COPY", {63}, {5}, {kAllLocations}, 0, 1)}; },
         {},
         [](L& l) { l.extraFilters = {Filter("COPY", {63}, {5}, {kAllLocations}, 4, 1)}; }},
        {"two headers on one key",
         {"HEADER-KEY"},
         [](L& l) {
             l.headers = {Header("ONE", "A"), Header("TWO", "A")};
         },
         {},
         [](L& l) {
             // Keys differ by case: "A" and "a" are two keys.
             l.headers = {Header("ONE", "A"), Header("TWO", "a")};
         }},
        {"UTC offset 3",
         {"UTC-OFFSET"},
         [](L& l) { l.fields = [](PageMembers& m) { m.mConfig.mUtcOffset = 3; }; },
         {},
         [](L& l) { l.fields = [](PageMembers& m) { m.mConfig.mUtcOffset = -10; }; }},
        {"PTT Pre without a value",
         {"RELAY-VALUE"},
         [](L& l) { l.fields = [](PageMembers& m) {
                        // The third number is the value. The twin changes it from 0 to 5 and
                        // leaves the other two alone.
                        m.mRelay.mRelay[3] = {4, 16, 0};
                    }; },
         {},
         [](L& l) { l.fields = [](PageMembers& m) {
                        m.mRelay.mRelay[3] = {4, 16, 5};
                    }; }},
    };
}

// Every case below counts on this: if the unchanged image gave a finding, that finding would
// appear in all their lists.
TEST(SettingsCheck, CleanImageHasNoFindings) {
    EXPECT_EQ(Ids(Check(Build({}))), std::vector<std::string>{});
}

TEST(SettingsCheck, EachRuleFiresAndItsNearTwinDoesNot) {
    for (const auto& c : Cases()) {
        SCOPED_TRACE(c.name);
        Lists firing;
        c.change(firing);
        const auto findings = Check(Build(firing));
        EXPECT_EQ(Ids(findings), c.fires);
        for (const auto& f : findings) {
            // Whatever the rule, a finding must have a text to show and a page to lead to.
            EXPECT_FALSE(f.message.empty());
            EXPECT_NE(f.page, nullptr);
        }
        Lists twin;
        c.twin(twin);
        EXPECT_EQ(Ids(Check(Build(twin))), c.twinGives);
    }
}

// A new rule fails here until Cases has an entry that fires it and its texts are filled in.
TEST(SettingsCheck, EveryRuleHasACaseAndAFullEntry) {
    std::set<std::string> covered;
    for (const auto& c : Cases())
        covered.insert(c.fires.begin(), c.fires.end());
    std::set<std::string> ids;
    for (const auto& rule : CheckRules()) {
        SCOPED_TRACE(rule.id);
        // The insert reports false for an id that is already in the set, which is how a duplicate
        // is caught.
        EXPECT_TRUE(ids.insert(rule.id).second) << "id used twice";
        EXPECT_TRUE(covered.count(rule.id)) << "no case fires this rule";
        EXPECT_NE(std::string(rule.summary), "");
        EXPECT_NE(std::string(rule.explanation), "");
        EXPECT_NE(std::string(rule.source), "");
        EXPECT_NE(std::string(rule.page), "");
        // Rules that rest on the State EAS Plan or the station's class are never errors.
        if (std::string(rule.explanation).find("State EAS Plan") != std::string::npos ||
            std::string(rule.source).find("State EAS Plan") != std::string::npos)
            EXPECT_NE(rule.severity, CheckSeverity::Error);
    }
}

// Compares whole lines, in order: severity, id, place and message. Rewording a message or changing
// the order of the rules means changing this list too.
TEST(SettingsCheck, ShippedDefaultFileFindings) {
    const SettingsImage image = LoadDefault();
    std::vector<std::string> lines;
    for (const auto& f : Check(image))
        lines.push_back(FindingLine(f));
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "error NPT-RELAY filter.events: no filter relays NPT",
                         "error RMT-AREA local-area: the Local Area is empty, and filter "
                         "\"REQUIRED RMT\" relays RMT only for the Local Area: no monthly test "
                         "is relayed",
                         "error RWT-OFF rwt.mode: the unit sends no Required Weekly Test on its "
                         "own (Timed Weekly is Off)",
                         "warning ADMIN-PASSWORD config.admin-password: no admin password is "
                         "set: anyone at the unit can change its settings",
                         "error CALL-SIGN config.call-sign: the call sign is still the default "
                         "NOCALL",
                     }));
}

TEST(SettingsCheck, FindingsNameTheirPageControlAndRecord) {
    Lists lists;
    lists.localArea.clear();
    // Gives the eighth relay entry a value of 0, for a second finding that belongs to a page field
    // and not to a record.
    lists.fields = [](PageMembers& m) { m.mRelay.mRelay[7] = {10, 17, 0}; };
    const auto findings = Check(Build(lists));
    // ASSERT and not EXPECT, because the lines below index both findings.
    ASSERT_EQ(Ids(findings), (std::vector<std::string>{"RMT-AREA", "RELAY-VALUE"}));
    EXPECT_STREQ(findings[0].page, "Local Area");
    EXPECT_EQ(findings[0].control, 1317);
    // The page is where the fault is mended, the record is the filter that suffers from it. A
    // finding about a plain field has an empty record.
    EXPECT_EQ(findings[0].record, "REQUIRED RMT");
    EXPECT_STREQ(findings[1].page, "Relay");
    EXPECT_EQ(findings[1].control, 1277); // the value field of Ext #5
    EXPECT_EQ(findings[1].record, "");
}

// Manual with the weekly test Off gives just RWT-MANUAL, a note; Fixed gives RWT-FIXED, which does
// call for attention. Both images have one finding, so it is the severity that decides and not the
// count.
TEST(SettingsCheck, NotesAloneNeedNoAttention) {
    Lists manual;
    manual.fields = [](PageMembers& m) {
        m.mRwt.mMode = 0;
        m.mConfig.mMode = 0;
    };
    EXPECT_FALSE(NeedsAttention(Check(Build(manual))));
    Lists fixed;
    fixed.fields = [](PageMembers& m) { m.mRwt.mMode = kTimedRwtFixed; };
    EXPECT_TRUE(NeedsAttention(Check(Build(fixed))));
}

// Turns a rule's text into the form it has in the help page. It goes through the input once,
// character by character, so the ampersands it writes are not escaped again. Apostrophes stay as
// they are.
std::string HtmlEscaped(const std::string& text) {
    std::string out;
    for (const char c : text) {
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else if (c == '"')
            out += "&quot;";
        else
            out += c;
    }
    return out;
}

TEST(SettingsCheck, HelpListsEveryRuleWithItsSource) {
    std::ifstream file(kSource + "help/check_settings.htm");
    ASSERT_TRUE(file) << "help/check_settings.htm";
    const std::string help{std::istreambuf_iterator<char>(file), {}};
    for (const auto& rule : CheckRules()) {
        SCOPED_TRACE(rule.id);
        const std::string row = "<tr id=\"" + std::string(rule.id) + "\">";
        const auto at = help.find(row);
        // Ends the test at the first rule without a row, since cutting out the entry needs a valid
        // position.
        ASSERT_NE(at, std::string::npos);
        // Only the rule's own row is searched, so a text that stands in another rule's row does
        // not count.
        const std::string entry = help.substr(at, help.find("</tr>", at) - at);
        for (const char* text : {rule.summary, rule.source, rule.explanation, rule.page,
                                 CheckSeverityName(rule.severity)})
            EXPECT_NE(entry.find(HtmlEscaped(text)), std::string::npos) << text;
    }
}

TEST(SettingsCheck, JsonEscapesTextFromTheFile) {
    Finding finding;
    finding.rule = FindCheckRule("FILTER-SHADOW");
    // The JSON takes the severity, id, place and source from the rule, so the finding must have
    // one.
    ASSERT_NE(finding.rule, nullptr);
    // One of each kind that needs care: quotes, a backslash, a line break and a byte above 0x7F.
    // The byte E9 is written as the escape for code point 00E9, so the output is plain ASCII.
    finding.message = "a \"quoted\" back\\slash\n\xE9";
    finding.record = "N\xE9";
    finding.page = "Incoming Filter";
    finding.control = 1028;
    EXPECT_EQ(FindingsJson({finding}),
              "[\n  {\"severity\": \"warning\", \"id\": \"FILTER-SHADOW\", \"where\": "
              "\"filter.action\", \"message\": \"a \\\"quoted\\\" back\\\\slash\\u000a\\u00e9\", "
              "\"record\": \"N\\u00e9\", \"page\": \"Incoming Filter\", \"control\": 1028, "
              "\"source\": \"The unit's own rules (no Part 11 section)\"}\n]\n");
    // No findings still give a complete JSON document, an empty array.
    EXPECT_EQ(FindingsJson({}), "[]\n");
}

} // namespace
} // namespace quentaro
