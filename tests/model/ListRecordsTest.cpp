/*
 * Checks the binary list records at two levels: first the encoders and decoders on plain byte
 * arrays, then adding, finding, replacing and deleting records inside a settings image. The codec
 * tests pin exact bytes, round trips, list limits and what survives of a damaged record. The store
 * tests share a fixture whose image is filled through the encoders and read back through the
 * decoders, so they rely on the codec being right. New events and locations take their numbers
 * from counters in a HIGH record, and filters, headers and local areas refer to those numbers.
 * Deleting one must therefore come after a search for users, and then shifts the later numbers and
 * the references to them.
 */
#include "model/ListRecords.h"

#include "model/ImageBuilder.h"
#include "support/ListRecordMakers.h"
#include "support/ScriptedPrompt.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace quentaro {
namespace {

using test::ScriptedPrompt;
using ::testing::_;
using test::MakeFilter;
using test::MakeHeader;
using ::testing::ElementsAre;

// Byte 1 of a record is its length including the checksum, so one byte less is returned. A length
// of 0 gives an empty result instead of a range that ends before it begins.
template <std::size_t N>
std::vector<std::uint8_t> Bytes(const std::array<std::uint8_t, N>& record) {
    return {record.begin(), record.begin() + (record[1] >= 1 ? record[1] - 1 : 0)};
}

// ---- Codec ----

TEST(ListCodec, FilterLayoutOfTheTwoLetterExample) {
    // Length 13 is 7 fixed bytes, 2 name characters, 1 originator, 2 events and the checksum. Byte
    // 3 packs the action above the duration: 3 * 32 + 9 = 105. Priority 10 is stored as 63 - 10 =
    // 53. Name characters carry the top bit, the last originator adds 0x40 and the last event adds
    // 0x80; these marks replace counts for the three lists.
    FilterRecord filter = MakeFilter("AB", {kAllOriginators}, {5, kAllEvents});
    filter.action = 3;
    filter.attentionDuration = 9;
    filter.holdTime = 60;
    filter.priority = 10;
    const FilterBytes bytes = EncodeFilter(filter);
    EXPECT_THAT(Bytes(bytes),
                ElementsAre(3, 13, 0, 9 | (3 << 5), 60, 53, 0, 0xC1, 0xC2, 0x7F, 0x05, 0xFF));
    EXPECT_EQ(bytes[12], 0); // the checksum byte is the store's
}

TEST(ListCodec, NamesDropTrailingSpacesButKeepOneCharacter) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> stored;
        const char* decoded;
    };
    // Trimming stops at one character, so a name of three spaces is stored as a single 0xA0. Inner
    // spaces stay, and a 14-letter name is cut to 12.
    const Case cases[] = {
        {"AB  ", {0xC1, 0xC2}, "AB"},
        {" ", {0xA0}, " "},
        {"   ", {0xA0}, " "},
        {"A B", {0xC1, 0xA0, 0xC2}, "A B"},
        {"REQUIRED RWT",
         {0xD2, 0xC5, 0xD1, 0xD5, 0xC9, 0xD2, 0xC5, 0xC4, 0xA0, 0xD2, 0xD7, 0xD4},
         "REQUIRED RWT"},
        {"ABCDEFGHIJKLMN",
         {0xC1, 0xC2, 0xC3, 0xC4, 0xC5, 0xC6, 0xC7, 0xC8, 0xC9, 0xCA, 0xCB, 0xCC},
         "ABCDEFGHIJKL"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FilterRecord filter = MakeFilter(c.name, {1}, {2});
        const FilterBytes filterBytes = EncodeFilter(filter);
        // The name starts at byte 7 and has no length of its own. It ends at the first byte
        // without the top bit, which is why the originator must follow directly.
        const std::vector<std::uint8_t> name(filterBytes.begin() + 7,
                                             filterBytes.begin() + 7 + c.stored.size());
        EXPECT_EQ(name, c.stored);
        EXPECT_EQ(filterBytes[7 + c.stored.size()], 0x41); // originator 1 with its end mark
        EXPECT_EQ(FilterName(filterBytes), c.decoded);

        HeaderRecord header = MakeHeader(c.name, 5, {0x0001});
        const HeaderBytes headerBytes = EncodeHeader(header);
        EXPECT_EQ(headerBytes[9 + c.stored.size()], 0); // the name's terminator
        // A header has 9 bytes before the name, then the terminator and the checksum, which makes
        // 11, plus the name and 2 bytes for its one location.
        EXPECT_EQ(headerBytes[1], 11 + c.stored.size() + 2);
        EXPECT_EQ(HeaderName(headerBytes), c.decoded);
    }
}

TEST(ListCodec, FilterFieldsRoundTripWithInvertedPriorityAndKeptFlagBits) {
    struct Case {
        int priority;
        std::uint8_t storedPriority;
        std::uint8_t rawFlags;
        bool nvLeadIn, crawlOnly;
        int highRelay;
        std::uint8_t storedFlags;
    };
    // The flag byte holds crawlOnly in bit 7, nvLeadIn in bit 6 and the relay in bits 0 to 2. Raw
    // flags 0x38 with crawlOnly and relay 2 thus give 0x80 + 0x38 + 2 = 0xBA. Priority is mirrored
    // as 63 minus the value, so 59 becomes 4.
    const Case cases[] = {
        {0, 63, 0x00, false, false, 0, 0x00},
        {63, 0, 0x00, true, false, 5, 0x45},
        {59, 4, 0x38, false, true, 2, 0xBA},  // bits 3-5 written back
        {1, 62, 0xFF, false, false, 0, 0x38}, // stored flags of 1, relay 7 all replaced
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.priority);
        FilterRecord filter = MakeFilter("F", {0, 1}, {2}, {0x1234});
        filter.priority = c.priority;
        filter.rawFlags = c.rawFlags;
        filter.nvLeadIn = c.nvLeadIn;
        filter.crawlOnly = c.crawlOnly;
        filter.highRelay = c.highRelay;
        const FilterBytes bytes = EncodeFilter(filter);
        EXPECT_EQ(bytes[5], c.storedPriority);
        EXPECT_EQ(bytes[6], c.storedFlags);
        // Encoding also writes the combined flag byte back into the record it was given: the last
        // case goes in with 0xFF and comes out with 0x38.
        EXPECT_EQ(filter.rawFlags, c.storedFlags);

        FilterRecord decoded;
        ASSERT_TRUE(DecodeFilter(bytes, decoded));
        EXPECT_EQ(decoded.priority, c.priority);
        EXPECT_EQ(decoded.nvLeadIn, c.nvLeadIn);
        EXPECT_EQ(decoded.crawlOnly, c.crawlOnly);
        EXPECT_EQ(decoded.highRelay, c.highRelay);
        EXPECT_EQ(decoded.rawFlags, c.storedFlags);
        // Re-encoding the decoded filter gives the same bytes, flag bits 3-5 included.
        EXPECT_EQ(EncodeFilter(decoded), bytes);
    }
}

