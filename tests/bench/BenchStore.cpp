// Settings file and record store: load and validate a file, walk a full store, and
// add/delete churn on a nearly full store.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "model/ImageBuilder.h"
#include "model/RecordStore.h"
#include "model/SettingsImage.h"
#include "BenchSupport.h"
#include "model/UserPrompt.h"

using namespace quentaro;

namespace {

using bench::QuietPrompt;

// A store whose records fill all 7592 bytes: INIT, the settings version, then filters of
// 100 bytes and one last record that leaves exactly room for END.
SettingsImage FullImage() {
    SettingsImage image = MakeMinimalImage(2);
    RecordStore store(image);
    std::vector<std::uint8_t> record(100, 0x41);
    record[0] = kTagFilter;
    record[1] = 100;
    while (store.AddRecord(record.data()) == 0) {
    }
    for (int length = 99; length >= 3; --length) {
        record[1] = static_cast<std::uint8_t>(length);
        if (store.AddRecord(record.data()) == 0)
            break;
    }
    UpdateConfigChecksum(image);
    return image;
}

void BM_LoadAndValidate(benchmark::State& state) {
    QuietPrompt prompt;
    ScopedPrompt scope(prompt);
    const SettingsImage image = FullImage();
    char path[] = "/tmp/quentaro-bench-XXXXXX";
    const int fd = ::mkstemp(path);
    ::write(fd, image.data(), image.size());
    const std::uint8_t version = 5;
    ::write(fd, &version, 1);
    ::close(fd);
    for (auto _ : state) {
        SettingsDocument document;
        benchmark::DoNotOptimize(document.LoadSettingsFile(path));
        benchmark::DoNotOptimize(RecordStore(document.CurrentImage()).ValidateStore());
    }
    ::unlink(path);
}
BENCHMARK(BM_LoadAndValidate);

void BM_WalkFullStore(benchmark::State& state) {
    QuietPrompt prompt;
    ScopedPrompt scope(prompt);
    SettingsImage image = FullImage();
    RecordStore store(image);
    std::uint8_t buffer[kFilterMax];
    for (auto _ : state) {
        std::size_t records = 0;
        for (auto at = store.FindRecord(0, kTagFilter); at != kNoRecord;
             at = store.FindRecord(at, kTagFilter)) {
            store.ReadRecord(buffer, at, sizeof buffer);
            ++records;
        }
        benchmark::DoNotOptimize(records);
    }
}
BENCHMARK(BM_WalkFullStore);

void BM_ChurnNearlyFullStore(benchmark::State& state) {
    QuietPrompt prompt;
    ScopedPrompt scope(prompt);
    SettingsImage image = FullImage();
    RecordStore store(image);
    std::vector<std::uint8_t> record(100, 0x42);
    record[0] = kTagHeader;
    int round = 0;
    for (auto _ : state) {
        // Free a filter in the middle of the chain and store a record of varying length there.
        auto at = store.FindRecord(0, kTagFilter);
        for (int skip = round % 30; skip > 0 && at != kNoRecord; --skip)
            at = store.FindRecord(at, kTagFilter);
        if (at == kNoRecord) {
            state.SkipWithError("store ran out of filters");
            break;
        }
        store.DeleteRecord(at);
        record[1] = static_cast<std::uint8_t>(90 + round % 11);
        record[0] = kTagFilter;
        benchmark::DoNotOptimize(store.AddRecord(record.data()));
        ++round;
    }
}
BENCHMARK(BM_ChurnNearlyFullStore);

} // namespace
