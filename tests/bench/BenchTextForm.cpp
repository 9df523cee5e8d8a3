// The settings as text: export and import of the shipped default file whose store is
// filled to the last byte with filters of 31 locations each.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "BenchSupport.h"
#include "model/ListRecords.h"
#include "model/ProgramPaths.h"
#include "model/RecordStore.h"
#include "model/SettingsImage.h"
#include "refdata/LocationCatalog.h"
#include "textform/SettingsText.h"

using namespace quentaro;

namespace {

// A filled document and its export, made together so that the import benchmark can compare what it
// reads with the image the text came from.
struct FullStore {
    SettingsDocument document;
    std::string text;
};

const FullStore& Full() {
    // Runs once, on the first call from either benchmark and before its timed loop, so filling the
    // store is not measured.
    static const FullStore full = [] {
        FullStore made;
        bench::QuietPrompt quiet;
        ScopedPrompt scope(quiet);
        // Neither benchmark can run without the default file, so the program stops here.
        if (made.document.LoadSettingsFile(std::string(QUENTARO_SOURCE_DIR) + "/data/6/61dflt.qsf") != 0)
            std::abort();
        SettingsImage& image = made.document.CurrentImage();
        for (int n = 0;; ++n) {
            FilterRecord filter;
            filter.name = "BENCH " + std::to_string(n);
            filter.originators = {0, 1, 2, 3, 4};
            // Keeps the event number between 0 and 52: filter 52 gets event 52 and filter 53
            // starts again at 0.
            filter.events = {static_cast<std::uint8_t>(n % 53)};
            for (std::uint16_t k = 1; k <= 31; ++k)
                filter.locations.push_back(k);
            const FilterBytes bytes = EncodeFilter(filter);
            // The first filter the store refuses ends the filling.
            if (RecordStore(image).AddRecord(bytes.data()) != 0)
                break;
        }
        // Must come before the export, since the import is compared with this whole image,
        // checksum included.
        UpdateConfigChecksum(image);
        LocationCatalog catalog(std::string(QUENTARO_SOURCE_DIR) + "/data/");
        catalog.LoadCatalogs(made.document.mConfigVersion, image);
        // The passwords are exported too, because the image read back from the text has to equal
        // this one in every byte.
        made.text = ExportSettingsText(image, made.document.mConfigVersion, {.passwords = true},
                                       &catalog);
        return made;
    }();
    return full;
}

void BM_ExportFullStore(benchmark::State& state) {
    const FullStore& full = Full();
    // The shared store is const and LoadCatalogs takes an image it may change, so the benchmark
    // works on a copy.
    SettingsImage image = full.document.CurrentImage();
    LocationCatalog catalog(std::string(QUENTARO_SOURCE_DIR) + "/data/");
    catalog.LoadCatalogs(full.document.mConfigVersion, image);
    for (auto _ : state)
        benchmark::DoNotOptimize(
            ExportSettingsText(image, full.document.mConfigVersion, {.passwords = true}, &catalog));
    state.counters["bytes"] = static_cast<double>(full.text.size());
}
BENCHMARK(BM_ExportFullStore)->Unit(benchmark::kMillisecond);

void BM_ImportFullStore(benchmark::State& state) {
    const FullStore& full = Full();
    TextImportOptions options;
    options.dataDirectory = std::string(QUENTARO_SOURCE_DIR) + "/data/";
    for (auto _ : state) {
        const TextImportResult result = ImportSettingsText(full.text, options);
        // A faster import counts only if it is exact, so every pass checks the whole image. The
        // comparison is inside the timed loop and adds to the figure.
        if (result.error || result.image != full.document.CurrentImage())
            state.SkipWithError("the full store does not come back");
        benchmark::DoNotOptimize(result.image);
    }
}
BENCHMARK(BM_ImportFullStore)->Unit(benchmark::kMillisecond);

} // namespace
