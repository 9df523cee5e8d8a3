// Value domains of the references that list records carry (originator numbers, event
// numbers, location words), the limits of each list, and the names of the coded fields
// (filter actions, header audio sources, event severities). Everything that interprets
// these numbers takes them from here.
#pragma once

#include <cstddef>
#include <cstdint>

namespace quentaro {

// Originator numbers: 6 bits; 0-4 are built in (EAS, CIV, WXR, PEP, EAN).
inline constexpr std::uint8_t kBuiltInOriginators = 5;
inline constexpr std::uint8_t kAllOriginators = 63;

// Event numbers: 7 bits; 0-52 built in, 53 + n is user-defined event n, 127 is all events.
inline constexpr std::uint8_t kBuiltInEvents = 53;
inline constexpr std::uint8_t kFirstNewEvent = 53;
inline constexpr std::uint8_t kAllEvents = 127;
// User-defined events occupy 53 to 126.
inline constexpr unsigned kMaxNewEvents = kAllEvents - kFirstNewEvent; // 74

// Location words: a subdivision digit in bits 12-15 and an index in bits 0-11; the index
// selects a catalog entry (0x000-0xEFF) or user-defined location n (0xF00 + n).
inline constexpr std::uint16_t kAllLocations = 0xFFFE;
inline constexpr std::uint16_t kLocalAreaWord = 0xFFFD;
inline constexpr std::uint16_t kLocationIndexMask = 0x0FFF;
inline constexpr std::uint16_t kNewLocationBase = 0xF00;
inline constexpr unsigned kMaxNewLocations = 256;

inline constexpr bool IsSpecialLocationWord(std::uint16_t word) {
    return word == kAllLocations || word == kLocalAreaWord;
}
inline constexpr std::uint16_t LocationIndex(std::uint16_t word) {
    return word & kLocationIndexMask;
}
inline constexpr unsigned LocationSubdivision(std::uint16_t word) {
    return word >> 12;
}
inline constexpr std::uint16_t MakeLocationWord(unsigned subdivision, std::uint16_t index) {
    return static_cast<std::uint16_t>(((subdivision & 0xF) << 12) | (index & kLocationIndexMask));
}
// True when the word names user-defined location `number`, whatever its subdivision digit.
inline constexpr bool IsNewLocationUse(std::uint16_t word, unsigned number) {
    return !IsSpecialLocationWord(word) && LocationIndex(word) == kNewLocationBase + number;
}

// Limits of the lists and texts of the records.
inline constexpr std::size_t kMaxRecordName = 12; // filter and header names
inline constexpr std::size_t kMaxFilterOriginators = 5;
inline constexpr std::size_t kMaxFilterEvents = 31;
inline constexpr std::size_t kMaxRecordLocations = 31; // filters, headers, the local area
inline constexpr std::size_t kNewEventCodeLength = 3;
inline constexpr std::size_t kMaxNewEventText = 80; // English or Spanish
// English and Spanish are both kept only when their lengths total at most this.
inline constexpr std::size_t kMaxNewEventTexts = 78;
inline constexpr std::size_t kMaxNewLocationName = 40;
inline constexpr std::uint32_t kMinNewLocationCode = 1000;
inline constexpr std::uint32_t kMaxNewLocationCode = 99999;

// Filter actions (`incoming action`), 3 bits; 5-7 are not used.
inline constexpr unsigned kActionCount = 5;
inline constexpr const char* kActionNames[kActionCount] = {
    "Automatic Relay", "Timed Relay", "Timed Ignore", "Manual Relay", "Log Only"};
// The action's name, or nullptr for an unused value.
inline constexpr const char* ActionName(unsigned action) {
    return action < kActionCount ? kActionNames[action] : nullptr;
}
inline constexpr unsigned kNewFilterAction = 1; // "Timed Relay"
inline constexpr int kNewFilterPriority = 59;

// Header audio sources (`outgoing audio source`) in the order the pages add them.
struct CodeName {
    unsigned code;
    const char* name;
};
inline constexpr std::size_t kAudioSourceCount = 8;
inline constexpr CodeName kAudioSources[kAudioSourceCount] = {
    {0, "No Audio"},   {1, "Stored Audio"}, {2, "Microphone"}, {3, "Encoder In"},
    {4, "Monitor #1"}, {5, "Monitor #2"},   {8, "Console"},    {9, "NV Audio"}};
// The audio source's name, or nullptr for a value without one (6, 7, above 9).
inline constexpr const char* AudioSourceName(unsigned code) {
    for (const auto& source : kAudioSources)
        if (source.code == code)
            return source.name;
    return nullptr;
}

// Severities of a user-defined event.
inline constexpr unsigned kSeverityCount = 3;
inline constexpr const char* kSeverityNames[kSeverityCount] = {"Warning (red)", "Watch (yellow)",
                                                               "Test (green)"};
inline constexpr const char* SeverityName(unsigned severity) {
    return severity < kSeverityCount ? kSeverityNames[severity] : nullptr;
}
inline constexpr int kNewEventSeverity = 2;        // "Test (green)"
inline constexpr std::uint8_t kNewHeaderEvent = 5; // a Required Weekly Test

} // namespace quentaro
