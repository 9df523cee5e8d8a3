/*
 * Describes the configuration part of the settings image as data and gives access to it by key.
 * The name tables translate stored codes into text, and some of their entries also form keys and
 * offsets. BuildFields lists each field with its key, offset, width, kind and page; ConfigFields
 * keeps that list for the whole run and FindConfigField searches it. The read and write functions
 * then act on the image at the field's offset, choosing the conversion by the field's kind.
 */
#include "model/ConfigBlock.h"

#include <algorithm>

namespace quentaro {

// ---- Names ----

const std::array<NamedCode, kDeviceTypeCount> kDeviceTypes = {{
    {0, "None"},           {1, "VDS CGEN"},      {2, "CODI CGEN"},   {3, "LED Sign"},
    {4, "Hand Control"},   {5, "Error"},         {6, "RDS"},         {7, "OVRIN PRO"},
    {8, "Serial Printer"}, {9, "EAS"},           {10, "Relay"},      {11, "QUENTARO (DOS)"},
    {12, "Console"},       {13, "Decoder"},      {14, "Audio Node"}, {15, "PRS"},
    {16, "Generic CGEN"},  {17, "Smart Switch"}, {18, "Encoder"},    {19, "News Feed"},
    {20, "VDSMC"},         {21, "Sony"},         {22, "VDS-MCSA"},   {23, "PK90"},
    {24, "MODEM"},         {25, "STAR-8"},       {26, "RECON"},      {27, "IOLINK"},
}};

// These names are also part of the keys made by DeviceFieldKey, so changing one changes the keys
// of that port, and the order decides which device entry a name stands for.
const std::array<const char*, kPortCount> kPortNames = {"Computer", "COM 2", "COM 3",
                                                        "COM 4",    "COM 5", "COM 6"};

// The codes start at 2 and "Playback" (14) sits between 10 and 11, so an entry must be found by
// its code, never by its position.
const std::array<NamedCode, kMonitorSourceCount> kMonitorSources = {{
    {2, "None"},
    {3, "ENC AUD IN"},
    {4, "MON 1 IN"},
    {5, "MON 2 IN"},
    {6, "MON 3 IN"},
    {7, "MON 4 IN"},
    {8, "MON 5 IN"},
    {9, "MON 6 IN"},
    {10, "MIC IN"},
    {14, "Playback"},
    {11, "Attn Tone"},
    {12, "Attn Tone Low"},
    {13, "Attn Tone High"},
    {15, "Data Tone"},
    {16, "Data Tone Low"},
    {17, "Data Tone High"},
    {18, "Alerts"},
}};

// The order is the storage order: BuildFields places row i at offset 6 + 2 * i, so "Speaker" is at
// 6, "Line Out" at 8 and the 1050 Hz threshold at 34. Moving a row would make its key read another
// level's word.
const std::array<LevelInfo, kLevelCount> kLevels = {{
    {"config.level.Speaker", "Speaker", "Speaker", 63},
    {"config.level.Line Out", "Line Out", "Line Out", 63},
    {"config.level.MIC", "MIC", "Mic", 63},
    {"lcd contrast", nullptr, "LCD Contrast", 6},
    {"config.level.Attn Tone", "Attn Tone", "Attention Tone (Combined)", 127},
    {"config.level.Attn Low Tone", "Attn Low Tone", "Attention Tone Low", 127},
    {"config.level.Attn High Tone", "Attn High Tone", "Attention Tone High", 127},
    {"config.level.Data Tone", "Data Tone", "Data Tone (Combined)", 127},
    {"config.level.Data Low Tone", "Data Low Tone", "Data Tone Low", 127},
    {"config.level.Data High Tone", "Data High Tone", "Data Tone High", 127},
    {"config.level.Record Mon 1", "Record Mon 1", "Record 1", 127},
    {"config.level.Record Mon 2", "Record Mon 2", "Record 2", 127},
    {"config.level.Playback", "Playback", "Playback", 127},
    {"config.level.Attn Threshold", "Attn Threshold", "Attn Threshold", 127},
    {"level 1050 Hz threshold", nullptr, "1050 Hz Threshold", 127},
}};

// Position and name both matter: entry j names the three bytes at kRelays + 3 * j and completes
// the key "relay.<name>".
const std::array<const char*, kRelayCount> kRelayNames = {"ATTN",   "ENCODER", "DECODER", "EXT #1",
                                                          "EXT #2", "EXT #3",  "EXT #4",  "EXT #5"};

// The codes jump from 11 to 24 and 26, which is why FindRelayFunction searches instead of
// indexing.
const std::array<RelayFunction, kRelayFunctionCount> kRelayFunctions = {{
    {0, "None", "None", 0, false, false},
    {1, "ATTN Detect", "ATTN Detect", 12, false, false},
    {2, "ATTN Send", "ATTN Send", 13, false, false},
    {3, "PTT", "PTT", 16, false, false},
    {4, "PTT Pre", "PTT Pre", 16, true, false},
    {5, "Ready", "Ready", 16, false, false},
    {6, "Pending", "Pending", 14, false, false},
    {7, "Pending Done", "Pending Done", 14, false, false},
    {8, "Delay Pre CGEN", "Delay Pre CGEN", kRelayModeEnd, true, true},
    {9, "Delay Post CGEN", "Delay Post CGEN", kRelayModeEnd, true, true},
    {10, "End Pulse Pre", "End Pulse Pre", 17, true, false},
    {11, "End Pulse Post", "End Pulse Post", 17, true, false},
    {24, "Console PTT", "Console", 25, false, false},
    {26, "MSG", "Msg", 27, false, false},
}};

const std::array<const char*, kMsrpRelayCount> kMsrpRelayNames = {"1L", "1R", "2L", "2R",
                                                                  "3L", "3R", "4L", "4R"};

const std::array<NamedCode, 3> kModeNames = {{{0, "Manual"}, {1, "Auto"}, {2, "Timed"}}};
const std::array<NamedCode, 3> kLanguageNames = {{{0, "Spanish"}, {1, "English"}, {2, "Both"}}};
const std::array<NamedCode, 8> kDefaultRecNames = {{
    {0, "MIC"},
    {1, "Encoder In"},
    {2, "Monitor 1"},
    {3, "Monitor 2"},
    {4, "Monitor 3"},
    {5, "Monitor 4"},
    {6, "Monitor 5"},
    {7, "Monitor 6"},
}};
const std::array<NamedCode, 5> kOverrideUseNames = {
    {{0, "None"}, {1, "Weekly Test"}, {2, "Hold"}, {3, "LP1"}, {4, "Hold Off Night"}}};
const std::array<NamedCode, 2> kOverridePolarityNames = {
    {{0, "Active Open"}, {1, "Active Closed"}}};
// The codes are letters, so the stored byte is a character code. There is no entry for 'd', and
// NameOfCode returns nullptr for it.
const std::array<NamedCode, 5> kLedSignModes = {{
    {'a', "left to right"},
    {'b', "stationary"},
    {'c', "stationary flash"},
    {'e', "rolls up"},
    {'f', "rolls down"},
}};
const std::array<NamedCode, 4> kMhzModeNames = {
    {{0, "None"}, {1, "Mode 1"}, {2, "Mode 2"}, {3, "Mode 3"}}};
const std::array<NamedCode, 2> kMhzRwtModeNames = {{{0, "All Channel"}, {1, "Details Only"}}};
const std::array<NamedCode, 3> kNvAudioLenNames = {
    {{0, "None"}, {1, "10 Seconds"}, {2, "40 Seconds"}}};
const std::array<NamedCode, 3> kNvLeadInNames = {{{0, "None"}, {1, "Pre"}, {2, "Post"}}};
const std::array<NamedCode, 2> kCodiModeNames = {{{0, "Plain"}, {1, "Fancy"}}};
const std::array<NamedCode, 4> kVemoTextNames = {
    {{0, "Ignore"}, {1, "Print"}, {2, "Crawl"}, {3, "Relay"}}};
const std::array<NamedCode, 3> kTimedRwtNames = {{{0, "Off"}, {1, "Fixed"}, {2, "Random"}}};
const std::array<NamedCode, 7> kWeekdayNames = {{
    {0, "Sunday"},
    {1, "Monday"},
    {2, "Tuesday"},
    {3, "Wednesday"},
    {4, "Thursday"},
    {5, "Friday"},
    {6, "Saturday"},
}};

// Searches by code, so lists with gaps or out of order work: 14 in kMonitorSources gives
// "Playback". An unknown code gives nullptr, which a caller must test for before using the result
// as text.
const char* NameOfCode(std::span<const NamedCode> list, std::int32_t code) {
    for (const auto& entry : list)
        if (entry.code == code)
            return entry.name;
    return nullptr;
}

// The pointer leads into the constant table and must not be freed; it is nullptr for a code that
// is not listed.
const RelayFunction* FindRelayFunction(std::int32_t code) {
    for (const auto& function : kRelayFunctions)
        if (function.code == code)
            return &function;
    return nullptr;
}

// Only functions marked usesStartEnd depend on the start argument. Function 1 gives 12 either way,
// while function 8 gives kRelayModeStart or kRelayModeEnd. An unknown function gives 0, the same
// as "None".
std::int32_t RelayModeCode(std::int32_t function, bool start) {
    const RelayFunction* found = FindRelayFunction(function);
    if (!found)
        return 0;
    if (found->usesStartEnd)
        return start ? kRelayModeStart : kRelayModeEnd;
    return found->modeCode;
}

// ---- Keys ----

std::string DeviceFieldKey(std::size_t port, std::string_view item) {
    // A port out of range gives an empty key instead of reading past kPortNames. Port 1 with item
    // "type" gives "devices.COM 2.type".
    if (port >= kPortCount)
        return {};
    std::string key = "devices.";
    key += kPortNames[port];
    key += '.';
    key += item;
    return key;
}

std::string RelayFieldKey(std::size_t relay) {
    if (relay >= kRelayCount)
        return {};
    // Relay 3 gives "relay.EXT #1"; an index out of range has already returned an empty key.
    return std::string("relay.") + kRelayNames[relay];
}

std::string MsrpStationKey(std::size_t station, std::string_view item) {
    if (station >= kMsrpStationCount)
        return {};
    std::string key = "msrp.station ";
    // Stations count from 0 in the code and from 1 in the key, so station 0 with "mode" gives
    // "msrp.station 1.mode". The single added character can number no more than nine stations.
    key += static_cast<char>('1' + station);
    key += '.';
    key += item;
    return key;
}

// ---- The field table ----

namespace {

std::vector<ConfigField> BuildFields() {
    using K = FieldKind;
    using P = ConfigPage;
    std::vector<ConfigField> f;
    // Appends a field with the width its kind implies and returns a pointer to it, so the caller
    // can set the bit, length offset or a special width. The pointer must be used at once: the
    // next push_back may move the vector's elements.
    auto add = [&f](std::string key, std::uint16_t offset, K kind, P page) {
        std::uint8_t width = 1;
        switch (kind) {
        case K::Word:
        case K::SignedWord:
            width = 2;
            break;
        case K::Text:
            width = kCallSignFieldSize;
            break;
        case K::Digits:
            width = kPasswordMax;
            break;
        // Byte and Flag fields keep the width of 1. Bytes fields also start at 1, so each of them
        // needs its width set through the returned pointer.
        default:
            break;
        }
        f.push_back(ConfigField{std::move(key), offset, width, kind, page});
        return &f.back();
    };
    auto word = [&](const char* key, std::uint16_t offset, P page) {
        add(key, offset, K::Word, page);
    };
    auto byte = [&](std::string key, std::uint16_t offset, P page) {
        add(std::move(key), offset, K::Byte, page);
    };

    // The offsets are fixed positions in the stored image, with gaps between some of them. A
    // changed offset would read existing settings from the wrong place.
    add("config.menu timeout", config_offset::kMenuTimeout, K::SignedWord, P::Config);
    word("config.attn decode", 4, P::Config);
    for (std::size_t i = 0; i < kLevelCount; ++i) {
        ConfigField* level =
            add(kLevels[i].key, static_cast<std::uint16_t>(6 + 2 * i), K::Word, P::Levels);
        // Clears the mark for the last level only, now the 1050 Hz threshold. A row appended to
        // kLevels would take over that exception.
        level->reported = i != kLevelCount - 1;
    }
    word("internal.ptt delay", 38, P::Internal);
    word("config.printer", 42, P::Config);
    add("date.utc_offset", config_offset::kUtcOffset, K::SignedWord, P::Config);
    word("config.language", 48, P::Cgen);
    word("config.mode", 50, P::Config);
    word("config.autostart hour", 52, P::Config);
    word("config.autostart minute", 54, P::Config);
    word("config.autostop hour", 56, P::Config);
    word("config.autostop minute", 58, P::Config);
    word("config.monitor source", 60, P::Monitor);
    byte("config.crawl reps", 65, P::Cgen);
    byte("config.codi speed", 66, P::Cgen);
    byte("config.vemo text", 68, P::None);
    word("mhz sub-alert.enable", 69, P::Mhz);
    word("mhz sub-alert.tune to chan", 71, P::Mhz);
    word("mhz sub-alert.attn duration", 75, P::Mhz);
    word("mhz sub-alert.repeats", 77, P::Mhz);
    word("mhz sub-alert.user page", 79, P::Mhz);
    add("config.call sign", config_offset::kCallSign, K::Text, P::Config);
    byte("config.status on console", 90, P::Config);
    // Monitors count from 1, so the six bytes are at 91 to 96, directly before the originator at
    // 97.
    for (int n = 1; n <= 6; ++n)
        byte("config.scan select mon " + std::to_string(n), static_cast<std::uint16_t>(90 + n),
             P::Monitor);
    byte("config.originator", 97, P::Config);
    // The digits and their length lie apart, so the field carries the offset of its length byte.
    // That byte is also a field of its own, because ReadConfigField gives 0 for a Digits field.
    add("user password", config_offset::kUserPassword, K::Digits, P::Config)->lengthOffset =
        config_offset::kUserPasswordLength;
    byte("user password length", config_offset::kUserPasswordLength, P::Config);
    byte("config.strict time", 107, P::Config);
    // These three fields share one byte and differ only in their bit, so writing one must preserve
    // the other two.
    add("config.old scan method", config_offset::kFlags, K::Flag, P::Config)->bit = 7;
    add("config.pro read only", config_offset::kFlags, K::Flag, P::Config)->bit = 6;
    add("config.pro extra status", config_offset::kFlags, K::Flag, P::Config)->bit = 5;
    byte("config.led sign mode", 121, P::Config);
    byte("config.led sign sound", 122, P::Config);
    word("internal.nv stored length", 123, P::Internal);
    byte("config.default rec", 125, P::Config);
    add("admin password", config_offset::kAdminPassword, K::Digits, P::Config)->lengthOffset =
        config_offset::kAdminPasswordLength;
    byte("admin password length", config_offset::kAdminPasswordLength, P::Config);
    byte("config.NV lead-in", 135, P::Mhz);
    for (std::size_t k = 0; k < kPortCount; ++k) {
        // Each port has six bytes: type at +0, baud as a word at +2 and station at +4. The entry
        // of port 2 starts 12 bytes after kDevices. The bytes at +1 and +5 belong to no field
        // here.
        const auto entry = static_cast<std::uint16_t>(config_offset::kDevices + 6 * k);
        byte(DeviceFieldKey(k, "type"), entry, P::Device);
        add(DeviceFieldKey(k, "baud"), static_cast<std::uint16_t>(entry + 2), K::Word, P::Device);
        byte(DeviceFieldKey(k, "station"), static_cast<std::uint16_t>(entry + 4), P::Device);
    }
    byte("config.unknown fips", config_offset::kUnknownFips, P::Config);
    byte("config.NWS Practice", 173, P::Config);
    byte("config.CODI Mode", 174, P::Cgen);
    byte("config.NWS Select Mon 1", 175, P::Monitor);
    byte("config.NWS Select Mon 3", 177, P::Monitor);
    byte("config.NWS Select Mon 5", 179, P::Monitor);
    word("prs.audio timeout", 181, P::None);
    byte("prs.format", 183, P::None);
    word("internal.softdog timeout", 184, P::Internal);
    byte("config.NV Audio Len", 186, P::Mhz);
    word("config.processor lead", 187, P::Config);
    // Each relay takes three bytes, addressed as one Bytes field; the width has to be set here
    // because add gives that kind only 1.
    for (std::size_t j = 0; j < kRelayCount; ++j)
        add(RelayFieldKey(j), static_cast<std::uint16_t>(config_offset::kRelays + 3 * j), K::Bytes,
            P::Relay)
            ->width = 3;
    byte("Override Use", 213, P::Config);
    byte("Override Polarity", 214, P::Config);
    byte("internal.day only delay", 215, P::Internal);
    word("internal.ready max delay", 216, P::Internal);
    word("mhz sub-alert.tune to rep", 218, P::Mhz);
    word("date.daylight enable", 220, P::Config);
    byte("config.led sign time", 222, P::Config);
    byte("config.print_zczc", 223, P::Config);
    byte("config.allow build EAN", 224, P::Internal);
    byte("timed rwt.enable timed rwt", 225, P::Rwt);
    byte("timed rwt.rwt hour", 226, P::Rwt);
    byte("timed rwt.rwt minute", 227, P::Rwt);
    byte("timed rwt.rwt day of week", 228, P::Rwt);
    // The step of 9 is the size of a call sign field, eight characters and a zero, so the stations
    // lie next to each other.
    for (std::size_t n = 0; n < kMsrpStationCount; ++n)
        add(MsrpStationKey(n, "call sign"),
            static_cast<std::uint16_t>(config_offset::kMsrpCallSigns + 9 * n), K::Text, P::Msrp);
    // Modes start at 265 and enables at 269, one byte for each station: the second station uses
    // 266 and 270. There is room for four stations before the two runs would overlap.
    for (std::size_t n = 0; n < kMsrpStationCount; ++n)
        byte(MsrpStationKey(n, "mode"), static_cast<std::uint16_t>(265 + n), P::Msrp);
    for (std::size_t n = 0; n < kMsrpStationCount; ++n)
        byte(MsrpStationKey(n, "enable"), static_cast<std::uint16_t>(269 + n), P::Msrp);
    byte("mhz sub-alert.rwt mode", 274, P::Mhz);
    add("msrp.relay", config_offset::kMsrpRelay, K::Bytes, P::Msrp)->width = kMsrpRelayCount;
    byte("config.crawl RWT", 283, P::Cgen);
    byte("config.print all alerts", 284, P::Config);
    byte("config.VDS relay on", 285, P::Cgen);
    byte("config.NWS hunt time", 286, P::Config);
    word("config.default duration", 287, P::Config);
    return f;
}

} // namespace

const std::vector<ConfigField>& ConfigFields() {
    // Built on the first call and not changed afterwards, so references to the list and pointers
    // from FindConfigField stay valid.
    static const std::vector<ConfigField> fields = BuildFields();
    return fields;
}

// The match is exact, including case and spaces, as in "config.NV lead-in". An unknown key gives
// nullptr.
const ConfigField* FindConfigField(std::string_view key) {
    for (const auto& field : ConfigFields())
        if (field.key == key)
            return &field;
    return nullptr;
}

// ---- Access ----

std::int32_t ReadConfigField(const SettingsImage& image, const ConfigField& field) {
    switch (field.kind) {
    case FieldKind::Byte:
        return image[field.offset];
    case FieldKind::Word:
        return ReadWord(image, field.offset);
    case FieldKind::SignedWord:
        // The cast restores the sign: a stored 0xFFFF reads as -1, where a plain Word would give
        // 65535.
        return static_cast<std::int16_t>(ReadWord(image, field.offset));
    case FieldKind::Flag:
        return (image[field.offset] >> field.bit) & 1;
    default:
        // Text, Digits and Bytes fields have no single number. The 0 returned for them cannot be
        // told from a stored 0, so a caller should look at the kind first.
        return 0;
    }
}

// Values are cut to the field's size, not refused: 300 written to a Byte field is stored as 44,
// and -1 in a word as 0xFFFF. Range checks therefore belong before the call. Kinds without a
// single number are left unchanged.
void WriteConfigField(SettingsImage& image, const ConfigField& field, std::int32_t value) {
    switch (field.kind) {
    case FieldKind::Byte:
        image[field.offset] = static_cast<std::uint8_t>(value & 0xFF);
        break;
    case FieldKind::Word:
    case FieldKind::SignedWord:
        WriteWord(image, field.offset, static_cast<std::uint16_t>(value & 0xFFFF));
        break;
    case FieldKind::Flag: {
        // Only the field's own bit changes. For bit 6 the mask is 0x40, and any nonzero value sets
        // it.
        const auto mask = static_cast<std::uint8_t>(1u << field.bit);
        if (value != 0)
            image[field.offset] |= mask;
        else
            image[field.offset] &= static_cast<std::uint8_t>(~mask);
        break;
    }
    default:
        break;
    }
}

std::string ReadConfigText(const SettingsImage& image, const ConfigField& field) {
    std::string text;
    if (field.kind == FieldKind::Text) {
        // Stops at the first zero or at the end of the field, so a field stored without its zero
        // yields all nine characters and no byte of its neighbour.
        for (std::size_t i = 0; i < field.width && image[field.offset + i] != 0; ++i)
            text += static_cast<char>(image[field.offset + i]);
    } else if (field.kind == FieldKind::Digits) {
        // The length byte comes from the image and may exceed the field; a stored 200 still reads
        // only field.width digits.
        const std::size_t count = std::min<std::size_t>(image[field.lengthOffset], field.width);
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint8_t digit = image[field.offset + i];
            // Digits are stored as the values 0 to 9, not as characters. A larger byte shows as
            // kPasswordBadDigit, which WriteDigits recognises and skips, so reading and writing
            // back preserves it.
            text += digit <= 9 ? static_cast<char>('0' + digit) : kPasswordBadDigit;
        }
    }
    return text;
}

