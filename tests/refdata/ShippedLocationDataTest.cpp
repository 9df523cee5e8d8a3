// The shipped location files, read the way the location catalog reads them: state-name
// lines, location entries, the marine dictionary and its compressed names.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace {

// The macro must expand to a string literal, since the compiler joins it with the text that
// follows. The files are read from the source tree.
const std::string kData = QUENTARO_SOURCE_DIR "/data/";

// No program header is included here, so this is a separate copy of the list; a change to the
// program's list has to be made here too.
const std::set<int> kMarineStates = {57, 58, 59, 61, 65, 73, 75, 77, 91, 92, 93, 94, 96, 97, 98};

struct StateName {
    std::string name;
    std::string abbreviation;
};

// The state-name file read in pieces of at most 119 characters, as the catalog reads it.
// A line that does not parse gives state number -1.
std::map<int, StateName> ReadStateFile(const std::string& path, std::vector<std::string>& pieces) {
    std::map<int, StateName> states;
    std::FILE* file = std::fopen(path.c_str(), "r");
    if (file == nullptr) {
        ADD_FAILURE() << "can't open " << path;
        return states;
    }
    // fgets stores at most 119 characters and the closing zero. A longer line arrives in several
    // pieces, and those without a line end give it away.
    char buffer[120];
    while (std::fgets(buffer, sizeof buffer, file) != nullptr) {
        std::string line = buffer;
        // Stored before any line is skipped, so the length check in the test covers comment lines
        // as well.
        pieces.push_back(line);
        if (line.size() <= 2 || line[0] == '\'') {
            continue;
        }
        // For 48,"Texas","TX" the number ends at 2 and the quotes are at 3, 9, 11 and 14. The name
        // is then the 5 characters from 4 and the abbreviation the 2 characters from 12.
        std::size_t numberEnd = line.find_first_of(",\"");
        std::string number = line.substr(0, numberEnd);
        std::size_t q1 = line.find('"', numberEnd);
        // A quote that was not found is passed along as npos, so testing the fourth one covers all
        // of them.
        std::size_t q2 = q1 == std::string::npos ? q1 : line.find('"', q1 + 1);
        std::size_t q3 = q2 == std::string::npos ? q2 : line.find('"', q2 + 1);
        std::size_t q4 = q3 == std::string::npos ? q3 : line.find('"', q3 + 1);
        // Digits alone are accepted, without spaces or sign, so no real line can produce the key
        // -1 that marks a bad one.
        if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos ||
            q4 == std::string::npos) {
            states[-1] = {line, ""};
            continue;
        }
        states[std::stoi(number)] = {line.substr(q1 + 1, q2 - q1 - 1),
                                     line.substr(q3 + 1, q4 - q3 - 1)};
    }
    std::fclose(file);
    return states;
}

std::vector<std::uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // An EXPECT is used because the fatal ASSERT macros need a function returning void. A file
    // that does not open fails the test and gives an empty vector.
    EXPECT_TRUE(in) << "can't open " << path;
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// The name holds the bytes as stored: plain text in the location file, compressed text in the
// marine file.
struct Entry {
    long code = 0;
    std::vector<std::uint8_t> name;
};

// Entries from `start` up to the end entry. `ended` tells whether a zero-length entry
// closed the list and `endAt` where it starts.
std::vector<Entry> ReadEntries(const std::vector<std::uint8_t>& bytes, std::size_t start,
                               bool& ended, std::size_t& endAt) {
    std::vector<Entry> entries;
    ended = false;
    std::size_t p = start;
    // An entry starts with four bytes, three of code and one of name length; fewer than that at
    // the end of the file stop the walk. In that case endAt is not set, so callers check `ended`
    // first.
    while (p + 4 <= bytes.size()) {
        std::size_t length = bytes[p + 3];
        if (length == 0) {
            ended = true;
            endAt = p;
            break;
        }
        // The name would run past the data, so the entry is dropped and the list counts as not
        // ended.
        if (p + 4 + length > bytes.size()) {
            break;
        }
        Entry entry;
        // The low byte comes first: 48453 is 0xBD45 and is stored as 45 BD 00.
        entry.code = bytes[p] | (bytes[p + 1] << 8) | (bytes[p + 2] << 16);
        entry.name.assign(bytes.begin() + static_cast<long>(p) + 4,
                          bytes.begin() + static_cast<long>(p + 4 + length));
        entries.push_back(entry);
        p += 4 + length;
    }
    return entries;
}

