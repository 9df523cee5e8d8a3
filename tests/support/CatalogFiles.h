// Writers of the location data files for tests: the state-name file, the location file and
// the marine file with its word dictionary, and a small data set of both generations
// built from them. Header-only, so the command-line tests can use it too.
#pragma once

#include "support/TempDir.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace quentaro::test {

struct StateLine {
    unsigned number;
    std::string name;
    std::string abbreviation;
};

// `12,"Name","AB"` lines.
inline std::string StateFileText(const std::vector<StateLine>& states) {
    std::string text = "' state number, name, abbreviation\n";
    for (const auto& state : states)
        text += std::to_string(state.number) + ",\"" + state.name + "\",\"" + state.abbreviation +
                "\"\n";
    return text;
}

// One entry: code (24 bits, little-endian), length, name bytes.
inline std::string LocationEntryBytes(std::uint32_t code, const std::string& name) {
    std::string bytes;
    bytes += static_cast<char>(code & 0xFF);
    bytes += static_cast<char>((code >> 8) & 0xFF);
    bytes += static_cast<char>((code >> 16) & 0xFF);
    bytes += static_cast<char>(name.size());
    return bytes + name;
}

// The end entry: four bytes with a zero length.
inline std::string EndEntryBytes() {
    return std::string(4, '\0');
}

struct LocationLine {
    std::uint32_t code;
    std::string name;
};

inline std::string LocationFileBytes(const std::vector<LocationLine>& entries) {
    std::string bytes;
    for (const auto& entry : entries)
        bytes += LocationEntryBytes(entry.code, entry.name);
    return bytes + EndEntryBytes();
}

// A marine file: a dictionary of words and entries whose names mix literal text with
// references to the words.
class MarineFile {
public:
    // Adds a word to the dictionary; returns its number for Word(). An unterminated word
    // keeps bit 7 on its last byte too (a damaged dictionary).
    std::size_t AddWord(const std::string& word, bool terminated = true) {
        mOffsets.push_back(mDictionary.size());
        for (std::size_t i = 0; i < word.size(); ++i) {
            auto c = static_cast<unsigned char>(word[i] & 0x7F);
            if (i + 1 < word.size() || !terminated)
                c |= 0x80;
            mDictionary += static_cast<char>(c);
        }
        return mOffsets.size() - 1;
    }
    // The two bytes of a reference to dictionary offset `offset`.
    static std::string Reference(std::size_t offset) {
        std::string bytes;
        bytes += static_cast<char>(0x80 | ((offset >> 8) & 0x7F));
        bytes += static_cast<char>(offset & 0xFF);
        return bytes;
    }
    // A reference to word `number`.
    std::string Word(std::size_t number) const { return Reference(mOffsets.at(number)); }
    void AddEntry(std::uint32_t code, const std::string& compressedName) {
        mEntries += LocationEntryBytes(code, compressedName);
    }
    std::size_t DictionaryLength() const { return mDictionary.size(); }

    std::string Bytes() const {
        std::string bytes;
        bytes += static_cast<char>(mDictionary.size() & 0xFF);
        bytes += static_cast<char>(mDictionary.size() >> 8);
        return bytes + mDictionary + mEntries + EndEntryBytes();
    }

private:
    std::string mDictionary;
    std::vector<std::size_t> mOffsets;
    std::string mEntries;
};

// The small data set most tests use. Generation 5 (in 6/) and the older one hold the same
// states and counties; only generation 5 has marine areas.
//   states: 1 Alabama AL, 48 Texas TX, 73 "Western North Atlantic" AN (marine); no 57
//   counties: 01000 Alabama, 01001 Autauga, 01003 Baldwin, 48000 Texas, 48001 Anderson,
//             48453 Travis (six entries: marine base 25)
//   marine (6/marine.bin): 73530 "Casco Bay", 73535 "Saco Bay to Cape Elizabeth"
struct CatalogFixture {
    static std::vector<StateLine> States() {
        return {{1, "Alabama", "AL"}, {48, "Texas", "TX"}, {73, "Western North Atlantic", "AN"}};
    }
    static std::vector<LocationLine> Locations() {
        return {{1000, "Alabama"}, {1001, "Autauga"},   {1003, "Baldwin"},
                {48000, "Texas"},  {48001, "Anderson"}, {48453, "Travis"}};
    }
    static MarineFile Marine() {
        MarineFile marine;
        const auto bay = marine.AddWord("Bay ");
        const auto cape = marine.AddWord("Cape ");
        marine.AddEntry(73530, "Casco " + marine.Word(bay));
        marine.AddEntry(73535,
                        "Saco " + marine.Word(bay) + "to " + marine.Word(cape) + "Elizabeth");
        return marine;
    }
};

// Writes the fixture's files into `directory` (FIPSST.DAT, FIPS.DAT, 6/FIPSST.DAT,
// 6/FIPS.DAT, 6/marine.bin).
inline void WriteCatalogFixture(const std::filesystem::path& directory) {
    std::filesystem::create_directories(directory / "6");
    for (const char* sub : {"", "6/"}) {
        WriteFileBytes((directory / (std::string(sub) + "FIPSST.DAT")).string(),
                       StateFileText(CatalogFixture::States()));
        WriteFileBytes((directory / (std::string(sub) + "FIPS.DAT")).string(),
                       LocationFileBytes(CatalogFixture::Locations()));
    }
    WriteFileBytes((directory / "6/marine.bin").string(), CatalogFixture::Marine().Bytes());
}

} // namespace quentaro::test