TEST(ListCodec, LargestFilterFillsItsBufferAndRoundTrips) {
    // With all lists at their limits the length is 8 + 12 + 5 + 31 + 62 = 118. Originator 63 is
    // the largest value that leaves bit 6 free for the end mark.
    FilterRecord filter = MakeFilter("ABCDEFGHIJKL", {0, 1, 2, 3, 63}, {}, {});
    // The largest event number here is 30 * 4 = 120, which still leaves bit 7 free for the end
    // mark.
    for (std::uint8_t e = 0; e < 31; ++e)
        filter.events.push_back(static_cast<std::uint8_t>(e * 4));
    for (std::uint16_t l = 0; l < 31; ++l)
        filter.locations.push_back(static_cast<std::uint16_t>(0x1000 * (l % 10) + 0xF00 + l));
    filter.action = 4;
    filter.attentionDuration = 31;
    filter.holdTime = 60;
    const FilterBytes bytes = EncodeFilter(filter);
    EXPECT_EQ(bytes[1], kFilterMax);
    EXPECT_EQ(bytes[2], 31);
    FilterRecord decoded;
    ASSERT_TRUE(DecodeFilter(bytes, decoded));
    EXPECT_EQ(decoded.name, filter.name);
    EXPECT_EQ(decoded.originators, filter.originators);
    EXPECT_EQ(decoded.events, filter.events);
    EXPECT_EQ(decoded.locations, filter.locations);
    EXPECT_EQ(decoded.action, 4);
    EXPECT_EQ(decoded.attentionDuration, 31);
    EXPECT_EQ(decoded.holdTime, 60);
}

TEST(ListCodec, EncodersStopAtTheListLimits) {
    // Surplus entries are dropped from the end of each list. The end mark has to land on the last
    // entry kept, otherwise the decoder would run from the originators into the events and the
    // sizes below would not match.
    FilterRecord filter =
        MakeFilter("X", std::vector<std::uint8_t>(9, 1), std::vector<std::uint8_t>(40, 2),
                   std::vector<std::uint16_t>(40, 3));
    const FilterBytes bytes = EncodeFilter(filter);
    EXPECT_EQ(bytes[1], 8 + 1 + 5 + 31 + 62);
    FilterRecord decoded;
    ASSERT_TRUE(DecodeFilter(bytes, decoded));
    EXPECT_EQ(decoded.originators.size(), 5u);
    EXPECT_EQ(decoded.events.size(), 31u);
    EXPECT_EQ(decoded.locations.size(), 31u);

    HeaderRecord header = MakeHeader("ABCDEFGHIJKLMNOP", 5, std::vector<std::uint16_t>(40, 7));
    const HeaderBytes headerBytes = EncodeHeader(header);
    EXPECT_EQ(headerBytes[1], 85); // 11 + 12 + 62: all but the checksum fits the 84 bytes

    LocalAreaRecord area;
    // 40 locations are cut to 31, which gives 3 + 62 + 1 = 66 bytes.
    area.locations.assign(40, 9);
    EXPECT_EQ(EncodeLocalArea(area)[1], kLocalMax);
}

TEST(ListCodec, HeaderKeyAndFieldsRoundTrip) {
    HeaderRecord header = MakeHeader("EAN", 1, {kLocalAreaWord, 0x1023});
    header.audioSource = 9;
    header.attentionDuration = 8;
    header.originator = 4;
    header.highRelay = 3;
    header.crawlOnly = true;
    // In order after the length 18 come the location count, key, audio source, duration,
    // originator, event and flags, where 0x83 is crawlOnly plus relay 3. The zero after the three
    // name characters is the terminator. Locations are stored low byte first, so 0x1023 appears as
    // 0x23, 0x10.
    const HeaderBytes noKey = EncodeHeader(header);
    EXPECT_THAT(Bytes(noKey), ElementsAre(7, 18, 2, 0, 9, 8, 4, 1, 0x83, 0xC5, 0xC1, 0xCE, 0, 0xFD,
                                          0xFF, 0x23, 0x10));
    HeaderRecord decoded;
    ASSERT_TRUE(DecodeHeader(noKey, decoded));
    // A key byte of 0 means no key and decodes to an empty string, not to a string holding a zero
    // character.
    EXPECT_EQ(decoded.key, "");
    EXPECT_EQ(decoded.name, "EAN");
    EXPECT_EQ(decoded.audioSource, 9);
    EXPECT_EQ(decoded.attentionDuration, 8);
    EXPECT_EQ(decoded.originator, 4);
    EXPECT_EQ(decoded.event, 1);
    EXPECT_EQ(decoded.highRelay, 3);
    EXPECT_TRUE(decoded.crawlOnly);
    EXPECT_FALSE(decoded.nvLeadIn);
    EXPECT_THAT(decoded.locations, ElementsAre(kLocalAreaWord, 0x1023));

    header.key = "e";
    const HeaderBytes withKey = EncodeHeader(header);
    // Unlike the name, the key is stored without the top bit.
    EXPECT_EQ(withKey[3], 'e');
    ASSERT_TRUE(DecodeHeader(withKey, decoded));
    EXPECT_EQ(decoded.key, "e");
}

TEST(ListCodec, LocalAreaLayout) {
    // The length is 3 fixed bytes, 6 for three locations and the checksum. Each word is stored low
    // byte first, so 0x1F02 becomes 0x02, 0x1F.
    LocalAreaRecord area{{0x1F02, 0x0023, 0x9001}};
    const LocalAreaBytes bytes = EncodeLocalArea(area);
    EXPECT_THAT(Bytes(bytes), ElementsAre(6, 10, 3, 0x02, 0x1F, 0x23, 0x00, 0x01, 0x90));
    LocalAreaRecord decoded;
    ASSERT_TRUE(DecodeLocalArea(bytes, decoded));
    EXPECT_EQ(decoded.locations, area.locations);
}

