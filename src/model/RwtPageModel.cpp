/*
 * Edits the record of random weekly test times through a working copy, mBuffer, with mSaved as the
 * copy last read or stored. Refresh fills both from the image and sets mFirstWeek, which row
 * editing depends on. BeginEditTime and ApplyEditTime form a pair that changes mBuffer alone;
 * SaveRandomTimes then asks and writes it to the image. Randomize and ImportRandomTimes build a
 * separate record, store it, and only then reload the working copy, so a failure leaves the edits
 * as they were.
 */
#include "model/RwtPageModel.h"

#include "model/FileIo.h"
#include "model/ListRecords.h"
#include "model/RecordStore.h"
#include "model/Text.h"
#include "model/UserPrompt.h"

#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace quentaro {

namespace {

// Rounds down where plain division rounds toward zero: -90 / 60 gives -1 with a remainder, so the
// result is -2.
std::int64_t FloorDivide(std::int64_t a, std::int64_t b) {
    const std::int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

RwtRow MakeRow(std::int64_t week, const RandomTimesRecord& record, UnitClock clock) {
    const std::string start =
        FormatUnitTime(WeekStart(week, clock.utcOffset), clock.utcOffset, clock.daylight);
    const std::string alert =
        FormatUnitTime(AlertMoment(week, record, clock.utcOffset), clock.utcOffset, clock.daylight);
    // The slices rely on fixed character positions in FormatUnitTime's text, so a change of its
    // layout must be matched here. A text shorter than 9 characters would make the last substr
    // throw.
    return {start.substr(0, 8), alert.substr(0, 5) + " " + alert.substr(9, 5)};
}

std::int64_t ToUnitClock(std::int64_t t, UnitClock clock) {
    return UnitLocalTime(t, clock.utcOffset, clock.daylight);
}

} // namespace

UnitClock UnitClockOf(const ConfigPageMembers& config) {
    return {config.mUtcOffset, config.mDaylightEnable != 0};
}

// Fills the tag, the length and the slots; the checksum byte stays 0 until the record is stored.
void DrawRandomTimes(RandomTimesRecord& record, const RandomSource& random) {
    record.fill(0);
    record[0] = kTagRandomTimes;
    record[1] = static_cast<std::uint8_t>(kRandomTimesSize);
    // Week k's test must come at least kRandomTimesSpacing minutes after week k-1's:
    // minute(k) - minute(k-1) + 10080 >= spacing, that is minute(k) >= minute(k-1) - 9600.
    constexpr unsigned kLatestGap = kMinutesPerWeek - kRandomTimesSpacing;
    unsigned first = 0;
    unsigned previous = 0;
    for (unsigned k = 0; k < kRandomTimesSlots; ++k) {
        unsigned lowest = 0;
        unsigned highest = kMinutesPerWeek - 1;
        // With 10000 drawn for the week before, this week's minute starts at 10000 - 9600 = 400.
        if (k > 0 && previous > kLatestGap)
            lowest = previous - kLatestGap;
        // The year wraps round, so the last slot must also leave room before slot 0: a first
        // minute of 100 limits it to 9700.
        if (k == kRandomTimesSlots - 1) // slot 0 follows slot 51
            highest = std::min(highest, first + kLatestGap);
        // Both bounds are included. The lowest is at most 479 and the highest at least 9600, so
        // the divisor is never zero.
        const unsigned minute = lowest + random() % (highest - lowest + 1);
        SetSlotWord(record, k, static_cast<std::uint16_t>(minute));
        if (k == 0)
            first = minute;
        previous = minute;
    }
}

RandomTimesEditor::RandomTimesEditor(RwtPageMembers& members) : mMembers(members) {}

bool RandomTimesEditor::ReadRecord(SettingsImage& image) {
    if (ReadRandomTimes(image, mBuffer))
        return true;
    // Random mode cannot work without a record, so the mode falls back to Off; a further call then
    // stays silent.
    if (mMembers.mMode == kTimedRwtRandom) {
        ShowMessage(kAppName, kRandomTimesMissingText, MsgIcon::Warning, MsgButtons::Ok);
        mMembers.mMode = kTimedRwtOff;
    }
    return false;
}

std::optional<std::vector<RwtRow>> RandomTimesEditor::Refresh(SettingsImage& image, UnitClock clock,
                                                              std::int64_t now) {
    if (!ReadRecord(image)) {
        // Nothing of another file's times may stay behind to be listed, edited or written.
        mBuffer.fill(0);
        mSaved.fill(0);
        mFirstWeek.reset();
        return std::nullopt;
    }
    mFirstWeek = WeekIndex(now, clock.utcOffset);
    std::vector<RwtRow> rows;
    // Row 0 is the week that contains now, and each later row is one week on.
    for (unsigned i = 0; i < kRandomTimesSlots; ++i)
        rows.push_back(Row(i, clock));
    mSaved = mBuffer;
    return rows;
}

RwtRow RandomTimesEditor::Row(unsigned row, UnitClock clock) const {
    return MakeRow(mFirstWeek.value_or(0) + row, mBuffer, clock);
}

bool RandomTimesEditor::StoreRecord(SettingsImage& image, const RandomTimesRecord& record) {
    // The new record replaces the old one only once it is stored, so a store without room
    // keeps the times it had.
    if (ReplaceRecord(image, FindRandomTimes(image), record.data()) != 0) {
        ShowMessage(kNoRoomCaption, kNoRoomText, MsgIcon::Warning, MsgButtons::Ok);
        return false;
    }
    return true;
}

// True means the caller may go on, false that it should stay: the user cancelled or the store had
// no room. After No the edits remain in mBuffer, unwritten.
bool RandomTimesEditor::SaveRandomTimes(SettingsImage& image) {
    if (!HasUnsavedChanges())
        return true;
    switch (ShowMessage(kRwtCaption, kSaveRandomTimesText, MsgIcon::Question,
                        MsgButtons::YesNoCancel)) {
    case MsgAnswer::Yes:
        break;
    case MsgAnswer::No:
        return true;
    default:
        return false;
    }
    if (!StoreRecord(image, mBuffer))
        return false;
    ReadRandomTimes(image, mBuffer); // with the checksum the store wrote
    mSaved = mBuffer;
    return true;
}

bool RandomTimesEditor::RandomizeNeeded(SettingsImage& image, std::int32_t chosenMode) {
    return chosenMode == kTimedRwtRandom && FindRandomTimes(image) == kNoRecord;
}

std::uint32_t RandomTimesEditor::NextRandom() {
    // The generator is seeded on first use only. It lives inside the stored lambda, whose mutable
    // state advances with each call; a source already in mRandom is used as it is.
    if (!mRandom) {
        std::random_device device;
        const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
        std::seed_seq seed{device(), device(), static_cast<std::uint32_t>(ticks),
                           static_cast<std::uint32_t>(static_cast<std::uint64_t>(ticks) >> 32)};
        mRandom = [engine = std::mt19937(seed)]() mutable {
            return static_cast<std::uint32_t>(engine());
        };
    }
    return mRandom();
}

bool RandomTimesEditor::Randomize(SettingsImage& image, UnitClock clock, std::int64_t now) {
    // Only times that exist are asked about; unsaved edits of them go with them.
    if (FindRandomTimes(image) != kNoRecord &&
        ShowMessage(kRwtCaption, kRandomizeText, MsgIcon::Question, MsgButtons::YesNo) !=
            MsgAnswer::Yes)
        return false;
    // Drawing into a local record keeps the listed times intact if the store has no room.
    RandomTimesRecord drawn{};
    DrawRandomTimes(drawn, [this] { return NextRandom(); });
    // This week's time, when it is past or less than an hour away, is marked for the unit.
    const std::int64_t week = WeekIndex(now, clock.utcOffset);
    const unsigned slot = SlotOf(week);
    // The flags are added with OR, so the drawn minute stays readable in the same word.
    if (AlertMoment(week, drawn, clock.utcOffset) < now + kRandomizeLeadSeconds)
        SetSlotWord(drawn, slot, static_cast<std::uint16_t>(SlotWord(drawn, slot) | kSlotFlags));
    if (!StoreRecord(image, drawn))
        return false;
    // mFirstWeek is not set here, so if no times were listed before, Refresh must run before a row
    // can be edited.
    ReadRandomTimes(image, mBuffer);
    mSaved = mBuffer;
    return true;
}

std::optional<EditTimeRequest> RandomTimesEditor::BeginEditTime(std::optional<unsigned> row,
                                                                UnitClock clock) const {
    // Without a successful Refresh there is no first week, so no row can be matched to a week.
    if (!row || !mFirstWeek || *row >= kRandomTimesSlots) {
        ShowMessage(kAppName, kSelectTimeText, MsgIcon::Warning, MsgButtons::Ok);
        return std::nullopt;
    }
    EditTimeRequest request;
    request.row = *row;
    // The week travels in the request, so ApplyEditTime changes the same week even if the list is
    // refreshed in between.
    request.week = *mFirstWeek + *row;
    const std::int64_t start = WeekStart(request.week, clock.utcOffset);
    // The limits and the current time are readings of the unit's clock, not moments; ApplyEditTime
    // converts the picked one back.
    request.lowest = ToUnitClock(start, clock);
    // The week's own last minute: the next Sunday 00:00 belongs to the next week's time.
    request.highest = ToUnitClock(start + kSecondsPerWeek - 60, clock);
    request.current = ToUnitClock(AlertMoment(request.week, mBuffer, clock.utcOffset), clock);
    const std::string shownStart = FormatUnitTime(start, clock.utcOffset, clock.daylight);
    request.label = Format(kWeekStartingLabel, shownStart.c_str());
    return request;
}

RwtRow RandomTimesEditor::ApplyEditTime(const EditTimeRequest& request, std::int64_t picked,
                                        UnitClock clock) {
    // The picked reading goes back to a moment first, so a week in which daylight saving
    // begins or ends still gets a minute inside the week.
    const std::int64_t moment = MomentFromUnitLocal(picked, clock.utcOffset, clock.daylight);
    const std::int64_t minute = std::clamp<std::int64_t>(
        FloorDivide(moment - WeekStart(request.week, clock.utcOffset), 60), 0, kMinutesPerWeek);
    const unsigned slot = SlotOf(request.week);
    // Flags and minute share one word, so the flags are saved and put back; writing the minute
    // alone would clear them.
    const auto flags = static_cast<std::uint16_t>(SlotWord(mBuffer, slot) & kSlotFlags);
    SetSlotWord(mBuffer, slot, static_cast<std::uint16_t>(flags | minute));
    return MakeRow(request.week, mBuffer, clock);
}

// ImportRandomTimes does not ask before it replaces existing times, so this has to be called
// first.
bool RandomTimesEditor::ConfirmImport(SettingsImage& image) {
    if (FindRandomTimes(image) == kNoRecord)
        return true;
    return ShowMessage(kImportCaption, kImportOverwriteText, MsgIcon::Question,
                       MsgButtons::YesNo) == MsgAnswer::Yes;
}

bool RandomTimesEditor::ImportRandomTimes(SettingsImage& image, const std::string& path) {
    const char* name = path.c_str();
    // Not blocking on a named pipe or a device: only a regular file is read.
    const int fd = ::open(name, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        ShowSystemError(Format("Can't open %s", name));
        return false;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        // The message comes before close, which may itself change errno.
        ShowSystemError(Format("Can't get file size %s", name));
        ::close(fd);
        return false;
    }
    RandomTimesRecord record{};
    std::uint8_t extra = 0;
    // The order matters: nothing is read unless the file is regular and exactly of record size.
    // The read of one more byte must find the end, which catches a file that grew after fstat.
    const bool whole = S_ISREG(info.st_mode) &&
                       info.st_size == static_cast<off_t>(kRandomTimesSize) &&
                       ReadFully(fd, record.data(), record.size()) == record.size() &&
                       ReadFully(fd, &extra, 1) == 0;
    ::close(fd);
    if (!whole || record[0] != kTagRandomTimes || record[1] != kRandomTimesSize) {
        ShowMessage("Error", Format(kNotRandomTimesFileText, name), MsgIcon::Warning,
                    MsgButtons::Ok);
        return false;
    }
    if (!StoreRecord(image, record))
        return false;
    ReadRandomTimes(image, mBuffer);
    mSaved = mBuffer;
    return true;
}

std::optional<RandomTimesRecord> RandomTimesEditor::BeginExport(SettingsImage& image) {
    RandomTimesRecord record{};
    if (HasRows()) {
        // What the list shows, edits included, with the checksum the store would write.
        record = mBuffer;
        // Edits change slot words without updating the checksum, so it is computed afresh over all
        // bytes but the last, where it goes. mBuffer itself is not changed.
        record[kRandomTimesSize - 1] = RecordChecksum(record.data(), kRandomTimesSize - 1);
        return record;
    }
    if (!ReadRandomTimes(image, record)) {
        ShowMessage(kAppName, kNoRandomTimesText, MsgIcon::Warning, MsgButtons::Ok);
        return std::nullopt;
    }
    return record;
}

bool RandomTimesEditor::ExportRandomTimes(const RandomTimesRecord& record,
                                          const std::string& path) {
    const FilePiece pieces[] = {{record, "Can't write to %s (write1)"}};
    return ReplaceFile(path, pieces, "Can't write to %s") == 0;
}

} // namespace quentaro
