// The ConfigBlock: the fixed-layout settings at image offsets 0-290. Every field is named by
// the key under which the settings report prints it ("config.call sign", "internal.ptt
// delay"); the one field the report never prints is named `level 1050 Hz threshold`.
// This header also holds the names that the pages and the report share (device types,
// monitor sources, ports, relays, levels, modes), so each list exists once.
#pragma once

#include "model/SettingsImage.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quentaro {

// How a field is stored.
enum class FieldKind : std::uint8_t {
    Byte,       // 1 byte, unsigned
    Word,       // 2 bytes little-endian, unsigned
    SignedWord, // 2 bytes little-endian, two's complement (offsets 0 and 44)
    Flag,       // one bit of a byte (byte 109, bits 7, 6, 5)
    Text,       // 9 bytes: a call sign of at most 8 characters and its terminating zero
    Digits,     // 8 bytes: one digit value per byte; the count is the byte at lengthOffset
    Bytes,      // a run of raw bytes (the 3 bytes of a relay entry, the 8 of `msrp.relay`)
};

// The settings page that edits a field (None for fields without a page).
enum class ConfigPage : std::uint8_t {
    None,
    Config,
    Device,
    Levels,
    Monitor,
    Mhz,
    Cgen,
    Internal,
    Relay,
    Msrp,
    Rwt,
};

struct ConfigField {
    std::string key;      // report key, exact spelling
    std::uint16_t offset; // image offset of the first byte
    std::uint8_t width;   // bytes the field occupies
    FieldKind kind;
    ConfigPage page;
    std::uint8_t bit = 0;           // Flag: the bit number within the byte
    std::uint16_t lengthOffset = 0; // Digits: offset of the count byte
    bool reported = true;           // false for the one field the report never prints

    bool IsNumeric() const {
        return kind == FieldKind::Byte || kind == FieldKind::Word ||
               kind == FieldKind::SignedWord || kind == FieldKind::Flag;
    }
    bool IsSigned() const { return kind == FieldKind::SignedWord; }
};

// Every field of the block, in image order (flags of byte 109 in bit order 7, 6, 5).
const std::vector<ConfigField>& ConfigFields();

// The field with exactly this key, or nullptr.
const ConfigField* FindConfigField(std::string_view key);

// Numeric fields: the value widened to 32 bits (sign-extended for SignedWord; 0 or 1 for a
// Flag). Returns 0 for a field that is not numeric.
std::int32_t ReadConfigField(const SettingsImage& image, const ConfigField& field);
// Numeric fields: stores the low 8 or 16 bits of value; a Flag is set when value is not 0
// and cleared otherwise, the other bits of its byte kept. Does nothing for other fields.
void WriteConfigField(SettingsImage& image, const ConfigField& field, std::int32_t value);

// Longest call sign the unit takes; the field holds it and its terminating zero.
inline constexpr std::size_t kCallSignMax = 8;
inline constexpr std::size_t kCallSignFieldSize = 9;
// Most digits of a password.
inline constexpr std::size_t kPasswordMax = 8;
// Shown for a stored password digit above 9; writing it back keeps the stored byte.
inline constexpr char kPasswordBadDigit = '?';

// Text fields: the call sign up to its first zero byte, never more than the field's 9
// bytes. Digits fields: the password as text, one character '0' + d per counted digit
// (the count clamped to 8); a digit above 9 shows as kPasswordBadDigit. Other fields: "".
std::string ReadConfigText(const SettingsImage& image, const ConfigField& field);
// Text fields: at most 8 characters of text and a terminating zero; the bytes after the
// zero keep their values. Digits fields: the count byte = the text's length (at most 8)
// and each character c written as the byte c - '0' (kPasswordBadDigit keeps the stored
// byte); digit bytes after the count keep their values. Does nothing for other fields.
void WriteConfigText(SettingsImage& image, const ConfigField& field, std::string_view text);

// Keys of the field families. port 0-5, relay 0-7, station 0-3 (station 1 to 4);
// item "type", "baud" or "station" for a port, "call sign", "mode" or "enable" for a station.
// An index out of range gives "".
std::string DeviceFieldKey(std::size_t port, std::string_view item);
std::string RelayFieldKey(std::size_t relay);
std::string MsrpStationKey(std::size_t station, std::string_view item);

// A password as the pages keep it, a text and a length member: the count byte = the low 8
// bits of length, then the first length characters of text (never more than the text
// holds, nor more than 8) as digit bytes; kPasswordBadDigit keeps the stored byte.
void WritePasswordField(SettingsImage& image, const ConfigField& field, std::string_view text,
                        std::int32_t length);

// The bytes of any field, inside the image.
std::span<const std::uint8_t> ConfigBytes(const SettingsImage& image, const ConfigField& field);
std::span<std::uint8_t> ConfigBytes(SettingsImage& image, const ConfigField& field);

// Offsets of the fields that the transfers treat specially.
namespace config_offset {
inline constexpr std::uint16_t kMenuTimeout = 0;
inline constexpr std::uint16_t kLevels = 6; // 15 words, 6 + 2i
inline constexpr std::uint16_t kUtcOffset = 44;
inline constexpr std::uint16_t kCallSign = 81;
inline constexpr std::uint16_t kUserPassword = 98;
inline constexpr std::uint16_t kUserPasswordLength = 106;
inline constexpr std::uint16_t kFlags = 109; // bits 7, 6, 5; bits 0-4 not interpreted
inline constexpr std::uint16_t kAdminPassword = 126;
inline constexpr std::uint16_t kAdminPasswordLength = 134;
inline constexpr std::uint16_t kDevices = 137;       // 6 entries of 6 bytes
inline constexpr std::uint16_t kUnknownFips = 172;   // byte 5 of device entry 5
inline constexpr std::uint16_t kRelays = 189;        // 8 entries of 3 bytes
inline constexpr std::uint16_t kMsrpCallSigns = 229; // 4 fields of 9 bytes
inline constexpr std::uint16_t kMsrpRelay = 275;     // 8 bytes
} // namespace config_offset

