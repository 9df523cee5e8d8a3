// The record store: image offsets 600-8191, a chain of tagged, individually checksummed
// records from the INIT record to the END record. In messages it is "EEPROM-D".
#pragma once

#include "model/SettingsImage.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace quentaro {

// Record tags.
enum RecordTag : std::uint8_t {
    kTagOld = 1,
    kTagEnd = 2,
    kTagFilter = 3,
    kTagEvent = 4,
    kTagFips = 5,
    kTagLocal = 6,
    kTagHeader = 7,
    kTagSplit = 8,
    kTagAlert = 9,
    kTagHigh = 10,
    kTagInit = 11,
    kTagRandomTimes = 12,
    kTagSettingsVersion = 13,
};
inline constexpr std::uint8_t kFreeBit = 0x80;
inline constexpr std::uint16_t kNoRecord = 0xFFFF;

// The name of a tag in the system's tag-name table ("FILTER"); empty for 12, 13 and others.
const char* TagName(std::uint8_t tag);

// Largest record buffers the callers read with.
inline constexpr std::size_t kFilterMax = 118;
inline constexpr std::size_t kEventMax = 90;
inline constexpr std::size_t kHeaderMax = 84;
inline constexpr std::size_t kLocalMax = 66;
inline constexpr std::size_t kFipsMax = 49;
inline constexpr std::size_t kRandomTimesSize = 107;
inline constexpr std::size_t kHighSize = 7;
inline constexpr std::size_t kSettingsVersionSize = 5;

// The 8-bit checksum byte that makes the sum of a record's bytes 0 mod 256.
std::uint8_t RecordChecksum(const std::uint8_t* record, std::size_t lengthWithoutChecksum);

// Operations on the store of one image. All offsets are store offsets (0 = image offset
// 600). Every walk stays inside the store whatever the bytes hold.
class RecordStore {
public:
    explicit RecordStore(SettingsImage& image) : mStore(image.data() + kStoreOffset) {}

    // The first record with exactly this tag after the record at `after`, or kNoRecord.
    // A found record has passed its checksum test; a damaged chain or a bad checksum of a
    // record of the wanted tag is shown ("Settings File Error") and gives kNoRecord.
    std::uint16_t FindRecord(std::uint16_t after, std::uint8_t tag);
    // Copies min(L, max) bytes of the record at offset, from its tag byte; returns the count.
    std::size_t ReadRecord(std::uint8_t* buffer, std::uint16_t offset, std::size_t max) const;
    // 0 when stored, 1 when there is no room or the store is damaged. Byte 1 of the record
    // is its length L; bytes 0 to L-2 are copied and the checksum is computed in the store.
    int AddRecord(const std::uint8_t* record);
    // Overwrites the record at offset in place (same length); 1 when offset is 0, else 0.
    int RewriteRecord(const std::uint8_t* record, std::uint16_t offset);
    // Frees the record at offset.
    void DeleteRecord(std::uint16_t offset);
    // Empty when the chain is sound, else the first fault's text. Shows nothing.
    std::string ValidateStore() const;

    // Calls visit(offset) for every record of `tag` in store order (found by FindRecord,
    // so with its messages) until visit returns false.
    template <typename Visit> void ForEachRecord(std::uint8_t tag, Visit visit) {
        for (std::uint16_t at = FindRecord(0, tag); at != kNoRecord; at = FindRecord(at, tag)) {
            if (!visit(at))
                return;
        }
    }

    // Steps of the operations above, public for tests and tools.
    std::uint16_t NextRecord(std::uint16_t offset) const;
    bool RecordChecksumBad(std::uint16_t offset) const;
    void WriteRecordChecksum(std::uint16_t offset);
    void WriteEndRecord(std::uint16_t offset);
    std::uint16_t AllocateRecord(std::uint8_t length);

    std::uint8_t ByteAt(std::size_t offset) const {
        return offset < kStoreSize ? mStore[offset] : 0;
    }

private:
    // True when a record of `length` bytes at offset lies wholly inside the store.
    static bool Fits(std::size_t offset, std::size_t length) {
        return offset + length <= kStoreSize;
    }

    std::uint8_t* mStore;
};

// Shows a store message: caption "Settings File Error", warning icon, OK.
void ShowStoreError(const std::string& text);

} // namespace quentaro
