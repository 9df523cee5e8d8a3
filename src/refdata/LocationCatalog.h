// The location catalog: names and codes of the places alerts are addressed to.
//
// Records store a place as a 16-bit location word that points into this catalog, so the
// catalog is loaded, from the data set of the file's generation, before any record is
// shown, edited or reported. It merges three sources: the state-name file, the location
// file of states and counties (with the marine file of marine areas from generation 5 on),
// and the user-defined new locations (FIPS records) of the open image.
//
// A location code is the six-digit number PSSCCC shown to users (P subdivision digit, SS
// state, CCC county; CCC 000 is a whole state or marine area). -1 and -2 stand for the two
// wildcard words "All Locations" and "Local Area".
//
// One catalog serves the whole program (Catalog()); tests build their own.
#pragma once

#include "model/SettingsImage.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quentaro {

inline constexpr std::size_t kStateSlots = 100;
// Location indexes from here on name new locations (0xF00 + internal number).
inline constexpr std::uint16_t kCatalogIndexLimit = 0xF00;
// Words a lookup gives when nothing matches.
inline constexpr std::uint16_t kNoLocationWord = 0xFFFF;
// Codes of the two wildcard words.
inline constexpr std::int32_t kAllLocationsCode = -1;
inline constexpr std::int32_t kLocalAreaCode = -2;

// Subdivision names by digit 0 to 9 ("All" is only offered by the Select Location dialog;
// digit 0 adds nothing to a location's name).
inline constexpr std::size_t kSubdivisionCount = 10;
inline constexpr const char* kSubdivisionNames[kSubdivisionCount] = {
    "All",     "Northwest", "North",     "Northeast", "West",
    "Central", "East",      "Southwest", "South",     "Southeast"};

// The state numbers that are marine areas, ascending.
inline constexpr std::size_t kMarineStateCount = 15;
inline constexpr std::uint8_t kMarineStates[kMarineStateCount] = {57, 58, 59, 61, 65, 73, 75, 77,
                                                                  91, 92, 93, 94, 96, 97, 98};

// Whether the state part (code / 1000) of a five-digit code SSCCC is a marine state.
bool IsMarineState(std::int32_t code);

// One slot of the state table.
struct StateEntry {
    bool used = false;
    std::string abbreviation; // its first two characters are shown
    std::string name;         // placeholders start with a space: " Unknown state #57"
    unsigned number = 0;
};

class LocationCatalog {
public:
    // dataDirectory (with a trailing '/') holds FIPSST.DAT, FIPS.DAT and 6/; empty means
    // the program's data directory, looked up at each load.
    explicit LocationCatalog(std::string dataDirectory = {});

    // Frees, then loads the state names and the location data of the generation and
    // merges the new-location records of `image`. The catalog keeps reading that image's
    // record store for new locations until it is freed, so the image must outlive the
    // load. False after the user has been told why; the catalog is then empty, and ending
    // the run is the caller's job (the editor ends its sheet, the command-line tool exits).
    bool LoadCatalogs(std::uint8_t configVersion, SettingsImage& image);
    bool LoadCatalogs(SettingsDocument& document) {
        return LoadCatalogs(document.mConfigVersion, document.CurrentImage());
    }
    // Releases everything; the state slots become empty.
    void FreeCatalogs();
    // Frees and loads again for the same generation and image (after the new locations
    // changed). False after a message, as LoadCatalogs, but the catalog then keeps what it
    // held before; false without one when nothing is loaded.
    bool ReloadCatalogs();

    bool IsLoaded() const { return mImage != nullptr; }
    // The image whose new locations are merged, nullptr while nothing is loaded.
    SettingsImage* Image() const { return mImage; }
    std::uint8_t ConfigVersion() const { return mConfigVersion; }

