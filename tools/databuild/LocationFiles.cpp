/*
 * Turns the three CSV sources into the state-name, location and marine files. The readers fill two
 * maps ordered by number and code, and refuse bad or repeated lines there, so the later steps work
 * on checked, sorted data. States have to be read before counties, because a county is accepted
 * only for a listed land state. All output is put together and its limits are checked in memory
 * before the first file is written.
 */
#include "LocationFiles.h"

#include "SourceText.h"

#include <algorithm>
#include <map>
#include <set>

namespace quentaro::databuild {
namespace {

// For a land state listName and fullName are the same text; marine.csv gives them in separate
// columns.
struct State {
    long number = 0;
    std::string abbreviation;
    std::string listName; // shown in the state list
    std::string fullName; // the whole-state entry's name
};

struct County {
    // Code 48113 is county 113 of state 48. Used as the map key, it keeps the counties of one
    // state next to each other.
    long code = 0; // SSCCC
    std::string name;
};

// A location shows at most this many characters of its name.
constexpr std::size_t kDisplayedName = 79;
// The state-name file is read in pieces of at most 119 characters, line end included.
constexpr std::size_t kStateLineLimit = 119;
// A dictionary word is read up to this many characters.
constexpr std::size_t kLongestWord = 60;

// The table in the header decides what is marine, not the file a line was read from; ReadStates
// compares the two.
bool IsMarine(long number) {
    return std::find(std::begin(kMarineStates), std::end(kMarineStates), number) !=
           std::end(kMarineStates);
}

bool ValidAbbreviation(const std::string& text) {
    return text.size() == 2 && text[0] >= 'A' && text[0] <= 'Z' && text[1] >= 'A' && text[1] <= 'Z';
}

// Quotes are refused because StateFile wraps names in quotes without escaping them. Single inner
// spaces and none at the ends mean that Words never returns an empty word, and ASCII keeps bit 7
// free for the marine references.
bool ValidName(const std::string& text) {
    return !text.empty() && IsPrintableAscii(text) && text.find('"') == std::string::npos &&
           text.front() != ' ' && text.back() != ' ' && text.find("  ") == std::string::npos;
}

// Called once for each source with the same map, so the second call adds to the first. A fault
// ends the reading at that line, with the earlier entries left in the map; the caller then gives
// up the whole build.
bool ReadStates(const std::string& path, bool marine, std::map<long, State>& states) {
    std::vector<SourceLine> lines;
    if (!ReadSourceLines(path, lines)) {
        return false;
    }
    for (const SourceLine& line : lines) {
        std::vector<std::string> fields;
        State state;
        if (!SplitFields(line.text, marine ? 4 : 3, fields) ||
            !ParseNumber(fields[0], 1, 99, state.number)) {
            return SourceError(line, marine ? "expected: number,abbreviation,list name,full name"
                                            : "expected: number,abbreviation,name");
        }
        state.abbreviation = fields[1];
        state.listName = fields[2];
        state.fullName = marine ? fields[3] : fields[2];
        // A number has to stand in the file of its kind. This also means that the two files can't
        // both supply the same number.
        if (IsMarine(state.number) != marine) {
            return SourceError(line, marine ? "not a marine area number"
                                            : "number of a marine area in the state list");
        }
        if (!ValidAbbreviation(state.abbreviation)) {
            return SourceError(line, "abbreviation must be two capital letters");
        }
        if (!ValidName(state.listName) || !ValidName(state.fullName)) {
            return SourceError(line, "names must be printable ASCII without quotes or "
                                     "stray spaces");
        }
        // Marine names are not held to this limit. They are stored compressed, and
        // BuildLocationFiles limits their packed size instead.
        if (!marine && state.fullName.size() > kDisplayedName) {
            return SourceError(line, "name longer than the 79 characters a location shows");
        }
        if (!states.emplace(state.number, state).second) {
            return SourceError(line, "state number listed twice");
        }
    }
    return true;
}

// Needs the finished state map. County number 0 is refused because state * 1000 is the code of the
// whole-state entry.
bool ReadCounties(const std::string& path, const std::map<long, State>& states,
                  std::map<long, County>& counties) {
    std::vector<SourceLine> lines;
    if (!ReadSourceLines(path, lines)) {
        return false;
    }
    for (const SourceLine& line : lines) {
        std::vector<std::string> fields;
        long state = 0;
        long county = 0;
        if (!SplitFields(line.text, 3, fields) || !ParseNumber(fields[0], 1, 99, state) ||
            !ParseNumber(fields[1], 1, 999, county)) {
            return SourceError(line, "expected: state number,county number (1-999),name");
        }
        if (!states.contains(state) || IsMarine(state)) {
            return SourceError(line, "county of a state that states.csv does not list");
        }
        if (!ValidName(fields[2]) || fields[2].size() > kDisplayedName) {
            return SourceError(line, "name must be printable ASCII of at most 79 characters, "
                                     "without quotes or stray spaces");
        }
        // State 48 and county 113 give 48 * 1000 + 113 = 48113.
        County entry{state * 1000 + county, fields[2]};
        if (!counties.emplace(entry.code, entry).second) {
            return SourceError(line, "county listed twice");
        }
    }
    return true;
}

// Writes the code in three bytes, lowest first, then the name's length and the name without a
// terminator. Code 48113 is 0xBBF1 and becomes F1 BB 00. The length has one byte, so callers must
// keep names to 255 bytes.
void AppendEntry(std::vector<std::uint8_t>& out, long code, const std::vector<std::uint8_t>& name) {
    out.push_back(static_cast<std::uint8_t>(code & 0xFF));
    out.push_back(static_cast<std::uint8_t>((code >> 8) & 0xFF));
    out.push_back(static_cast<std::uint8_t>((code >> 16) & 0xFF));
    out.push_back(static_cast<std::uint8_t>(name.size()));
    out.insert(out.end(), name.begin(), name.end());
}

// Code 0 with length 0 ends the list. Readers stop at the zero length, which is why a real entry
// must never have an empty name.
void AppendEndEntry(std::vector<std::uint8_t>& out) {
    out.insert(out.end(), {0, 0, 0, 0});
}

std::vector<std::uint8_t> Bytes(const std::string& text) {
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

// Splits at every single space: "Gulf of Mexico" gives three words. The last word has no space
// after it, so the end of the text stands in for one and the next start lies past the end, which
// ends the loop.
std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> words;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t space = text.find(' ', start);
        if (space == std::string::npos) {
            space = text.size();
        }
        words.push_back(text.substr(start, space - start));
        start = space + 1;
    }
    return words;
}

// Lines come out ascending by number, since the map is ordered. The text is returned even if a
// line is too long; the caller has to look at fits.
std::string StateFile(const std::map<long, State>& states, bool withMarine, bool& fits) {
    std::string text = "' State names of the location data: number, name in the state list, "
                       "abbreviation.\n"
                       "' Built by quentaro-databuild from data/sources; see data/README.md.\n";
    fits = true;
    for (const auto& [number, state] : states) {
        if (!withMarine && IsMarine(number)) {
            continue;
        }
        std::string line =
            std::to_string(number) + ",\"" + state.listName + "\",\"" + state.abbreviation + "\"\n";
        // The size counts the line end. With a two-digit number the punctuation, number and
        // abbreviation take 11 characters, which leaves 108 for the name, so only a marine list
        // name can be too long.
        fits = fits && line.size() <= kStateLineLimit;
        text += line;
    }
    return text;
}

} // namespace

