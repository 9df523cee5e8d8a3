/*
 * Loads the state names, location entries and marine entries from data files into memory, then
 * translates between 16-bit location words, six-digit codes and display names. A load reads the
 * raw bytes first, and BuildIndex then walks them once to record where each entry starts, so a
 * lookup by word becomes a position in those lists. User-defined locations are not copied in
 * whole: their records are decoded again from the open image at each lookup, and only their codes
 * and placeholder states are merged at load time. Words below 0xF00 therefore depend on file
 * order, and words from there on depend on record numbers. The free functions at the end pass
 * calls on to one shared catalog.
 */
#include "refdata/LocationCatalog.h"

#include "model/ListRecords.h"
#include "model/ProgramPaths.h"
#include "model/RecordStore.h"
#include "model/Text.h"
#include "model/UserPrompt.h"
#include "refdata/TextFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <new>
#include <sys/stat.h>

namespace quentaro {

namespace {

constexpr std::size_t kReadBlock = 1024;        // the data files are read in blocks of this
constexpr std::size_t kNameMax = 79;            // characters of a location's own name
constexpr std::size_t kMarineWorkingLimit = 75; // decoded marine names: room left for "..."
constexpr std::size_t kDictionaryWordMax = 60;
constexpr std::size_t kLocationNameMax = 100;
constexpr std::uint16_t kMarineBaseStep = 25;

const char* StateFileName(std::uint8_t configVersion) {
    return configVersion < kConfigVersionNew ? "FIPSST.DAT" : "6/FIPSST.DAT";
}
const char* LocationFileName(std::uint8_t configVersion) {
    return configVersion < kConfigVersionNew ? "FIPS.DAT" : "6/FIPS.DAT";
}
constexpr const char* kMarineFileName = "6/marine.bin";

// Steps through the entries of a location or marine file: code (24 bits), length L, L
// name bytes. An entry with length 0 ends the data; so does an entry that the bytes do not
// hold completely, so nothing is ever read past the buffer.
class EntryCursor {
public:
    // Keeps a reference to the bytes, so the vector must outlive the cursor and must not be
    // resized while it is in use.
    EntryCursor(const std::vector<std::uint8_t>& data, std::size_t start)
        : mData(data), mOffset(start) {}