    // -1 for 0xFFFE, -2 for 0xFFFD, else P * 100000 + SSCCC. A word whose index lies
    // beyond the data shows "FIPS data inconsistant, settings file can't be used" and
    // gives -1.
    std::int32_t LocationWordToCode(std::uint16_t word);
    // True when every location word of the image's filters, headers and local area names
    // a place the catalog knows (or all locations, the local area); false, without a
    // message, when a word lies beyond the data ("FIPS data inconsistant": the report
    // could not name it and the file is not used).
    bool LocationsConsistent(SettingsImage& image) const;
    // The word of a six-digit code, kNoLocationWord when no entry has the code.
    std::uint16_t CodeToLocationWord(std::int32_t code);
    // The name of the entry of the location or marine file with the five-digit code
    // SSCCC, leaving the new locations aside; nothing when the files have none.
    std::optional<std::string> BuiltInLocationName(std::int32_t place);
    // "All of Texas", "Northeast Travis, TX", "\"All Locations\"", "unknown"...; at most
    // 100 characters.
    std::string LocationName(std::uint16_t word);
    // The first two characters of the state's abbreviation, or "??".
    std::string StateAbbreviation(unsigned state) const;

    // Read by the Select Location dialog.
    const std::array<StateEntry, kStateSlots>& States() const { return mStates; }
    // Every distinct five-digit code of the location file, the marine file and the new
    // locations, ascending.
    const std::vector<std::int32_t>& Codes() const { return mCodes; }

    // Entries of the location file; the index of the first marine entry (the count raised
    // to a multiple of 25); entries of the marine file.
    std::uint16_t LocationCount() const { return static_cast<std::uint16_t>(mLocations.size()); }
    std::uint16_t MarineBase() const { return mMarineBase; }
    std::uint16_t MarineCount() const { return static_cast<std::uint16_t>(mMarine.size()); }

private:
    // An entry of the location or marine data as read: where it starts and its code.
    struct EntryRef {
        std::size_t offset;
        std::int32_t code;
    };
    struct Entry {
        std::int32_t code = 0;
        const std::uint8_t* name = nullptr;
        std::uint8_t length = 0;
        bool marine = false;
    };
    struct NewLocation {
        bool found = false;
        std::int32_t code = 0;
        std::string name;
    };

    std::string Directory() const;
    bool LoadStateNames(const std::string& path);
    bool LoadLocationData(const std::string& path, std::vector<std::uint8_t>& data,
                          const char* memoryMessage);
    void BuildIndex();
    // The entry of catalog index n (below 0xF00), false when an end entry comes first.
    bool EntryAt(std::uint16_t index, Entry& entry) const;
    NewLocation FindNewLocationByNumber(unsigned number) const;
    std::string DecodeMarineName(const std::uint8_t* name, std::size_t length) const;

    std::string mDataDirectory;
    SettingsImage* mImage = nullptr;
    std::uint8_t mConfigVersion = 0;
    std::array<StateEntry, kStateSlots> mStates{};
    std::vector<std::uint8_t> mLocationData;
    std::vector<std::uint8_t> mMarineData;
    std::size_t mDictionaryLength = 0;
    // The entries in file order, up to the end entry, found once per load: conversions
    // then step through these instead of the bytes.
    std::vector<EntryRef> mLocations;
    std::vector<EntryRef> mMarine;
    std::uint16_t mMarineBase = 0;
    std::vector<std::int32_t> mCodes;
};

// The program's catalog. Its rebuild after a new location was deleted is hooked into the
// list records when it is first asked for.
LocationCatalog& Catalog();

// The program's catalog for the active document (ActiveDocument()), as the pages and
// dialogs call it.
bool LoadCatalogs();
void FreeCatalogs();
std::int32_t LocationWordToCode(std::uint16_t word);
std::uint16_t CodeToLocationWord(std::int32_t code);
std::string LocationName(std::uint16_t word);
std::string StateAbbreviation(unsigned state);

// Messages.
inline constexpr const char* kCantOpenText = "Can't open %s";
inline constexpr const char* kBadStateFileText = "Bad state name file";
inline constexpr const char* kCantGetText = "Can't get %s";
inline constexpr const char* kNoMemoryFipsText = "Can't get memory for fips data";
inline constexpr const char* kNoMemoryMarineText = "Can't get memory for marine data";
inline constexpr const char* kFipsInconsistentText =
    "FIPS data inconsistant, settings file can't be used";
inline constexpr const char* kFipsInconsistentCaption = "Error";

} // namespace quentaro
