// The settings as a TOML document: export and import give back every byte, and a document
// the pages would refuse is refused with its place and the page's message, nothing written.
#include "CliRun.h"

#include "lists/HeaderEditor.h"
#include "model/CgenFields.h"
#include "model/ConfigFields.h"
#include "model/DeviceFields.h"
#include "model/InternalFields.h"
#include "model/ListRecords.h"
#include "model/MhzFields.h"
#include "model/MonitorFields.h"
#include "model/MsrpFields.h"
#include "model/PageMembers.h"
#include "model/ProgramPaths.h"
#include "model/RwtFields.h"
#include "refdata/LocationCatalog.h"
#include "support/RandomImages.h"
#include "support/TempDir.h"
#include "textform/SettingsText.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

using namespace quentaro;
using namespace quentaro::test;

namespace {

std::string Text(const std::string& path) { return ReadFileBytes(path); }

// Every value a page shows set to one the page takes, from the random bytes: numbers in
// their ranges, list entries, call signs and passwords of allowed characters, no device
// type conflicts; and lists with a new event and location in use.
SettingsImage RandomValidImage(std::uint32_t seed, std::uint8_t version) {
    // Both the image and this generator start from seed, so a failing seed gives the same image
    // again.
    std::mt19937 random(seed * 7919u);
    SettingsImage image = WithSoundStore(RandomImage(seed));
    PageMembers m;
    ImageToPages(image, version, m);
    // Rows point into the page members, so writing through row.number changes m itself. Rows
    // without a number are skipped; the call signs and passwords are set further down.
    const auto settle = [&](std::vector<BoundField> rows) {
        for (const BoundField& row : rows) {
            const FieldSpec& spec = *row.spec;
            const std::uint32_t r = random();
            if (row.number != nullptr) {
                // The first matching branch decides. A range from 10 to 255 has 246 values, so r =
                // 500 gives 500 % 246 = 8 and the number 18. A list control takes the data of the
                // chosen entry, not its index, and a text control without a range keeps the number
                // it has.
                if (spec.IsNumber() && spec.range)
                    *row.number = spec.range->lowest +
                                  static_cast<std::int32_t>(r % static_cast<std::uint32_t>(
                                      spec.range->highest - spec.range->lowest + 1));
                else if (spec.kind == ControlKind::Check)
                    *row.number = static_cast<std::int32_t>(r & 1);
                else if (spec.kind == ControlKind::Radio && !spec.buttons.empty())
                    *row.number = static_cast<std::int32_t>(r % spec.buttons.size());
                else if (!spec.entries.empty() && spec.kind != ControlKind::Text)
                    *row.number = spec.entries[r % spec.entries.size()].data;
            }
        }
    };
    // BindDeviceFields needs one more number to bind to; whatever is written to it is dropped,
    // since it does not belong to m.
    std::int32_t fixed = 0;
    settle(BindFields(ConfigFieldTable(), m.mConfig));
    settle(BindDeviceFields(m.mDevice, fixed));
    settle(BindMonitorFields(m.mMonitor));
    settle(BindFields(MhzFieldTable(), m.mMhz));
    settle(BindFields(CgenFieldTable(), m.mCgen));
    settle(BindFields(InternalFieldTable(), m.mInternal));
    settle(BindMsrpFields(m.mMsrp));
    settle(BindFields(RwtFieldTable(), m.mRwt));
    for (std::size_t i = 0; i < kLevelCount; ++i)
        m.mLevels.mLevel[i] = static_cast<std::int32_t>(random() % (kLevels[i].highest + 1));
    const auto callSign = [&] {
        std::string text(random() % 9, ' ');
        for (char& c : text)
            c = kCallSignCharacters[random() % kCallSignCharacters.size()];
        return text;
    };
    m.mConfig.mCallSign = callSign();
    for (auto& sign : m.mMsrp.mCallSign)
        sign = callSign();
    // Both passwords get 0 to 8 digits from 1 to 4, so the empty password is covered too.
    for (std::string* password : {&m.mConfig.mUserPassword, &m.mConfig.mAdminPassword}) {
        *password = std::string(random() % 9, '1');
        for (char& c : *password)
            c = static_cast<char>('1' + random() % 4);
    }
    // The lengths are members of their own, which settle() may have filled at random, so they are
    // set from the strings after it.
    m.mConfig.mUserPasswordLength = static_cast<std::int32_t>(m.mConfig.mUserPassword.size());
    m.mConfig.mAdminPasswordLength = static_cast<std::int32_t>(m.mConfig.mAdminPassword.size());
    // Random types can conflict on more than one pair of ports, so the check is repeated after
    // each repair. A round sets the port whose control the conflict names to type 0, until
    // CheckDeviceTypes() reports nothing.
    while (const auto conflict = CheckDeviceTypes(m.mDevice.mType))
        for (std::size_t k = 0; k < kPortCount; ++k)
            if (kDevicePorts[k].type == conflict->controlId)
                m.mDevice.mType[k] = 0;
    // Keeps the remainder, so a value of 200 becomes 200 - 3 * 61 = 17 and 60 is the highest
    // result.
    for (auto& relay : m.mRelay.mRelay)
        relay.mValue = static_cast<std::int32_t>(relay.mValue % 61);
    PagesToImage(m, image);

    NewEventRecord event;
    // Seed 1 gives QXB and seed 26 gives QXA. Odd seeds carry a Spanish text and even ones none,
    // with hasSpanish saying the same, so both forms are tested.
    event.code = "QX" + std::string(1, static_cast<char>('A' + seed % 26));
    event.english = "a Random Exercise";
    event.spanish = (seed % 2) ? "un Ejercicio" : "";
    event.hasSpanish = seed % 2 == 1;
    AddNewEvent(image, event);
    NewLocationRecord location;
    location.code = 48000 + seed % 900 + 100;
    location.name = "District " + std::to_string(seed);
    AddNewLocation(image, location);
    for (int i = 0; i < 2; ++i) {
        FilterRecord filter;
        // Comes to at most ten characters, as in FILTER 99B, within the 12 a filter name may have;
        // the last letter makes the two names differ.
        filter.name = "FILTER " + std::to_string(seed % 100) + (i ? "B" : "A");
        filter.originators = {static_cast<std::uint8_t>(random() % 5)};
        // The event and location added above are used here, so references to new entries must
        // survive the round trip as well.
        filter.events = {kFirstNewEvent, static_cast<std::uint8_t>(random() % 53)};
        filter.locations = {0x0001, static_cast<std::uint16_t>(0x1000 | kNewLocationBase)};
        filter.priority = static_cast<int>(random() % 64);
        filter.holdTime = static_cast<int>(random() % 61);
        filter.attentionDuration = static_cast<int>(random() % 32);
        filter.highRelay = static_cast<int>(random() % 6);
        filter.nvLeadIn = random() % 2;
        const FilterBytes bytes = EncodeFilter(filter);
        RecordStore(image).AddRecord(bytes.data());
    }
    UpdateConfigChecksum(image);
    return image;
}

std::string ExportOf(const SettingsImage& image, std::uint8_t version) {
    // LoadCatalogs() gets a copy, so the caller's const image stays as it is and is the one
    // exported. Passwords are written in clear because masked ones can be imported only over a
    // base.
    SettingsImage copy = image;
    LocationCatalog catalog(DataDirectory());
    catalog.LoadCatalogs(version, copy);
    return ExportSettingsText(image, version, {.passwords = true}, &catalog);
}

TextImportResult ImportOf(const std::string& text, const SettingsImage* base = nullptr,
                          bool merge = false) {
    // With a null base the text must describe the whole settings; with a base, tables not given
    // are taken from it.
    TextImportOptions options;
    options.base = base;
    options.mergeFilters = merge;
    options.dataDirectory = DataDirectory();
    return ImportSettingsText(text, options);
}

// Export is deterministic and import gives back the same image and generation.
void ExpectRoundTrip(const SettingsImage& image, std::uint8_t version, const std::string& what,
                     const SettingsImage* base = nullptr) {
    const std::string text = ExportOf(image, version);
    ASSERT_EQ(text, ExportOf(image, version)) << what;
    const TextImportResult back = ImportOf(text, base);
    ASSERT_FALSE(back.error) << what << ": " << FormatImportError("export", *back.error) << "\n"
                             << text;
    EXPECT_EQ(back.configVersion, version) << what;
    // Comparing byte by byte names the first offset that differs. A failed ASSERT leaves only this
    // helper, so the caller continues with its next image.
    for (std::size_t i = 0; i < kImageSize; ++i)
        ASSERT_EQ(back.image[i], image[i]) << what << ": byte " << i;
}

// The default file passes every check of the pages. The sample holds a header whose key
// the Outgoing Header page would refuse if typed ("W"): imported over itself it is kept,
// as the page keeps a stored value the user leaves alone.
TEST(SettingsText, ShippedFilesComeBackByteForByte) {
    const std::string root = QUENTARO_SOURCE_DIR;
    struct Case {
        std::string path;
        bool overItself;
    };
    // With overItself set, the image serves as its own base. The default file is tried both ways,
    // the sample only over itself.
    for (const Case& c : {Case{root + "/data/6/61dflt.qsf", false},
                          Case{root + "/data/6/61dflt.qsf", true},
                          Case{root + "/tests/fixtures/5.12x-sample.qsf", true}}) {
        SettingsDocument document;
        ASSERT_EQ(document.LoadSettingsFile(c.path), 0) << c.path;
        const SettingsImage original = document.CurrentImage();
        ExpectRoundTrip(original, document.mConfigVersion, c.path,
                        c.overItself ? &original : nullptr);
    }
    // Without a base the sample's header key is refused with the page's message.
    SettingsDocument sample;
    ASSERT_EQ(sample.LoadSettingsFile(root + "/tests/fixtures/5.12x-sample.qsf"), 0);
    const TextImportResult refused = ImportOf(ExportOf(sample.CurrentImage(), sample.mConfigVersion));
    ASSERT_TRUE(refused.error);
    EXPECT_EQ(refused.error->message, kBadKeyText);
}

TEST(SettingsText, RandomValidImagesComeBackByteForByte) {
    // Odd seeds use the older version and even ones the newer, 100 images of each.
    for (std::uint32_t seed = 1; seed <= 200; ++seed)
        ExpectRoundTrip(RandomValidImage(seed, seed % 2 ? kConfigVersionOld : kConfigVersionNew),
                        seed % 2 ? kConfigVersionOld : kConfigVersionNew,
                        "seed " + std::to_string(seed));
}

// ---- Bad documents ----

class TextCommands : public ::testing::Test {
protected:
    // The document is exported with its passwords so that it can be imported without a base, and
    // the header key is changed for the same reason. The one change a test then makes is what
    // should get refused.
    void SetUp() override {
        const Result exported =
            RunTool({"export", std::string(QUENTARO_SOURCE_DIR) + "/tests/fixtures/5.12x-sample.qsf",
                     "--passwords"});
        ASSERT_EQ(exported.status, 0) << exported.err;
        // The sample's header key "W" is one the page refuses when typed.
        good = exported.out;
        good = With("key = \"W\"", "key = \"T\"");
        // A known content in the output file lets a test see whether a refused import wrote to it.
        WriteFileBytes(dir.File("out.qsf"), "previous");
    }
    // The document with the first `from` replaced by `to`.
    std::string With(const std::string& from, const std::string& to) const {
        // A text that is not found fails the test but gives back the document unchanged, because
        // replace() with npos would throw.
        const auto at = good.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        std::string text = good;
        return at == std::string::npos ? text : text.replace(at, from.size(), to);
    }
    Result Import(const std::string& text, std::vector<std::string> more = {}) {
        WriteFileBytes(dir.File("in.toml"), text);
        std::vector<std::string> args{"import", dir.File("in.toml"), "-o", dir.File("out.qsf")};
        args.insert(args.end(), more.begin(), more.end());
        return RunTool(args);
    }
    // FILE:LINE:COLUMN of the first occurrence of `mark` in `text`, as the error names it.
    std::string Place(const std::string& text, const std::string& mark, std::size_t shift = 0) const {
        // The returned text cannot match an error, so an absent mark fails the comparison and says
        // why.
        if (text.find(mark) == std::string::npos)
            return "(" + mark + " not in the document)";
        const auto at = text.find(mark) + shift;
        const auto line = std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n') + 1;
        const auto start = text.rfind('\n', at - 1);
        const auto column = at - (start == std::string::npos ? 0 : start + 1) + 1;
        return dir.File("in.toml") + ":" + std::to_string(line) + ":" + std::to_string(column) + ": ";
    }