    // The code is stored low byte first: bytes 45 BD 00 (hex) give 0xBD45 = 48453. The length
    // counts the name alone, so the step to the next entry is 4 + length. On success the name
    // points into the buffer and has no terminator of its own.
    bool Next(std::int32_t& code, const std::uint8_t*& name, std::uint8_t& length) {
        // The first test must come before the subtraction: the marine start offset is computed
        // from a length stored in the file and may lie past the end, where the unsigned difference
        // would wrap to a huge value.
        if (mOffset > mData.size() || mData.size() - mOffset < 4)
            return false;
        const std::uint8_t* entry = mData.data() + mOffset;
        length = entry[3];
        if (length == 0 || mData.size() - mOffset - 4 < length)
            return false;
        code = static_cast<std::int32_t>(entry[0] | (entry[1] << 8) | (entry[2] << 16));
        name = entry + 4;
        mOffset += 4u + length;
        return true;
    }

private:
    const std::vector<std::uint8_t>& mData;
    std::size_t mOffset;
};

void ShowPlain(const std::string& text) {
    ShowMessage(kAppName, text, MsgIcon::None, MsgButtons::Ok);
}

// Parses one line of the state-name file: the number is the first run of characters that
// are neither a comma nor a double quote, the name the text between the next two double
// quotes, the abbreviation the text between the two after those. False when the run holds
// no decimal number.
bool ParseStateLine(const std::string& line, long& number, std::string& name,
                    std::string& abbreviation) {
    // Traced for 48,"Texas","TX": the run is characters 0 to 1, giving 48; the search for the name
    // starts at the comma and takes the text between the quotes at 3 and 9; the next search starts
    // at 10 and finds TX.
    std::size_t p = line.find_first_not_of(",\"");
    if (p == std::string::npos)
        return false;
    const std::size_t runEnd = std::min(line.find_first_of(",\"", p), line.size());
    const std::string run = line.substr(p, runEnd - p);
    const char* start = run.c_str();
    char* end = nullptr;
    errno = 0;
    number = std::strtol(start, &end, 10);
    // Only a run with no leading number or one out of range for long is refused; characters after
    // the digits are ignored, so "48x" reads as 48. The caller checks the range of state slots.
    if (end == start || errno == ERANGE)
        return false;

    // Gives the position after the closing quote, where the next search starts. With no opening
    // quote the text is empty and the position is the end of the line, so a following field comes
    // out empty too.
    auto quoted = [&line](std::size_t from, std::string& text) {
        text.clear();
        const std::size_t open = line.find('"', from);
        if (open == std::string::npos)
            return line.size();
        std::size_t close = line.find('"', open + 1);
        // An unclosed text runs to the end of the line, without the line-break characters that may
        // still be attached.
        if (close == std::string::npos) {
            close = line.size();
            while (close > open + 1 && (line[close - 1] == '\n' || line[close - 1] == '\r'))
                --close;
        }
        text = line.substr(open + 1, close - open - 1);
        return std::min(close + 1, line.size());
    };
    const std::size_t afterName = quoted(runEnd, name);
    quoted(afterName, abbreviation);
    return true;
}

} // namespace

// Expects the code without its subdivision digit: 157001 / 1000 is 157, which matches no entry.
// The early exit relies on kMarineStates being ascending; for state 60 the loop stops at 61.
bool IsMarineState(std::int32_t code) {
    const std::int32_t state = code / 1000;
    for (const std::uint8_t marine : kMarineStates) {
        if (marine == state)
            return true;
        if (marine > state)
            return false;
    }
    return false;
}

LocationCatalog::LocationCatalog(std::string dataDirectory)
    : mDataDirectory(std::move(dataDirectory)) {}

std::string LocationCatalog::Directory() const {
    return mDataDirectory.empty() ? DataDirectory() : mDataDirectory;
}

// Leaves mConfigVersion and mDataDirectory alone. Clearing mImage is what makes IsLoaded false,
// and resetting mMarineBase to 0 together with the empty lists makes every EntryAt call fail until
// the next load.
void LocationCatalog::FreeCatalogs() {
    mImage = nullptr;
    mStates = {};
    mLocationData.clear();
    mLocationData.shrink_to_fit();
    mMarineData.clear();
    mMarineData.shrink_to_fit();
    mDictionaryLength = 0;
    mLocations.clear();
    mMarine.clear();
    mMarineBase = 0;
    mCodes.clear();
}

// mImage is set only after all the files have been read, so a non-null image means complete data.
// BuildIndex dereferences mImage and must come after that assignment. Each failure path frees
// again, because an earlier step may already have filled the state slots or the location bytes.
bool LocationCatalog::LoadCatalogs(std::uint8_t configVersion, SettingsImage& image) {
    FreeCatalogs();
    mConfigVersion = configVersion;
    const std::string directory = Directory();
    if (!LoadStateNames(directory + StateFileName(configVersion)) ||
        !LoadLocationData(directory + LocationFileName(configVersion), mLocationData,
                          kNoMemoryFipsText)) {
        FreeCatalogs();
        return false;
    }
    if (configVersion >= kConfigVersionNew &&
        !LoadLocationData(directory + kMarineFileName, mMarineData, kNoMemoryMarineText)) {
        FreeCatalogs();
        return false;
    }
    mImage = &image;
    BuildIndex();
    return true;
}

bool LocationCatalog::ReloadCatalogs() {
    // Held in a local because LoadCatalogs starts by freeing, which sets mImage to null.
    SettingsImage* image = mImage;
    if (!image)
        return false;
    // A reload that fails (a data file gone since the first load) keeps what was loaded,
    // so the open file can still be shown and saved.
    LocationCatalog previous = *this;
    // The copy can be moved back whole because the entry lists hold offsets into the data vectors,
    // not pointers; pointers would still refer to the replaced buffers.
    if (LoadCatalogs(mConfigVersion, *image))
        return true;
    *this = std::move(previous);
    return false;
}

bool LocationCatalog::LoadStateNames(const std::string& path) {
    // Formatted before the file is opened, so that building the text cannot change errno between a
    // failed fopen and the error message.
    const std::string cantOpen = Format(kCantOpenText, path.c_str());
    std::FILE* file = std::fopen(path.c_str(), "r");
    if (!file) {
        ShowSystemError(cantOpen);
        return false;
    }
    std::string line;
    while (ReadTextPiece(file, line)) {
        // Lines of at most two characters, such as blank ones, and lines starting with an
        // apostrophe are skipped. Any other line must parse, or the whole load fails.
        if (line.size() <= 2 || line[0] == '\'')
            continue;
        long number = 0;
        std::string name;
        std::string abbreviation;
        if (!ParseStateLine(line, number, name, abbreviation) || number < 0 ||
            number >= static_cast<long>(kStateSlots)) {
            std::fclose(file);
            ShowPlain(kBadStateFileText);
            return false;
        }
        // The state number is the slot index, so the range test above has to come first. If a
        // number occurs twice, the later line replaces the earlier one.
        StateEntry& slot = mStates[static_cast<std::size_t>(number)];
        slot.used = true;
        slot.abbreviation = std::move(abbreviation);
        slot.name = std::move(name);
        slot.number = static_cast<unsigned>(number);
    }
    std::fclose(file);
    return true;
}

// Reads a whole file into data. The buffer is sized from stat before the file is opened, and
// running out of memory there is reported with the caller's message. On failure data may hold
// partial contents, which LoadCatalogs then frees.
bool LocationCatalog::LoadLocationData(const std::string& path, std::vector<std::uint8_t>& data,
                                       const char* memoryMessage) {
    const std::string cantGet = Format(kCantGetText, path.c_str());
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        ShowSystemError(cantGet);
        return false;
    }
    const auto size = static_cast<std::size_t>(info.st_size);
    try {
        data.assign(size, 0);
    } catch (const std::bad_alloc&) {
        ShowMessage(kAppName, memoryMessage, MsgIcon::Error, MsgButtons::Ok);
        return false;
    }
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        ShowSystemError(cantGet);
        return false;
    }
    // The file is read as it is now, never past the size found above.
    std::size_t got = 0;
    while (got < size) {
        const std::size_t n =
            std::fread(data.data() + got, 1, std::min(kReadBlock, size - got), file);
        got += n;
        if (n == 0)
            break;
    }
    // fread gives 0 both at the end of the file and on an error; ferror tells them apart and has
    // to be asked before the file is closed.
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) {
        ShowSystemError(cantGet);
        return false;
    }
    // If the file turned out shorter than stat reported, this drops the unused zero bytes, so the
    // vector's size is the number of bytes really read.
    data.resize(got);
    return true;
}

