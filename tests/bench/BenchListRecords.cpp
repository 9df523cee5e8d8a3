// Encode and decode of the largest filter: 12-character name, 5 originators, 31 events
// and 31 locations (118 bytes).
#include <benchmark/benchmark.h>

#include "model/ListRecords.h"

using namespace quentaro;

namespace {

// The words run from 0x1000 to 0x101E, so all 31 locations differ.
FilterRecord LargestFilter() {
    FilterRecord filter;
    filter.name = "REQUIRED ALL";
    filter.originators = {0, 1, 2, 3, 4};
    for (int e = 0; e < 31; ++e)
        filter.events.push_back(e);
    for (int l = 0; l < 31; ++l)
        filter.locations.push_back(0x1000 + l);
    return filter;
}

void BM_EncodeLargestFilter(benchmark::State& state) {
    FilterRecord filter = LargestFilter();
    for (auto _ : state)
        benchmark::DoNotOptimize(EncodeFilter(filter));
}
BENCHMARK(BM_EncodeLargestFilter);

void BM_DecodeLargestFilter(benchmark::State& state) {
    FilterRecord filter = LargestFilter();
    const FilterBytes bytes = EncodeFilter(filter);
    // Byte 1 holds the record's length. The name and lists alone take 12 + 5 + 31 + 2 * 31 = 110
    // of the 118 bytes, so a list cut short would show here as an error and not as a faster time.
    if (bytes[1] != 118)
        state.SkipWithError("the largest filter is not 118 bytes long");
    // Kept outside the loop, so each pass decodes into the record the last pass filled.
    FilterRecord decoded;
    for (auto _ : state) {
        benchmark::DoNotOptimize(DecodeFilter(bytes, decoded));
        benchmark::DoNotOptimize(decoded);
    }
}
BENCHMARK(BM_DecodeLargestFilter);

} // namespace
