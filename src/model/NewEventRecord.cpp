// EVENT records: the user-defined events. Tag, length, the internal number n (the event
// number is 53 + n), the three code characters, the severity, the English text and, when
// the record is longer, the Spanish text, each ending in a 0 byte. The filters and headers
// refer to them by event number; deleting one renumbers them.
#include "model/ListRecordBytes.h"

#include <algorithm>
#include <cstring>

namespace quentaro {

using namespace record_bytes;

// An empty Spanish text fits whatever the English length, since the limit on the pair applies only
// when both texts are stored.
bool NewEventTextsFit(const std::string& english, const std::string& spanish) {
    return spanish.empty() || english.size() + spanish.size() <= kMaxNewEventTexts;
}

NewEventBytes EncodeNewEvent(const NewEventRecord& event) {
    // The zero fill supplies the 0 bytes that end the texts; nothing below writes them.
    NewEventBytes out{};
    out[0] = kTagEvent;
    PutWord(&out[kNumberAt], static_cast<unsigned>(event.number));
    for (std::size_t i = 0; i < std::min(event.code.size(), kNewEventCodeLength); ++i)
        out[4 + i] = static_cast<std::uint8_t>(event.code[i]);
    out[7] = Low(static_cast<unsigned>(event.severity));
    const std::string english = RecordText(event.english, kMaxNewEventText);
    const std::string spanish = RecordText(event.spanish, kMaxNewEventText);
    std::memcpy(&out[kEventTextAt], english.data(), english.size());
    out[1] = static_cast<std::uint8_t>(10 + english.size());
    // The lengths tested are those left after RecordText. When the pair is too long, the Spanish
    // text is left out and the record stays English-only, so a caller that has to know must ask
    // NewEventTextsFit itself.
    if (!spanish.empty() && NewEventTextsFit(english, spanish)) {
        // The English text's terminator separates the two texts.
        std::memcpy(&out[kEventTextAt + english.size() + 1], spanish.data(), spanish.size());
        // For 5 English and 6 Spanish characters the length becomes 11 + 5 + 6 = 22, replacing the
        // 15 set above.
        out[1] = static_cast<std::uint8_t>(11 + english.size() + spanish.size());
    }
    return out;
}

// Fills in as much as the payload holds and reports separately whether the record is whole, so
// event can carry usable fields even when the result is false.
bool DecodeNewEvent(RecordSpan r, NewEventRecord& event) {
    event = NewEventRecord{};
    const Payload payload = PayloadOf(r);
    const std::size_t end = payload.end;
    if (end >= kNumberAt + 2)
        event.number = WordAt(r, kNumberAt);
    event.code = NewEventCode(r);
    if (end > 7)
        event.severity = r[7];
    if (end <= kEventTextAt)
        return false;
    const TextField english = FindText(r, kEventTextAt, end);
    event.english = TextOf(r, kEventTextAt, english.length, kMaxNewEventText);
    bool whole = payload.whole && english.terminated && english.length <= kMaxNewEventText &&
                 event.code.size() == kNewEventCodeLength;
    // A length of exactly 10 plus the English text means there is no Spanish part: 15 for 5
    // characters.
    if (payload.length == 10 + english.length)
        return whole;
    // Judged by the length, not by the text: length 16 after 5 English characters marks an empty
    // Spanish text as present.
    event.hasSpanish = payload.length > 10 + english.length;
    const std::size_t spanishAt = kEventTextAt + english.length + 1;
    if (spanishAt >= end)
        return false;
    const TextField spanish = FindText(r, spanishAt, end);
    event.spanish = TextOf(r, spanishAt, spanish.length, kMaxNewEventText);
    return whole && spanish.terminated && spanish.length <= kMaxNewEventText &&
           payload.length == 11 + english.length + spanish.length;
}

// The code ends at the first 0 byte or at the payload end, so it can come back shorter than
// kNewEventCodeLength; DecodeNewEvent then reports the record as not whole.
std::string NewEventCode(RecordSpan r) {
    const std::size_t end = PayloadOf(r).end;
    std::string code;
    for (std::size_t p = 4; p < 4 + kNewEventCodeLength && p < end && r[p] != 0; ++p)
        code.push_back(static_cast<char>(r[p]));
    return code;
}

int TakeNewEventNumber(SettingsImage& image) {
    ListAddResult why;
    return TakeNumber(image, Counter::Event, why);
}

ListAddResult AddNewEvent(SettingsImage& image, NewEventRecord& event) {
    return AddNumbered(image, event, Counter::Event, EncodeNewEvent);
}

std::optional<RecordUser> FindNewEventUser(SettingsImage& image, unsigned number) {
    if (number >= kMaxNewEvents)
        return std::nullopt;
    const unsigned eventNumber = kFirstNewEvent + number;
    RecordStore store(image);
    auto user = FirstUser(store, kTagFilter, [eventNumber](const StoredRecord& record) {
        const FilterLayout f = WalkFilter(record.Span());
        // Only the low seven bits of a filter's event byte are the number, so bit 7 must be masked
        // off before comparing. A header's event byte is compared as it is.
        for (std::size_t i = 0; i < f.eventCount; ++i)
            if ((record.bytes[f.eventsAt + i] & 0x7F) == eventNumber)
                return true;
        return false;
    });
    if (user)
        return user;
    // Headers are searched only when no filter refers to the event.
    return FirstUser(store, kTagHeader, [eventNumber](const StoredRecord& record) {
        return PayloadOf(record.Span()).end > kHeaderEventAt &&
               record.bytes[kHeaderEventAt] == eventNumber;
    });
}

bool DeleteNewEvent(SettingsImage& image, unsigned number) {
    RecordStore store(image);
    if (!DeleteNumbered(store, Counter::Event, number))
        return false;

    // Event numbers above the deleted one move down; 127 (all events) and the built-in
    // numbers stay.
    const unsigned deleted = kFirstNewEvent + number;
    // Deleting number 2 removes event 55: 56 becomes 55, while 54 and 127 stay. A reference to 55
    // itself is not changed and would then mean the former 56; FindNewEventUser finds such
    // references beforehand.
    auto renumber = [deleted](unsigned event) {
        return event > deleted && event < kAllEvents ? event - 1 : event;
    };
    RewriteEach(store, kTagFilter, [&](StoredRecord& record) {
        const FilterLayout f = WalkFilter(record.Span());
        bool changed = false;
        for (std::size_t i = 0; i < f.eventCount; ++i) {
            std::uint8_t& byte = record.bytes[f.eventsAt + i];
            const unsigned event = byte & 0x7Fu;
            if (renumber(event) != event) {
                // The kEventEnd bit shares the byte with the number and has to be carried over, or
                // the filter's event list would lose its end mark.
                byte = static_cast<std::uint8_t>((byte & kEventEnd) | renumber(event));
                changed = true;
            }
        }
        return changed;
    });
    RewriteEach(store, kTagHeader, [&](StoredRecord& record) {
        std::uint8_t& event = record.bytes[kHeaderEventAt];
        if (PayloadOf(record.Span()).end <= kHeaderEventAt || renumber(event) == event)
            return false;
        event = static_cast<std::uint8_t>(renumber(event));
        return true;
    });
    // The references have already moved down, so the later EVENT records must take the same step
    // for the two to agree.
    RenumberRecordsAbove(store, Counter::Event, number);
    return true;
}

} // namespace quentaro