// `config.crawl reps` and `config.codi speed` hold this when not set; the report prints 2.
inline constexpr std::int32_t kCgenNotSet = 255;
inline constexpr std::int32_t kCgenNotSetShown = 2;

// ---- Names shared by the pages and the report ----

// A code and its name, in the order a page or the report lists them.
struct NamedCode {
    std::int32_t code;
    const char* name;
};

// The name of a code in a list, or nullptr when the list has none.
const char* NameOfCode(std::span<const NamedCode> list, std::int32_t code);

// Device types (device entry byte 0), codes 0 to 27 in code order.
inline constexpr std::size_t kDeviceTypeCount = 28;
extern const std::array<NamedCode, kDeviceTypeCount> kDeviceTypes;
// Device type codes the device page tests for conflicts.
inline constexpr std::int32_t kDeviceRds = 6;
inline constexpr std::int32_t kDeviceOvrinPro = 7;
inline constexpr std::int32_t kDeviceQuentaroDos = 11;
inline constexpr std::int32_t kDeviceEncoder = 18;
inline constexpr std::int32_t kDevicePk90 = 23;
inline constexpr std::int32_t kDeviceModem = 24;

// Serial ports of the unit, device entry k: "Computer", "COM 2" to "COM 6".
inline constexpr std::size_t kPortCount = 6;
extern const std::array<const char*, kPortCount> kPortNames;

// Monitor sources (`config.monitor source`), 17 codes in the order the page adds them and
// the report lists them.
inline constexpr std::size_t kMonitorSourceCount = 17;
extern const std::array<NamedCode, kMonitorSourceCount> kMonitorSources;

// Levels, index i = word at offset 6 + 2i.
struct LevelInfo {
    const char* key;        // the field's key: `config.level.<reportName>`, `lcd contrast`, ...
    const char* reportName; // name after "config.level." in the report; nullptr when the
                            // report does not print it under that family
    const char* pageLabel;  // group box label on the Levels page
    std::int32_t highest;   // every level's lowest value is 0
};
inline constexpr std::size_t kLevelCount = 15;
inline constexpr std::size_t kLcdContrastLevel = 3;
extern const std::array<LevelInfo, kLevelCount> kLevels;

// Relays, entry j: "ATTN", "ENCODER", "DECODER", "EXT #1" to "EXT #5".
inline constexpr std::size_t kRelayCount = 8;
extern const std::array<const char*, kRelayCount> kRelayNames;

// Relay functions (relay entry byte 0) and the mode code (byte 1) that goes with each.
struct RelayFunction {
    std::int32_t code;
    const char* pageName;   // item text of the Relay page's lists
    const char* reportName; // text the report prints
    std::int32_t modeCode;  // for the two Delay CGEN functions: the code with End
    bool usesValue;
    bool usesStartEnd;
};
inline constexpr std::size_t kRelayFunctionCount = 14;
extern const std::array<RelayFunction, kRelayFunctionCount> kRelayFunctions;
inline constexpr std::int32_t kRelayModeStart = 15;
inline constexpr std::int32_t kRelayModeEnd = 16;
// The function with this code, or nullptr.
const RelayFunction* FindRelayFunction(std::int32_t code);
// The mode code the unit expects for a function (start: the Start button of the two Delay
// CGEN functions); 0 for a code without a function.
std::int32_t RelayModeCode(std::int32_t function, bool start);

// MSRP stations and relays.
inline constexpr std::size_t kMsrpStationCount = 4;
inline constexpr std::size_t kMsrpRelayCount = 8;
extern const std::array<const char*, kMsrpRelayCount> kMsrpRelayNames; // "1L" ... "4R"

// Value names of single fields, as the pages show them. Where the report prints other texts
// ("NONE", "10" and "40" for the NV audio chip, "Details only") it keeps its own.
extern const std::array<NamedCode, 3> kModeNames;             // config.mode, msrp modes
extern const std::array<NamedCode, 3> kLanguageNames;         // config.language
extern const std::array<NamedCode, 8> kDefaultRecNames;       // config.default rec
extern const std::array<NamedCode, 5> kOverrideUseNames;      // Override Use
extern const std::array<NamedCode, 2> kOverridePolarityNames; // Override Polarity
extern const std::array<NamedCode, 5> kLedSignModes;          // config.led sign mode (letters)
extern const std::array<NamedCode, 4> kMhzModeNames;          // mhz sub-alert.enable
extern const std::array<NamedCode, 2> kMhzRwtModeNames;       // mhz sub-alert.rwt mode
extern const std::array<NamedCode, 3> kNvAudioLenNames;       // config.NV Audio Len
extern const std::array<NamedCode, 3> kNvLeadInNames;         // config.NV lead-in
extern const std::array<NamedCode, 2> kCodiModeNames;         // config.CODI Mode
extern const std::array<NamedCode, 4> kVemoTextNames;         // config.vemo text (other: Relay)
extern const std::array<NamedCode, 3> kTimedRwtNames;         // timed rwt.enable timed rwt
extern const std::array<NamedCode, 7> kWeekdayNames;          // timed rwt.rwt day of week

} // namespace quentaro