// Works in three passes: count the words over all names, lay the chosen ones out in the
// dictionary, then pack each name against the final offsets. The offsets fit a reference only up
// to 15 bits; the caller checks the dictionary size for that.
MarineText CompressMarineNames(const std::vector<std::string>& names) {
    // Every use of a word costs two bytes instead of its length plus the space after it;
    // the dictionary holds it once. Keep the words that save more than they cost.
    std::map<std::string, std::size_t> uses;
    for (const std::string& name : names) {
        for (const std::string& word : Words(name)) {
            ++uses[word];
        }
    }
    std::vector<std::pair<std::string, std::size_t>> chosen;
    // The map gives the words alphabetically and the sort below is stable, so words of equal gain
    // keep that order and the same sources always build the same bytes.
    for (const auto& [word, count] : uses) {
        std::size_t stored = word.size() + 1;
        if (count < 2 || stored > kLongestWord) {
            continue;
        }
        // A five-letter word is stored in 6 bytes. Used twice it saves 2 * (6 - 2) = 8, more than
        // the 6 it costs, and is kept. A three-letter word used twice saves 4 for 4 bytes and is
        // dropped.
        std::size_t saved = count * (stored - 2);
        if (saved > stored) {
            chosen.emplace_back(word, saved - stored);
        }
    }
    // Most useful words first; the order only decides where each word sits.
    std::stable_sort(chosen.begin(), chosen.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });

    MarineText result;
    std::map<std::string, std::size_t> offsets;
    for (const auto& [word, gain] : chosen) {
        offsets[word] = result.dictionary.size();
        std::string stored = word + " ";
        for (std::size_t i = 0; i < stored.size(); ++i) {
            auto byte = static_cast<std::uint8_t>(stored[i]);
            // Bit 7 is set on every byte but the last, the space, so a clear bit 7 marks the end
            // of a word and no length is stored.
            result.dictionary.push_back(i + 1 < stored.size() ? byte | 0x80 : byte);
        }
    }
    for (const std::string& name : names) {
        std::vector<std::uint8_t> packed;
        std::vector<std::string> words = Words(name);
        for (std::size_t i = 0; i < words.size(); ++i) {
            bool last = i + 1 == words.size();
            auto found = offsets.find(words[i]);
            // The first byte of a reference has bit 7 set, which no literal ASCII character has.
            // Offset 300 is 0x12C and is written as 81 2C.
            if (found != offsets.end()) {
                // The reference brings its own space; the reader drops the one after the
                // last word.
                packed.push_back(static_cast<std::uint8_t>(0x80 | (found->second >> 8)));
                packed.push_back(static_cast<std::uint8_t>(found->second & 0xFF));
                continue;
            }
            packed.insert(packed.end(), words[i].begin(), words[i].end());
            if (!last) {
                packed.push_back(' ');
            }
        }
        result.names.push_back(std::move(packed));
    }
    return result;
}