// Turns the raw bytes into the entry lists, places the marine entries in the index range, and
// merges the new locations' codes. Needs empty lists, since it only appends; LoadCatalogs ensures
// that by freeing first.
void LocationCatalog::BuildIndex() {
    // Every index must stay below 0xF00: entries past that are not reachable.
    auto collect = [this](const std::vector<std::uint8_t>& data, std::size_t start,
                          std::size_t limit, std::vector<EntryRef>& entries) {
        EntryCursor cursor(data, start);
        std::int32_t code = 0;
        const std::uint8_t* name = nullptr;
        std::uint8_t length = 0;
        while (entries.size() < limit && cursor.Next(code, name, length)) {
            // The cursor hands out the name, which starts 4 bytes into the entry; taking 4 off
            // gives the entry's own start, from which EntryAt reads the length byte.
            entries.push_back({static_cast<std::size_t>(name - data.data()) - 4, code});
            mCodes.push_back(code);
        }
    };
    collect(mLocationData, 0, kCatalogIndexLimit, mLocations);
    const std::size_t count = mLocations.size();
    // Rounds up to a multiple of 25: 3142 entries give (3142 + 24) / 25 = 126, so the base is
    // 3150, and 3150 entries give 3150 as well. Stored marine words count from this base, so they
    // keep their meaning only while the location count stays within the same step. The indexes
    // between the count and the base name nothing.
    mMarineBase = static_cast<std::uint16_t>((count + kMarineBaseStep - 1) / kMarineBaseStep *
                                             kMarineBaseStep);

    if (mConfigVersion >= kConfigVersionNew && mMarineData.size() >= 2) {
        // The marine data starts with the dictionary length in two bytes, low byte first, then the
        // dictionary, then the entries. Bytes 10 02 (hex) mean 528 dictionary bytes, with the
        // first entry at offset 530.
        mDictionaryLength = static_cast<std::size_t>(mMarineData[0] | (mMarineData[1] << 8));
        // The marine entries share the range below 0xF00 with the location entries. The base can
        // be rounded up past that limit (3840 entries give 3850), so it is compared before
        // subtracting.
        const std::size_t room =
            mMarineBase < kCatalogIndexLimit ? std::size_t{kCatalogIndexLimit} - mMarineBase : 0;
        collect(mMarineData, 2 + mDictionaryLength, room, mMarine);
    }

    ForEachDecoded<NewLocationRecord>(*mImage, [&](const NewLocationRecord& record) {
        const std::int32_t newCode = static_cast<std::int32_t>(record.code);
        mCodes.push_back(newCode);
        const std::int32_t state = newCode / 1000;
        // Only a whole-state code such as 60000 fills an empty slot, here slot 60 with " Unknown
        // state #60"; 60001 alone does not. Slots filled from the state-name file, or by an
        // earlier record, are left as they are.
        if (newCode % 1000 == 0 && state < static_cast<std::int32_t>(kStateSlots) &&
            !mStates[static_cast<std::size_t>(state)].used) {
            StateEntry& slot = mStates[static_cast<std::size_t>(state)];
            slot.used = true;
            slot.abbreviation = "??";
            slot.name = Format(" Unknown state #%02u", static_cast<unsigned>(state));
            slot.number = static_cast<unsigned>(state);
        }
    });

    // The codes arrive in three runs, and a new location may repeat a code from the files; unique
    // removes only neighbouring duplicates, so the sort has to come first.
    std::sort(mCodes.begin(), mCodes.end());
    mCodes.erase(std::unique(mCodes.begin(), mCodes.end()), mCodes.end());
}