    TempDir dir;
    std::string good;
};

TEST_F(TextCommands, BadDocumentsNameTheirPlaceAndWriteNothing) {
    struct Case {
        const char* what;
        std::string from;
        std::string to;
        std::string mark;        // where the error points, in the changed document
        std::size_t shift;       // from the mark's start
        std::string message;
        std::string from2 = {}; // a second change, when the fault needs two
        std::string to2 = {};
    };
    std::string twelve;
    // Several cases put a new value in front of the old one and hand the old one to a made-up key:
    // menu_timeout = 60 turns into menu_timeout = 5 and a second line, x_menu = 60, which the loop
    // below removes. The shift of 15 then steps over the key, the equals sign and the spaces, so
    // the error must point at the 5.
    const Case cases[] = {
        {"wrong type", "nws_hunt_time = ", "nws_hunt_time = \"x\"\nx_ = ", "\"x\"", 0,
         "nws_hunt_time must be an integer"},
        {"unknown key", "[config]\n", "[config]\nbogus = 1\n", "bogus = 1", 0, "unknown key bogus"},
        {"out of range", "menu_timeout = ", "menu_timeout = 5\nx_menu = ", "menu_timeout = 5", 15,
         "Please enter an integer between 10 and 255."},
        {"level out of range", "[levels]\nspeaker = 12", "[levels]\nspeaker = 64", "64", 0,
         "Level must be a number between 0 and 63"},
        {"13-character filter name", "name = \"LOCAL WX\"", "name = \"LOCAL WEATHERX\"",
         "\"LOCAL WEATHERX\"", 0, "Please enter no more than 12 characters."},
        {"lower-case filter name", "name = \"LOCAL WX\"", "name = \"Local WX\"", "\"Local WX\"",
         0, "Name must be space, \"-\", or upper case letter"},
        {"deleted event code", "events = [\"SXR\"", "events = [\"SXZ\"", "\"SXZ\"", 0,
         "unknown event SXZ"},
        {"bad call sign", "call_sign = \"KSMP/FM \"", "call_sign = \"ksmp\"", "\"ksmp\"", 0,
         "callsign must be uppercase letters, numbers, space, and '/()'"},
        {"device conflict", "computer_type = ", "computer_type = \"MODEM\"\nx_dev = ",
         "computer_type = \"MODEM\"", 16,
         "This device type cannot be assigned to more than one device.",
         "com_3_type = ", "com_3_type = \"MODEM\"\nx_dev = "},
        {"masked password without a base", "user_password = \"1432\"",
         "user_password = \"****\"", "\"****\"", 0,
         "user_password is masked; export with --passwords, or import with --into BASE to keep BASE's"},
        {"truncated file", "\n[[header]]", "\n[[hea", "\n[[hea", 6,
         "Error while parsing table header: encountered end-of-file"},
        {"whole document without raw bytes", "\n[raw]", "\n[rax]", "[rax]", 1,
         "unknown table rax"},
    };
    for (const Case& c : cases) {
        std::string text = With(c.from, c.to);
        // The device conflict needs the same type on two ports, so it changes a second key; the
        // error is expected at computer_type, the first of them.
        if (!c.from2.empty())
            text.replace(text.find(c.from2), c.from2.size(), c.to2);
        WriteFileBytes(dir.File("out.qsf"), "previous");
        // A key added to shift the old value out of the way is dropped again.
        for (const std::string stray : {"x_ = ", "x_menu = ", "x_dev = "}) {
            // The stray line goes together with its newline, since a leftover key would itself be
            // refused as unknown.
            for (auto at = text.find(stray); at != std::string::npos; at = text.find(stray))
                text.erase(at, text.find('\n', at) - at + 1);
        }
        // Ends the text right after the six characters of the mark, newline included, so the error
        // lies at the end of the input, where the shift of 6 points.
        if (std::string(c.what) == "truncated file")
            text = text.substr(0, text.find("\n[[hea") + 6);
        const Result result = Import(text);
        EXPECT_EQ(result.status, 1) << c.what;
        EXPECT_TRUE(Text(dir.File("out.qsf")) == "previous") << c.what << ": the output changed";
        const std::string place = Place(text, c.mark, c.shift);
        // The place is compared on its own first, so a failure shows whether the position or only
        // the message is wrong.
        EXPECT_EQ(result.err.substr(0, place.size()), place) << c.what << ": " << result.err;
        if (!c.message.empty())
            EXPECT_EQ(result.err, place + c.message + "\n") << c.what;
    }
}

TEST_F(TextCommands, ThirtySecondLocationIsRefused) {
    // The limit is 31, so 32 entries are the shortest list refused for its length. The same
    // location is repeated, and TOML allows the comma after the last one.
    std::string list = "locations = [";
    for (int i = 0; i < 32; ++i)
        list += "\"048157\", ";
    list += "]";
    const std::string text = With("[local_area]\nlocations = [", "[local_area]\n" + list + "\nx_ = [");
    std::string cut = text;
    const auto stray = cut.find("x_ = [");
    // The old list now belongs to x_ and is erased up to its closing bracket; the + 2 takes in
    // that bracket and the newline after it.
    cut.erase(stray, cut.find(']', stray) - stray + 2);
    const Result result = Import(cut);
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("Only 31 locations can be specified for the local area"),
              std::string::npos)
        << result.err;
    EXPECT_TRUE(Text(dir.File("out.qsf")) == "previous") << "the output changed";
}

