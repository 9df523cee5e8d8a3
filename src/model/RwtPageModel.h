// What the RWT page decides, apart from its widgets: the Off / Fixed / Random rules, the
// random weekly times record it edits (a buffer and the copy last read from or written to
// the store), the list of the coming 52 weeks, Randomize, Edit Time, Import and Export of
// .rwt files, and the "Save Changes to Random times?" question. All week arithmetic is
// that of model/RandomTimes.h, so the list and the settings report always agree.
//
// Times are computed with the unit's UTC offset and daylight-saving switch as they stand
// on the Config page (UnitClock), and "now" is always a parameter: nothing here reads the
// computer's clock or time zone.
#pragma once

#include "model/FieldChecks.h"
#include "model/PageMembers.h"
#include "model/RandomTimes.h"
#include "model/SettingsImage.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quentaro {

// The unit's clock settings: `date.utc_offset` and `date.daylight enable`.
struct UnitClock {
    int utcOffset = 0;
    bool daylight = false;
};
// The Config page's current values.
UnitClock UnitClockOf(const ConfigPageMembers& config);

// One row of the times list.
struct RwtRow {
    std::string weekStarting; // "Week Starting": MM/DD/YY of the week's start
    std::string alertTime;    // "Alert Time": "MM/DD hh:mm" of the week's alert moment
};

// What the Edit Time dialog is given: moments on the unit's clock, as seconds since 1970
// read as UTC (a picker working in UTC shows them as they are).
struct EditTimeRequest {
    unsigned row = 0;
    std::int64_t week = 0;
    std::string label;        // "Week starting MM/DD/YY "
    std::int64_t lowest = 0;  // the week's start
    std::int64_t highest = 0; // the week's last minute (Saturday 23:59)
    std::int64_t current = 0; // the week's alert moment
};

// Texts of the page.
inline constexpr const char* kRwtCaption = "OVRIN Settings";
inline constexpr const char* kSaveRandomTimesText = "Save Changes to Random times?";
inline constexpr const char* kRandomizeText =
    "Are you sure you want to replace all of the random weekly times with new times?";
inline constexpr const char* kSelectTimeText = "Click on a time to select it";
inline constexpr const char* kWeekStartingLabel = "Week starting %9.9s";
inline constexpr const char* kImportCaption = "Import";
inline constexpr const char* kImportOverwriteText =
    "Overwrite the  Random Weekly Times in this settings file\n";
inline constexpr const char* kNotRandomTimesFileText =
    "File %s is not a Random Weekly Test Time file";
inline constexpr const char* kNoRandomTimesText =
    "No Random Weekly Times present in this settings file\n";
inline constexpr const char* kImportTitle = "Import Random Weekly Test Times";
inline constexpr const char* kExportTitle = "Export Random Weekly Test Times";
// The status bar after an import or an export, with the file's path.
inline constexpr const char* kImportedStatus = "Random weekly times imported from %s";
inline constexpr const char* kExportedStatus = "Random weekly times exported to %s";
// The file dialogs list this filter first, then all files.
inline constexpr const char* kRwtFileFilter = "OVRIN RWT File (*.rwt)";
inline constexpr const char* kRwtFileExtension = "rwt";
// Randomize keeps two weekly tests in a row at least this many minutes apart.
inline constexpr unsigned kRandomTimesSpacing = 480;
// A drawn time this close to the present (seconds) is marked in its word's flag bits.
inline constexpr std::int64_t kRandomizeLeadSeconds = 3600;

// A source of pseudo-random numbers for Randomize; tests give their own.
using RandomSource = std::function<std::uint32_t()>;

class RandomTimesEditor {
public:
    explicit RandomTimesEditor(RwtPageMembers& members);

    RwtPageMembers& Members() { return mMembers; }
    const RandomTimesRecord& Buffer() const { return mBuffer; }
    const RandomTimesRecord& SavedCopy() const { return mSaved; }
    // True after Edit Time changed the buffer and the change was not written yet.
    bool HasUnsavedChanges() const { return mBuffer != mSaved; }