namespace {

// The first `count` characters of text as digit bytes; a kPasswordBadDigit keeps its byte.
void WriteDigits(SettingsImage& image, const ConfigField& field, std::string_view text,
                 std::size_t count) {
    // Limited by the text as well as the field, since the requested count may be larger than
    // either. Characters other than kPasswordBadDigit must be '0' to '9' for the subtraction to
    // give a digit: '7' is stored as 7.
    count = std::min({count, text.size(), static_cast<std::size_t>(field.width)});
    for (std::size_t i = 0; i < count; ++i)
        if (text[i] != kPasswordBadDigit)
            image[field.offset + i] = static_cast<std::uint8_t>(text[i] - '0');
}

} // namespace

void WriteConfigText(SettingsImage& image, const ConfigField& field, std::string_view text) {
    if (field.kind == FieldKind::Text) {
        // At most 8 characters and a zero. A text that fills all 9 bytes came from a field
        // stored without its zero and was left alone: it goes back as it was.
        if (text.size() >= field.width) {
            for (std::size_t i = 0; i < field.width; ++i)
                image[field.offset + i] = static_cast<std::uint8_t>(text[i]);
            return;
        }
        // Holding the count to kCallSignMax leaves room for the zero inside the field. "ABC"
        // writes three characters and a zero; the bytes after it keep their old content, which
        // ReadConfigText does not reach.
        const std::size_t count = std::min(text.size(), kCallSignMax);
        for (std::size_t i = 0; i < count; ++i)
            image[field.offset + i] = static_cast<std::uint8_t>(text[i]);
        image[field.offset + count] = 0;
    } else if (field.kind == FieldKind::Digits) {
        // Text beyond kPasswordMax is dropped, and the length byte records what was kept. Digit
        // bytes past that length are not cleared.
        const std::size_t count = std::min(text.size(), kPasswordMax);
        image[field.lengthOffset] = static_cast<std::uint8_t>(count);
        WriteDigits(image, field, text, count);
    }
}

// Stores the given length even when it disagrees with the text, where WriteConfigText derives it
// from the text. A length of 200 is stored as 200 although only the digits that exist and fit are
// written. A length of -1 is stored as 0xFF and writes no digits. Fields of another kind are
// ignored.
void WritePasswordField(SettingsImage& image, const ConfigField& field, std::string_view text,
                        std::int32_t length) {
    if (field.kind != FieldKind::Digits)
        return;
    image[field.lengthOffset] = static_cast<std::uint8_t>(length & 0xFF);
    WriteDigits(image, field, text, length < 0 ? 0 : static_cast<std::size_t>(length));
}

// Gives a view into the image, not a copy, so it must not outlive the image. It covers the field's
// width whatever its kind.
std::span<const std::uint8_t> ConfigBytes(const SettingsImage& image, const ConfigField& field) {
    return {image.data() + field.offset, field.width};
}

// Writing through this view changes the image directly, without the conversions and limits of the
// write functions above.
std::span<std::uint8_t> ConfigBytes(SettingsImage& image, const ConfigField& field) {
    return {image.data() + field.offset, field.width};
}

} // namespace quentaro
