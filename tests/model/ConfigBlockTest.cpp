/*
 * Checks the table that maps keys to fields of the configuration block, and the functions that
 * read and write those fields in a settings image. The first tests pin down offsets and widths and
 * prove that the fields neither overlap nor leave unexpected gaps. The next ones write through the
 * table and look at the raw bytes, including the neighbours, since a write that is too wide would
 * damage another setting. The last covers code names, relay modes and the helpers that build keys
 * from an index.
 */
#include "model/ConfigBlock.h"

#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace quentaro {
namespace {

// Byte offsets of the block that no field covers: the uninterpreted bytes, bytes 1 and 5
// of the device entries (byte 5 of the last entry is `config.unknown fips`), and the
// checksum. Byte 109 is covered by its three flags.
std::set<std::size_t> UncoveredBytes() {
    std::set<std::size_t> bytes = {2,  3,  36, 37,  40,  41,  46,  47,  62,  63,  64,
                                   67, 73, 74, 108, 136, 176, 178, 180, 273, 289, 290};
    // Bytes 110 to 120 are one run that no field covers.
    for (std::size_t b = 110; b <= 120; ++b)
        bytes.insert(b);
    // Six device entries of six bytes start at 137. For the last one, k = 5, byte 5 is 137 + 30 +
    // 5 = 172, which belongs to a field and must not be listed.
    for (std::size_t k = 0; k < 6; ++k) {
        bytes.insert(137 + 6 * k + 1);
        if (k < 5)
            bytes.insert(137 + 6 * k + 5);
    }
    return bytes;
}

TEST(ConfigFieldTable, RepresentativeKeysHaveTheirOffsetWidthAndKind) {
    struct Row {
        const char* key;
        std::uint16_t offset;
        std::uint8_t width;
        FieldKind kind;
        ConfigPage page;
    };
    using K = FieldKind;
    using P = ConfigPage;
    // The rows sample the first and last members of repeated groups, so a wrong stride shows up.
    // Device entries are six bytes apart: the baud of COM 2 is 137 + 6 + 2 = 145 and the station
    // of COM 6 is 137 + 30 + 4 = 171. Relays take three bytes each, so EXT #5, the eighth, is at
    // 189 + 21 = 210. The station call signs take nine, so the fourth is at 229 + 27 = 256.
    const Row rows[] = {
        {"config.menu timeout", 0, 2, K::SignedWord, P::Config},
        {"config.attn decode", 4, 2, K::Word, P::Config},
        {"config.level.Speaker", 6, 2, K::Word, P::Levels},
        {"lcd contrast", 12, 2, K::Word, P::Levels},
        {"config.level.Attn Threshold", 32, 2, K::Word, P::Levels},
        {"level 1050 Hz threshold", 34, 2, K::Word, P::Levels},
        {"internal.ptt delay", 38, 2, K::Word, P::Internal},
        {"date.utc_offset", 44, 2, K::SignedWord, P::Config},
        {"config.language", 48, 2, K::Word, P::Cgen},
        {"config.monitor source", 60, 2, K::Word, P::Monitor},
        {"config.crawl reps", 65, 1, K::Byte, P::Cgen},
        {"config.vemo text", 68, 1, K::Byte, P::None},
        {"mhz sub-alert.enable", 69, 2, K::Word, P::Mhz},
        {"mhz sub-alert.user page", 79, 2, K::Word, P::Mhz},
        {"config.call sign", 81, 9, K::Text, P::Config},
        {"config.scan select mon 6", 96, 1, K::Byte, P::Monitor},
        {"user password", 98, 8, K::Digits, P::Config},
        {"user password length", 106, 1, K::Byte, P::Config},
        {"config.old scan method", 109, 1, K::Flag, P::Config},
        {"internal.nv stored length", 123, 2, K::Word, P::Internal},
        {"admin password", 126, 8, K::Digits, P::Config},
        {"devices.Computer.type", 137, 1, K::Byte, P::Device},
        {"devices.COM 2.baud", 145, 2, K::Word, P::Device},
        {"devices.COM 6.station", 171, 1, K::Byte, P::Device},
        {"config.unknown fips", 172, 1, K::Byte, P::Config},
        {"config.NWS Select Mon 5", 179, 1, K::Byte, P::Monitor},
        {"prs.audio timeout", 181, 2, K::Word, P::None},
        {"prs.format", 183, 1, K::Byte, P::None},
        {"config.processor lead", 187, 2, K::Word, P::Config},
        {"relay.ATTN", 189, 3, K::Bytes, P::Relay},
        {"relay.EXT #5", 210, 3, K::Bytes, P::Relay},
        {"Override Polarity", 214, 1, K::Byte, P::Config},
        {"internal.ready max delay", 216, 2, K::Word, P::Internal},
        {"date.daylight enable", 220, 2, K::Word, P::Config},
        {"config.allow build EAN", 224, 1, K::Byte, P::Internal},
        {"timed rwt.rwt day of week", 228, 1, K::Byte, P::Rwt},
        {"msrp.station 1.call sign", 229, 9, K::Text, P::Msrp},
        {"msrp.station 4.call sign", 256, 9, K::Text, P::Msrp},
        {"msrp.station 1.mode", 265, 1, K::Byte, P::Msrp},
        {"msrp.station 4.enable", 272, 1, K::Byte, P::Msrp},
        {"mhz sub-alert.rwt mode", 274, 1, K::Byte, P::Mhz},
        {"msrp.relay", 275, 8, K::Bytes, P::Msrp},
        {"config.default duration", 287, 2, K::Word, P::Config},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key);
        const ConfigField* field = FindConfigField(row.key);
        // Must be an ASSERT, because the pointer is dereferenced right below.
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->offset, row.offset);
        EXPECT_EQ(field->width, row.width);
        EXPECT_EQ(field->kind, row.kind);
        EXPECT_EQ(field->page, row.page);
    }
    // The three flags share byte 109 and differ only in their bit: 7, 6 and 5, which are the masks
    // 0x80, 0x40 and 0x20.
    EXPECT_EQ(FindConfigField("config.pro read only")->bit, 6);
    EXPECT_EQ(FindConfigField("config.pro extra status")->bit, 5);
    EXPECT_EQ(FindConfigField("config.old scan method")->bit, 7);
    // A password's count sits directly behind its eight digit bytes: 98 + 8 = 106 and 126 + 8 =
    // 134.
    EXPECT_EQ(FindConfigField("user password")->lengthOffset, 106);
    EXPECT_EQ(FindConfigField("admin password")->lengthOffset, 134);
    EXPECT_FALSE(FindConfigField("level 1050 Hz threshold")->reported);
    EXPECT_TRUE(FindConfigField("lcd contrast")->reported);
    EXPECT_EQ(FindConfigField("config.level.speaker"), nullptr); // exact lookup
    // A prefix of existing keys is no match either.
    EXPECT_EQ(FindConfigField("config.level."), nullptr);
}

