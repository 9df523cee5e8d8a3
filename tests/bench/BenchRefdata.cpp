// Reference data and report: loading the location catalog of each generation, naming every
// location word of a full store, filling the county list of Texas as the Select Location
// dialog does, and the whole report of a full store.
//
// The catalog is a synthetic data set of the real data's size (56 states, 3,300 counties,
// Texas with its 254, 450 marine areas) unless the shipped data directory is present, in
// which case the *Shipped benchmarks use it too.
#include "model/ImageBuilder.h"
#include "model/ListRecords.h"
#include "model/ProgramPaths.h"
#include "model/RecordStore.h"
#include "BenchSupport.h"
#include "model/UserPrompt.h"
#include "refdata/LocationCatalog.h"
#include "report/SettingsReport.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace quentaro;

namespace {

using bench::QuietPrompt;

// Replaces a file that is already there. The stream is a temporary, so it is flushed and closed
// before the function returns and the file can be read at once.
void Write(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// One entry of a location file: the code in three bytes, low byte first, then the length of the
// name in one byte, then the name with no terminator. Code 48001 (0xBB81) with "County number 1"
// gives 81 BB 00 0F and the 15 characters. The code must stay below 2^24 and the name within 255
// bytes.
std::string Entry(std::uint32_t code, const std::string& name) {
    std::string bytes;
    bytes += static_cast<char>(code & 0xFF);
    bytes += static_cast<char>((code >> 8) & 0xFF);
    bytes += static_cast<char>(code >> 16);
    bytes += static_cast<char>(name.size());
    return bytes + name;
}

// A code is the state number times 1000 plus the county number, so Texas owns 48000 to 48999.
constexpr unsigned kTexas = 48;

// A data set of the real data's size in a directory of its own, removed at exit.
class SyntheticData {
public:
    SyntheticData() {
        // The process id keeps two runs at the same time from writing into, or removing, each
        // other's directory.
        mDirectory = std::filesystem::temp_directory_path() /
                     ("quentaro-bench-data-" + std::to_string(::getpid()));
        std::filesystem::create_directories(mDirectory / "6");
        std::string states;
        std::string locations;
        for (unsigned state = 1; state <= 56; ++state) {
            // Marine numbers in this range get no counties; the zones of marine states are written
            // to marine.bin further down.
            if (IsMarineState(static_cast<std::int32_t>(state * 1000)))
                continue;
            states += std::to_string(state) + ",\"State " + std::to_string(state) + "\",\"S" +
                      std::to_string(state % 10) + "\"\n";
            // The state's own entry has county number 0 and comes before its counties, so the
            // codes in the file rise from start to end.
            locations += Entry(state * 1000, "State " + std::to_string(state));
            const unsigned counties = state == kTexas ? 254 : 57;
            // County numbers are odd: 1, 3, 5 and so on. The last one of Texas is 2 * 254 - 1 =
            // 507, well below the 1000 at which the next state would begin.
            for (unsigned county = 1; county <= counties; ++county)
                locations +=
                    Entry(state * 1000 + 2 * county - 1, "County number " + std::to_string(county));
        }
        // The marine states above 56 are only named in the state list; they get no entry in the
        // location list.
        for (unsigned marine = 57; marine < 100; ++marine)
            if (IsMarineState(static_cast<std::int32_t>(marine * 1000)))
                states += std::to_string(marine) + ",\"Marine " + std::to_string(marine) +
                          "\",\"M" + std::to_string(marine % 10) + "\"\n";
        // An entry with code 0 and an empty name closes the list.
        locations += std::string(4, '\0');
        // Marine names: "Coastal waters from " word " to " word " out 20 nm".
        std::string dictionary;
        std::vector<std::size_t> offsets;
        // The words stand in the dictionary without separators. Every character but a word's last
        // has its high bit set, so the first one without it ends the word. The offsets come out as
        // 0, 20, 26, 31 and 38, and the whole dictionary is 44 bytes long.
        for (const char* word : {"Coastal waters from ", "Point ", "Cape ", "Harbor ", "Inlet "}) {
            offsets.push_back(dictionary.size());
            const std::string text = word;
            for (std::size_t i = 0; i < text.size(); ++i)
                dictionary += static_cast<char>(text[i] | (i + 1 < text.size() ? 0x80 : 0));
        }
        // A reference to a dictionary word is two bytes, the upper part of the offset first, with
        // the high bit set to tell it from plain text. "Cape " at offset 26 becomes 80 1A. Offsets
        // must fit in 15 bits.
        auto reference = [&](std::size_t word) {
            std::string bytes;
            bytes += static_cast<char>(0x80 | (offsets[word] >> 8));
            bytes += static_cast<char>(offsets[word] & 0xFF);
            return bytes;
        };
        // The file begins with the size of the dictionary, low byte first, here 2C 00 for 44
        // bytes; the entries follow right after the dictionary.
        std::string marine;
        marine += static_cast<char>(dictionary.size() & 0xFF);
        marine += static_cast<char>(dictionary.size() >> 8);
        marine += dictionary;
        // Counts across all marine states, so the total stops at 450 however many states there
        // are; at 30 zones each, 15 states are enough to reach it.
        unsigned count = 0;
        for (const std::uint8_t state : kMarineStates)
            for (unsigned zone = 0; zone < 30 && count < 450; ++zone, ++count)
                marine += Entry(state * 1000u + 100 + zone,
                                reference(0) + reference(1 + zone % 4) + "North to " +
                                    reference(1 + (zone + 1) % 4) + "South out 20 nm");
        marine += std::string(4, '\0');
        // The top directory and 6/ get the same state and location files; marine.bin goes into 6/
        // alone.
        for (const char* sub : {"", "6/"}) {
            Write(mDirectory / (std::string(sub) + "FIPSST.DAT"), states);
            Write(mDirectory / (std::string(sub) + "FIPS.DAT"), locations);
        }
        Write(mDirectory / "6/marine.bin", marine);
        // A template that names every setting once, as the shipped ones do.
        std::string keys = "~config.call sign\n~config.mode\n~config.level.Speaker\n"
                           "~devices.COM 6.baud\n~relay.EXT #5\n~msrp.relay\n";
        std::string show;
        // Twenty copies of the six lines make a template of 120 settings.
        for (int i = 0; i < 20; ++i)
            show += keys;
        Write(mDirectory / "show.dat", show);
        Write(mDirectory / "6/show.dat", show);
    }
    ~SyntheticData() { std::filesystem::remove_all(mDirectory); }
    // Ends in a slash because file names are appended to it directly.
    std::string Directory() const { return mDirectory.string() + "/"; }

private:
    std::filesystem::path mDirectory;
};

// The files are written on the first call and shared by all later benchmarks of the process.
// Callers ask for them before their timed loop, so writing them is not measured.
const SyntheticData& Synthetic() {
    static const SyntheticData data;
    return data;
}

bool ShippedDataPresent() {
    return std::filesystem::exists(DataDirectory() + "6/FIPS.DAT") &&
           std::filesystem::exists(DataDirectory() + "6/marine.bin") &&
           std::filesystem::exists(DataDirectory() + "FIPS.DAT");
}

// A store filled with filters of 31 location words each, the words spread over the whole
// catalog (counties and marine areas), so that every lookup walks its share of the data.
SettingsImage FullStore(LocationCatalog& catalog) {
    // The catalog must be loaded before this is called: the step below takes a remainder by the
    // number of codes, which must not be zero.
    SettingsImage image = MakeMinimalImage(2);
    RecordStore store(image);
    const auto& codes = catalog.Codes();
    std::size_t next = 0;
    for (int n = 0;; ++n) {
        FilterRecord filter;
        filter.name = "FILTER " + std::to_string(n);
        filter.originators = {2};
        filter.events = {7};
        for (int i = 0; i < 31; ++i) {
            // 97 is prime, so the steps visit every code before one repeats, unless the number of
            // codes is a multiple of 97. The position carries over from one filter to the next, so
            // the filters hold different words.
            next = (next + 97) % codes.size();
            filter.locations.push_back(catalog.CodeToLocationWord(codes[next]));
        }
        // A result other than 0 means the record was not stored. That is the only way out of the
        // loop, and the filter that no longer fits is dropped.
        if (store.AddRecord(EncodeFilter(filter).data()) != 0)
            break;
    }
    // The records were added behind the checksum's back, so it is worked out once after the last
    // of them.
    UpdateConfigChecksum(image);
    return image;
}

// Collects the location words of every filter in the order of the store, repeats included. Each
// search goes on from the record found last, until kNoRecord.
std::vector<std::uint16_t> AllWords(SettingsImage& image) {
    std::vector<std::uint16_t> words;
    RecordStore store(image);
    std::uint8_t buffer[kFilterMax];
    for (auto at = store.FindRecord(0, kTagFilter); at != kNoRecord;
         at = store.FindRecord(at, kTagFilter)) {
        // The buffer is reused for every record, so only the n bytes just read are decoded; what
        // lies beyond may belong to an earlier filter.
        const std::size_t n = store.ReadRecord(buffer, at, sizeof buffer);
        FilterRecord filter;
        DecodeFilter({buffer, n}, filter);
        words.insert(words.end(), filter.locations.begin(), filter.locations.end());
    }
    return words;
}

// The benchmark's argument is the config version. The same catalog object is loaded again on every
// pass, and the counter gives the number of codes after the last load.
void LoadCatalogsIn(benchmark::State& state, const std::string& directory) {
    QuietPrompt prompt;
    ScopedPrompt scope(prompt);
    SettingsImage image = MakeMinimalImage(2);
    LocationCatalog catalog(directory);
    const auto version = static_cast<std::uint8_t>(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(catalog.LoadCatalogs(version, image));
    state.counters["codes"] = static_cast<double>(catalog.Codes().size());
}

void BM_LoadCatalogs(benchmark::State& state) {
    LoadCatalogsIn(state, Synthetic().Directory());
}
BENCHMARK(BM_LoadCatalogs)
    ->Arg(kConfigVersionOld)
    ->Arg(kConfigVersionNew)
    ->Unit(benchmark::kMicrosecond);

void BM_LoadCatalogsShipped(benchmark::State& state) {
    if (!ShippedDataPresent()) {
        state.SkipWithError("no shipped data directory");
        return;
    }
    // Loaded from the same directory that ShippedDataPresent looked in.
    LoadCatalogsIn(state, DataDirectory());
}
BENCHMARK(BM_LoadCatalogsShipped)
    ->Arg(kConfigVersionOld)
    ->Arg(kConfigVersionNew)
    ->Unit(benchmark::kMicrosecond);

void BM_LocationNameFullStore(benchmark::State& state) {
    QuietPrompt prompt;
    ScopedPrompt scope(prompt);
    LocationCatalog catalog(Synthetic().Directory());
    SettingsImage image = MakeMinimalImage(2);
    catalog.LoadCatalogs(kConfigVersionNew, image);
    // The catalog has to be loaded from a minimal image first, because FullStore needs it to turn
    // codes into words; only then can the full image take its place.
    image = FullStore(catalog);
    const std::vector<std::uint16_t> words = AllWords(image);
    // One iteration names all the words of the store, so the time for one lookup is the reported
    // time divided by the "words" counter.
    for (auto _ : state)
        for (const std::uint16_t word : words)
            benchmark::DoNotOptimize(catalog.LocationName(word));
    state.counters["words"] = static_cast<double>(words.size());
}
BENCHMARK(BM_LocationNameFullStore)->Unit(benchmark::kMillisecond);

// The county list of Texas as the Select Location dialog fills it: every code of the
// state from the sorted code list, turned into its word and named.
void BM_TexasCountyList(benchmark::State& state) {
    QuietPrompt prompt;
    ScopedPrompt scope(prompt);
    LocationCatalog catalog(Synthetic().Directory());
    SettingsImage image = MakeMinimalImage(2);
    catalog.LoadCatalogs(kConfigVersionNew, image);
    const auto& codes = catalog.Codes();
    // Finds 48000, the entry of the state itself, by binary search; this relies on the codes being
    // sorted.
    const auto first = std::lower_bound(codes.begin(), codes.end(), kTexas * 1000);
    std::size_t counties = 0;
    for (auto _ : state) {
        std::vector<std::pair<std::uint16_t, std::string>> items;
        for (auto it = first; it != codes.end() && *it / 1000 == kTexas; ++it) {
            const std::uint16_t word = catalog.CodeToLocationWord(*it);
            items.emplace_back(word, catalog.LocationName(word));
        }
        // The state's own entry is among the items and is not a county: 255 items are 254
        // counties.
        counties = items.size() - 1;
        benchmark::DoNotOptimize(items);
    }
    state.counters["counties"] = static_cast<double>(counties);
}
BENCHMARK(BM_TexasCountyList)->Unit(benchmark::kMicrosecond);

void BM_WholeReportFullStore(benchmark::State& state) {
    QuietPrompt prompt;
    ScopedPrompt scope(prompt);
    LocationCatalog catalog(Synthetic().Directory());
    SettingsImage image = MakeMinimalImage(2);
    catalog.LoadCatalogs(kConfigVersionNew, image);
    image = FullStore(catalog);
    // LoadCatalogs takes the image as well as the version, so it runs again now that the image has
    // been replaced by the full store.
    catalog.LoadCatalogs(kConfigVersionNew, image);
    SettingsReport report(image, kConfigVersionNew, catalog);
    report.SetDataDirectory(Synthetic().Directory());
    for (auto _ : state) {
        // Each pass writes a report file and removes it again, so files do not pile up; the
        // removal is part of the measured time.
        const auto file = report.Write("bench.qsf", 0);
        if (file)
            std::filesystem::remove(file->path);
    }
}
BENCHMARK(BM_WholeReportFullStore)->Unit(benchmark::kMillisecond);

} // namespace