struct MarineFile {
    std::vector<std::uint8_t> dictionary;
    std::vector<Entry> entries;
    bool ended = false;
    // Counted from the start of the file, not from the first entry, so it can be compared with
    // `size` directly.
    std::size_t endAt = 0;
    std::size_t size = 0;
};

MarineFile ReadMarineFile(const std::string& path) {
    MarineFile marine;
    std::vector<std::uint8_t> bytes = ReadBytes(path);
    marine.size = bytes.size();
    // Without room for the length the result stays empty with `ended` false. A dictionary longer
    // than the file is treated alike below, and `size` is set in both cases.
    if (bytes.size() < 2) {
        return marine;
    }
    // Two bytes, low byte first, give the length of the dictionary, and the entries begin directly
    // after it.
    std::size_t length = bytes[0] | (bytes[1] << 8);
    if (2 + length > bytes.size()) {
        return marine;
    }
    marine.dictionary.assign(bytes.begin() + 2, bytes.begin() + 2 + static_cast<long>(length));
    marine.entries = ReadEntries(bytes, 2 + length, marine.ended, marine.endAt);
    return marine;
}

// The dictionary offsets a compressed name refers to, all of them.
std::vector<std::size_t> References(const std::vector<std::uint8_t>& name) {
    std::vector<std::size_t> offsets;
    for (std::size_t p = 0; p < name.size(); ++p) {
        // A byte from 0x80 up starts a two-byte reference: its low seven bits are the high part of
        // the offset. The bytes 80 40 therefore mean offset 64.
        if (name[p] >= 0x80 && p + 1 < name.size()) {
            offsets.push_back(static_cast<std::size_t>(name[p] & 0x7F) * 256 + name[p + 1]);
            // The second byte may itself be 0x80 or more, so it is stepped over and not taken for
            // the start of another reference.
            ++p;
        }
    }
    return offsets;
}

// Decodes a compressed marine name with the display's 75-character working limit.
std::string DecodeMarineName(const std::vector<std::uint8_t>& dictionary,
                             const std::vector<std::uint8_t>& name) {
    std::string out;
    std::size_t used = 0;
    while (used < name.size()) {
        // Tested only while input remains, so 75 plain characters with nothing after them are left
        // uncut, while a 76th leads to the dots.
        if (out.size() >= 75) {
            out += "...";
            return out;
        }
        std::uint8_t byte = name[used++];
        if (byte < 0x80) {
            out += static_cast<char>(byte);
            continue;
        }
        std::size_t offset = static_cast<std::size_t>(byte & 0x7F) * 256;
        // A first byte at the very end of the name has no partner, and the low part of the offset
        // is then taken as zero.
        offset += used < name.size() ? name[used] : 0;
        ++used;
        std::string word;
        bool complete = false;
        // In the dictionary a set high bit means that the word goes on, and a clear one marks its
        // last character. The bound of 60 keeps a run without an end from growing further.
        for (std::size_t p = offset; p < dictionary.size() && word.size() < 60; ++p) {
            word += static_cast<char>(dictionary[p] & 0x7F);
            if ((dictionary[p] & 0x80) == 0) {
                complete = true;
                break;
            }
        }
        // Reached when the dictionary ended before the word did, or when the offset was outside
        // it. A word stopped by the bound of 60 is kept as it is.
        if (!complete && word.size() < 60) {
            word = "error";
        }
        // Unlike plain characters, a word is never split: if it would bring the text to 75 or more
        // it is left out, even when it is the last part of the name.
        if (out.size() + word.size() >= 75) {
            out += "...";
            return out;
        }
        out += word;
    }
    // Dictionary words may carry their own trailing space, and one is removed at the end of a
    // name. Names that were cut have already returned and keep theirs.
    if (out.size() > 1 && out.back() == ' ') {
        out.pop_back();
    }
    return out;
}