// Every byte of the block belongs to exactly one field, or to none when it is not
// interpreted; keys are unique. A wrong width or offset anywhere breaks this.
TEST(ConfigFieldTable, FieldsTileTheBlockExceptTheUninterpretedBytes) {
    // Counts how many fields claim each byte. An overlap gives 2 and a gap gives 0, so a field
    // that is one byte too wide or too narrow fails at the exact byte.
    std::vector<int> owners(kConfigBlockEnd + 2, 0);
    std::set<std::string> keys;
    for (const ConfigField& field : ConfigFields()) {
        EXPECT_TRUE(keys.insert(field.key).second) << field.key;
        // Stops the test before a field that runs past the block can index outside the counters.
        ASSERT_LE(field.offset + field.width, kConfigBlockEnd) << field.key;
        // The flags would count the same byte three times, so they are left out here and byte 109
        // is set by hand after the loop.
        if (field.kind == FieldKind::Flag)
            continue;
        for (std::size_t b = field.offset; b < field.offset + field.width; ++b)
            ++owners[b];
    }
    owners[109] = 1; // the flags
    const std::set<std::size_t> uncovered = UncoveredBytes();
    for (std::size_t b = 0; b < kConfigBlockEnd; ++b)
        EXPECT_EQ(owners[b], uncovered.count(b) ? 0 : 1) << "byte " << b;
}

