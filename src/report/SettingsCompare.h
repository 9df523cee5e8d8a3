// The comparison of two settings images: what sending one of them to a unit that holds the
// other would change, by meaning rather than by byte.
//
// Fixed settings are compared as the settings report prints them (the same keys, the same
// texts, in the template's order), one line "key: old -> new" for each that differs. The
// record store is compared record by meaning: incoming filters and outgoing headers by name
// (added, removed, or the changed fields and list entries), user-defined events and
// locations by code, the local area as a set of locations, the random weekly times as
// their 52 times. Every name comes from the side's own catalogs.
//
// Nothing else in the two images goes unseen: a byte of the block whose change no line
// above shows (a value the report prints the same way, a byte no setting uses) comes as
// a raw line with its offset and the old and new bytes, grouped by region; so does every
// record that is not on the other side with the same bytes, when no line of its kind
// shows a change, and the free bytes of a store whose records sit where they sat. The
// two are the same only when a put would change nothing but where equal records sit.
#pragma once

#include "model/SettingsImage.h"
#include "refdata/LocationCatalog.h"

#include <array>
#include <cstdint>
#include <set>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace quentaro {

// One side of a comparison: an image, its generation and a location catalog loaded for it.
struct CompareSide {
    SettingsImage& image;
    std::uint8_t configVersion;
    LocationCatalog& catalog;
};

class SettingsCompare {
public:
    // `before` is what is there now (a unit, an older file), `after` what would replace it.
    SettingsCompare(CompareSide before, CompareSide after);

    // Where the report templates are (with a trailing '/'); the program's data directory
    // unless set.
    void SetDataDirectory(std::string directory) { mDataDirectory = std::move(directory); }
    // True shows passwords as one '*' per digit, and the bytes that hold them as "**".
    void SetMaskPasswords(bool mask) { mMaskPasswords = mask; }

    // The differences, one line each (without a line break), in the order the report
    // lists the settings: the generation and settings version, the list records, then
    // the fixed settings. Empty when the two are the same. `now` picks the 52 weeks whose
    // random weekly times are shown. Nothing (after a message) when a report template
    // cannot be read.
    std::optional<std::vector<std::string>> Compare(std::time_t now);

private:
    void CompareVersions();
    void CompareNewEvents();
    void CompareNewLocations();
    void CompareLocalArea();
    void CompareHeaders();
    void CompareFilters();
    void CompareRandomTimes(std::time_t now);
    void CompareStoreRecords();
    bool CompareFixedSettings();
    void CompareUnshownBytes();
    void Shown(std::size_t offset, std::uint8_t mask = 0xFF) { mShown[offset] |= mask; }
    std::string Hex(const SettingsImage& image, std::size_t from, std::size_t to) const;

    void Add(std::string line) { mLines.push_back(std::move(line)); }

    CompareSide mBefore;
    CompareSide mAfter;
    std::string mDataDirectory;
    bool mMaskPasswords = false;
    std::vector<std::string> mLines;
    // The bits of bytes 0-599 whose difference a line has shown.
    std::array<std::uint8_t, kStoreOffset> mShown{};
    // The record tags a line compared by meaning has named.
    std::set<std::uint8_t> mTagsShown;
};

// The comparison with catalogs of the program's data directory, loaded for each side (as
// quentaro-cli diff and the editor's Compare With Ovrin make it). Nothing after a message.
std::optional<std::vector<std::string>> CompareSettings(SettingsImage& before,
                                                        std::uint8_t beforeVersion,
                                                        SettingsImage& after,
                                                        std::uint8_t afterVersion,
                                                        std::time_t now,
                                                        bool maskPasswords = false);

// Checks an image fetched from a unit as opening a file checks it: the ConfigBlock
// checksum, the settings version, the generation and the record store. False after a
// message ("Error" box) when it cannot be compared.
bool CheckUnitImage(SettingsImage& image, std::uint8_t configVersion);

// Shown instead of an empty list of differences.
inline constexpr const char* kNoDifferencesText = "No differences";
inline constexpr const char* kUnitTooOldText =
    "The OVRIN's settings are from a version less than 5.124, unable to compare.";
inline constexpr const char* kUnitBadVersionText =
    "The OVRIN has a bad version number (0x%02x), can't compare";
inline constexpr const char* kUnitStoreBadText = "Can't compare the OVRIN's settings";

} // namespace quentaro