TEST(ListCodec, NewEventKeepsSpanishOnlyWhenBothTextsFit) {
    struct Case {
        std::size_t english, spanish;
        std::uint8_t length;
        bool spanishKept;
    };
    // With both texts the length is the characters plus 11: 8 fixed bytes, two terminators and the
    // checksum. With English alone it is plus 10, so 40 and 38 give 89, and 40 by itself gives 50.
    // A Spanish text that does not fit is left out whole, not shortened.
    const Case cases[] = {
        {40, 38, 89, true},  // 78 characters in all: both stored
        {40, 39, 50, false}, // 79: the English text alone
        {40, 40, 50, false}, // 80
        {12, 0, 22, false},
        {80, 0, 90, false}, // the longest English text fills the 90-byte buffer
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.english << "+" << c.spanish);
        NewEventRecord event;
        event.number = 0x0102;
        event.code = "ZZW";
        event.severity = 1;
        event.english = "a" + std::string(c.english - 1, 'e');
        event.spanish = std::string(c.spanish, 's');
        // An empty Spanish text counts as fitting although nothing is kept of it, hence the extra
        // condition.
        EXPECT_EQ(NewEventTextsFit(event.english, event.spanish), c.spanish == 0 || c.spanishKept);
        const NewEventBytes bytes = EncodeNewEvent(event);
        EXPECT_EQ(bytes[1], c.length);
        EXPECT_THAT(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 8),
                    ElementsAre(4, c.length, 0x02, 0x01, 'Z', 'Z', 'W', 1));
        // The English text begins at byte 8 and is terminated whether or not a Spanish one
        // follows; the decoder uses this zero to tell them apart.
        EXPECT_EQ(bytes[8 + c.english], 0);

        NewEventRecord decoded;
        ASSERT_TRUE(DecodeNewEvent(bytes, decoded));
        EXPECT_EQ(decoded.number, 0x0102);
        EXPECT_EQ(decoded.code, "ZZW");
        EXPECT_EQ(NewEventCode(bytes), "ZZW");
        EXPECT_EQ(decoded.severity, 1);
        EXPECT_EQ(decoded.english, event.english);
        EXPECT_EQ(decoded.spanish, c.spanishKept ? event.spanish : "");
    }
}

TEST(ListCodec, NewLocationLayout) {
    NewLocationRecord location;
    location.number = 3;
    location.code = 99999; // 0x01869F
    location.name = "Lake X";
    // The code takes three bytes, low byte first, because 99999 does not fit into two. Two zero
    // bytes follow the name and count towards the length: 7 + 6 + 2 + 1 = 16.
    const NewLocationBytes bytes = EncodeNewLocation(location);
    EXPECT_THAT(Bytes(bytes),
                ElementsAre(5, 16, 3, 0, 0x9F, 0x86, 0x01, 'L', 'a', 'k', 'e', ' ', 'X', 0, 0));
    EXPECT_EQ(NewLocationCode(bytes), 99999u);
    NewLocationRecord decoded;
    ASSERT_TRUE(DecodeNewLocation(bytes, decoded));
    EXPECT_EQ(decoded.number, 3);
    EXPECT_EQ(decoded.code, 99999u);
    EXPECT_EQ(decoded.name, "Lake X");

    location.name = std::string(45, 'n');
    EXPECT_EQ(EncodeNewLocation(location)[1], 50); // 40 characters: the largest record
}

TEST(ListCodec, SameRecordComparesLengthAndBytesButNotTheChecksum) {
    FilterRecord filter = MakeFilter("AB", {1}, {2});
    FilterBytes a = EncodeFilter(filter);
    FilterBytes b = a;
    // With length 12 the checksum sits at index 11 and the last compared byte is index 10, the
    // event. The changes below hit each side of that boundary.
    ASSERT_EQ(a[1], 12);
    b[11] = 0x55; // the checksum position
    b[12] = 0x66; // past the record
    EXPECT_TRUE(SameRecord(a, b));
    b[10] ^= 1;
    EXPECT_FALSE(SameRecord(a, b));
    const FilterBytes zero{};
    EXPECT_FALSE(SameRecord(a, zero)); // a new filter's baseline always differs
    // One more name character raises the length to 13, so the records differ already in byte 1.
    filter.name = "ABC";
    EXPECT_FALSE(SameRecord(a, EncodeFilter(filter)));
}

// ---- Damaged records ----

// A record in a buffer of exactly its given size, so that any read past it is caught by
// the address sanitizer.
std::vector<std::uint8_t> Damaged(std::initializer_list<std::uint8_t> bytes) {
    return bytes;
}

