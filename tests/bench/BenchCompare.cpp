// The comparison of two full stores: every filter, header, event and location on both
// sides, in another order on the second (so every record is paired by meaning, not by
// place), with a few real differences. With the catalogs loaded once, and as quentaro-cli
// diff runs it (catalogs loaded for each side on every call).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <string>
#include <vector>

#include "model/ConfigBlock.h"
#include "model/ImageBuilder.h"
#include "model/ListRecords.h"
#include "model/RecordStore.h"
#include "BenchSupport.h"
#include "model/UserPrompt.h"
#include "refdata/LocationCatalog.h"
#include "report/SettingsCompare.h"

using namespace quentaro;

namespace {

using bench::QuietPrompt;

constexpr std::time_t kNow = 1797768000;

std::string Name(int i) {
    return "NAME " + std::to_string(i);
}

// A store about 95% full: user-defined events and locations, the local area, headers and
// filters with full lists. `reversed` stores them the other way round (and numbers the
// events the other way); `changed` alters five things.
SettingsImage FullImage(bool reversed, bool changed) {
    SettingsImage image = MakeMinimalImage(801);
    RecordStore store(image);
    std::vector<std::vector<std::uint8_t>> records;
    for (int i = 0; i < 8; ++i) {
        NewEventRecord event;
        event.number = reversed ? 7 - i : i;
        event.code = "E" + std::to_string(i) + "X";
        event.english = "User event number " + std::to_string(i);
        const auto bytes = EncodeNewEvent(event);
        records.emplace_back(bytes.begin(), bytes.end());
    }
    for (int i = 0; i < 8; ++i) {
        NewLocationRecord location;
        location.number = i;
        location.code = 48900u + static_cast<unsigned>(i);
        location.name = "User location " + std::to_string(i);
        const auto bytes = EncodeNewLocation(location);
        records.emplace_back(bytes.begin(), bytes.end());
    }
    LocalAreaRecord area;
    for (std::uint16_t w = 0; w < 31; ++w)
        area.locations.push_back(static_cast<std::uint16_t>(reversed ? 30 - w : w));
    const auto areaBytes = EncodeLocalArea(area);
    records.emplace_back(areaBytes.begin(), areaBytes.end());
    for (int i = 0; i < 10; ++i) {
        HeaderRecord header;
        header.name = Name(100 + i);
        for (std::uint16_t w = 0; w < 31; ++w)
            header.locations.push_back(w);
        if (changed && i == 3)
            header.event = 7;
        const auto bytes = EncodeHeader(header);
        records.emplace_back(bytes.begin(), bytes.end());
    }
    for (int i = 0; i < 50; ++i) {
        FilterRecord filter;
        filter.name = Name(i);
        filter.originators = {0, 1, 2, 3};
        for (std::uint8_t e = 0; e < 31; ++e)
            filter.events.push_back(e);
        for (std::uint16_t w = 0; w < 31; ++w)
            filter.locations.push_back(w);
        if (changed && i % 20 == 0)
            filter.priority = 3;
        const auto bytes = EncodeFilter(filter);
        records.emplace_back(bytes.begin(), bytes.end());
    }
    if (reversed)
        std::reverse(records.begin(), records.end());
    for (const auto& record : records)
        if (store.AddRecord(record.data()) != 0)
            break;
    if (changed)
        WriteConfigField(image, *FindConfigField("config.menu timeout"), 90);
    UpdateConfigChecksum(image);
    return image;
}

void BM_CompareFullStores(benchmark::State& state) {
    QuietPrompt prompt;
    ScopedPrompt scope(prompt);
    SettingsImage before = FullImage(false, false);
    SettingsImage after = FullImage(true, true);
    LocationCatalog beforeCatalog;
    LocationCatalog afterCatalog;
    if (!beforeCatalog.LoadCatalogs(kConfigVersionNew, before) ||
        !afterCatalog.LoadCatalogs(kConfigVersionNew, after)) {
        state.SkipWithError("no location data beside the program");
        return;
    }
    SettingsCompare compare({before, kConfigVersionNew, beforeCatalog},
                            {after, kConfigVersionNew, afterCatalog});
    std::size_t lines = 0;
    for (auto _ : state) {
        const auto result = compare.Compare(kNow);
        lines = result ? result->size() : 0;
        benchmark::DoNotOptimize(lines);
    }
    state.counters["differences"] = static_cast<double>(lines);
}
BENCHMARK(BM_CompareFullStores)->Unit(benchmark::kMicrosecond);

void BM_CompareFullStoresWithCatalogs(benchmark::State& state) {
    QuietPrompt prompt;
    ScopedPrompt scope(prompt);
    SettingsImage before = FullImage(false, false);
    SettingsImage after = FullImage(true, true);
    for (auto _ : state)
        benchmark::DoNotOptimize(
            CompareSettings(before, kConfigVersionNew, after, kConfigVersionNew, kNow));
}
BENCHMARK(BM_CompareFullStoresWithCatalogs)->Unit(benchmark::kMillisecond);

} // namespace
