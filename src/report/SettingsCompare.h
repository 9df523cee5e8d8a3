// The comparison of two settings images: what sending one of them to a unit that holds the
// other would change, by meaning rather than by byte.
//
// Fixed settings are compared as the settings report prints them (the same keys, the same
// texts, in the template's order), one line "key: old -> new" for each that differs. The
// record store is compared record by meaning: incoming filters and outgoing headers by name
// (added, removed, or the changed fields and list entries), user-defined events and
// locations by code, the local area as a set of locations, the random weekly times as
// their 52 times. Where a record sits in the store, and the internal numbers of user-defined
// events and locations, do not count: a filter that names a renumbered event by another
// number names the same event. Every name comes from the side's own catalogs.
#pragma once

#include "model/SettingsImage.h"
#include "refdata/LocationCatalog.h"

#include <cstdint>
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
    void CompareOtherRecords();
    bool CompareFixedSettings();
    void CompareUninterpretedBytes();

    void Add(std::string line) { mLines.push_back(std::move(line)); }

    CompareSide mBefore;
    CompareSide mAfter;
    std::string mDataDirectory;
    std::vector<std::string> mLines;
};

// The comparison with catalogs of the program's data directory, loaded for each side (as
// quentaro-cli diff and the editor's Compare With Ovrin make it). Nothing after a message.
std::optional<std::vector<std::string>> CompareSettings(SettingsImage& before,
                                                        std::uint8_t beforeVersion,
                                                        SettingsImage& after,
                                                        std::uint8_t afterVersion,
                                                        std::time_t now);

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