TEST(ListCodecDamaged, FilterDecodingStopsAtRecordEndAndLimits) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> record;
        std::string name;
        std::vector<std::uint8_t> originators, events;
        std::vector<std::uint16_t> locations;
    };
    // 20 characters follow the 7 fixed bytes, 8 more than a name may hold. The decoder must drop
    // the surplus but still step over it, or originator 2 and event 5 would not be found behind
    // it.
    std::vector<std::uint8_t> longName = {3, 0, 0, 0, 0, 4, 0};
    for (int i = 0; i < 20; ++i)
        longName.push_back(0xC1);
    longName.insert(longName.end(), {0x42, 0x85, 0xAA});
    // The length is one more than the bytes present, so decoding has to stop at the end of the
    // vector as well as at the declared length.
    longName[1] = static_cast<std::uint8_t>(longName.size() + 1);
    // Of the 40 events only the last has the end mark, well past the limit of 31, so the limit and
    // not the mark decides how many are kept.
    std::vector<std::uint8_t> manyEvents = {3, 0, 0, 0, 0, 4, 0, 0xC1, 0x41};
    for (int i = 0; i < 40; ++i)
        manyEvents.push_back(static_cast<std::uint8_t>(i == 39 ? 0x80 | 9 : 9));
    manyEvents[1] = static_cast<std::uint8_t>(manyEvents.size() + 1);

    // Two ends count: the length byte less the checksum, and the bytes actually given. In the
    // first case length 11 leaves index 9 as the last data byte, so 0x43 is not an originator.
    // With count 200, two bytes make the word 0x1234 and the single 0x99 is dropped. Surplus
    // originators are skipped up to 0x42, so event 5 is still read.
    const std::vector<Case> cases = {
        {"originators without end mark, bytes beyond the length byte ignored",
         Damaged({3, 11, 0, 0, 0, 4, 0, 0xC1, 0x01, 0x02, 0x43, 0x85, 0xEE}),
         "A",
         {1, 2},
         {},
         {}},
        {"more than five originators",
         Damaged({3, 17, 0, 0, 0, 4, 0, 0xC1, 1, 2, 3, 4, 0, 1, 0x42, 0x85, 0}),
         "A",
         {1, 2, 3, 4, 0},
         {5},
         {}},
        {"events without end mark",
         Damaged({3, 12, 0, 0, 0, 4, 0, 0xC1, 0x41, 0x05, 0x06, 0}),
         "A",
         {1},
         {5, 6},
         {}},
        {"location count past the record",
         Damaged({3, 14, 200, 0, 0, 4, 0, 0xC1, 0x41, 0x85, 0x34, 0x12, 0x99, 0}),
         "A",
         {1},
         {5},
         {0x1234}},
        {"length byte past the bytes given",
         Damaged({3, 200, 1, 0, 0, 4, 0, 0xC1, 0x41, 0x85, 0x34}),
         "A",
         {1},
         {5},
         {}},
        {"over-long name", longName, "AAAAAAAAAAAA", {2}, {5}, {}},
        {"more than 31 events", manyEvents, "A", {1}, std::vector<std::uint8_t>(31, 9), {}},
        {"name running to the end",
         Damaged({3, 11, 0, 0, 0, 4, 0, 0xC1, 0xC2, 0xC3, 0}),
         "ABC",
         {},
         {},
         {}},
        {"header only", Damaged({3, 5, 0, 0, 0}), "", {}, {}, {}},
        {"one byte", Damaged({3}), "", {}, {}, {}},
        {"nothing", Damaged({}), "", {}, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A false result does not mean an empty record: whatever was read before the damage is
        // kept, and the expectations below cover both.
        FilterRecord decoded;
        EXPECT_FALSE(DecodeFilter(c.record, decoded));
        EXPECT_EQ(decoded.name, c.name);
        EXPECT_EQ(FilterName(c.record), c.name);
        EXPECT_EQ(decoded.originators, c.originators);
        EXPECT_EQ(decoded.events, c.events);
        EXPECT_EQ(decoded.locations, c.locations);
    }
}

TEST(ListCodecDamaged, OtherDecodersStopAtRecordEndAndLimits) {
    HeaderRecord header;
    // Length 14 puts the checksum at index 13, so the name consists of indexes 9 to 12 and ends
    // there without a terminator.
    EXPECT_FALSE(DecodeHeader(Damaged({7, 14, 3, 0, 0, 0, 0, 5, 0, 0xC1, 0xC2, 0xC3, 0xC4, 0}),
                              header)); // no terminator before the record's end
    EXPECT_EQ(header.name, "ABCD");
    EXPECT_TRUE(header.locations.empty());
    // After the terminator come the words 1 and 2 and one lone byte, which is not made into a
    // location.
    EXPECT_FALSE(DecodeHeader(Damaged({7, 17, 31, 0, 0, 0, 0, 5, 0, 0xC1, 0, 1, 0, 2, 0, 3}),
                              header)); // 31 locations declared, the bytes given hold 2
    EXPECT_THAT(header.locations, ElementsAre(1, 2));

    // Count and length both claim more than is there; one whole word is present, and the trailing
    // 2 is half of another.
    LocalAreaRecord area;
    EXPECT_FALSE(DecodeLocalArea(Damaged({6, 255, 40, 1, 0, 2}), area));
    EXPECT_THAT(area.locations, ElementsAre(1));

    NewEventRecord event;
    EXPECT_FALSE(DecodeNewEvent(Damaged({4, 13, 0, 0, 'A', 'B', 'C', 2, 'a', 'n', ' ', 'x', 0}),
                                event)); // English text without terminator
    EXPECT_EQ(event.english, "an x");
    EXPECT_FALSE(
        DecodeNewEvent(Damaged({4, 17, 0, 0, 'A', 'B', 'C', 2, 'a', 0, 's', 'p', 'a', 'n'}),
                       event)); // Spanish text running past the bytes given
    EXPECT_EQ(event.english, "a");
    EXPECT_EQ(event.spanish, "span");
    // Length 6 makes index 4 the last data byte, so B and C lie outside the record although they
    // are in the buffer.
    EXPECT_EQ(NewEventCode(Damaged({4, 6, 0, 0, 'A', 'B', 'C'})), "A");

    NewLocationRecord location;
    // Length 11 puts the checksum at index 10, where the letter e sits. The code bytes 0xE8, 0x03,
    // 0 make 1000.
    EXPECT_FALSE(
        DecodeNewLocation(Damaged({5, 11, 1, 0, 0xE8, 0x03, 0, 'N', 'a', 'm', 'e'}), location));
    EXPECT_EQ(location.code, 1000u);
    EXPECT_EQ(location.name, "Nam"); // the byte at the checksum position is not read as text
    // One of the three code bytes is present; the result is 0 and not the partial value 0xE8.
    EXPECT_EQ(NewLocationCode(Damaged({5, 12, 1, 0, 0xE8})), 0u);
}