// The returned name points into the catalog's data and is valid only until the next load or free.
// An index in the gap below the marine base fails the position test against the location list, and
// one past the last marine entry fails it against the marine list.
bool LocationCatalog::EntryAt(std::uint16_t index, Entry& entry) const {
    const bool marine = index >= mMarineBase;
    const std::vector<EntryRef>& entries = marine ? mMarine : mLocations;
    const std::size_t position = marine ? index - mMarineBase : index;
    if (position >= entries.size())
        return false; // an end entry comes first
    const std::uint8_t* bytes = (marine ? mMarineData : mLocationData).data();
    entry.code = entries[position].code;
    entry.length = bytes[entries[position].offset + 3];
    entry.name = bytes + entries[position].offset + 4;
    entry.marine = marine;
    return true;
}

// Decodes records from the loaded image on each call, so it sees the image's current records.
// Records with a negative number are passed over, and without a loaded image nothing is found.
LocationCatalog::NewLocation LocationCatalog::FindNewLocationByNumber(unsigned number) const {
    NewLocation result;
    if (!mImage)
        return result;
    ForEachDecoded<NewLocationRecord>(*mImage, [&](const NewLocationRecord& record) {
        if (record.number < 0 || static_cast<unsigned>(record.number) != number)
            return true;
        result.found = true;
        result.code = static_cast<std::int32_t>(record.code);
        result.name = record.name;
        return false;
    });
    return result;
}

std::int32_t LocationCatalog::LocationWordToCode(std::uint16_t word) {
    // The wildcard words are tested before the word is split: 0xFFFE would otherwise be taken for
    // subdivision 15 with a new-location index.
    if (word == kAllLocations)
        return kAllLocationsCode;
    if (word == kLocalAreaWord)
        return kLocalAreaCode;
    const std::uint16_t index = LocationIndex(word);
    const std::int32_t subdivision = static_cast<std::int32_t>(LocationSubdivision(word)) * 100000;
    if (index >= kNewLocationBase) {
        const NewLocation location = FindNewLocationByNumber(index - kNewLocationBase);
        if (location.found)
            return subdivision + location.code;
    }
    Entry entry;
    if (!EntryAt(index, entry)) {
        ShowMessage(kFipsInconsistentCaption, kFipsInconsistentText, MsgIcon::Error,
                    MsgButtons::Ok);
        return kAllLocationsCode;
    }
    return subdivision + entry.code;
}

// The filters, headers and local area come from the argument, but new locations are looked up in
// the image the catalog was loaded for, so load the catalog for the same image first. An empty
// list of locations counts as consistent.
bool LocationCatalog::LocationsConsistent(SettingsImage& image) const {
    const auto known = [this](std::uint16_t word) {
        if (word == kAllLocations || word == kLocalAreaWord)
            return true;
        const std::uint16_t index = LocationIndex(word);
        if (index >= kNewLocationBase && FindNewLocationByNumber(index - kNewLocationBase).found)
            return true;
        Entry entry;
        return EntryAt(index, entry);
    };
    const auto allKnown = [&](const std::vector<std::uint16_t>& words) {
        return std::all_of(words.begin(), words.end(), known);
    };
    bool consistent = true;
    ForEachDecoded<FilterRecord>(image, [&](const FilterRecord& filter) {
        consistent = allKnown(filter.locations);
        return consistent;
    });
    // Each later check runs only while the result is still true, because it assigns the flag anew
    // and would otherwise overwrite an earlier failure.
    if (consistent)
        ForEachDecoded<HeaderRecord>(image, [&](const HeaderRecord& header) {
            consistent = allKnown(header.locations);
            return consistent;
        });
    if (consistent)
        if (const auto area = ReadLocalArea(image))
            consistent = allKnown(area->locations);
    return consistent;
}