std::string Text(const std::vector<std::uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

bool PrintableAscii(const std::string& text) {
    for (char c : text) {
        // Bytes from 0x80 up are rejected whether char is signed or not: they are then either
        // negative or greater than '~'.
        if (c < ' ' || c > '~') {
            return false;
        }
    }
    return true;
}

struct Generation {
    // The prefix below the data directory, with its own slash; empty for the older generation.
    const char* dir;
    bool withMarine;
};

// GoogleTest finds this function through the namespace of its argument, so it has to stay next to
// the type; otherwise parameters would be printed as raw bytes.
void PrintTo(const Generation& generation, std::ostream* out) {
    *out << "data/" << generation.dir;
}

class LocationFiles : public ::testing::TestWithParam<Generation> {};

TEST_P(LocationFiles, StateFileParsesAndMatchesTheLocationFile) {
    const Generation generation = GetParam();
    std::vector<std::string> pieces;
    auto states = ReadStateFile(kData + generation.dir + "FIPSST.DAT", pieces);
    for (const std::string& piece : pieces) {
        // A longer line would be read as two, the second parsed as a state of its own.
        EXPECT_EQ(piece.back(), '\n') << "line longer than 119 characters: " << piece;
    }
    ASSERT_FALSE(states.contains(-1)) << "unparsable line: " << states[-1].name;
    for (const auto& [number, state] : states) {
        EXPECT_GE(number, 1);
        EXPECT_LE(number, 99);
        // The catalog gives out two letters at most, so a longer abbreviation would be shortened
        // on display.
        EXPECT_EQ(state.abbreviation.size(), 2u) << number;
        EXPECT_FALSE(state.name.empty()) << number;
        EXPECT_EQ(kMarineStates.contains(number),
                  generation.withMarine && kMarineStates.contains(number));
    }
    EXPECT_EQ(states[48].name, "Texas");
    EXPECT_EQ(states[48].abbreviation, "TX");
    EXPECT_EQ(states[72].abbreviation, "PR");
    EXPECT_EQ(states[60].abbreviation, "AS");
    EXPECT_EQ(states[11].abbreviation, "DC");

    std::size_t marineInStateFile = 0;
    for (int number : kMarineStates) {
        marineInStateFile += states.contains(number);
    }
    // The older generation has no marine file: a marine state there would be offered
    // in the state list without any entry behind it.
    EXPECT_EQ(marineInStateFile, generation.withMarine ? kMarineStates.size() : 0u);

    // Every land state of the state file has its entries, and no entry lacks its state.
    bool ended = false;
    std::size_t endAt = 0;
    auto entries = ReadEntries(ReadBytes(kData + generation.dir + "FIPS.DAT"), 0, ended, endAt);
    std::set<int> statesWithEntries;
    for (const Entry& entry : entries) {
        // The state is what remains without the last three digits: 48201 / 1000 = 48.
        statesWithEntries.insert(static_cast<int>(entry.code / 1000));
    }
    for (const auto& [number, state] : states) {
        // Marine states are left out because their entries are in the marine file. The loop after
        // this one checks the opposite direction.
        if (!kMarineStates.contains(number)) {
            EXPECT_TRUE(statesWithEntries.contains(number)) << number << " has no entries";
        }
    }
    for (int number : statesWithEntries) {
        EXPECT_TRUE(states.contains(number)) << number << " has entries but no name";
    }
}

TEST_P(LocationFiles, EntriesSortedWithEachStateFirstAndEnded) {
    const Generation generation = GetParam();
    std::vector<std::uint8_t> bytes = ReadBytes(kData + generation.dir + "FIPS.DAT");
    bool ended = false;
    std::size_t endAt = 0;
    auto entries = ReadEntries(bytes, 0, ended, endAt);
    // endAt has a meaning only when the end entry was found, hence the fatal check before it is
    // used.
    ASSERT_TRUE(ended) << "no end entry";
    EXPECT_EQ(endAt + 4, bytes.size()) << "bytes after the end entry";
    ASSERT_GT(entries.size(), 3000u);

    // Division rounds toward zero, so -1 / 1000 is 0. The first state therefore differs from the
    // previous one and is checked for its whole-state entry too.
    long previous = -1;
    for (const Entry& entry : entries) {
        // Strictly greater, so a repeated code fails as well as one out of order.
        EXPECT_GT(entry.code, previous) << "not ascending at " << entry.code;
        if (entry.code / 1000 != previous / 1000) {
            EXPECT_EQ(entry.code % 1000, 0)
                << "state " << entry.code / 1000 << " does not start with its whole-state entry";
        }
        previous = entry.code;
        std::string name = Text(entry.name);
        EXPECT_TRUE(PrintableAscii(name)) << entry.code << " " << name;
        // The catalog shows 79 characters of a name at most, so a longer one would lose its end.
        EXPECT_LE(name.size(), 79u) << entry.code;
    }

    if (generation.withMarine) {
        MarineFile marine = ReadMarineFile(kData + generation.dir + "marine.bin");
        // Rounds up to a multiple of 25: 3001 + 24 = 3025, divided by 25 is 121, times 25 is 3025,
        // while 3000 stays 3000.
        std::size_t marineBase = (entries.size() + 24) / 25 * 25;
        // Fatal because size() - 1 below would wrap around for an empty list.
        ASSERT_FALSE(marine.entries.empty());
        EXPECT_LT(marineBase + marine.entries.size() - 1, 0xF00u)
            << "a marine index would name a user-defined location";
    }
}

INSTANTIATE_TEST_SUITE_P(Generations, LocationFiles,
                         ::testing::Values(Generation{"", false}, Generation{"6/", true}),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // directory prefixes, one empty and one with a slash, cannot serve as
                             // names.
                             return std::string(info.param.withMarine ? "Gen6_1" : "Gen5_12x");
                         });