TEST(ListCodecDamaged, ArbitraryBytesStayWithinTheDecodedLimits) {
    // The fixed seed gives the same records on each run, so a failing round can be repeated.
    std::mt19937 random(20240611);
    for (int round = 0; round < 20000; ++round) {
        // Sizes run from 0 to 299, which covers empty buffers and ones longer than a length byte
        // can state.
        std::vector<std::uint8_t> record(random() % 300);
        for (auto& byte : record)
            byte = static_cast<std::uint8_t>(random());
        // A random length byte seldom matches the size. Setting it right in every other round lets
        // the decoders go deep into the buffer; 255 is the most a byte can hold.
        if (record.size() >= 2 && round % 2 == 0)
            record[1] = static_cast<std::uint8_t>(std::min<std::size_t>(record.size(), 255));
        // From byte 7 on the top two bits are cleared, so bytes there can be neither name
        // characters nor ends of a list, and the decoders must stop at the record's end on their
        // own.
        if (record.size() >= 8 && round % 3 == 0)
            for (std::size_t i = 7; i < record.size(); ++i)
                record[i] &= 0x3F; // no end marks at all

        FilterRecord filter;
        // The result is ignored because random bytes may or may not form a valid record; what
        // matters is the size of the lists, which the encoder then has to fit into its buffer.
        DecodeFilter(record, filter);
        EXPECT_LE(filter.name.size(), kMaxRecordName);
        EXPECT_LE(filter.originators.size(), kMaxFilterOriginators);
        EXPECT_LE(filter.events.size(), kMaxFilterEvents);
        EXPECT_LE(filter.locations.size(), kMaxRecordLocations);
        EXPECT_LE(EncodeFilter(filter)[1], kFilterMax);
        HeaderRecord header;
        DecodeHeader(record, header);
        EXPECT_LE(header.name.size(), kMaxRecordName);
        EXPECT_LE(header.locations.size(), kMaxRecordLocations);
        // The extra 1 is there because the length byte counts the checksum: a header with
        // everything at its limit says 85.
        EXPECT_LE(EncodeHeader(header)[1], kHeaderMax + 1);
        LocalAreaRecord area;
        DecodeLocalArea(record, area);
        EXPECT_LE(area.locations.size(), kMaxRecordLocations);
        NewEventRecord event;
        DecodeNewEvent(record, event);
        EXPECT_LE(event.english.size(), kMaxNewEventText);
        EXPECT_LE(event.spanish.size(), kMaxNewEventText);
        EXPECT_LE(EncodeNewEvent(event)[1], kEventMax);
        NewLocationRecord location;
        DecodeNewLocation(record, location);
        EXPECT_LE(location.name.size(), kMaxNewLocationName);
        EXPECT_LE(EncodeNewLocation(location)[1], kFipsMax + 1);
        HighRecord high;
        DecodeHigh(record, high);
        EXPECT_LE(FilterName(record).size(), kMaxRecordName);
        EXPECT_LE(HeaderName(record).size(), kMaxRecordName);
        EXPECT_LE(NewEventCode(record).size(), kNewEventCodeLength);
        NewLocationCode(record);
        // Without this a single defect could be reported in thousands of rounds.
        if (::testing::Test::HasFailure())
            return;
    }
}

// ---- Store level ----

class ListStore : public ::testing::Test {
protected:
    ListStore() : image(MakeMinimalImage(0x0200)) {}

    // Stores an encoded record and gives back where it went by walking to the last record with the
    // same tag. That is the new one as long as it was appended behind the others, so the result is
    // not reliable once a record can drop into a freed place.
    template <std::size_t N> std::uint16_t Add(const std::array<std::uint8_t, N>& bytes) {
        RecordStore store(image);
        EXPECT_EQ(store.AddRecord(bytes.data()), 0);
        std::uint16_t at = kNoRecord, last = kNoRecord;
        // FindRecord starts from the beginning when given 0 and goes on behind a record when given
        // its position, so each pass moves one match further.
        while ((at = store.FindRecord(at == kNoRecord ? 0 : at, bytes[0])) != kNoRecord)
            last = at;
        return last;
    }
    std::uint16_t AddFilter(FilterRecord filter) { return Add(EncodeFilter(filter)); }
    std::uint16_t AddHeader(HeaderRecord header) { return Add(EncodeHeader(header)); }
    void AddHigh(std::uint16_t events, std::uint16_t locations) {
        Add(EncodeHigh({events, locations}));
    }
    // Numbers come from the HIGH counter, so on a fresh image the codes get 0, 1, 2 in the order
    // given. The assertion leaves just this helper when it fails, not the calling test.
    void AddEvents(const std::vector<std::string>& codes) {
        for (const auto& code : codes) {
            NewEventRecord event;
            event.code = code;
            event.english = "a " + code;
            ASSERT_EQ(AddNewEvent(image, event), ListAddResult::Stored);
        }
    }
    void AddLocations(unsigned count) {
        for (unsigned i = 0; i < count; ++i) {
            NewLocationRecord location;
            // On a fresh image location number i has code 90000 + i. The code does not change on
            // renumbering and shows which locations survived a deletion.
            location.code = 90000 + i;
            location.name = "Place " + std::to_string(i);
            ASSERT_EQ(AddNewLocation(image, location), ListAddResult::Stored);
        }
    }

    // The whole record is returned, checksum included, because tests on damaged records compare
    // bytes that a decoder would leave out.
    std::vector<std::uint8_t> Raw(std::uint16_t at) {
        std::array<std::uint8_t, 256> buffer{};
        const std::size_t n = RecordStore(image).ReadRecord(buffer.data(), at, 255);
        return {buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(n)};
    }
    template <typename Record, typename Decode>
    std::vector<Record> All(std::uint8_t tag, Decode decode) {
        std::vector<Record> records;
        RecordStore store(image);
        for (std::uint16_t at = store.FindRecord(0, tag); at != kNoRecord;
             at = store.FindRecord(at, tag)) {
            Record record;
            // A record that does not decode fails the test, so this suits stores with intact
            // records; damaged ones are read with Raw.
            EXPECT_TRUE(decode(Raw(at), record));
            records.push_back(record);
        }
        return records;
    }
    std::vector<FilterRecord> Filters() { return All<FilterRecord>(kTagFilter, DecodeFilter); }
    std::vector<HeaderRecord> Headers() { return All<HeaderRecord>(kTagHeader, DecodeHeader); }
    std::vector<NewEventRecord> Events() { return All<NewEventRecord>(kTagEvent, DecodeNewEvent); }
    std::vector<NewLocationRecord> Locations() {
        return All<NewLocationRecord>(kTagFips, DecodeNewLocation);
    }

