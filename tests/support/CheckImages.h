// Settings images for the settings check's tests: the shipped default file with its traps
// mended (a clean image), changed by each case before its lists are stored. Header-only,
// so the core, command-line and editor tests can share it; the users define
// QUENTARO_SOURCE_DIR.
#pragma once

#include "model/ListRecords.h"
#include "model/PageMembers.h"
#include "model/RandomTimes.h"
#include "model/RecordStore.h"
#include "model/SettingsImage.h"

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace quentaro::test {

// A builder step that failed leaves no image worth checking: the test program stops.
inline void Require(bool done, const char* what) {
    if (!done) {
        std::fprintf(stderr, "CheckImages: %s failed\n", what);
        std::abort();
    }
}

inline constexpr std::uint16_t kFirstCounty = 0x0000; // catalog index 0: the first location entry

inline SettingsImage LoadDefault() {
    SettingsDocument document;
    Require(document.LoadSettingsFile(QUENTARO_SOURCE_DIR "/data/6/61dflt.qsf") == 0,
            "loading the shipped default file");
    return document.CurrentImage();
}

inline void DeleteAll(SettingsImage& image, std::uint8_t tag) {
    RecordStore store(image);
    for (std::uint16_t at = store.FindRecord(0, tag); at != kNoRecord;
         at = store.FindRecord(0, tag))
        store.DeleteRecord(at);
}

inline void Add(SettingsImage& image, const std::uint8_t* record) {
    Require(RecordStore(image).AddRecord(record) == 0, "adding a record");
}

inline FilterRecord Filter(const char* name, std::vector<std::uint8_t> originators,
                           std::vector<std::uint8_t> events, std::vector<std::uint16_t> locations,
                           int action, int priority, int hold = 0) {
    FilterRecord filter;
    filter.name = name;
    filter.originators = std::move(originators);
    filter.events = std::move(events);
    filter.locations = std::move(locations);
    filter.action = action;
    filter.priority = priority;
    filter.holdTime = hold;
    return filter;
}

// The four filters of a sound configuration; cases change them before they are stored.
struct CheckLists {
    FilterRecord ean = Filter("REQUIRED EAN", {3, 4}, {0}, {kAllLocations}, 0, 60);
    FilterRecord npt = Filter("REQUIRED NPT", {63}, {3}, {}, 0, 60);
    FilterRecord rmt = Filter("REQUIRED RMT", {63}, {4}, {kLocalAreaWord}, 1, 59, 15);
    FilterRecord rwt = Filter("REQUIRED RWT", {63}, {5}, {kAllLocations}, 4, 0);
    std::vector<FilterRecord> extraFilters;
    std::vector<HeaderRecord> headers;
    std::vector<std::uint16_t> localArea{kFirstCounty};
    bool randomTimes = true;
    std::function<void(RandomTimesRecord&)> times;
    std::function<void(PageMembers&)> fields;
    std::function<void(SettingsImage&)> records; // anything else, last
};

inline SettingsImage Build(CheckLists lists) {
    SettingsImage image = LoadDefault();
    PageMembers members;
    ImageToPages(image, kConfigVersionNew, members);
    members.mConfig.mCallSign = "WXYZ    ";
    members.mConfig.mAdminPassword = "1234";
    members.mConfig.mAdminPasswordLength = 4;
    members.mRwt.mMode = kTimedRwtRandom;
    if (lists.fields)
        lists.fields(members);
    PagesToImage(members, image);

    DeleteAll(image, kTagFilter);
    std::vector<FilterRecord> filters{lists.ean, lists.npt, lists.rmt, lists.rwt};
    filters.insert(filters.end(), lists.extraFilters.begin(), lists.extraFilters.end());
    for (auto& filter : filters)
        Add(image, EncodeFilter(filter).data());
    for (auto& header : lists.headers)
        Add(image, EncodeHeader(header).data());
    DeleteAll(image, kTagLocal);
    Add(image, EncodeLocalArea({lists.localArea}).data());
    DeleteAll(image, kTagRandomTimes);
    if (lists.randomTimes) {
        RandomTimesRecord record{};
        record[0] = kTagRandomTimes;
        record[1] = kRandomTimesSize;
        for (unsigned k = 0; k < kRandomTimesSlots; ++k)
            SetSlotWord(record, k, static_cast<std::uint16_t>(k * 190));
        if (lists.times)
            lists.times(record);
        Add(image, record.data());
    }
    if (lists.records)
        lists.records(image);
    UpdateConfigChecksum(image);
    return image;
}

} // namespace quentaro::test