TEST(LocationFiles, RealPlacesByCode) {
    bool ended = false;
    std::size_t endAt = 0;
    std::map<long, std::string> names;
    // The entries own copies of their bytes, so it does not matter that the vector from ReadBytes
    // is gone when the loop runs.
    for (const Entry& entry : ReadEntries(ReadBytes(kData + "6/FIPS.DAT"), 0, ended, endAt)) {
        names[entry.code] = Text(entry.name);
    }
    const struct {
        long code;
        const char* name;
    } places[] = {
        {48000, "Texas"},
        {48201, "Harris County"},
        {72000, "Puerto Rico"},
        {72001, "Adjuntas Municipio"},
        {72011, "Anasco Municipio"}, // diacritics written as plain letters
        {35013, "Dona Ana County"},
        {22071, "Orleans Parish"},
        {2020, "Anchorage Municipality"},
        {2158, "Kusilvak Census Area"},
        {24510, "Baltimore city"},
        {24005, "Baltimore County"},
        {11001, "District of Columbia"},
        {9001, "Fairfield County"},        // Connecticut's historical counties
        {9110, "Capitol Planning Region"}, // and its planning regions
        {60010, "Eastern District"},
        {66010, "Guam"},
        {69110, "Saipan Municipality"},
        {78030, "St. Thomas Island"},
    };
    for (const auto& place : places) {
        EXPECT_EQ(names[place.code], place.name) << place.code;
    }

    std::map<int, int> counties;
    for (const auto& [code, name] : names) {
        // Whole-state entries end in 000 and are not counties. A state that had nothing else would
        // not appear in the map or in its size.
        if (code % 1000 != 0) {
            ++counties[static_cast<int>(code / 1000)];
        }
    }
    EXPECT_EQ(counties[48], 254); // Texas
    EXPECT_EQ(counties[72], 78);  // Puerto Rico
    EXPECT_EQ(counties[60], 5);   // American Samoa
    EXPECT_EQ(counties[15], 5);   // Hawaii, Kalawao included
    EXPECT_EQ(counties.size(), 57u);
}

TEST(LocationFiles, BothGenerationsShareTheLocationList) {
    // Compares the raw bytes, end entry included, which lets the test of real places read just one
    // of the two files.
    EXPECT_EQ(ReadBytes(kData + "FIPS.DAT"), ReadBytes(kData + "6/FIPS.DAT"));
}