    // Fills the store with filler records until no record can be appended any more; only
    // a record that exactly fits a freed one can then be stored.
    void FillStore() {
        RecordStore store(image);
        std::array<std::uint8_t, 256> filler{};
        filler[0] = kTagAlert;
        // Going from long to short fills the big gap first and then what is left of it, until not
        // even a record of 3 bytes fits. Starting short would also fill the store but with far
        // more records.
        for (unsigned length = 255; length >= 3; --length) {
            filler[1] = static_cast<std::uint8_t>(length);
            while (store.AddRecord(filler.data()) == 0) {
            }
        }
    }

    // The prompt is declared ahead of the image and so exists before it and outlives it. Tests
    // look at its messages to see that the list operations showed nothing.
    ScriptedPrompt prompt;
    SettingsImage image;
};

TEST_F(ListStore, FirstNewEventWithoutHighRecordGetsNumberZero) {
    // An image without a HIGH record reads as both counters at 0, so callers need no special case
    // for it.
    EXPECT_EQ(ReadHighCounters(image).eventCounter, 0);
    NewEventRecord event;
    event.code = "ZZW";
    event.english = "a test";
    ASSERT_EQ(AddNewEvent(image, event), ListAddResult::Stored);
    // The assigned number is written back into the caller's record.
    EXPECT_EQ(event.number, 0);
    const HighRecord high = ReadHighCounters(image);
    EXPECT_EQ(high.eventCounter, 1);
    EXPECT_EQ(high.locationCounter, 0);
    ASSERT_EQ(Events().size(), 1u);
    EXPECT_EQ(Events()[0].number, 0);
    EXPECT_EQ(Events()[0].code, "ZZW");
    EXPECT_EQ(RecordStore(image).ValidateStore(), "");
    EXPECT_TRUE(prompt.messages.empty());
}

TEST_F(ListStore, EachCounterAdvancesAndCarriesTheOther) {
    AddHigh(3, 7);
    // Taking a number returns the current counter and stores it one higher: 3 and 4 for events
    // leave 5 behind, 7 for locations leaves 8. Both share one record, so each update has to write
    // the other value back unchanged.
    EXPECT_EQ(TakeNewEventNumber(image), 3);
    EXPECT_EQ(TakeNewLocationNumber(image), 7);
    EXPECT_EQ(TakeNewEventNumber(image), 4);
    const HighRecord high = ReadHighCounters(image);
    EXPECT_EQ(high.eventCounter, 5);
    EXPECT_EQ(high.locationCounter, 8);
    // Still exactly one HIGH record.
    RecordStore store(image);
    // The inner call finds the first HIGH record and the outer one looks behind it; a second would
    // mean that an update had added a record instead of replacing the old one.
    EXPECT_EQ(store.FindRecord(store.FindRecord(0, kTagHigh), kTagHigh), kNoRecord);
}

TEST_F(ListStore, NumbersRunOutAt74EventsAnd256Locations) {
    struct Case {
        std::uint16_t events, locations;
        bool eventRefused, locationRefused;
    };
    // Numbers start at 0, so 73 is the last event number and 255 the last location number, and a
    // counter of 74 or 256 means none is left. The third case shows that full events do not block
    // locations.
    const Case cases[] = {{73, 255, false, false}, {74, 256, true, true}, {74, 0, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.events << "/" << c.locations);
        image = MakeMinimalImage(0x0200);
        AddHigh(c.events, c.locations);
        const SettingsImage before = image;
        NewEventRecord event;
        event.code = "ZZZ";
        event.english = "a z";
        EXPECT_EQ(AddNewEvent(image, event),
                  c.eventRefused ? ListAddResult::TooMany : ListAddResult::Stored);
        EXPECT_EQ(event.number, c.eventRefused ? kUnnumbered : int{c.events});
        NewLocationRecord location;
        location.code = 12000;
        EXPECT_EQ(AddNewLocation(image, location),
                  c.locationRefused ? ListAddResult::TooMany : ListAddResult::Stored);
        // A refusal must leave no trace, down to the last byte of the image. This can be compared
        // when both are refused, since an accepted record changes the image.
        if (c.eventRefused && c.locationRefused) {
            EXPECT_EQ(image, before);
            EXPECT_EQ(TakeNewEventNumber(image), kUnnumbered);
            EXPECT_EQ(TakeNewLocationNumber(image), kUnnumbered);
            EXPECT_EQ(image, before);
        }
    }
}

TEST_F(ListStore, FullStoreRefusesNewRecordsAndKeepsTheCounters) {
    // The HIGH record has to exist before the store is filled, because afterwards there would be
    // no room to create it.
    AddHigh(2, 4);
    FillStore(); // the HIGH record can be rewritten into its own place, nothing else fits
    const SettingsImage before = image;
    NewEventRecord event;
    event.code = "ZZZ";
    event.english = "a z";
    EXPECT_EQ(AddNewEvent(image, event), ListAddResult::NoRoom);
    // A number was available, yet the record did not fit. The caller's record must not keep a
    // number that was not used, and the counter must still stand at 2 afterwards.
    EXPECT_EQ(event.number, kUnnumbered);
    NewLocationRecord location;
    location.code = 12000;
    location.name = "Z";
    EXPECT_EQ(AddNewLocation(image, location), ListAddResult::NoRoom);
    EXPECT_EQ(image, before);

    const std::uint16_t high = RecordStore(image).FindRecord(0, kTagHigh);
    FilterRecord big = MakeFilter("BIG", {1}, {2}, std::vector<std::uint16_t>(10, 1));
    // The filter needs 8 + 3 + 1 + 1 + 20 = 33 bytes, more than the HIGH record's place offers.
    // The old record must survive the failed replacement, since losing it would reset both
    // counters to 0.
    EXPECT_EQ(ReplaceRecord(image, high, EncodeFilter(big).data()), 1);
    EXPECT_EQ(image, before);
    EXPECT_EQ(ReadHighCounters(image).eventCounter, 2);
}

TEST_F(ListStore, ReplaceRecordStoresTheNewRecord) {
    const std::uint16_t at = AddFilter(MakeFilter("OLD", {1}, {2}));
    // The second event makes the new record 14 bytes long against 13, so it cannot simply
    // overwrite the old one in place.
    FilterRecord replacement = MakeFilter("NEW", {1}, {2, 3});
    ASSERT_EQ(ReplaceRecord(image, at, EncodeFilter(replacement).data()), 0);
    ASSERT_EQ(Filters().size(), 1u);
    EXPECT_EQ(Filters()[0].name, "NEW");
    EXPECT_EQ(RecordStore(image).ValidateStore(), "");
}

