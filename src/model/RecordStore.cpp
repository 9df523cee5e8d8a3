/*
 * Keeps variable-length records in a fixed byte area without an index: byte 1 of a record is its
 * length, and NextRecord uses it to step to the following one until END. FindRecord,
 * AllocateRecord and ValidateStore are walks of this kind. Adding goes through AllocateRecord,
 * which reuses a freed record or moves END further along, and then through RewriteRecord, which
 * copies the bytes and sets the checksum. DeleteRecord marks a record free or turns it into END;
 * no record is ever moved, so the offsets of the others stay valid.
 */
#include "model/RecordStore.h"

#include <algorithm>
#include <cstring>

#include "model/Text.h"
#include "model/UserPrompt.h"

namespace quentaro {

namespace {
constexpr const char* kNoEndTag = "'EEPROM-D Corrupted, no end tag\n";
constexpr const char* kChecksumError = "'Checksum error in eepromd\n";
constexpr const char* kCorrupted = "'EEPROM-D Corrupted\n";
// AllocateRecord leaves at most this many 0xFF bytes behind a record and NextRecord skips at most
// as many. The two must share the limit, or a walk would take a fill byte for a tag.
constexpr int kMaxFillBytes = 5;
} // namespace

const char* TagName(std::uint8_t tag) {
    switch (tag) {
    case kTagOld: return "OLD";
    case kTagEnd: return "END";
    case kTagFilter: return "FILTER";
    case kTagEvent: return "EVENT";
    case kTagFips: return "FIPS";
    case kTagLocal: return "LOCAL";
    case kTagHeader: return "HEADER";
    case kTagSplit: return "SPLIT";
    case kTagAlert: return "ALERT";
    case kTagHigh: return "HIGH";
    case kTagInit: return "INIT";
    default: return "";
    }
}

void ShowStoreError(const std::string& text) {
    ShowMessage("Settings File Error", text, MsgIcon::Warning, MsgButtons::Ok);
}

std::uint8_t RecordChecksum(const std::uint8_t* record, std::size_t lengthWithoutChecksum) {
    unsigned sum = 0;
    for (std::size_t i = 0; i < lengthWithoutChecksum; ++i)
        sum += record[i];
    // Unsigned negation wraps, so the result is what the sum lacks to a multiple of 256: an END
    // record begins 2, 3 (sum 5) and gets 251.
    return static_cast<std::uint8_t>(-sum & 0xFF);
}

// The result can lie at or past the end of the store, so a caller must test it with Fits before
// reading there.
std::uint16_t RecordStore::NextRecord(std::uint16_t offset) const {
    if (!Fits(offset, 2))
        return static_cast<std::uint16_t>(kStoreSize); // off the store: the caller says so
    const std::uint8_t tag = mStore[offset];
    const std::uint8_t length = mStore[offset + 1];
    // A zero length would hold a walk on the same record for ever, so it ends the walk just as END
    // does.
    if (tag == kTagEnd || length == 0)
        return kNoRecord;
    std::size_t p = std::size_t{offset} + length;
    for (int skipped = 0; skipped < kMaxFillBytes && p < kStoreSize && mStore[p] == 0xFF; ++skipped)
        ++p;
    return static_cast<std::uint16_t>(p);
}

bool RecordStore::RecordChecksumBad(std::uint16_t offset) const {
    if (!Fits(offset, 2))
        return true;
    const std::uint8_t length = mStore[offset + 1];
    // Without a length there is no checksum byte to test; ValidateStore reports this case
    // separately.
    if (length == 0)
        return false;
    if (!Fits(offset, length))
        return true;
    unsigned sum = 0;
    for (std::size_t i = 0; i < length; ++i)
        sum += mStore[offset + i];
    return (sum & 0xFF) != 0;
}

void RecordStore::WriteRecordChecksum(std::uint16_t offset) {
    if (!Fits(offset, 2))
        return;
    const std::uint8_t length = mStore[offset + 1];
    // With length 1 the checksum would land on the tag, and with length 0 on the byte before the
    // record.
    if (length < 2 || !Fits(offset, length))
        return;
    mStore[offset + length - 1] = RecordChecksum(mStore + offset, length - 1u);
}

// Records behind the new END drop out of the chain, since no walk goes past it.
void RecordStore::WriteEndRecord(std::uint16_t offset) {
    if (!Fits(offset, 3))
        return;
    mStore[offset] = kTagEnd;
    mStore[offset + 1] = 3;
    WriteRecordChecksum(offset);
}

// The search begins behind `after`, so the record at 0 is never returned, and passing a found
// offset back in gives the next record with that tag. Freed records carry kFreeBit and so do not
// equal a plain tag. Checksums are tested for the wanted tag alone; a bad one elsewhere does not
// stop the search.
std::uint16_t RecordStore::FindRecord(std::uint16_t after, std::uint8_t tag) {
    for (;;) {
        const std::uint16_t p = NextRecord(after);
        if (p == kNoRecord)
            return kNoRecord;
        if (!Fits(p, 2)) {
            ShowStoreError(kNoEndTag);
            return kNoRecord;
        }
        if (mStore[p] == kTagEnd)
            return kNoRecord;
        if (mStore[p] == tag) {
            if (!Fits(p, mStore[p + 1])) {
                ShowStoreError(kNoEndTag);
                return kNoRecord;
            }
            if (RecordChecksumBad(p)) {
                ShowStoreError(kChecksumError);
                return kNoRecord;
            }
            return p;
        }
        after = p;
    }
}

std::size_t RecordStore::ReadRecord(std::uint8_t* buffer, std::uint16_t offset,
                                    std::size_t max) const {
    if (!Fits(offset, 2))
        return 0;
    std::size_t n = std::min<std::size_t>(mStore[offset + 1], max);
    // Fits above keeps offset below kStoreSize, so the subtraction cannot wrap; a length that runs
    // past the store is cut at its end.
    n = std::min(n, kStoreSize - offset);
    std::memcpy(buffer, mStore + offset, n);
    return n;
}

// Takes an exactly fitting free record at once, else the smallest larger one, else the space at
// END. Offset 0 can mean failure because the INIT record sits there and is never free.
std::uint16_t RecordStore::AllocateRecord(std::uint8_t length) {
    if (mStore[0] != kTagInit) {
        ShowStoreError(kCorrupted);
        return 0;
    }
    std::uint8_t best = 255;
    std::uint16_t bestAt = 0;
    std::uint16_t p = 0;
    for (;;) {
        if (!Fits(p, 2)) {
            ShowStoreError(kNoEndTag);
            return 0;
        }
        const std::uint8_t tag = mStore[p];
        const std::uint8_t recordLength = mStore[p + 1];
        if (tag == kTagEnd) {
            if (bestAt != 0) {
                // For a length of 30, a free record of 34 leaves 4 bytes, which become fill; one
                // of 40 leaves 10, which become a free SPLIT record that later calls can reuse.
                const unsigned rest = best - length;
                if (rest <= kMaxFillBytes) {
                    std::memset(mStore + bestAt + length, 0xFF, rest);
                } else {
                    mStore[bestAt + length] = kTagSplit | kFreeBit;
                    mStore[bestAt + length + 1] = static_cast<std::uint8_t>(rest);
                }
                return bestAt;
            }
            // The 3 extra bytes are for END itself. It is written at its new place first, while
            // the old END at p still closes the chain until the caller stores its record there.
            if (kStoreSize - p >= std::size_t{length} + 3) {
                WriteEndRecord(static_cast<std::uint16_t>(p + length));
                return p;
            }
            return 0;
        }
        if (!Fits(p, recordLength)) {
            ShowStoreError(kNoEndTag);
            return 0;
        }
        if (tag & kFreeBit) {
            if (recordLength == length)
                return p;
            if (recordLength > length && recordLength < best) {
                best = recordLength;
                bestAt = p;
            }
        }
        const std::uint16_t next = NextRecord(p);
        if (next == kNoRecord) {
            ShowStoreError(kNoEndTag);
            return 0;
        }
        p = next;
    }
}

int RecordStore::AddRecord(const std::uint8_t* record) {
    const std::uint8_t length = record[1];
    if (length < 3) // a record needs its tag, its length and its checksum
        return 1;
    const std::uint16_t at = AllocateRecord(length);
    if (at == 0)
        return 1;
    return RewriteRecord(record, at);
}

int RecordStore::RewriteRecord(const std::uint8_t* record, std::uint16_t offset) {
    if (offset == 0)
        return 1;
    const std::uint8_t length = record[1];
    if (length < 2 || !Fits(offset, length))
        return 1;
    // The length comes from the new record and is not compared with the old one, so a different
    // length would break the chain at the next record. The copy must precede the checksum call,
    // which reads the length back from the store.
    std::memcpy(mStore + offset, record, length - 1u);
    WriteRecordChecksum(offset);
    return 0;
}

void RecordStore::DeleteRecord(std::uint16_t offset) {
    if (!Fits(offset, 2))
        return;
    const std::uint8_t tag = static_cast<std::uint8_t>(mStore[offset] | kFreeBit);
    unsigned length = mStore[offset + 1];
    if (length == 0)
        return;
    // The last record's space returns to the open end of the store instead of becoming a free
    // record.
    if (offset + length < kStoreSize && mStore[offset + length] == kTagEnd) {
        WriteEndRecord(offset);
        return;
    }
    // Fill bytes join the freed record, so a record of 30 with 4 fill bytes is offered again as
    // 34. The limit of 255 keeps the length within its byte.
    while (length < 255 && offset + length < kStoreSize && mStore[offset + length] == 0xFF)
        ++length;
    mStore[offset] = tag;
    mStore[offset + 1] = static_cast<std::uint8_t>(length);
}

std::string RecordStore::ValidateStore() const {
    std::size_t p = 0;
    for (;;) {
        if (!Fits(p, 2))
            return "EEPROM-D Corrupted, no end tag";
        const std::uint8_t tag = mStore[p];
        const std::uint8_t length = mStore[p + 1];
        if (length > 0 && !Fits(p, length))
            return "EEPROM-D Corrupted, no end tag";
        // Freeing and splitting do not update a checksum, so only records in use are tested.
        if (!(tag & kFreeBit) && RecordChecksumBad(static_cast<std::uint16_t>(p)))
            return Format("Checksum error in eepromd offset %04x\n", static_cast<unsigned>(p));
        if (tag == kTagEnd)
            return {};
        if (length == 0)
            return "EEPROM-D Corrupted (zero)";
        p = NextRecord(static_cast<std::uint16_t>(p));
        if (p > kStoreSize)
            return "EEPROM-D Corrupted, no end tag";
    }
}

} // namespace quentaro