bool BuildLocationFiles(const std::string& sourcesDir, const std::string& dataDir) {
    std::map<long, State> states;
    std::map<long, County> counties;
    if (!ReadStates(sourcesDir + "/states.csv", false, states) ||
        !ReadStates(sourcesDir + "/marine.csv", true, states) ||
        !ReadCounties(sourcesDir + "/counties.csv", states, counties)) {
        return false;
    }
    // The marine part below takes each area with at(), which would throw for a missing one.
    for (int number : kMarineStates) {
        if (!states.contains(number)) {
            return BuildError("marine.csv lacks marine area " + std::to_string(number));
        }
    }

    // The location file: each state's whole-state entry right before its counties, all
    // ascending by code.
    std::vector<std::uint8_t> locations;
    std::size_t count = 0;
    for (const auto& [number, state] : states) {
        if (IsMarine(number)) {
            continue;
        }
        AppendEntry(locations, number * 1000, Bytes(state.fullName));
        ++count;
        // The counties of state 48 lie from 48000 to 48999. Starting at the first code not below
        // 48000, the loop ends at the first code of another state.
        auto county = counties.lower_bound(number * 1000);
        for (; county != counties.end() && county->first / 1000 == number; ++county) {
            AppendEntry(locations, county->first, Bytes(county->second.name));
            ++count;
        }
    }
    AppendEndEntry(locations);

    // The marine file: the dictionary, then each area's whole-area entry.
    std::vector<std::string> marineNames;
    for (int number : kMarineStates) {
        marineNames.push_back(states.at(number).fullName);
    }
    MarineText text = CompressMarineNames(marineNames);
    // References have 15 bits for the offset. The same limit lets the dictionary size fit the two
    // bytes at the start of the file.
    if (text.dictionary.size() > 0x7FFF) {
        return BuildError("marine dictionary too large for two-byte references");
    }
    std::vector<std::uint8_t> marine;
    marine.reserve(2 + text.dictionary.size());
    marine.push_back(static_cast<std::uint8_t>(text.dictionary.size() & 0xFF));
    marine.push_back(static_cast<std::uint8_t>(text.dictionary.size() >> 8));
    for (std::uint8_t byte : text.dictionary) {
        marine.push_back(byte);
    }
    for (std::size_t i = 0; i < std::size(kMarineStates); ++i) {
        if (text.names[i].size() > 255) {
            return BuildError("compressed name of marine area " + std::to_string(kMarineStates[i]) +
                              " exceeds 255 bytes");
        }
        AppendEntry(marine, kMarineStates[i] * 1000L, text.names[i]);
    }
    AppendEndEntry(marine);

    // Marine entries are numbered from the location count raised to a multiple of 25;
    // every index must stay below the first user-defined location.
    std::size_t marineBase = (count + 24) / 25 * 25;
    std::size_t lastIndex = marineBase + std::size(kMarineStates) - 1;
    if (lastIndex >= kFirstUserIndex) {
        return BuildError("location indexes would reach 0xF00 (last index " +
                          std::to_string(lastIndex) + ")");
    }

    bool oldFits = false;
    bool newFits = false;
    std::string oldStates = StateFile(states, false, oldFits);
    std::string newStates = StateFile(states, true, newFits);
    if (!oldFits || !newFits) {
        return BuildError("a state-name line exceeds 119 characters");
    }

    // Writing stops at the first file that fails, and those before it stay written. Both
    // generations get the same location bytes; only the state names differ, as the older file
    // leaves the marine areas out.
    return WriteOutputFile(dataDir + "/FIPSST.DAT", oldStates) &&
           WriteOutputFile(dataDir + "/FIPS.DAT", locations) &&
           WriteOutputFile(dataDir + "/6/FIPSST.DAT", newStates) &&
           WriteOutputFile(dataDir + "/6/FIPS.DAT", locations) &&
           WriteOutputFile(dataDir + "/6/marine.bin", marine);
}

} // namespace quentaro::databuild