TEST_F(ListStore, FindNewEventUserLooksAtFiltersFirstThenHeaders) {
    AddEvents({"AAA", "BBB", "CCC", "DDD"});
    // The header is stored ahead of the filter and uses the same event, so store order would name
    // the header; the search goes through the filters first.
    AddHeader(MakeHeader("HDR", kFirstNewEvent + 1, {1}));
    AddFilter(MakeFilter("FLT", {1}, {5, kFirstNewEvent + 1, kFirstNewEvent + 2}));
    // The argument is the event's own number, while filters and headers hold it with
    // kFirstNewEvent added: number 1 is found as kFirstNewEvent + 1.
    const auto byFilter = FindNewEventUser(image, 1);
    ASSERT_TRUE(byFilter);
    EXPECT_EQ(byFilter->kind, kTagFilter);
    EXPECT_EQ(byFilter->name, "FLT");
    const auto none = FindNewEventUser(image, 0);
    EXPECT_FALSE(none);
    AddHeader(MakeHeader("HD2", kFirstNewEvent + 3, {1}));
    const auto byHeader = FindNewEventUser(image, 3);
    ASSERT_TRUE(byHeader);
    EXPECT_EQ(byHeader->kind, kTagHeader);
    EXPECT_EQ(byHeader->name, "HD2");
}

TEST_F(ListStore, DeletingANewEventRenumbersEveryReference) {
    AddEvents({"AAA", "BBB", "CCC", "DDD", "EEE"}); // event numbers 53 to 57
    const std::uint16_t filterAt =
        AddFilter(MakeFilter("FLT", {1}, {5, 52, 53, 54, 56, 57, kAllEvents}));
    // A name with a trailing space, as the unit may store it: renumbering keeps it.
    FilterRecord spaced = MakeFilter("ABX", {1}, {57});
    // The encoder would drop a trailing space, so the X at byte 9 is overwritten after encoding,
    // which leaves the length as it was.
    FilterBytes spacedBytes = EncodeFilter(spaced);
    spacedBytes[9] = 0xA0;
    const std::uint16_t spacedAt = Add(spacedBytes);
    AddHeader(MakeHeader("H57", 57, {1}));
    AddHeader(MakeHeader("H54", 54, {1}));
    const auto filterBefore = Raw(filterAt);

    // Deleting has no number to give to references to the event itself, so the user search must
    // come up empty first.
    ASSERT_FALSE(FindNewEventUser(image, 2));
    ASSERT_TRUE(DeleteNewEvent(image, 2));

    // Number 2 is event 55. What lies above moves down by one, 56 to 55 and 57 to 56, while 52 to
    // 54 stay. kAllEvents is larger too but means all events and must not be shifted.
    EXPECT_THAT(Filters()[0].events, ElementsAre(5, 52, 53, 54, 55, 56, kAllEvents));
    EXPECT_EQ(Raw(filterAt).size(), filterBefore.size()); // rewritten in place
    EXPECT_EQ(Raw(spacedAt)[1], spacedBytes[1]);
    // Decoding and encoding the filter again would lose the trailing space, so this fails if
    // renumbering does more than change the event bytes.
    EXPECT_EQ(FilterName(Raw(spacedAt)), "AB ");
    EXPECT_THAT(Filters()[1].events, ElementsAre(56));
    EXPECT_EQ(Headers()[0].event, 56);
    EXPECT_EQ(Headers()[1].event, 54);
    std::vector<std::pair<int, std::string>> events;
    for (const auto& event : Events())
        events.emplace_back(event.number, event.code);
    // CCC is gone and DDD and EEE have moved up, leaving the numbers without a gap. The order of
    // the records in the store is left open.
    EXPECT_THAT(events, testing::UnorderedElementsAre(std::pair<int, std::string>{0, "AAA"},
                                                      std::pair<int, std::string>{1, "BBB"},
                                                      std::pair<int, std::string>{2, "DDD"},
                                                      std::pair<int, std::string>{3, "EEE"}));
    // The counter goes down with the deletion, so the next new event gets 4 and the numbers stay
    // continuous.
    EXPECT_EQ(ReadHighCounters(image).eventCounter, 4);
    EXPECT_EQ(RecordStore(image).ValidateStore(), "");
    EXPECT_TRUE(prompt.messages.empty());
}

TEST_F(ListStore, DeletingAMissingNewEventOrLocationChangesNothing) {
    AddEvents({"AAA"});
    AddLocations(1);
    const SettingsImage before = image;
    EXPECT_FALSE(DeleteNewEvent(image, 1));
    EXPECT_FALSE(DeleteNewEvent(image, 300));
    EXPECT_FALSE(DeleteNewLocation(image, 1));
    // 256 would turn into 0 if cut down to a byte, and location 0 exists, so a narrowed number
    // would delete the wrong record here.
    EXPECT_FALSE(DeleteNewLocation(image, 256));
    EXPECT_EQ(image, before);
}

TEST_F(ListStore, FindNewLocationUserMatchesAnySubdivisionDigit) {
    struct Case {
        std::uint8_t kind;
        std::uint16_t word;
        bool used;
    };
    // The top hex digit is the subdivision, F in the second digit marks a user-defined location
    // and the low byte is its number. 0x9F03 thus means location 3 in subdivision 9, whereas
    // 0x0003 lacks the F and 0x1F02 is location 2. The two special words refer to no single
    // location.
    const Case cases[] = {
        {kTagFilter, 0x0F03, true},         {kTagFilter, 0x1F03, true},
        {kTagHeader, 0x9F03, true},         {kTagLocal, 0x4F03, true},
        {kTagFilter, 0x1F02, false},        {kTagFilter, 0x0003, false},
        {kTagFilter, kAllLocations, false}, {kTagLocal, kLocalAreaWord, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.word);
        image = MakeMinimalImage(0x0200);
        AddLocations(5);
        AddFilter(MakeFilter("OTHER", {1}, {2}, {0x1F01}));
        if (c.kind == kTagFilter)
            AddFilter(MakeFilter("USER", {1}, {2}, {0x0023, c.word}));
        if (c.kind == kTagHeader)
            AddHeader(MakeHeader("USER", 5, {c.word}));
        if (c.kind == kTagLocal)
            Add(EncodeLocalArea({{0x0023, c.word}}));
        const auto user = FindNewLocationUser(image, 3);
        ASSERT_EQ(user.has_value(), c.used);
        if (user) {
            EXPECT_EQ(user->kind, c.kind);
            // A local area record has no name field, so its user is reported with an empty one.
            EXPECT_EQ(user->name, c.kind == kTagLocal ? "" : "USER");
        }
    }
}

