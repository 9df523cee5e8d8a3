// Builds the location data files from data/sources: the state-name files, the location
// files of both generations and the generation-5 marine file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quentaro::databuild {

// The marine areas the catalog knows, ascending.
inline constexpr int kMarineStates[] = {57, 58, 59, 61, 65, 73, 75, 77, 91, 92, 93, 94, 96, 97, 98};

// Location words name catalog entries with indexes below this; from it on they name
// user-defined locations.
inline constexpr std::size_t kFirstUserIndex = 0xF00;

// The word dictionary and compressed names of the marine file.
struct MarineText {
    std::vector<std::uint8_t> dictionary;
    std::vector<std::vector<std::uint8_t>> names; // one per input name, in order
};

// Builds a dictionary from the words that repeat across the names (each word stored with
// the space that follows it, worth it when its uses save more bytes than it costs) and
// compresses every name with it: a dictionary word becomes a two-byte reference, other
// text stays literal.
MarineText CompressMarineNames(const std::vector<std::string>& names);

// Reads states.csv, marine.csv and counties.csv from sourcesDir and writes FIPSST.DAT,
// FIPS.DAT, 6/FIPSST.DAT, 6/FIPS.DAT and 6/marine.bin under dataDir. False after a
// message on any fault of the sources or when an index would reach 0xF00.
bool BuildLocationFiles(const std::string& sourcesDir, const std::string& dataDir);

} // namespace quentaro::databuild
