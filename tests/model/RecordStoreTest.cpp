/*
 * Exercises the record chain kept inside a settings image: finding, adding, deleting, rewriting
 * and validating. A record is a tag, a length that covers the whole record, a payload and a
 * checksum in the last byte; the length leads to the next record, and a three-byte END closes the
 * chain. Deleted records stay in the chain with the free bit set, and 0xFF bytes may fill gaps too
 * small for a record. RecordStore works directly on the image it is given, so tests damage or
 * inspect bytes through the image while using the store. Offsets count from the start of the
 * store, not of the image.
 */
#include <gtest/gtest.h>

#include <vector>

#include "model/ImageBuilder.h"
#include "model/RecordStore.h"
#include "support/ScriptedPrompt.h"

namespace quentaro {
namespace {

using test::ScriptedPrompt;

// A store laid out record by record: each entry is (tag, length); payloads are zero and
// checksums correct unless the tag has its free bit set. `fill` bytes of 0xFF follow a
// record when given. END is appended.
struct Layout {
    struct Item {
        std::uint8_t tag;
        std::uint8_t length;
        // Fill bytes lie after the record and are not counted in its length.
        int fill = 0;
    };
    std::vector<Item> items;
};

SettingsImage BuildStore(const Layout& layout) {
    SettingsImage image{};
    std::uint8_t* store = image.data() + kStoreOffset;
    RecordStore records(image);
    std::size_t p = 0;
    for (const auto& item : layout.items) {
        store[p] = item.tag;
        store[p + 1] = item.length;
        // The checksum call receives only an offset, so tag and length must already be in the
        // store. Free records get no checksum, as none is checked for them.
        if (!(item.tag & kFreeBit))
            records.WriteRecordChecksum(static_cast<std::uint16_t>(p));
        p += item.length;
        for (int i = 0; i < item.fill; ++i)
            store[p++] = 0xFF;
    }
    records.WriteEndRecord(static_cast<std::uint16_t>(p));
    return image;
}

// Length must be at least 2, since the tag and length are written unconditionally. The last byte
// is plain fill; the store computes the checksum when the record is added or rewritten.
std::vector<std::uint8_t> MakeRecord(std::uint8_t tag, std::uint8_t length, std::uint8_t fillByte = 0x11) {
    std::vector<std::uint8_t> record(length, fillByte);
    record[0] = tag;
    record[1] = length;
    return record;
}

// The pointer goes into the image itself, so it shows later changes and is valid only as long as
// the image lives.
const std::uint8_t* Store(const SettingsImage& image) { return image.data() + kStoreOffset; }

// Free records of 200 bytes from `from` on, the last one reaching past the end of the store.
void ChainOffTheEnd(SettingsImage& image, std::size_t from) {
    // The condition keeps both header bytes inside the store. From offset 3 the last header lands
    // at 3 + 37 * 200 = 7403, and its 200 bytes would run to 7603, past the store size of 7592.
    for (std::size_t p = from; p + 2 <= kStoreSize; p += 200) {
        image[kStoreOffset + p] = 0x83;
        image[kStoreOffset + p + 1] = 200;
    }
}

TEST(RecordStore, EmptyStoreAppendsWhereEndWas) {
    ScriptedPrompt prompt;
    SettingsImage image = BuildStore({{{kTagInit, 3}}});
    RecordStore store(image);
    ASSERT_EQ(store.AddRecord(MakeRecord(kTagFilter, 10).data()), 0);
    // The search begins after the record at the given offset, so 0 skips INIT and looks at
    // everything behind it.
    EXPECT_EQ(store.FindRecord(0, kTagFilter), 3);
    // The new record takes bytes 3 to 12, and END is written again behind it at 13 to 15.
    EXPECT_EQ(Store(image)[13], kTagEnd);
    EXPECT_EQ(Store(image)[14], 3);
    EXPECT_EQ(Store(image)[15], 0xFB);
    EXPECT_FALSE(store.RecordChecksumBad(3));
    EXPECT_EQ(store.ValidateStore(), "");
    EXPECT_TRUE(prompt.messages.empty());
}

TEST(RecordStore, DeletingLastRecordMovesEndBackAndAppendReusesIt) {
    ScriptedPrompt prompt;
    SettingsImage image = BuildStore({{{kTagInit, 3}, {kTagHeader, 20}}});
    RecordStore store(image);
    store.DeleteRecord(3);
    // A record directly before END is not marked free: END takes its place, and the space becomes
    // append room again.
    EXPECT_EQ(Store(image)[3], kTagEnd);
    ASSERT_EQ(store.AddRecord(MakeRecord(kTagFilter, 30).data()), 0);
    EXPECT_EQ(store.FindRecord(0, kTagFilter), 3);
    EXPECT_EQ(store.ValidateStore(), "");
}

TEST(RecordStore, BestFitLeavesFillBytesAndFindWalksPastThem) {
    ScriptedPrompt prompt;
    // free 20, free 12, then a live record to find afterwards
    SettingsImage image = BuildStore(
        {{{kTagInit, 3}, {kTagFilter | kFreeBit, 20}, {kTagHeader | kFreeBit, 12}, {kTagLocal, 6}}});
    RecordStore store(image);
    ASSERT_EQ(store.AddRecord(MakeRecord(kTagEvent, 10).data()), 0);
    // The free 12 at offset 23 wins over the free 20 at offset 3, because it leaves less over. The
    // two bytes left at 33 and 34 become fill, and the walk must skip them to reach the record at
    // 35.
    EXPECT_EQ(store.FindRecord(0, kTagEvent), 23);
    EXPECT_EQ(Store(image)[33], 0xFF);
    EXPECT_EQ(Store(image)[34], 0xFF);
    EXPECT_EQ(store.FindRecord(0, kTagLocal), 35);
    EXPECT_EQ(store.ValidateStore(), "");
}

TEST(RecordStore, BestFitSplitsLargerFreeRecord) {
    ScriptedPrompt prompt;
    SettingsImage image = BuildStore({{{kTagInit, 3}, {kTagFilter | kFreeBit, 20}, {kTagLocal, 6}}});
    RecordStore store(image);
    ASSERT_EQ(store.AddRecord(MakeRecord(kTagEvent, 10).data()), 0);
    EXPECT_EQ(store.FindRecord(0, kTagEvent), 3);
    // Ten of the 20 bytes remain, enough for a free record of their own: free bit set, length 10.
    // The chain still arrives at offset 23.
    EXPECT_EQ(Store(image)[13], 0x88);
    EXPECT_EQ(Store(image)[14], 10);
    EXPECT_EQ(store.FindRecord(0, kTagLocal), 23);
    EXPECT_EQ(store.ValidateStore(), "");
}

TEST(RecordStore, PlacementPolicy) {
    struct Case {
        const char* what;
        Layout layout;
        std::uint8_t request;
        std::uint16_t expected;
    };
    // Expected offsets follow from adding up the lengths. In the 255 case the free record spans 3
    // to 257 and the live one 258 to 261, so the new record goes where END was, at 262, instead of
    // splitting the free one.
    const Case cases[] = {
        {"equal best lengths: first in chain order",
         {{{kTagInit, 3}, {0x83, 12}, {0x83, 12}, {kTagLocal, 4}}}, 10, 3},
        {"exact fit beats an earlier larger one",
         {{{kTagInit, 3}, {0x83, 12}, {0x83, 10}, {kTagLocal, 4}}}, 10, 15},
        {"free 255 is used only by an exact fit",
         {{{kTagInit, 3}, {0x83, 255}, {kTagLocal, 4}}}, 10, 262},
        {"live records are never reused",
         {{{kTagInit, 3}, {kTagFilter, 10}}}, 10, 13},
    };
    for (const auto& c : cases) {
        ScriptedPrompt prompt;
        SettingsImage image = BuildStore(c.layout);
        RecordStore store(image);
        EXPECT_EQ(store.AllocateRecord(c.request), c.expected) << c.what;
        EXPECT_TRUE(prompt.messages.empty()) << c.what;
    }
}

TEST(RecordStore, AppendRoomAtTheEndOfTheStore) {
    ScriptedPrompt prompt;
    // END at store offset 7580: INIT 3 bytes then free records filling up to 7580
    Layout layout{{{kTagInit, 3}}};
    std::size_t p = 3;
    // These records carry no free bit, so nothing can be reused and appending is the only choice.
    // The final one is shortened to 77 bytes to land exactly on 7580.
    while (p < 7580) {
        const auto length = static_cast<std::uint8_t>(std::min<std::size_t>(250, 7580 - p));
        layout.items.push_back({static_cast<std::uint8_t>(kTagFilter), length});
        p += length;
    }
    SettingsImage image = BuildStore(layout);
    RecordStore store(image);
    const SettingsImage before = image;
    // The new record and the three bytes of END must both fit. 7580 + 10 + 3 = 7593 is one byte
    // too many for 7592; with 9 bytes it fits exactly. The refusal leaves the image untouched and
    // shows no message.
    EXPECT_EQ(store.AddRecord(MakeRecord(kTagEvent, 10).data()), 1);
    EXPECT_EQ(image, before);
    EXPECT_EQ(store.AddRecord(MakeRecord(kTagEvent, 9).data()), 0);
    EXPECT_EQ(store.FindRecord(0, kTagEvent), 7580);
    EXPECT_EQ(Store(image)[7589], kTagEnd);
    EXPECT_EQ(store.ValidateStore(), "");
    EXPECT_TRUE(prompt.messages.empty());
}

TEST(RecordStore, DeleteAbsorbsFillBytesAndKeepsLowTagBits) {
    ScriptedPrompt prompt;
    SettingsImage image = BuildStore({{{kTagInit, 3}, {kTagHeader, 20, 3}, {kTagLocal, 6}}});
    RecordStore store(image);
    store.DeleteRecord(3);
    // Only the free bit is added to the tag. The length grows from 20 to 23 to take in the fill,
    // so the next record is still found at 26.
    EXPECT_EQ(Store(image)[3], 0x87);
    EXPECT_EQ(Store(image)[4], 23);
    EXPECT_EQ(store.FindRecord(0, kTagLocal), 26);
    EXPECT_EQ(store.ValidateStore(), "");
}

TEST(RecordStore, FreeRecordBeforeEndStaysWhenALaterRecordIsDeleted) {
    ScriptedPrompt prompt;
    SettingsImage image =
        BuildStore({{{kTagInit, 3}, {kTagFilter, 10}, {kTagHeader, 10}}});
    RecordStore store(image);
    store.DeleteRecord(3);  // followed by a live record: becomes free
    store.DeleteRecord(13); // followed by END: END moves back to 13
    // The free record is not merged into the room behind END, even though it is now the last one
    // before it.
    EXPECT_EQ(Store(image)[3], 0x83);
    EXPECT_EQ(Store(image)[13], kTagEnd);
}

TEST(RecordStore, FindReportsBadChecksumOfWantedTagEvenIfALaterOneIsSound) {
    ScriptedPrompt prompt;
    SettingsImage image = BuildStore({{{kTagInit, 3}, {kTagFilter, 10}, {kTagFilter, 10}}});
    // Offset 5 is the first payload byte of the record at 3, so its checksum no longer matches.
    // The search stops there with a message and does not go on to the sound record at 13.
    image[kStoreOffset + 5] ^= 0x40;
    RecordStore store(image);
    EXPECT_EQ(store.FindRecord(0, kTagFilter), kNoRecord);
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.messages[0].caption, "Settings File Error");
    EXPECT_EQ(prompt.messages[0].text, "'Checksum error in eepromd\n");
    EXPECT_EQ(prompt.messages[0].icon, MsgIcon::Warning);
    // A bad record of another tag is walked past without a word.
    prompt.Clear();
    EXPECT_EQ(store.FindRecord(0, kTagHeader), kNoRecord);
    EXPECT_TRUE(prompt.messages.empty());
}

TEST(RecordStore, FindVisitsAllRecordsOfOneTag) {
    ScriptedPrompt prompt;
    SettingsImage image =
        BuildStore({{{kTagInit, 3}, {kTagFilter, 10}, {kTagHeader, 5}, {kTagFilter, 8}}});
    RecordStore store(image);
    std::vector<std::uint16_t> found;
    // Feeding each result back in continues behind it, which visits 3 and then 18, past the other
    // tag at 13.
    for (auto at = store.FindRecord(0, kTagFilter); at != kNoRecord; at = store.FindRecord(at, kTagFilter))
        found.push_back(at);
    EXPECT_EQ(found, (std::vector<std::uint16_t>{3, 18}));
    // INIT sits at the starting offset itself and is therefore not found.
    EXPECT_EQ(store.FindRecord(0, kTagInit), kNoRecord);
}

TEST(RecordStore, ValidateStoreTexts) {
    struct Case {
        const char* what;
        SettingsImage image;
        std::string expected;
    };
    SettingsImage badThird = BuildStore({{{kTagInit, 3}, {kTagFilter, 23}, {kTagHeader, 10}}});
    // 3 + 23 = 26 = 0x1a is where the third record starts; the error text names that offset in
    // hex.
    badThird[kStoreOffset + 0x1a + 4] ^= 1;
    SettingsImage badFree = BuildStore({{{kTagInit, 3}, {0x83, 23}, {kTagHeader, 10}}});
    badFree[kStoreOffset + 5] = 0x55;
    SettingsImage zero = BuildStore({{{kTagInit, 3}, {0x83, 23}}});
    // A zero length would keep a walk on the same record for ever, so it has its own error text.
    zero[kStoreOffset + 4] = 0;
    SettingsImage noEnd = BuildStore({{{kTagInit, 3}}});
    ChainOffTheEnd(noEnd, 3); // END replaced by free records, the last reaching past the store
    SettingsImage headerOffEnd = BuildStore({{{kTagInit, 3}}});
    ChainOffTheEnd(headerOffEnd, 3);
    // 7403 + 188 = 7591 leaves a single byte, too few for the tag and length of another record.
    headerOffEnd[kStoreOffset + 7403 + 1] = 188; // the last record ends one byte before the end
    SettingsImage notInit = BuildStore({{{kTagFilter, 10}}});
    const Case cases[] = {
        {"wrong checksum of the third record", badThird, "Checksum error in eepromd offset 001a\n"},
        {"wrong checksum inside a free record is ignored", badFree, ""},
        {"zero length", zero, "EEPROM-D Corrupted (zero)"},
        {"chain without END", noEnd, "EEPROM-D Corrupted, no end tag"},
        {"next header would lie past the store", headerOffEnd, "EEPROM-D Corrupted, no end tag"},
        {"first record need not be INIT", notInit, ""},
    };
    for (const auto& c : cases) {
        ScriptedPrompt prompt;
        SettingsImage image = c.image;
        EXPECT_EQ(RecordStore(image).ValidateStore(), c.expected) << c.what;
        // ValidateStore only returns its text; showing it is left to the caller.
        EXPECT_TRUE(prompt.messages.empty()) << c.what;
    }
}

TEST(RecordStore, AddToStoreWithoutInitIsRefused) {
    ScriptedPrompt prompt;
    SettingsImage image = BuildStore({{{kTagFilter, 10}}});
    const SettingsImage before = image;
    // Adding insists on INIT as the first record although ValidateStore accepts a store without
    // it. The refusal comes before any byte is written.
    EXPECT_EQ(RecordStore(image).AddRecord(MakeRecord(kTagEvent, 10).data()), 1);
    EXPECT_EQ(image, before);
    ASSERT_EQ(prompt.Texts(), std::vector<std::string>{"'EEPROM-D Corrupted\n"});
    EXPECT_EQ(prompt.messages[0].caption, "Settings File Error");
}

TEST(RecordStore, WalksOffADamagedChainWithAMessage) {
    ScriptedPrompt prompt;
    SettingsImage image = BuildStore({{{kTagInit, 3}}});
    ChainOffTheEnd(image, 3);
    RecordStore store(image);
    EXPECT_EQ(store.FindRecord(0, kTagFilter), kNoRecord);
    // 251 bytes fit none of the free 200-byte records, so the walk runs on to the broken end. Each
    // of the two calls shows its own message.
    EXPECT_EQ(store.AddRecord(MakeRecord(kTagEvent, 251).data()), 1);
    EXPECT_EQ(prompt.Texts(), (std::vector<std::string>{"'EEPROM-D Corrupted, no end tag\n",
                                                        "'EEPROM-D Corrupted, no end tag\n"}));
}

TEST(RecordStore, ReadRecordCopiesAtMostMax) {
    ScriptedPrompt prompt;
    SettingsImage image = BuildStore({{{kTagInit, 3}, {kTagFilter, 10}}});
    RecordStore store(image);
    std::uint8_t buffer[16] = {};
    // The result is the number of bytes copied: the smaller of the record's length and the given
    // maximum.
    EXPECT_EQ(store.ReadRecord(buffer, 3, 4), 4u);
    EXPECT_EQ(buffer[0], kTagFilter);
    EXPECT_EQ(buffer[4], 0);
    EXPECT_EQ(store.ReadRecord(buffer, 3, sizeof buffer), 10u);
}

TEST(RecordStore, RewriteInPlaceRecomputesChecksumAndRefusesOffsetZero) {
    ScriptedPrompt prompt;
    SettingsImage image = BuildStore({{{kTagInit, 3}, {kTagFilter, 10}}});
    RecordStore store(image);
    const auto record = MakeRecord(kTagFilter, 10, 0x42);
    // Offset 0 is where INIT lies, and a rewrite there is refused with 1.
    EXPECT_EQ(store.RewriteRecord(record.data(), 0), 1);
    EXPECT_EQ(store.RewriteRecord(record.data(), 3), 0);
    EXPECT_EQ(Store(image)[5], 0x42);
    // The last byte passed in was 0x42 like the payload, so a sound checksum shows that the store
    // replaced it.
    EXPECT_FALSE(store.RecordChecksumBad(3));
}

TEST(RecordStore, MinimalImageIsSound) {
    ScriptedPrompt prompt;
    // The argument is the settings version, which must read back unchanged from an image whose
    // chain validates.
    SettingsImage image = MakeMinimalImage(2);
    EXPECT_EQ(RecordStore(image).ValidateStore(), "");
    EXPECT_EQ(ReadSettingsVersion(image), 2);
}

} // namespace
} // namespace quentaro