// Splits the code into subdivision and place: 348453 gives 3 and 48453, and the word is 3 << 12
// combined with the index of 48453. New locations are searched first, so one with the same code as
// a file entry takes precedence.
std::uint16_t LocationCatalog::CodeToLocationWord(std::int32_t code) {
    const std::int32_t subdivision = code / 100000;
    const std::int32_t place = code % 100000;
    auto word = [subdivision](unsigned index) {
        return static_cast<std::uint16_t>((static_cast<unsigned>(subdivision) << 12) | index);
    };

    if (mImage && ReadHighCounters(*mImage).locationCounter > 0) {
        std::optional<std::uint16_t> found;
        ForEachDecoded<NewLocationRecord>(*mImage, [&](const NewLocationRecord& record) {
            if (record.number < 0 || static_cast<std::int32_t>(record.code) != place)
                return true;
            // Record number 3 with subdivision 3 gives the word 0x3F03. The mask keeps the number
            // in the low eight bits, clear of the subdivision bits.
            found = word(kNewLocationBase + (static_cast<unsigned>(record.number) & 0xFF));
            return false;
        });
        if (found)
            return *found;
    }

    const bool marine = IsMarineState(place);
    const std::vector<EntryRef>& entries = marine ? mMarine : mLocations;
    const unsigned first = marine ? mMarineBase : 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].code == place)
            return word(first + static_cast<unsigned>(i));
        // Stopping at the first larger code relies on the entries of each file being in ascending
        // code order. BuiltInLocationName depends on the same order.
        if (entries[i].code > place)
            break;
    }
    return kNoLocationWord;
}

// Expands a compressed name. A byte below 0x80 is a character; a higher one forms, with the byte
// after it, a 15-bit offset into the dictionary: 81 05 (hex) gives 0x105 = 261. The result has at
// most 78 characters, 75 and the dots, so the cut to kNameMax in LocationName does not touch it.
std::string LocationCatalog::DecodeMarineName(const std::uint8_t* name, std::size_t length) const {
    const std::uint8_t* dictionary = mMarineData.data() + 2;
    const std::size_t dictionaryLength =
        std::min(mDictionaryLength, mMarineData.size() >= 2 ? mMarineData.size() - 2 : 0);
    std::string out;
    std::size_t used = 0;
    while (used < length) {
        if (out.size() >= kMarineWorkingLimit) {
            out += "...";
            break;
        }
        const std::uint8_t byte = name[used++];
        if (byte < 0x80) {
            out += static_cast<char>(byte);
            continue;
        }
        if (used >= length) // a reference cut off by the end of the name
            break;
        const std::size_t offset = static_cast<std::size_t>((byte & 0x7F) << 8) | name[used++];
        std::string word;
        bool whole = false;
        // In a dictionary word the high bit is set on every character but the last. A word still
        // unfinished after 60 characters is used as far as it was read; one that runs off the
        // dictionary sooner, or starts beyond it, becomes "error".
        for (std::size_t p = offset; p < dictionaryLength && word.size() < kDictionaryWordMax;
             ++p) {
            word += static_cast<char>(dictionary[p] & 0x7F);
            if ((dictionary[p] & 0x80) == 0) {
                whole = true;
                break;
            }
        }
        if (!whole && word.size() < kDictionaryWordMax)
            word = "error";
        // A word is added whole or not at all: if it would bring the name to 75 characters or
        // more, the dots take its place and decoding ends.
        if (out.size() + word.size() >= kMarineWorkingLimit) {
            out += "...";
            break;
        }
        out += word;
    }
    if (out.size() > 1 && out.back() == ' ')
        out.pop_back();
    return out;
}

