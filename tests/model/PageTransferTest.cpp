/*
 * Checks that settings survive the trip from a raw byte image into page members and back.
 * ImageToPages fills a PageMembers from an image and PagesToImage writes those members over an
 * existing image, so bytes that no member carries must come out as the destination had them. The
 * tests look at this from several sides: unedited round trips, members laid over an unrelated
 * image, edits to passwords, flags and call signs, and distinct values that show which member
 * belongs to which field. Images are addressed by fixed byte offsets as well as by field keys, so
 * a layout change must be followed here too.
 */
#include "model/ConfigBlock.h"
#include "model/PageMembers.h"

#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace quentaro {
namespace {

// The same seed gives the same image within a run, so a failure reported with its seed can be
// repeated. The distribution draws int and the result is cast, because the standard does not allow
// 8-bit types as its template argument.
SettingsImage RandomImage(unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> byte(0, 255);
    SettingsImage image{};
    for (auto& b : image)
        b = static_cast<std::uint8_t>(byte(random));
    return image;
}

const std::size_t kCallSignOffsets[] = {81, 229, 238, 247, 256};

// What a transfer without edits makes of an image: the image itself. A call sign stored
// without a zero byte in its nine bytes and a password count above 8 are kept as stored.
SettingsImage Normalised(SettingsImage image) {
    return image;
}

// Sends an image through a fresh set of members and back. The result starts as a copy of the input
// because PagesToImage writes over what is already there; starting from zeros would lose the bytes
// that the pages do not carry.
SettingsImage RoundTrip(const SettingsImage& image) {
    PageMembers pages;
    ImageToPages(image, kConfigVersionNew, pages);
    SettingsImage result = image;
    PagesToImage(pages, result);
    return result;
}

// Bytes that neither transfer may change whatever the members hold: the bytes that are
// not interpreted, bytes 1 and 5 of the device entries but the last, the fields without a
// page, the checksum and everything after it.
std::vector<std::size_t> KeptBytes() {
    // Byte 109 is absent on purpose: its upper three bits are flags that the pages write, so
    // callers have to check its lower five bits separately.
    std::vector<std::size_t> kept = {2,  3,   36,  37,  40,  41,  46,  47,  62,  63, 64,  67,  73,
                                     74, 108, 136, 176, 178, 180, 273, 289, 290, 68, 181, 182, 183};
    for (std::size_t b = 110; b <= 120; ++b)
        kept.push_back(b);
    // Device entries are six bytes long and start at 137. For k = 0 this adds bytes 138 and 142,
    // for k = 4 bytes 162 and 166.
    for (std::size_t k = 0; k < 5; ++k) {
        kept.push_back(137 + 6 * k + 1);
        kept.push_back(137 + 6 * k + 5);
    }
    // Of the last entry, only byte 1 (168) is listed; its byte 5 (172) is left out, so no test
    // using this list expects it to stay unchanged.
    kept.push_back(137 + 6 * 5 + 1);
    for (std::size_t b = kChecksumOffset; b < kImageSize; ++b)
        kept.push_back(b);
    return kept;
}

TEST(PageTransfer, RoundTripWithoutEditsChangesOnlyTheNormalisedFields) {
    // Random bytes mostly hold values a page could not produce, such as digit bytes above 9 or
    // password counts above 8, so the unedited trip is tried on awkward input too.
    for (unsigned seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        const SettingsImage image = RandomImage(seed);
        // Normalised returns its argument, so this demands equality in every byte, including the
        // checksum, which the transfer must not recompute.
        EXPECT_EQ(RoundTrip(image), Normalised(image));
        EXPECT_EQ(RoundTrip(Normalised(image)), Normalised(image));
    }
    // Both cases on one image: kept as they were.
    SettingsImage image = RandomImage(99);
    // Fills all nine bytes of the call sign at 238, leaving no terminating zero. The checks on its
    // last two bytes below would fail if the transfer cut the text to eight characters or forced a
    // zero into the ninth.
    for (std::size_t i = 0; i < 9; ++i)
        image[238 + i] = 'W';
    // Counts of 9 and 255 exceed the eight digit bytes each password has, yet must come back
    // unclamped when nothing was edited.
    image[106] = 9;
    image[134] = 255;
    const SettingsImage result = RoundTrip(image);
    EXPECT_EQ(result[238 + 7], 'W');
    EXPECT_EQ(result[238 + 8], 'W');
    EXPECT_EQ(result[106], 9);
    EXPECT_EQ(result[134], 255);
    EXPECT_EQ(result, Normalised(image));
}

// Members taken from one image and written over another: every field the pages carry
// comes from the first, every other byte stays as the second had it.
TEST(PageTransfer, MembersWriteTheirFieldsAndNothingElse) {
    for (unsigned seed = 1; seed <= 10; ++seed) {
        SCOPED_TRACE(seed);
        const SettingsImage source = RandomImage(seed);
        // An unrelated target exposes fields that are never written back. RoundTrip cannot show
        // this, since its destination already holds the right values.
        const SettingsImage target = RandomImage(seed + 1000);
        PageMembers pages;
        ImageToPages(source, kConfigVersionOld, pages);
        SettingsImage result = target;
        PagesToImage(pages, result);

        for (std::size_t b : KeptBytes())
            EXPECT_EQ(result[b], target[b]) << "byte " << b;
        // The mask 0x1F selects the five bits that share byte 109 with the flags; those must stay
        // the target's while the upper three come from the source.
        EXPECT_EQ(result[109] & 0x1F, target[109] & 0x1F);

        const SettingsImage normal = Normalised(source);
        for (const ConfigField& field : ConfigFields()) {
            // Fields without a page have no member to carry them, so the source's value cannot be
            // expected in the result.
            if (field.page == ConfigPage::None)
                continue;
            SCOPED_TRACE(field.key);
            if (field.IsNumeric()) {
                EXPECT_EQ(ReadConfigField(result, field), ReadConfigField(normal, field));
            } else if (field.kind == FieldKind::Digits) {
                // Counted digits come from the source, except those above 9, which cannot
                // be shown and keep the target's byte; the others stay the target's.
                const std::size_t count = normal[field.lengthOffset];
                // The bound of 8 keeps the loop inside the digit bytes even when the random count
                // is larger; with a count of 200, all eight positions count as used. For a count
                // of 3, a source byte 7 at position 1 is expected in the result, a source byte 57
                // there leaves the target's byte, and positions 3 to 7 stay the target's in any
                // case.
                for (std::size_t i = 0; i < 8; ++i) {
                    const std::size_t b = field.offset + i;
                    const bool fromSource = i < count && source[b] <= 9;
                    EXPECT_EQ(result[b], fromSource ? source[b] : target[b]) << "digit " << i;
                }
            } else if (field.kind == FieldKind::Bytes) {
                const auto got = ConfigBytes(result, field);
                const auto want = ConfigBytes(source, field);
                // The form with four iterators also fails when the two ranges differ in length.
                EXPECT_TRUE(std::equal(got.begin(), got.end(), want.begin(), want.end()));
            } else {
                // Text is compared as read through the field, not byte by byte.
                EXPECT_EQ(ReadConfigText(result, field), ReadConfigText(normal, field));
            }
        }
    }
}

// Fixes the sign and byte order of 16-bit fields, and shows that the version member follows the
// argument given to ImageToPages.
TEST(PageTransfer, SignedWordsAndConfigVersion) {
    SettingsImage image{};
    image[0] = 0xFF;
    image[1] = 0xFF;
    PageMembers pages;
    ImageToPages(image, kConfigVersionOld, pages);
    // Two bytes of 0xFF must be sign-extended to -1; an unsigned reading would give 65535.
    EXPECT_EQ(pages.mConfig.mMenuTimeout, -1);
    EXPECT_EQ(pages.mConfig.mConfigVersion, kConfigVersionOld);

    pages.mConfig.mUtcOffset = -12;
    PagesToImage(pages, image);
    // -12 is 0xFFF4 in 16 bits, and the low byte is stored first: 0xF4 at 44, 0xFF at 45.
    EXPECT_EQ(image[44], 0xF4);
    EXPECT_EQ(image[45], 0xFF);
    // The same members are filled again, so the old version left by the first call has to be
    // replaced.
    ImageToPages(image, kConfigVersionNew, pages);
    EXPECT_EQ(pages.mConfig.mUtcOffset, -12);
    EXPECT_EQ(pages.mConfig.mConfigVersion, kConfigVersionNew);
}

TEST(PageTransfer, PasswordDigitsAfterTheCountKeepTheirValues) {
    // Offsets of the digits and of their count, with pointers to the two members involved, so that
    // one loop body serves both passwords. The count directly follows the eight digits: 98 + 8 =
    // 106 and 126 + 8 = 134.
    struct Password {
        std::size_t digits, count;
        std::string ConfigPageMembers::*text;
        std::int32_t ConfigPageMembers::*length;
    };
    const Password passwords[] = {
        {98, 106, &ConfigPageMembers::mUserPassword, &ConfigPageMembers::mUserPasswordLength},
        {126, 134, &ConfigPageMembers::mAdminPassword, &ConfigPageMembers::mAdminPasswordLength},
    };
    for (const Password& p : passwords) {
        SCOPED_TRACE(p.digits);
        SettingsImage image = RandomImage(7);
        // Digits are stored as the values 0 to 9, not as characters; the page text is where they
        // become "33336789".
        const std::uint8_t stored[8] = {3, 3, 3, 3, 6, 7, 8, 9};
        std::copy(std::begin(stored), std::end(stored), image.begin() + p.digits);
        image[p.count] = 8;
        PageMembers pages;
        ImageToPages(image, kConfigVersionNew, pages);
        // Member access binds tighter than the pointer-to-member operator, so this reads as
        // (pages.mConfig).*(p.text).
        EXPECT_EQ(pages.mConfig.*p.text, "33336789");
        EXPECT_EQ(pages.mConfig.*p.length, 8);

        // Changed on the page: the page keeps the length with the text.
        pages.mConfig.*p.text = "1432";
        // Text and length are separate members, and the edit has to set both. The new count then
        // tells how many leading digits are in use.
        pages.mConfig.*p.length = 4;
        const SettingsImage before = image;
        PagesToImage(pages, image);
        // Only the first four digits are replaced; 6, 7, 8 and 9 stay in the image beyond the new
        // count.
        const std::uint8_t expected[8] = {1, 4, 3, 2, 6, 7, 8, 9};
        for (std::size_t i = 0; i < 8; ++i)
            EXPECT_EQ(image[p.digits + i], expected[i]) << "digit " << i;
        EXPECT_EQ(image[p.count], 4);
        // The byte after the count belongs to something else, so writing the count must touch one
        // byte only.
        EXPECT_EQ(image[p.count + 1], before[p.count + 1]);

        ImageToPages(image, kConfigVersionNew, pages);
        EXPECT_EQ(pages.mConfig.*p.text, "1432");
        EXPECT_EQ(pages.mConfig.*p.length, 4);

        // Emptied on the page: count 0, the digits kept.
        pages.mConfig.*p.text = "";
        pages.mConfig.*p.length = 0;
        PagesToImage(pages, image);
        EXPECT_EQ(image[p.count], 0);
        // The 1 left from "1432" shows that emptying a password lowers the count without clearing
        // its digits.
        EXPECT_EQ(image[p.digits], 1);
    }
}

TEST(PageTransfer, LowBitsOfTheFlagByteSurviveRepeatedTransfers) {
    SettingsImage image = RandomImage(3);
    // Starts at 0x4B: the 0x40 flag set, with 0x0B in the low bits that no member holds.
    image[109] = 0x40 | 0x0B;
    PageMembers pages;
    // The image carries over between rounds, so a low bit lost or shifted once would show in the
    // later ones. Even rounds read the 0x40 flag as 1 and write 0xA0 (0x80 and 0x20), giving 0xAB;
    // odd rounds read it as 0 and write 0x60, giving 0x6B, which the next round reads again.
    for (int round = 0; round < 4; ++round) {
        ImageToPages(image, kConfigVersionNew, pages);
        EXPECT_EQ(pages.mConfig.mProReadOnly, round % 2 == 0 ? 1 : 0);
        pages.mConfig.mOldScanMethod = round % 2 == 0 ? 1 : 0;
        pages.mConfig.mProReadOnly = round % 2 == 0 ? 0 : 1;
        pages.mConfig.mProExtraStatus = 1;
        PagesToImage(pages, image);
        EXPECT_EQ(image[109] & 0x1F, 0x0B);
        EXPECT_EQ(image[109] & 0xE0, round % 2 == 0 ? 0xA0 : 0x60);
    }
}

TEST(PageTransfer, CallSignsShowUpToTheirZeroAndAreWrittenPadded) {
    // An accessor function is used because a pointer to member cannot name an element of an array
    // member. The lambdas spell out their reference return type, as the test also assigns through
    // it and a deduced type would be a copy.
    struct Sign {
        std::size_t offset;
        std::function<std::string&(PageMembers&)> member;
    };
    const Sign signs[] = {
        {81, [](PageMembers& p) -> std::string& { return p.mConfig.mCallSign; }},
        {229, [](PageMembers& p) -> std::string& { return p.mMsrp.mCallSign[0]; }},
        {238, [](PageMembers& p) -> std::string& { return p.mMsrp.mCallSign[1]; }},
        {247, [](PageMembers& p) -> std::string& { return p.mMsrp.mCallSign[2]; }},
        {256, [](PageMembers& p) -> std::string& { return p.mMsrp.mCallSign[3]; }},
    };
    for (const Sign& sign : signs) {
        SCOPED_TRACE(sign.offset);
        SettingsImage image = RandomImage(11);
        // Letters after the zero are leftovers that must not appear in the member, which has to
        // read "AB".
        const char stored[9] = {'A', 'B', 0, 'x', 'y', 'z', 'q', 'r', 's'};
        std::copy(std::begin(stored), std::end(stored), image.begin() + sign.offset);
        // For the sign at 229 this is byte 238, the first of the next call sign, so a write one
        // byte too long would damage its neighbour.
        const std::uint8_t after = image[sign.offset + 9];
        PageMembers pages;
        ImageToPages(image, kConfigVersionNew, pages);
        EXPECT_EQ(sign.member(pages), "AB");

        sign.member(pages) = "AB      "; // as the page pads it
        PagesToImage(pages, image);
        const std::string written(image.begin() + sign.offset, image.begin() + sign.offset + 9);
        // Eight characters, padded with spaces, and a zero in the ninth byte. The explicit length
        // is needed because constructing from the literal alone would stop at that zero.
        EXPECT_EQ(written, std::string("AB      \0", 9));
        EXPECT_EQ(image[sign.offset + 9], after);
    }
}

// Each member is read from and written to its own field: distinct values in every
// numeric field must arrive in the right member and go back to the same field.
TEST(PageTransfer, EachMemberCarriesItsOwnField) {
    using Member = std::function<std::int32_t&(PageMembers&)>;
    // Pairs a field key with the member expected to carry it. Repeated entries such as devices,
    // levels and stations are sampled, not listed in full.
    struct Row {
        const char* key;
        Member member;
    };
#define MEMBER(expr) [](PageMembers& p) -> std::int32_t& { return p.expr; }
    const std::vector<Row> rows = {
        {"config.menu timeout", MEMBER(mConfig.mMenuTimeout)},
        {"config.attn decode", MEMBER(mConfig.mAttnDecode)},
        {"config.printer", MEMBER(mConfig.mEnablePrinter)},
        {"date.utc_offset", MEMBER(mConfig.mUtcOffset)},
        {"config.mode", MEMBER(mConfig.mMode)},
        {"config.autostart hour", MEMBER(mConfig.mAutoStartHour)},
        {"config.autostart minute", MEMBER(mConfig.mAutoStartMinute)},
        {"config.autostop hour", MEMBER(mConfig.mAutoStopHour)},
        {"config.autostop minute", MEMBER(mConfig.mAutoStopMinute)},
        {"config.status on console", MEMBER(mConfig.mStatusOnConsole)},
        {"config.originator", MEMBER(mConfig.mOriginator)},
        {"config.strict time", MEMBER(mConfig.mStrictTime)},
        {"config.led sign mode", MEMBER(mConfig.mLedSignMode)},
        {"config.led sign sound", MEMBER(mConfig.mLedSignSound)},
        {"config.led sign time", MEMBER(mConfig.mLedSignTime)},
        {"config.default rec", MEMBER(mConfig.mDefaultRec)},
        {"config.unknown fips", MEMBER(mConfig.mUnknownFips)},
        {"config.NWS Practice", MEMBER(mConfig.mNwsPractice)},
        {"config.processor lead", MEMBER(mConfig.mProcessorLead)},
        {"Override Use", MEMBER(mConfig.mOverrideUse)},
        {"Override Polarity", MEMBER(mConfig.mOverridePolarity)},
        {"date.daylight enable", MEMBER(mConfig.mDaylightEnable)},
        {"config.print_zczc", MEMBER(mConfig.mPrintZczc)},
        {"config.print all alerts", MEMBER(mConfig.mPrintAllAlerts)},
        {"config.NWS hunt time", MEMBER(mConfig.mNwsHuntTime)},
        {"config.default duration", MEMBER(mConfig.mDefaultDuration)},
        {"devices.Computer.type", MEMBER(mDevice.mType[0])},
        {"devices.Computer.baud", MEMBER(mDevice.mBaud[0])},
        {"devices.Computer.station", MEMBER(mDevice.mStation[0])},
        {"devices.COM 3.baud", MEMBER(mDevice.mBaud[2])},
        {"devices.COM 6.type", MEMBER(mDevice.mType[5])},
        {"devices.COM 6.station", MEMBER(mDevice.mStation[5])},
        {"config.level.Speaker", MEMBER(mLevels.mLevel[0])},
        {"lcd contrast", MEMBER(mLevels.mLevel[3])},
        {"config.level.Record Mon 1", MEMBER(mLevels.mLevel[10])},
        {"level 1050 Hz threshold", MEMBER(mLevels.mLevel[14])},
        {"config.monitor source", MEMBER(mMonitor.mMonitorSource)},
        {"config.scan select mon 1", MEMBER(mMonitor.mScanMonitor[0])},
        {"config.scan select mon 6", MEMBER(mMonitor.mScanMonitor[5])},
        {"config.NWS Select Mon 1", MEMBER(mMonitor.mNwsScanMonitor1)},
        {"config.NWS Select Mon 3", MEMBER(mMonitor.mNwsScanMonitor3)},
        {"config.NWS Select Mon 5", MEMBER(mMonitor.mNwsScanMonitor5)},
        {"mhz sub-alert.enable", MEMBER(mMhz.mMhzMode)},
        {"mhz sub-alert.tune to chan", MEMBER(mMhz.mTuneToChannel)},
        {"mhz sub-alert.attn duration", MEMBER(mMhz.mAttnDuration)},
        {"mhz sub-alert.repeats", MEMBER(mMhz.mRepeats)},
        {"mhz sub-alert.user page", MEMBER(mMhz.mUserPage)},
        {"config.NV lead-in", MEMBER(mMhz.mNvLeadIn)},
        {"config.NV Audio Len", MEMBER(mMhz.mNvAudioLen)},
        {"mhz sub-alert.tune to rep", MEMBER(mMhz.mTuneToRepeats)},
        {"mhz sub-alert.rwt mode", MEMBER(mMhz.mRwtMode)},
        {"config.language", MEMBER(mCgen.mLanguage)},
        {"config.crawl reps", MEMBER(mCgen.mCrawlReps)},
        {"config.codi speed", MEMBER(mCgen.mCodiSpeed)},
        {"config.CODI Mode", MEMBER(mCgen.mCodiMode)},
        {"config.crawl RWT", MEMBER(mCgen.mCrawlRwt)},
        {"config.VDS relay on", MEMBER(mCgen.mVdsRelay)},
        {"internal.ptt delay", MEMBER(mInternal.mPttDelay)},
        {"internal.nv stored length", MEMBER(mInternal.mNvStoredLength)},
        {"internal.softdog timeout", MEMBER(mInternal.mSoftdogTimeout)},
        {"internal.day only delay", MEMBER(mInternal.mDayOnlyDelay)},
        {"internal.ready max delay", MEMBER(mInternal.mReadyMaxDelay)},
        {"config.allow build EAN", MEMBER(mInternal.mAllowBuildEan)},
        {"timed rwt.enable timed rwt", MEMBER(mRwt.mMode)},
        {"timed rwt.rwt hour", MEMBER(mRwt.mHour)},
        {"timed rwt.rwt minute", MEMBER(mRwt.mMinute)},
        {"timed rwt.rwt day of week", MEMBER(mRwt.mDay)},
        {"msrp.station 1.mode", MEMBER(mMsrp.mMode[0])},
        {"msrp.station 4.mode", MEMBER(mMsrp.mMode[3])},
        {"msrp.station 1.enable", MEMBER(mMsrp.mEnable[0])},
        {"msrp.station 3.enable", MEMBER(mMsrp.mEnable[2])},
    };
#undef MEMBER
    SettingsImage image{};
    // Each row gets its index plus one, so two swapped members show up, and a member that was
    // never filled cannot match by holding 0. The lookup result is dereferenced unchecked, so
    // every key in the table must exist.
    for (std::size_t r = 0; r < rows.size(); ++r)
        WriteConfigField(image, *FindConfigField(rows[r].key), static_cast<std::int32_t>(r + 1));
    // Relays are set by raw offset, three bytes each from 189. Relay 1 gets 103, 104 and 105 at
    // bytes 192 to 194, values that no row above uses.
    for (std::size_t j = 0; j < kRelayCount; ++j)
        for (std::size_t b = 0; b < 3; ++b)
            image[189 + 3 * j + b] = static_cast<std::uint8_t>(100 + 3 * j + b);
    // Values from 200 up also check that these bytes are read as unsigned; a signed reading would
    // turn 200 into -56.
    for (std::size_t r = 0; r < kMsrpRelayCount; ++r)
        image[275 + r] = static_cast<std::uint8_t>(200 + r);

    PageMembers pages;
    ImageToPages(image, kConfigVersionNew, pages);
    for (std::size_t r = 0; r < rows.size(); ++r)
        EXPECT_EQ(rows[r].member(pages), static_cast<std::int32_t>(r + 1)) << rows[r].key;
    for (std::size_t j = 0; j < kRelayCount; ++j) {
        EXPECT_EQ(pages.mRelay.mRelay[j].mFunction, static_cast<std::int32_t>(100 + 3 * j));
        EXPECT_EQ(pages.mRelay.mRelay[j].mMode, static_cast<std::int32_t>(101 + 3 * j));
        EXPECT_EQ(pages.mRelay.mRelay[j].mValue, static_cast<std::int32_t>(102 + 3 * j));
    }
    for (std::size_t r = 0; r < kMsrpRelayCount; ++r)
        EXPECT_EQ(pages.mMsrp.mRelayStation[r], static_cast<std::int32_t>(200 + r));

    // And back: the same values reach the same fields of an empty image.
    SettingsImage written{};
    PagesToImage(pages, written);
    for (std::size_t r = 0; r < rows.size(); ++r)
        EXPECT_EQ(ReadConfigField(written, *FindConfigField(rows[r].key)),
                  static_cast<std::int32_t>(r + 1))
            << rows[r].key;
    // The relay bytes are not in the rows, so they are compared directly with the image they came
    // from.
    EXPECT_TRUE(std::equal(written.begin() + 189, written.begin() + 213, image.begin() + 189));
    EXPECT_TRUE(std::equal(written.begin() + 275, written.begin() + 283, image.begin() + 275));

    // The three flags, one at a time.
    struct Flag {
        std::uint8_t bit;
        std::int32_t ConfigPageMembers::*member;
    };
    const Flag flags[] = {{0x80, &ConfigPageMembers::mOldScanMethod},
                          {0x40, &ConfigPageMembers::mProReadOnly},
                          {0x20, &ConfigPageMembers::mProExtraStatus}};
    for (const Flag& flag : flags) {
        SettingsImage flagged{};
        flagged[109] = flag.bit;
        ImageToPages(flagged, kConfigVersionNew, pages);
        // Exactly one member may be 1 in each pass: with 0x40 set, mProReadOnly is 1 and the other
        // two are 0. As pages is reused, a flag set in the previous pass must also be brought back
        // to 0.
        for (const Flag& other : flags)
            EXPECT_EQ(pages.mConfig.*other.member, other.bit == flag.bit ? 1 : 0);
    }
}

} // namespace
} // namespace quentaro