TEST(ConfigFieldAccess, NumbersAreWidenedAndStoredByTheirWidth) {
    struct Case {
        const char* key;
        std::int32_t written;
        std::vector<std::uint8_t> bytes; // at the field's offset
        std::int32_t readBack;
    };
    // Values are cut to the width of the field, low byte first. 70000 is 0x11170, so its low word
    // 0x1170 is stored as 0x70, 0x11. The kind decides how they read back: the bytes 0xFF, 0xFF
    // give -1 as a signed word but 65535 as a plain word.
    const Case cases[] = {
        {"date.utc_offset", -12, {0xF4, 0xFF}, -12},
        {"config.menu timeout", 0xFFFF, {0xFF, 0xFF}, -1},
        {"config.menu timeout", 255, {0xFF, 0x00}, 255},
        {"internal.nv stored length", 65535, {0xFF, 0xFF}, 65535},
        {"config.mode", -1, {0xFF, 0xFF}, 65535},
        {"config.level.Speaker", 70000, {0x70, 0x11}, 0x1170},
        {"config.crawl reps", 0x1FF, {0xFF}, 255},
        {"devices.COM 3.baud", 9600, {0x80, 0x25}, 9600},
        {"devices.COM 3.station", -1, {0xFF}, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const ConfigField& field = *FindConfigField(c.key);
        SettingsImage image{};
        // Filling the image with one known value makes a write outside the field visible on either
        // side of it.
        image.fill(0x5A);
        WriteConfigField(image, field, c.written);
        for (std::size_t i = 0; i < c.bytes.size(); ++i)
            EXPECT_EQ(image[field.offset + i], c.bytes[i]) << "byte " << i;
        // The number of expected bytes equals the width, so this index is the first byte after the
        // field.
        EXPECT_EQ(image[field.offset + c.bytes.size()], 0x5A) << "past the field";
        // The menu timeout starts at offset 0 and has no byte before it.
        if (field.offset > 0)
            EXPECT_EQ(image[field.offset - 1], 0x5A) << "before the field";
        EXPECT_EQ(ReadConfigField(image, field), c.readBack);
    }
}

TEST(ConfigFieldAccess, FlagsSetAndClearOnlyTheirBit) {
    SettingsImage image{};
    // 0x15 sets bits 0, 2 and 4, which belong to none of the three flags and must survive each
    // write.
    image[109] = 0x15;
    WriteConfigField(image, *FindConfigField("config.old scan method"), 1);
    // A value of 2 sets the flag and reads back as 1, so values are treated as zero or nonzero and
    // not masked to their lowest bit.
    WriteConfigField(image, *FindConfigField("config.pro extra status"), 2);
    EXPECT_EQ(image[109], 0x80 | 0x20 | 0x15);
    EXPECT_EQ(ReadConfigField(image, *FindConfigField("config.pro extra status")), 1);
    EXPECT_EQ(ReadConfigField(image, *FindConfigField("config.pro read only")), 0);
    WriteConfigField(image, *FindConfigField("config.old scan method"), 0);
    EXPECT_EQ(image[109], 0x20 | 0x15);
}

TEST(ConfigFieldAccess, CallSignsStayInsideTheirNineBytes) {
    // The field covers bytes 81 to 89, so byte 90 is the first one that a write must not touch.
    const ConfigField& field = *FindConfigField("config.call sign");
    SettingsImage image{};
    image.fill(0x41);
    // No zero within the field: all nine bytes, and not byte 90 that follows.
    image[90] = 'Z';
    EXPECT_EQ(ReadConfigText(image, field), "AAAAAAAAA");
    // Such a text written back goes back whole, still inside the nine bytes.
    WriteConfigText(image, field, "KXYZ-FM12");
    // Nine characters fill the field with no room for a terminator, so the reader has to stop at
    // the width.
    EXPECT_EQ(ReadConfigText(image, field), "KXYZ-FM12");
    EXPECT_EQ(image[90], 'Z');
    // Eight characters get the zero at the field's last byte.
    WriteConfigText(image, field, "KXYZ-FM1");
    EXPECT_EQ(ReadConfigText(image, field), "KXYZ-FM1");
    // 81 + 8 = 89, the last byte of the field.
    EXPECT_EQ(image[89], 0);
    EXPECT_EQ(image[90], 'Z');
    // A short text: terminator after it, the leftovers behind it kept.
    WriteConfigText(image, field, "AB");
    EXPECT_EQ(ReadConfigText(image, field), "AB");
    EXPECT_EQ(image[83], 0);
    // This 'Z' is the fourth character of the earlier "KXYZ-FM1", not the marker at byte 90. Only
    // bytes 81 to 83 were written, for "AB" and its zero.
    EXPECT_EQ(image[84], 'Z');
    EXPECT_EQ(image[88], '1');
    // Not a text field: nothing read, nothing written.
    EXPECT_EQ(ReadConfigText(image, *FindConfigField("config.mode")), "");
    const SettingsImage before = image;
    WriteConfigText(image, *FindConfigField("config.mode"), "12");
    EXPECT_EQ(image, before);
}

TEST(ConfigFieldAccess, PasswordsReadAtMostEightDigitsAndMarkDigitsAboveNine) {
    const ConfigField& field = *FindConfigField("admin password");
    SettingsImage image{};
    // One digit value per byte, not characters. 12 and 0xFF are above nine and read as '?'.
    const std::uint8_t digits[8] = {1, 2, 3, 4, 12, 4, 0xFF, 9};
    for (std::size_t i = 0; i < 8; ++i)
        image[126 + i] = digits[i];
    image[134] = 200; // no more than the eight digit bytes are ever read
    // A marker right behind the count, checked again below to show that the writes stop before it.
    image[135] = 3;
    EXPECT_EQ(ReadConfigText(image, field), "1234?4?9");
    image[134] = 5;
    EXPECT_EQ(ReadConfigText(image, field), "1234?");
    image[134] = 0;
    EXPECT_EQ(ReadConfigText(image, field), "");

    // Written back unchanged, the marked digits keep their stored values.
    WriteConfigText(image, field, "1234?4?9");
    // The count goes from 0 back to 8. The '?' at positions 4 and 6 must leave 12 and 0xFF in
    // place, or merely opening and saving the settings would change the password.
    EXPECT_EQ(image[134], 8);
    for (std::size_t i = 0; i < 8; ++i)
        EXPECT_EQ(image[126 + i], digits[i]) << "digit " << i;
    // A shorter text sets the count; the digit bytes after it keep their values.
    WriteConfigText(image, field, "21");
    EXPECT_EQ(image[134], 2);
    EXPECT_EQ(image[126], 2);
    EXPECT_EQ(image[127], 1);
    // The third digit still holds its old 3, because a text of two characters writes two digit
    // bytes.
    EXPECT_EQ(image[128], 3);
    EXPECT_EQ(image[135], 3);
    // A length member larger than the text writes no more digits than the text holds.
    WritePasswordField(image, field, "4", 3);
    // The count is stored as given, though just one digit was written. The digits now counted are
    // 4, 1 and 3, the last two left over from before.
    EXPECT_EQ(image[134], 3);
    EXPECT_EQ(image[126], 4);
    EXPECT_EQ(image[127], 1);
}

TEST(ConfigNames, CodesAndRelayModes) {
    // The position in this table equals the code. The monitor sources do not have that property,
    // as the check on entry 9 shows, so their names must be found by searching for the code.
    for (std::size_t i = 0; i < kDeviceTypeCount; ++i)
        EXPECT_EQ(kDeviceTypes[i].code, static_cast<std::int32_t>(i));
    EXPECT_STREQ(NameOfCode(kDeviceTypes, 24), "MODEM");
    EXPECT_STREQ(NameOfCode(kMonitorSources, 14), "Playback");
    // A code without a name gives a null pointer, so callers must test the result before using it
    // as text.
    EXPECT_EQ(NameOfCode(kMonitorSources, 0), nullptr);
    EXPECT_EQ(kMonitorSources[9].code, 14); // Playback comes before Attn Tone

    struct Case {
        std::int32_t function;
        bool start;
        std::int32_t mode;
    };
    // Function 8 gives 15 with the start flag and 16 without it, so the flag matters there.
    // Functions with no mode of their own, such as 12 and 255, fall back to 0.
    const Case cases[] = {{0, false, 0},   {1, false, 12},  {3, true, 16},  {6, false, 14},
                          {8, true, 15},   {8, false, 16},  {9, true, 15},  {11, false, 17},
                          {24, false, 25}, {26, false, 27}, {12, false, 0}, {255, true, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(RelayModeCode(c.function, c.start), c.mode) << "function " << c.function;

    // Indexes count from 0, and device 0 is "Computer", so index 1 is COM 2. Relay index 3 is the
    // first EXT relay.
    EXPECT_EQ(DeviceFieldKey(1, "baud"), "devices.COM 2.baud");
    EXPECT_EQ(RelayFieldKey(3), "relay.EXT #1");
    EXPECT_EQ(MsrpStationKey(3, "call sign"), "msrp.station 4.call sign");
    // There are four stations and six devices, so 4 and 6 are the first indexes out of range. They
    // give an empty key instead of the name of a field that does not exist.
    EXPECT_EQ(MsrpStationKey(4, "mode"), "");
    EXPECT_EQ(DeviceFieldKey(6, "type"), "");
}

} // namespace
} // namespace quentaro