TEST_F(ListStore, DeletingANewLocationRenumbersWordsAndRebuildsTheCatalog) {
    AddLocations(6); // user-defined locations 0 to 5
    // One word above the deleted number, one below, one not user-defined and the two special
    // words, so each way a word can be treated occurs once or more.
    const std::vector<std::uint16_t> filterWords = {0x1F05, 0x1F02, 0x1023, kAllLocations,
                                                    kLocalAreaWord};
    const std::uint16_t filterAt = AddFilter(MakeFilter("FLT", {1}, {2}, filterWords));
    AddHeader(MakeHeader("HDR", 5, {0x2F04, 0xFFFF}));
    Add(EncodeLocalArea({{0x0F05, 0x0F00}}));
    int rebuilds = 0;
    // The catalog is derived from the location records, so it has to be rebuilt after they are
    // renumbered; a rebuild before that would still count six. The callback refers to local
    // variables of this test.
    const LocationCatalogRebuild previous = SetLocationCatalogRebuild([&](SettingsImage& rebuilt) {
        ++rebuilds;
        EXPECT_EQ(&rebuilt, &image);
        EXPECT_EQ(Locations().size(), 5u); // called once the store is renumbered
    });

    ASSERT_FALSE(FindNewLocationUser(image, 3));
    ASSERT_TRUE(DeleteNewLocation(image, 3));
    // Putting the previous function back keeps later deletions from calling one whose captured
    // variables are gone.
    SetLocationCatalogRebuild(previous);

    EXPECT_EQ(rebuilds, 1);
    // 0x1F05 becomes 0x1F04 with its subdivision digit kept, and 0x1F02 lies below the deleted 3.
    EXPECT_THAT(Filters()[0].locations,
                ElementsAre(0x1F04, 0x1F02, 0x1023, kAllLocations, kLocalAreaWord));
    EXPECT_EQ(Raw(filterAt)[1], 8 + 3 + 1 + 1 + 10);
    // 0xFFFF has F in its second digit and a low byte above 3, but F in the top digit is no
    // subdivision, so the word is left as it is.
    EXPECT_THAT(Headers()[0].locations, ElementsAre(0x2F03, 0xFFFF));
    LocalAreaRecord area;
    RecordStore store(image);
    ASSERT_TRUE(DecodeLocalArea(Raw(store.FindRecord(0, kTagLocal)), area));
    EXPECT_THAT(area.locations, ElementsAre(0x0F04, 0x0F00));
    std::vector<std::pair<int, std::uint32_t>> locations;
    for (const auto& location : Locations())
        locations.emplace_back(location.number, location.code);
    // Code 90003 is gone, and 90004 and 90005 now have the numbers 3 and 4.
    EXPECT_THAT(locations, testing::UnorderedElementsAre(std::pair<int, std::uint32_t>{0, 90000},
                                                         std::pair<int, std::uint32_t>{1, 90001},
                                                         std::pair<int, std::uint32_t>{2, 90002},
                                                         std::pair<int, std::uint32_t>{3, 90004},
                                                         std::pair<int, std::uint32_t>{4, 90005}));
    EXPECT_EQ(ReadHighCounters(image).locationCounter, 5);
    // Both counters are in the same record, so lowering one must carry the other along unchanged.
    EXPECT_EQ(ReadHighCounters(image).eventCounter, 0);
    EXPECT_EQ(store.ValidateStore(), "");
    EXPECT_TRUE(prompt.messages.empty());
}

TEST_F(ListStore, DamagedListsAreRenumberedInsideTheirOwnBytes) {
    AddEvents({"AAA", "BBB", "CCC"});
    AddLocations(3);
    // A filter whose event list has no end mark and whose location count is too large;
    // its own length byte is right, so the store accepts it.
    std::array<std::uint8_t, 16> events{3, 14, 9, 0, 0, 4, 0, 0xC1, 0x41, 55, 55, 55, 55, 0};
    const std::uint16_t eventsAt = Add(events);
    // Here the event list ends properly at 0x85, and the 40 claimed locations come down to two
    // words, 0x1F02 and 0x0F02, before the checksum at index 14.
    std::array<std::uint8_t, 16> words{3,    15,   40,   0,    0,    4,    0, 0xC1,
                                       0x41, 0x85, 0x02, 0x1F, 0x02, 0x0F, 0};
    const std::uint16_t wordsAt = Add(words);
    // Of the 31 locations claimed there is room for two: 0x2F02, which must be renumbered, and
    // 0x0001, which is not user-defined.
    std::array<std::uint8_t, 8> local{6, 8, 31, 0x02, 0x2F, 0x01, 0};
    Add(local);

    ASSERT_TRUE(DeleteNewEvent(image, 0));
    ASSERT_TRUE(DeleteNewLocation(image, 0));
    // Deleting new event 0, which is event 53, lowers each 55 to 54. The wrong count and the
    // absent end mark stay as they were; the checksum is left open because the store sets it.
    EXPECT_THAT(Raw(eventsAt), ElementsAre(3, 14, 9, 0, 0, 4, 0, 0xC1, 0x41, 54, 54, 54, 54, _));
    EXPECT_THAT(Raw(wordsAt),
                ElementsAre(3, 15, 40, 0, 0, 4, 0, 0xC1, 0x41, 0x85, 0x01, 0x1F, 0x01, 0x0F, _));
    RecordStore store(image);
    EXPECT_THAT(Raw(store.FindRecord(0, kTagLocal)), ElementsAre(6, 8, 31, 0x01, 0x2F, 0x01, _, _));
    // The changed bytes need a new checksum, so a renumbering that wrote into the image without
    // updating it would be noticed here.
    EXPECT_EQ(store.ValidateStore(), "");
}

} // namespace
} // namespace quentaro