TEST(MarineFile, WholeAreaNamesDecodeThroughTheDictionary) {
    const std::map<long, std::string> expected = {
        {57000, "Eastern North Pacific Ocean and along U.S. West Coast from Canadian border to "
                "Mexican border"},
        {58000, "North Pacific Ocean near Alaska and along Alaska coastline including the Bering "
                "Sea and the Gulf of Alaska"},
        {59000, "Central Pacific Ocean including Hawaiian waters"},
        {61000, "South Central Pacific Ocean including American Samoa waters"},
        {65000, "Western Pacific Ocean including Mariana Island waters"},
        {73000, "Western North Atlantic Ocean and along U.S. East Coast from Canadian border "
                "south to Currituck Beach Light NC"},
        {75000, "Western North Atlantic Ocean and along U.S. East Coast south of Currituck Beach "
                "Light NC following the coastline into Gulf of Mexico to Ocean Reef FL including "
                "the Caribbean"},
        {77000, "Gulf of Mexico and along the U.S. Gulf Coast from the Mexican border to Ocean "
                "Reef FL"},
        {91000, "Lake Superior"},
        {92000, "Lake Michigan"},
        {93000, "Lake Huron"},
        {94000, "Lake St. Clair"},
        {96000, "Lake Erie"},
        {97000, "Lake Ontario"},
        {98000, "St. Lawrence River above St. Regis"},
    };
    MarineFile marine = ReadMarineFile(kData + "6/marine.bin");
    ASSERT_TRUE(marine.ended) << "no end entry";
    EXPECT_EQ(marine.endAt + 4, marine.size);
    // The loop below moves `want` forward once per entry, so equal sizes keep it from running past
    // the last expected name.
    ASSERT_EQ(marine.entries.size(), expected.size());

    std::map<std::size_t, int> uses;
    std::size_t plainLength = 0;
    std::size_t packedLength = 0;
    auto want = expected.begin();
    for (const Entry& entry : marine.entries) {
        // The map yields its keys in ascending order, so walking both lists in step also proves
        // the order in the file.
        ASSERT_EQ(entry.code, want->first) << "marine entries out of order";
        std::string decoded = DecodeMarineName(marine.dictionary, entry.name);
        for (std::size_t offset : References(entry.name)) {
            ++uses[offset];
        }
        EXPECT_LE(decoded.size(), 79u);
        if (decoded.ends_with("...")) {
            // Only a name too long for the display is cut, and then to its beginning.
            EXPECT_GT(want->second.size(), 74u) << entry.code;
            std::string kept = decoded.substr(0, decoded.size() - 3);
            EXPECT_EQ(want->second.substr(0, kept.size()), kept) << entry.code;
            // Leaving out a whole word costs up to its length: one of 15 characters can leave as
            // few as 60.
            EXPECT_GE(kept.size(), 60u) << entry.code;
        } else {
            EXPECT_EQ(decoded, want->second) << entry.code;
        }
        plainLength += want->second.size();
        packedLength += entry.name.size();
        ++want;
    }
    EXPECT_EQ(DecodeMarineName(marine.dictionary, marine.entries.back().name),
              "St. Lawrence River above St. Regis");
    // "Lake " repeats six times: Lake Superior is stored as a reference and "Superior".
    EXPECT_EQ(marine.entries[8].name.size(), 2 + std::string("Superior").size());

    // The dictionary earns its place: each word is used at least twice, and the names
    // plus the dictionary are shorter than the plain names.
    std::size_t words = 0;
    for (std::size_t p = 0; p < marine.dictionary.size(); ++p) {
        // Each word has exactly one byte with a clear high bit, its last, so counting those bytes
        // counts the words.
        if ((marine.dictionary[p] & 0x80) == 0) {
            ++words;
        }
    }
    EXPECT_GE(words, 5u);
    // The map has one key for each distinct offset, so equal numbers mean that no word is left
    // without a reference.
    EXPECT_EQ(uses.size(), words) << "a dictionary word no name uses";
    for (const auto& [offset, count] : uses) {
        EXPECT_GE(count, 2) << "word at " << offset << " used once";
    }
    EXPECT_LT(packedLength + marine.dictionary.size(), plainLength);
}

TEST(MarineFile, DecoderCutsLongNamesAndFlagsBadReferences) {
    // A dictionary of one word "Ocean " and names that exercise the display rules.
    const std::vector<std::uint8_t> dictionary = {'O' | 0x80, 'c' | 0x80, 'e' | 0x80,
                                                  'a' | 0x80, 'n' | 0x80, ' '};
    // The last two bytes refer to offset 0, the word "Ocean " with its space, and that space is
    // removed at the end.
    std::vector<std::uint8_t> ocean = {'A', ' ', 0x80, 0x00};
    EXPECT_EQ(DecodeMarineName(dictionary, ocean), "A Ocean");
    // Offset 64 is beyond the six bytes of the dictionary.
    std::vector<std::uint8_t> outside = {0x80, 0x40};
    EXPECT_EQ(DecodeMarineName(dictionary, outside), "error");
    // After 75 characters five are still unread, so the dots are added.
    std::vector<std::uint8_t> literals(80, 'x');
    EXPECT_EQ(DecodeMarineName(dictionary, literals), std::string(75, 'x') + "...");
    // 70 + 6 = 76 passes the limit, so the whole word is left out and no part of it shows before
    // the dots.
    std::vector<std::uint8_t> nearEnd(70, 'x');
    nearEnd.push_back(0x80);
    nearEnd.push_back(0x00);
    EXPECT_EQ(DecodeMarineName(dictionary, nearEnd), std::string(70, 'x') + "...");
}

} // namespace
