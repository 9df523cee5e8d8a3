// Arbitrary bytes through everything that reads a settings file: the loader, the store's
// validation, a walk of every record of every tag, and a rewrite of each record found.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "SilentPrompt.h"
#include "model/ListRecords.h"
#include "model/RandomTimes.h"
#include "model/RecordStore.h"
#include "model/SettingsImage.h"

namespace {

// Every decoder over a record's bytes, then each decoded form encoded and decoded again.
void DecodeWithEveryDecoder(quentaro::RecordSpan bytes) {
    using namespace quentaro;
    FilterRecord filter;
    DecodeFilter(bytes, filter);
    DecodeFilter(EncodeFilter(filter), filter);
    HeaderRecord header;
    DecodeHeader(bytes, header);
    DecodeHeader(EncodeHeader(header), header);
    LocalAreaRecord local;
    DecodeLocalArea(bytes, local);
    DecodeLocalArea(EncodeLocalArea(local), local);
    NewEventRecord event;
    DecodeNewEvent(bytes, event);
    DecodeNewEvent(EncodeNewEvent(event), event);
    NewLocationRecord location;
    DecodeNewLocation(bytes, location);
    DecodeNewLocation(EncodeNewLocation(location), location);
    HighRecord high;
    DecodeHigh(bytes, high);
    (void)FilterName(bytes);
    (void)HeaderName(bytes);
    (void)NewEventCode(bytes);
    (void)NewLocationCode(bytes);
}

void WalkEveryRecord(quentaro::SettingsImage& image) {
    quentaro::RecordStore store(image);
    std::uint8_t buffer[256];
    for (unsigned tag = 0; tag < 256; ++tag) {
        for (auto at = store.FindRecord(0, static_cast<std::uint8_t>(tag)); at != quentaro::kNoRecord;
             at = store.FindRecord(at, static_cast<std::uint8_t>(tag))) {
            const std::size_t n = store.ReadRecord(buffer, at, sizeof buffer);
            DecodeWithEveryDecoder({buffer, n});
            if (n >= 3 && buffer[1] == n)
                store.RewriteRecord(buffer, at);
        }
    }
    // The list operations that walk and rewrite records.
    (void)quentaro::ReadHighCounters(image);
    (void)quentaro::FindNewEventUser(image, 0);
    (void)quentaro::FindNewLocationUser(image, 0);
    quentaro::RandomTimesRecord times;
    (void)quentaro::ReadRandomTimes(image, times);
    quentaro::SettingsImage copy = image;
    (void)quentaro::DeleteNewEvent(copy, 0);
    (void)quentaro::DeleteNewLocation(copy, 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    quentaro::test::InstallSilentPrompt();

    // The raw bytes as an image, whatever the loader thinks of them.
    quentaro::SettingsImage raw{};
    std::copy(data, data + std::min(size, raw.size()), raw.begin());
    {
        quentaro::RecordStore store(raw);
        (void)store.ValidateStore();
        WalkEveryRecord(raw);
        std::uint8_t record[255] = {quentaro::kTagFilter, 40};
        if (store.AddRecord(record) == 0)
            store.DeleteRecord(store.FindRecord(0, quentaro::kTagFilter));
    }

    // And through the loader, from a file in memory.
    const int fd = ::memfd_create("fuzz.qsf", 0);
    if (fd < 0)
        return 0;
    if (::write(fd, data, size) == static_cast<ssize_t>(size)) {
        quentaro::SettingsDocument document;
        const std::string path = "/proc/self/fd/" + std::to_string(fd);
        if (document.LoadSettingsFile(path) == 0 &&
            quentaro::RecordStore(document.CurrentImage()).ValidateStore().empty())
            WalkEveryRecord(document.CurrentImage());
    }
    ::close(fd);
    return 0;
}