// ---- Into a base ----

TEST_F(TextCommands, IntoReplacesOnlyTheGivenTablesAndMergeKeepsOtherFilters) {
    const std::string base = std::string(QUENTARO_SOURCE_DIR) + "/tests/fixtures/5.12x-sample.qsf";
    // Other tables, the raw bytes among them, are not given, which is accepted only because --into
    // supplies them.
    const std::string onlyFilter = "[[filter]]\nname = \"STATE TEST\"\noriginators = [\"CIV\"]\n"
                                   "events = [\"RMT\"]\nlocations = [\"048157\"]\n"
                                   "action = \"Log Only\"\npriority = 10\nattention_duration = 0\n"
                                   "hold_time = 0\nhigh_relay = 0\nnv_lead_in = false\n"
                                   "crawl_only = false\n";
    SettingsDocument original;
    ASSERT_EQ(original.LoadSettingsFile(base), 0);
    const auto filterNames = [](SettingsImage& image) {
        std::vector<std::string> names;
        ForEachDecoded<FilterRecord>(image, [&](const FilterRecord& f) { names.push_back(f.name); });
        std::sort(names.begin(), names.end());
        return names;
    };
    struct Case {
        bool merge;
        std::vector<std::string> filters;
    };
    // Without --merge the one filter replaces those of the base; with it the base's four stay and
    // STATE TEST joins them. The expected names are in the sorted order filterNames() returns.
    for (const Case& c : {Case{false, {"STATE TEST"}},
                          Case{true, {"LOCAL WX", "REQUIRED EAN", "REQUIRED RMT", "REQUIRED RWT",
                                      "STATE TEST"}}}) {
        std::vector<std::string> more{"--into", base};
        if (c.merge)
            more.push_back("--merge");
        const Result result = Import(onlyFilter, more);
        ASSERT_EQ(result.status, 0) << result.err;
        SettingsDocument made;
        ASSERT_EQ(made.LoadSettingsFile(dir.File("out.qsf")), 0);
        EXPECT_EQ(filterNames(made.CurrentImage()), c.filters);
        // Everything but the filters is BASE's: the fixed block and the other lists.
        EXPECT_TRUE(std::equal(made.CurrentImage().begin(), made.CurrentImage().begin() + kStoreOffset,
                               original.CurrentImage().begin()));
        // headers[0] is for the new file and headers[1] for the base. They are compared unsorted,
        // so the order of the headers must be kept as well.
        std::vector<std::string> headers[2];
        int k = 0;
        for (auto* image : {&made.CurrentImage(), &original.CurrentImage()}) {
            ForEachDecoded<HeaderRecord>(*image, [&](const HeaderRecord& h) { headers[k].push_back(h.name); });
            ++k;
        }
        EXPECT_EQ(headers[0], headers[1]);
        EXPECT_EQ(made.mConfigVersion, original.mConfigVersion);
    }
    // A masked password keeps BASE's.
    const Result masked = Import("[config]\nuser_password = \"****\"\n", {"--into", base});
    ASSERT_EQ(masked.status, 0) << masked.err;
    SettingsDocument made;
    ASSERT_EQ(made.LoadSettingsFile(dir.File("out.qsf")), 0);
    // The mask was the only value given and changes nothing, so the whole image must equal the
    // base, lists included.
    EXPECT_EQ(made.CurrentImage(), original.CurrentImage());
}

// The stored 1432 has four characters and so has its mask. The second search covers the whole
// document, so the password may not appear in another table either.
TEST_F(TextCommands, ExportMasksPasswordsKeepingTheirLength) {
    const Result result =
        RunTool({"export", std::string(QUENTARO_SOURCE_DIR) + "/tests/fixtures/5.12x-sample.qsf"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find("user_password = \"****\"\n"), std::string::npos);
    EXPECT_EQ(result.out.find("1432"), std::string::npos);
}

} // namespace
