// A list-page editor's surroundings for tests: a small image, the small location catalog,
// a scripted prompt and a host that answers the picks from a script and records what the
// editor asked for.
#pragma once

#include "lists/ListPageEditor.h"
#include "model/ImageBuilder.h"
#include "model/ListRecords.h"
#include "model/RecordStore.h"
#include "refdata/LocationCatalog.h"
#include "support/CatalogFiles.h"
#include "support/ScriptedPrompt.h"
#include "support/TempDir.h"

#include <deque>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quentaro::test {

class ScriptedHost : public ListPageHost {
public:
    std::optional<LocationPick> PickLocation(std::int32_t presetCode,
                                             LocationWildcards wildcards) override {
        locationRequests.push_back({presetCode, wildcards});
        return Next(locations, "location");
    }
    std::optional<ValuePick> PickOriginator(int presetValue) override {
        originatorPresets.push_back(presetValue);
        return Next(originators, "originator");
    }
    std::optional<ValuePick> PickEvent(int presetValue) override {
        eventPresets.push_back(presetValue);
        return Next(events, "event");
    }
    std::optional<NamePick> PickName(NameMode mode) override {
        nameModes.push_back(mode);
        return Next(names, "name");
    }
    int ConfigOriginator() override { return configOriginator; }
    void ReloadListPages() override { ++reloads; }

    std::deque<std::optional<LocationPick>> locations;
    std::deque<std::optional<ValuePick>> originators;
    std::deque<std::optional<ValuePick>> events;
    std::deque<std::optional<NamePick>> names;
    int configOriginator = 2;
    int reloads = 0; // ReloadListPages calls

    std::vector<std::pair<std::int32_t, LocationWildcards>> locationRequests;
    std::vector<int> originatorPresets;
    std::vector<int> eventPresets;
    std::vector<NameMode> nameModes;

private:
    template <typename T>
    static std::optional<T> Next(std::deque<std::optional<T>>& queue, const char* what) {
        if (queue.empty()) {
            ADD_FAILURE() << "unscripted " << what << " pick";
            return std::nullopt;
        }
        auto next = queue.front();
        queue.pop_front();
        return next;
    }
};

// Catalog words of the small data set (index in file order; subdivision in bits 12-15).
inline constexpr std::uint16_t kAutaugaWord = 0x0001;         // "Autauga, AL", 001001
inline constexpr std::uint16_t kNortheastTravisWord = 0x3005; // "Northeast Travis, TX", 348453

class ListPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        WriteCatalogFixture(dir.Path());
        ASSERT_TRUE(catalog.LoadCatalogs(kConfigVersionNew, image));
    }

    // Stores a record as the unit would have.
    void Store(const std::uint8_t* record) { ASSERT_EQ(RecordStore(image).AddRecord(record), 0); }

    // Every record of a tag, as stored (without the checksum byte).
    std::vector<std::vector<std::uint8_t>> Records(std::uint8_t tag) {
        std::vector<std::vector<std::uint8_t>> records;
        RecordStore store(image);
        store.ForEachRecord(tag, [&](std::uint16_t at) {
            std::uint8_t buffer[255];
            const std::size_t n = store.ReadRecord(buffer, at, sizeof buffer);
            records.emplace_back(buffer, buffer + (n > 0 ? n - 1 : 0));
            return true;
        });
        return records;
    }

    LocationPick Location(std::uint16_t word) {
        return {word, catalog.LocationWordToCode(word), catalog.LocationName(word)};
    }

    // Fills the store with filler records until not even a few bytes are left.
    void FillStore() {
        for (const std::uint8_t length : {255, 40, 8, 4}) {
            std::vector<std::uint8_t> filler(length, 0);
            filler[0] = kTagAlert;
            filler[1] = length;
            while (RecordStore(image).AddRecord(filler.data()) == 0) {
            }
        }
    }

    TempDir dir;
    ScriptedPrompt prompt;
    ScriptedHost host;
    SettingsImage image = MakeMinimalImage(2);
    LocationCatalog catalog{dir.Path().string() + "/"};
};

} // namespace quentaro::test