    // Reads the store's record into the buffer. With none, and the mode Random, the user is
    // told that the weekly test is disabled and the mode becomes Off. False with no record.
    bool ReadRecord(SettingsImage& image);

    // Refreshing the list: reads the record; with none, nothing, and the buffer, the saved
    // copy and the rows are emptied (the page empties its list). Otherwise the rows of the 52 weeks from the one holding `now`; the buffer becomes
    // the saved copy and the rows' weeks are kept for Edit Time.
    std::optional<std::vector<RwtRow>> Refresh(SettingsImage& image, UnitClock clock,
                                               std::int64_t now);
    // Row i (0-51) of the weeks of the last refresh, from the buffer.
    RwtRow Row(unsigned row, UnitClock clock) const;
    // Whether the list shows rows (a refresh found a record).
    bool HasRows() const { return mFirstWeek.has_value(); }

    // The end of the page's save-direction exchange: when the buffer differs from the saved
    // copy, asks "Save Changes to Random times?". Yes writes the buffer as the record; No
    // keeps the changes unwritten (asked again next time). False for Cancel (the exchange
    // fails) and when the store had no room (after its message); true otherwise.
    bool SaveRandomTimes(SettingsImage& image);

    // After a click on a mode button (chosenMode: the radio index now checked): Random
    // chosen while the store has no record, so the page runs Randomize.
    static bool RandomizeNeeded(SettingsImage& image, std::int32_t chosenMode);

    // Randomize, after the page's fields passed their checks: asks to replace all the times
    // when the store has any (unsaved edits are replaced with them: one question), draws 52 new ones and writes them as the record. True when written; the page
    // then refreshes the list.
    bool Randomize(SettingsImage& image, UnitClock clock, std::int64_t now);
    void SetRandomSource(RandomSource source) { mRandom = std::move(source); }

    // Edit Time for the selected row (none: the user is asked to click one first).
    std::optional<EditTimeRequest> BeginEditTime(std::optional<unsigned> row,
                                                 UnitClock clock) const;
    // OK in the Edit Time dialog with `picked` on the unit's clock: the row's word gets the
    // picked minute of its week (flag bits kept) in the buffer. Returns the rewritten row.
    RwtRow ApplyEditTime(const EditTimeRequest& request, std::int64_t picked, UnitClock clock);

    // Import...: before the file dialog, asks to overwrite an existing record; false stops.
    bool ConfirmImport(SettingsImage& image);
    // Reads a .rwt file and makes it the record. Any other file (wrong size, not a regular
    // file, wrong tag or length byte) is refused with a message and the image is left as it
    // was. True when stored; the page then refreshes the list.
    bool ImportRandomTimes(SettingsImage& image, const std::string& path);

    // Export...: the times the list shows (edits not yet saved included), or, with no list,
    // the record as stored; none after telling the user there is nothing to export. Asked
    // before the file dialog.
    std::optional<RandomTimesRecord> BeginExport(SettingsImage& image);
    // Writes the record to `path`, replacing the file only once it is whole. True when written.
    static bool ExportRandomTimes(const RandomTimesRecord& record, const std::string& path);

private:
    // Replaces (or adds) the store's record; false after the store's no-room message.
    bool StoreRecord(SettingsImage& image, const RandomTimesRecord& record);
    std::uint32_t NextRandom();

    RwtPageMembers& mMembers;
    RandomTimesRecord mBuffer{};
    RandomTimesRecord mSaved{};
    std::optional<std::int64_t> mFirstWeek; // the week of row 0 since the last refresh
    RandomSource mRandom;
};

// Draws the 52 minutes of the week for Randomize: each uniform over the week, except that
// a minute is drawn from the part of its week that keeps it at least kRandomTimesSpacing
// minutes after the previous week's test (slot 0 follows slot 51). Flag bits are clear.
void DrawRandomTimes(RandomTimesRecord& record, const RandomSource& random);

} // namespace quentaro
