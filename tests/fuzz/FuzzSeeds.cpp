// Writes the fuzzer's seed files into a directory: sound settings files of both
// generations with records of every kind, and a few damaged ones.
#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "model/ImageBuilder.h"
#include "model/RecordStore.h"
#include "model/SettingsImage.h"

using namespace quentaro;

namespace {

void Write(const std::string& dir, const std::string& name, const SettingsImage& image,
           std::uint8_t version) {
    const std::string path = dir + "/" + name;
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr)
        return;
    std::fwrite(image.data(), 1, image.size(), out);
    std::fputc(version, out);
    std::fclose(out);
}

std::vector<std::uint8_t> Record(std::uint8_t tag, std::vector<std::uint8_t> payload) {
    std::vector<std::uint8_t> record{tag, static_cast<std::uint8_t>(payload.size() + 3)};
    record.insert(record.end(), payload.begin(), payload.end());
    record.push_back(0);
    return record;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2)
        return 2;
    const std::string dir = argv[1];
    ::mkdir(dir.c_str(), 0755);

    SettingsImage image = MakeMinimalImage(2);
    RecordStore store(image);
    // A filter "AB": originator 63 (last), events 5 and 127 (last), no locations.
    store.AddRecord(Record(kTagFilter, {0, 0x1F, 0, 0, 0, 0xC1, 0xC2, 0x7F, 0x05, 0xFF}).data());
    // A header with one location word.
    store.AddRecord(Record(kTagHeader, {1, 'K', 1, 8, 0, 4, 0, 0xC8, 0xC9, 0, 0xFE, 0xFF}).data());
    store.AddRecord(Record(kTagLocal, {2, 0x01, 0x00, 0xFD, 0xFF}).data());
    store.AddRecord(Record(kTagHigh, {1, 0, 1, 0}).data());
    store.AddRecord(Record(kTagEvent, {0, 0, 'X', 'Y', 'Z', 0, 'a', ' ', 'T', 0, 'u', 0}).data());
    store.AddRecord(Record(kTagFips, {0, 0, 0x39, 0x30, 0, 'P', 'l', 'a', 'c', 'e', 0, 0}).data());
    std::vector<std::uint8_t> times(104, 0);
    times[0] = 0x10;
    store.AddRecord(Record(kTagRandomTimes, times).data());
    UpdateConfigChecksum(image);
    Write(dir, "records-6.1.qsf", image, 5);
    Write(dir, "records-5.12x.qsf", image, 3);
    Write(dir, "minimal.qsf", MakeMinimalImage(2), 5);

    SettingsImage damaged = image;
    damaged[kStoreOffset + 1] = 0; // INIT of length zero
    Write(dir, "zero-length.qsf", damaged, 5);
    damaged = image;
    damaged[kStoreOffset + 4] ^= 0x20; // a record's checksum
    Write(dir, "bad-record.qsf", damaged, 5);
    damaged = image;
    damaged[291] ^= 1;
    Write(dir, "bad-checksum.qsf", damaged, 5);
    return 0;
}