// Builds the word from the entry's position alone. That index is below 0xF00, so LocationName
// cannot pick a new location with the same code, and the subdivision is 0, so no direction is
// added.
std::optional<std::string> LocationCatalog::BuiltInLocationName(std::int32_t place) {
    const bool marine = IsMarineState(place);
    const std::vector<EntryRef>& entries = marine ? mMarine : mLocations;
    const unsigned first = marine ? mMarineBase : 0;
    for (std::size_t i = 0; i < entries.size() && entries[i].code <= place; ++i)
        if (entries[i].code == place)
            return LocationName(static_cast<std::uint16_t>(first + i));
    return std::nullopt;
}

std::string LocationCatalog::LocationName(std::uint16_t word) {
    if (word == kAllLocations)
        return "\"All Locations\"";
    if (word == kLocalAreaWord)
        return "\"Local Area\"";
    const std::uint16_t index = LocationIndex(word);
    const unsigned subdivision = LocationSubdivision(word);

    std::int32_t code = 0;
    std::string ownName;
    bool found = false;
    if (index >= kNewLocationBase) {
        NewLocation location = FindNewLocationByNumber(index - kNewLocationBase);
        if (location.found) {
            found = true;
            code = location.code;
            ownName = std::move(location.name);
        }
    }
    if (!found) {
        Entry entry;
        if (!EntryAt(index, entry))
            return "unknown";
        code = entry.code;
        if (entry.marine) {
            ownName = DecodeMarineName(entry.name, entry.length);
        } else {
            // A zero byte inside the stored length ends the name early; otherwise all length bytes
            // are used.
            const auto* end =
                static_cast<const std::uint8_t*>(std::memchr(entry.name, 0, entry.length));
            ownName.assign(reinterpret_cast<const char*>(entry.name),
                           end ? static_cast<std::size_t>(end - entry.name) : entry.length);
        }
    }
    if (ownName.size() > kNameMax)
        ownName.resize(kNameMax);

    // A whole state reads "All of " and its name, with no abbreviation after it; a county gets ",
    // " and the abbreviation. Subdivision 3 puts "Northeast " before the name in both forms, while
    // 0 and values above 9 add nothing.
    const bool wholeState = code % 1000 == 0;
    std::string text;
    if (wholeState)
        text = "All of ";
    if (subdivision != 0 && subdivision < kSubdivisionCount) {
        text += kSubdivisionNames[subdivision];
        text += ' ';
    }
    text += ownName;
    if (!wholeState) {
        text += ", ";
        text += StateAbbreviation(static_cast<unsigned>(code / 1000));
    }
    if (text.size() > kLocationNameMax)
        text.resize(kLocationNameMax);
    return text;
}

std::string LocationCatalog::StateAbbreviation(unsigned state) const {
    if (state >= kStateSlots || !mStates[state].used)
        return "??";
    return mStates[state].abbreviation.substr(0, 2);
}

// ---- The program's catalog ----

LocationCatalog& Catalog() {
    // Both statics are initialized once, on the first call, so the rebuild hook is registered a
    // single time and no earlier than that call.
    static LocationCatalog catalog;
    static const bool hooked = [] {
        SetLocationCatalogRebuild([](SettingsImage& image) {
            LocationCatalog& programCatalog = Catalog();
            // A change in an image other than the loaded one is ignored, because this catalog
            // holds none of its locations. The reload's result can be dropped, since a failed
            // reload keeps the previous contents.
            if (programCatalog.Image() == &image)
                programCatalog.ReloadCatalogs();
        });
        return true;
    }();
    (void)hooked;
    return catalog;
}

// Without an active document this gives false with no message and leaves an already loaded catalog
// untouched.
bool LoadCatalogs() {
    SettingsDocument* document = ActiveDocument();
    if (!document)
        return false;
    return Catalog().LoadCatalogs(*document);
}

void FreeCatalogs() {
    Catalog().FreeCatalogs();
}

// Before a load this behaves as for a word beyond the data: it shows the inconsistency message and
// gives -1, unless the word is a wildcard. LocationName then answers "unknown" without a message.
std::int32_t LocationWordToCode(std::uint16_t word) {
    return Catalog().LocationWordToCode(word);
}

std::uint16_t CodeToLocationWord(std::int32_t code) {
    return Catalog().CodeToLocationWord(code);
}

std::string LocationName(std::uint16_t word) {
    return Catalog().LocationName(word);
}

std::string StateAbbreviation(unsigned state) {
    return Catalog().StateAbbreviation(state);
}

} // namespace quentaro
