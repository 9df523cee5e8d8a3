/*
 * Writes a text report of a settings image: first the records of its list section, then the fixed
 * settings in the order in which a template file names them. Write reads the template's keys,
 * opens a nameless temporary file, sends the lists and then the keys through it, and reads the
 * whole text back into the result. Report lines are formatted by WriteReportLine, which appends to
 * the string behind mText when that is set and to the stream mOut otherwise. ReportKeyText uses
 * that switch to render a single key without a file, while the list writers also put separators
 * straight into mOut and so need it open. Keys are looked up in a table of formats first and then
 * in the level, device and relay families.
 */
#include "report/SettingsReport.h"

#include "model/ConfigBlock.h"
#include "model/ListRecords.h"
#include "model/ProgramPaths.h"
#include "model/RandomTimes.h"
#include "model/RecordStore.h"
#include "model/Text.h"
#include "model/UserPrompt.h"
#include "refdata/EventCatalog.h"
#include "refdata/TextFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <span>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace quentaro {

namespace {

// Size of the buffer WriteReportLine formats into, with the closing zero: one call yields at most
// 1023 characters, and a longer piece is cut there, line break included.
constexpr std::size_t kLineBuffer = 1024;
// Two lines holding a single apostrophe each, put between the blocks of the report.
constexpr const char* kSeparator = "'\n'\n";

// How a key's value is rendered.
enum class Show {
    Number,     // the format's %-3u or %-3d
    CgenNumber, // a number; 255 (not set) prints as 2
    YesNo,      // 'Y' when not zero
    Text,       // a call sign
    Character,  // the byte itself
    Choice,     // names[value]; a value past the names takes the last name
    NameLine,   // label, then "%s \n" with the name or "%-3u   \n" with the code
    Weekday,    // the weekday's name; a day above 6 prints its number
    Duration,   // minutes as hours:minutes
    Password,   // label, one "%u" per digit, then the closing text
    MsrpRelay,  // eight numbers
    Originator, // label, then the originator's name
    Monitor,    // the monitor source's name, or the code with the second format
};

// One printable setting. The conversions in format and second must fit the arguments that the Show
// case in PrintReportKey passes: the formats reach WriteReportLine through a pointer, so the
// compiler can't check them against the call.
struct KeyLine {
    const char* key; // the report key, also the field's key
    // For NameLine, Password and Originator this is just the label, printed through "%s"; for the
    // other kinds it is a real format that takes the value.
    const char* format;
    Show show;
    std::span<const NamedCode> names = {};
    const char* second = nullptr; // a second format: the value piece or the closing text
};

// Texts the report prints where the pages show others.
constexpr NamedCode kReportNvAudioLen[] = {{0, "NONE"}, {1, "10"}, {2, "40"}};
// ChoiceName doesn't compare the code of the last entry, so here 0 gives "All Channel" and 1, 2 or
// 200 give "Details only". An entry added at the end becomes the new catch-all.
constexpr NamedCode kReportMhzRwtMode[] = {{0, "All Channel"}, {1, "Details only"}};
constexpr NamedCode kReportPrsFormat[] = {{0, "3byte"}, {1, "1byte"}};

// The table PrintReportKey searches from top to bottom, built at the first call. Its order has no
// effect on the report, which follows the template. The key finds both the template line and the
// field, while the label in the format is free to differ: "msrp.station 1.call sign" prints as
// "msrp.station 1.callsign".
const std::vector<KeyLine>& KeyLines() {
    static const std::vector<KeyLine> lines = {
        {"admin password length", "admin password length      : %-3u\n", Show::Number},
        {"admin password", "admin password             : ", Show::Password, {}, "\n"},
        {"config.allow build EAN", "config.allow build EAN     : %c  \n", Show::YesNo},
        {"config.attn decode", "config.attn decode         : %-3u  \n", Show::Number},
        {"config.autostart hour", "config.autostart hour      : %-3u  \n", Show::Number},
        {"config.autostart minute", "config.autostart minute    : %-3u  \n", Show::Number},
        {"config.autostop hour", "config.autostop hour       : %-3u  \n", Show::Number},
        {"config.autostop minute", "config.autostop minute     : %-3u  \n", Show::Number},
        {"config.call sign", "config.call sign           : %s\n", Show::Text},
        {"config.CODI Mode", "config.CODI Mode           : %s\n", Show::Choice, kCodiModeNames},
        {"config.crawl reps", "config.Crawl Reps          : %-3u  \n", Show::CgenNumber},
        {"config.crawl RWT", "config.crawl RWT           : %c  \n", Show::YesNo},
        {"config.codi speed", "config.Codi Speed          : %-3u  \n", Show::CgenNumber},
        {"config.default duration", "config.default duration    : %02u:%02u\n", Show::Duration},
        {"config.default rec", "config.default rec         : ", Show::NameLine, kDefaultRecNames},
        {"config.language", "config.language            : %s\n", Show::Choice, kLanguageNames},
        {"config.led sign mode", "config.led sign mode       : %c    \n", Show::Character},
        {"config.led sign sound", "config.led sign sound      : %c  \n", Show::YesNo},
        {"config.led sign time", "config.led sign time       : %c  \n", Show::YesNo},
        {"config.menu timeout", "config.menu timeout        : %-3u  \n", Show::Number},
        {"config.mode", "config.mode                : %s\n", Show::Choice, kModeNames},
        {"config.monitor source", "config.monitor source      : %s \n", Show::Monitor,
         kMonitorSources, "config.monitor source      : %-3u\n"},
        {"config.NV Audio Len", "config.NV Audio Len        : %s  \n", Show::Choice,
         kReportNvAudioLen},
        {"config.NV lead-in", "config.NV lead-in          : %s\n", Show::Choice, kNvLeadInNames},
        {"config.NWS hunt time", "config.NWS hunt time       : %-3u  \n", Show::Number},
        {"config.NWS Practice", "config.NWS Practice        : %c  \n", Show::YesNo},
        {"config.NWS Select Mon 1", "config.NWS Select Mon 1    : %c\n", Show::YesNo},
        {"config.NWS Select Mon 3", "config.NWS Select Mon 3    : %c\n", Show::YesNo},
        {"config.NWS Select Mon 5", "config.NWS Select Mon 5    : %c\n", Show::YesNo},
        {"config.originator", "config.originator          : ", Show::Originator, {}, "%s \n"},
        {"config.print all alerts", "config.print all alerts    : %c  \n", Show::YesNo},
        {"config.printer", "config.printer             : %c  \n", Show::YesNo},
        {"config.old scan method", "config.old scan method     : %c  \n", Show::YesNo},
        {"config.pro read only", "config.pro read only             : %c  \n", Show::YesNo},
        {"config.pro extra status", "config.pro extra status    : %c  \n", Show::YesNo},
        {"config.print_zczc", "config.print_zczc          : %c  \n", Show::YesNo},
        {"config.processor lead", "config.processor lead      : %-3u  \n", Show::Number},
        {"config.vemo text", "config.vemo text           : %s  \n", Show::Choice, kVemoTextNames},
        {"config.scan select mon 1", "config.scan select mon 1   : %c\n", Show::YesNo},
        {"config.scan select mon 2", "config.scan select mon 2   : %c\n", Show::YesNo},
        {"config.scan select mon 3", "config.scan select mon 3   : %c\n", Show::YesNo},
        {"config.scan select mon 4", "config.scan select mon 4   : %c\n", Show::YesNo},
        {"config.scan select mon 5", "config.scan select mon 5   : %c\n", Show::YesNo},
        {"config.scan select mon 6", "config.scan select mon 6   : %c\n", Show::YesNo},
        {"config.status on console", "config.status on console   : %c\n", Show::YesNo},
        {"config.strict time", "config.strict time         : %c\n", Show::YesNo},
        {"config.unknown fips", "config.unknown fips        : %c\n", Show::YesNo},
        {"config.VDS relay on", "config.VDS relay on        : %c  \n", Show::YesNo},
        {"date.daylight enable", "date.daylight enable       : %c\n", Show::YesNo},
        {"date.utc_offset", "date.utc_offset            : %-3d  \n", Show::Number},
        {"internal.day only delay", "internal.day only delay    : %-3u  \n", Show::Number},
        {"internal.nv stored length", "internal.nv stored length  : %-3u  \n", Show::Number},
        {"internal.ptt delay", "internal.ptt delay         : %-3u  \n", Show::Number},
        {"internal.ready max delay", "internal.ready max delay   : %-3u  \n", Show::Number},
        {"internal.softdog timeout", "internal.softdog timeout   : %-3u  \n", Show::Number},
        {"lcd contrast", "lcd contrast               : %-3u  \n", Show::Number},
        {"mhz sub-alert.attn duration", "mhz sub-alert.attn duration : %-3u   \n", Show::Number},
        {"mhz sub-alert.rwt mode", "mhz sub-alert.rwt mode     : %s\n", Show::Choice,
         kReportMhzRwtMode},
        {"mhz sub-alert.enable", "mhz sub-alert.enable       : %-3u  \n", Show::Number},
        {"mhz sub-alert.repeats", "mhz sub-alert.repeats      : %-3u  \n", Show::Number},
        {"mhz sub-alert.tune to chan", "mhz sub-alert.tune to chan : %-3u  \n", Show::Number},
        {"mhz sub-alert.tune to rep", "mhz sub-alert.tune to rep  : %-3u  \n", Show::Number},
        {"mhz sub-alert.user page", "mhz sub-alert.user page    : %c\n", Show::YesNo},
        {"Override Polarity", "Override Polarity          : %s\n", Show::Choice,
         kOverridePolarityNames},
        {"Override Use", "Override Use               : ", Show::NameLine, kOverrideUseNames},
        {"prs.audio timeout", "prs.audio timeout          : %-3u  \n", Show::Number},
        {"prs.format", "prs.format                 : %s\n", Show::Choice, kReportPrsFormat},
        {"user password length", "user password length       : %-3u  \n", Show::Number},
        {"user password", "user password              : ", Show::Password, {}, " \n"},
        {"timed rwt.enable timed rwt", "timed rwt.enable timed rwt : %s\n", Show::Choice,
         kTimedRwtNames},
        {"timed rwt.rwt minute", "timed rwt.rwt minute       : %-3u  \n", Show::Number},
        {"timed rwt.rwt hour", "timed rwt.rwt hour         : %-3u  \n", Show::Number},
        {"timed rwt.rwt day of week", "timed rwt.rwt day of week  : %s\n", Show::Weekday,
         kWeekdayNames},
        {"msrp.station 1.call sign", "msrp.station 1.callsign    : %s\n", Show::Text},
        {"msrp.station 2.call sign", "msrp.station 2.callsign    : %s\n", Show::Text},
        {"msrp.station 3.call sign", "msrp.station 3.callsign    : %s\n", Show::Text},
        {"msrp.station 4.call sign", "msrp.station 4.callsign    : %s\n", Show::Text},
        {"msrp.station 1.mode", "msrp.station 1.mode        : %s\n", Show::Choice, kModeNames},
        {"msrp.station 2.mode", "msrp.station 2.mode        : %s\n", Show::Choice, kModeNames},
        {"msrp.station 3.mode", "msrp.station 3.mode        : %s\n", Show::Choice, kModeNames},
        {"msrp.station 4.mode", "msrp.station 4.mode        : %s\n", Show::Choice, kModeNames},
        {"msrp.station 1.enable", "msrp.station 1.enable      : %c\n", Show::YesNo},
        {"msrp.station 2.enable", "msrp.station 2.enable      : %c\n", Show::YesNo},
        {"msrp.station 3.enable", "msrp.station 3.enable      : %c\n", Show::YesNo},
        {"msrp.station 4.enable", "msrp.station 4.enable      : %c\n", Show::YesNo},
        {"msrp.relay", "msrp.relay                 : %u,%u,%u,%u,%u,%u,%u,%u\n", Show::MsrpRelay},
    };
    return lines;
}

// Starts of the keys that name an entry of a block table. PrintReportKey cuts them off and hands
// over the rest, so they keep their final dot.
constexpr const char* kLevelFamily = "config.level.";
constexpr const char* kDeviceFamily = "devices.";
constexpr const char* kRelayFamily = "relay.";
// Names are padded to these widths before they are matched and printed, so a template key may
// carry the trailing blanks of a padded name and still match.
constexpr std::size_t kLevelNameWidth = 14;
constexpr std::size_t kRelayNameWidth = 7;

bool EqualNoCase(const std::string& a, const char* b) {
    return ::strcasecmp(a.c_str(), b) == 0;
}

// Whether `text` starts with `start`, without regard to case.
bool StartsNoCase(const std::string& text, const std::string& start) {
    return text.size() >= start.size() &&
           ::strncasecmp(text.c_str(), start.c_str(), start.size()) == 0;
}

// Whether `part`, over its own length, matches the beginning of `name`, without regard to
// case (a part longer than the name never matches).
bool PartMatches(const std::string& part, const std::string& name) {
    return StartsNoCase(name, part);
}

// Fills up with blanks to the width; a longer name comes back whole, not cut.
std::string Padded(const char* name, std::size_t width) {
    std::string text = name;
    if (text.size() < width)
        text.append(width - text.size(), ' ');
    return text;
}

char YesNo(std::int32_t value) {
    return value != 0 ? 'Y' : 'N';
}

// names[value] for a value among all names but the last; the last name otherwise.
const char* ChoiceName(std::span<const NamedCode> names, std::int32_t value) {
    // Stopping one short leaves the last name as the fallback; writing it as i + 1 also keeps an
    // empty list from wrapping round below zero. With kReportNvAudioLen, 1 gives "10", while 2 and
    // 9 both give "40".
    for (std::size_t i = 0; i + 1 < names.size(); ++i)
        if (names[i].code == value)
            return names[i].name;
    return names.empty() ? "" : names.back().name;
}

// The directory for the temporary file, ending in '/' so that a file name can be appended
// directly: TMPDIR "/var/tmp" gives "/var/tmp/". An unset or empty TMPDIR gives "/tmp/", so the
// path is not empty when its last character is looked at.
std::string TemporaryDirectory() {
    const char* directory = std::getenv("TMPDIR");
    std::string path = directory && *directory ? directory : "/tmp";
    if (path.back() != '/')
        path += '/';
    return path;
}

void ShowReportError(const std::string& text) {
    ShowMessage(kReportErrorCaption, text, MsgIcon::Warning, MsgButtons::Ok);
}

} // namespace

// Replaces the run of blanks before the first colon by one tab, so that values line up by tab
// stop: "config.mode      : X" becomes "config.mode", a tab and ": X". Text without a colon, or
// whose first colon has no blank right before it, comes back unchanged. Later colons are left
// alone, which keeps a duration such as "01:15" whole.
std::string ApplyTabRule(std::string text) {
    const std::size_t colon = text.find(':');
    if (colon == std::string::npos || colon == 0 || text[colon - 1] != ' ')
        return text;
    // Walks back to just behind the last character that is not a blank. For "lcd contrast   : 5"
    // the colon is at 15 and start goes from 14 down to 12, the length of the label.
    std::size_t start = colon - 1;
    while (start > 0 && text[start - 1] == ' ')
        --start;
    // Nothing but blanks stands before the colon, so there is no label to put a tab after.
    if (start == 0)
        return text;
    std::string tabbed(text, 0, start);
    tabbed += '\t';
    tabbed.append(text, colon, std::string::npos);
    return tabbed;
}

SettingsReport::SettingsReport(SettingsImage& image, std::uint8_t configVersion,
                               LocationCatalog& catalog)
    : mImage(image), mConfigVersion(configVersion), mCatalog(catalog) {}

// Picks the template by generation: versions below kConfigVersionNew use "show.dat", the others
// the one in the subdirectory "6". The directory is joined without adding a separator, so it has
// to end in '/'.
std::string SettingsReport::TemplatePath() const {
    const std::string directory = mDataDirectory.empty() ? DataDirectory() : mDataDirectory;
    return directory + (mConfigVersion < kConfigVersionNew ? "show.dat" : "6/show.dat");
}

// The printf-like way out for report lines. The tab rule is applied to the text of one call, not
// to a whole line, so a label and the colon after it must be written by the same call; values may
// follow in further calls, as the events and passwords do.
void SettingsReport::WriteReportLine(const char* format, ...) {
    char buffer[kLineBuffer];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (mText)
        *mText += ApplyTabRule(buffer);
    else
        std::fputs(ApplyTabRule(buffer).c_str(), mOut);
}

// Renders one key into a string by pointing mText at it while PrintReportKey runs. The pointer has
// to be cleared again before returning, since it refers to a local and would keep later lines from
// reaching the file. A key that prints nothing gives an empty string, and mOut plays no part, so
// no report needs to be under way.
std::string SettingsReport::ReportKeyText(const std::string& key) {
    std::string text;
    mText = &text;
    PrintReportKey(key);
    mText = nullptr;
    return text;
}

// Collects the keys of the template, in file order and with duplicates kept. Lines that don't
// start with '~' are passed over. Failure is reported to the user here, so callers just stop on an
// empty optional.
std::optional<std::vector<std::string>> SettingsReport::TemplateKeys() const {
    const std::string templatePath = TemplatePath();
    std::FILE* templateFile = std::fopen(templatePath.c_str(), "r");
    struct stat templateInfo {};
    // Opening a directory for reading can succeed and fail only at the first read, so anything
    // that is not a regular file is turned down up front.
    if (templateFile && ::fstat(::fileno(templateFile), &templateInfo) == 0 &&
        !S_ISREG(templateInfo.st_mode)) {
        std::fclose(templateFile);
        templateFile = nullptr;
        // Set after fclose, which may change errno itself, so that the message below names the
        // real reason, as it does when fopen failed.
        errno = S_ISDIR(templateInfo.st_mode) ? EISDIR : EINVAL;
    }
    if (!templateFile) {
        ShowReportError(Format(kReportCantOpenText, templatePath.c_str()) + ": " +
                        std::strerror(errno));
        return std::nullopt;
    }
    std::vector<std::string> keys;
    std::string piece;
    while (ReadTextPiece(templateFile, piece)) {
        if (piece[0] != '~')
            continue;
        // Drops the '~'; with the line break removed below, "~lcd contrast" and its line end leave
        // the key "lcd contrast".
        std::string key = piece.substr(1);
        if (!key.empty())
            key.pop_back(); // the line break, or the last character of a last line without one
        keys.push_back(std::move(key));
    }
    // The read loop ends the same way at the end of the file and at an error, so the stream's
    // error flag tells them apart. Flag and errno are both taken before fclose, which ends the
    // stream and can overwrite errno.
    const bool failed = std::ferror(templateFile) != 0;
    const int error = errno;
    std::fclose(templateFile);
    // A template that cannot be read, or names no key at all, is damaged: a report made
    // from it would list no setting and look like a good one.
    if (failed) {
        ShowReportError(Format(kReportCantReadText, templatePath.c_str()) + ": " +
                        std::strerror(error));
        return std::nullopt;
    }
    if (keys.empty()) {
        ShowReportError(Format(kReportEmptyTemplateText, templatePath.c_str()));
        return std::nullopt;
    }
    return keys;
}

// Ends a label written just before: with the name, or with the number when the code has no name
// (null), so an unknown code still shows in the report.
void SettingsReport::WriteNameLine(const char* name, unsigned code) {
    if (name)
        WriteReportLine("%s \n", name);
    else
        WriteReportLine("%-3u   \n", code);
}

// Prints one location from its stored word. The format must take a long and then a string, in that
// order, as the "(%06ld)  location : %s" formats of the callers do.
void SettingsReport::WriteLocationLine(const char* format, std::uint16_t word) {
    const long code = mCatalog.LocationWordToCode(word);
    WriteReportLine(format, code, mCatalog.LocationName(word).c_str());
}

// Makes the whole report. A failure along the way shows a message and gives an empty optional
// instead of a partial text. The template is read first, so a damaged one stops the run before a
// temporary file exists.
std::optional<ReportFile> SettingsReport::Write(const std::string& documentName, std::time_t now) {
    const auto keys = TemplateKeys();
    if (!keys)
        return std::nullopt;
    // The report holds the passwords: its temporary file has no name from the moment it
    // is open, so nothing of it stays behind whatever becomes of this run.
    const std::string directory = TemporaryDirectory();
    // mkstemp replaces the six X in place, which is why it gets the string's own writable buffer;
    // afterwards name holds the path really used.
    std::string name = directory + kTempFilePrefix + "XXXXXX";
    const int fd = ::mkstemp(name.data());
    if (fd < 0) {
        ShowReportError(Format(kReportNoTempNameText, directory.c_str()) + ": " +
                        std::strerror(errno));
        return std::nullopt;
    }
    ::unlink(name.c_str());
    // "w+" because the same stream is written and then read back: the file has no name any more,
    // so it could not be opened a second time.
    mOut = ::fdopen(fd, "w+");
    if (!mOut) {
        // Saved first, since close may change errno before the message is built. Without a stream
        // the descriptor still belongs to this function and has to be closed by hand; once fdopen
        // succeeds, fclose does that.
        const int error = errno;
        ::close(fd);
        ShowReportError(Format(kReportCantOpenText, name.c_str()) + ": " + std::strerror(error));
        return std::nullopt;
    }

    // The heading bypasses WriteReportLine, so a colon in the document name or in the date is not
    // touched by the tab rule and a long name is not cut at the buffer size.
    std::fputs(documentName.c_str(), mOut);
    std::fputs("\n", mOut);
    if (mWriteDate) {
        // If the time can't be converted, date stays empty and the line is left blank. Without
        // mWriteDate the two line breaks below still follow, so blank lines separate the heading
        // from the lists either way.
        std::tm local{};
        char date[256] = "";
        if (::localtime_r(&now, &local))
            std::strftime(date, sizeof date, "%c", &local);
        std::fputs(date, mOut);
    }
    std::fputs("\n\n", mOut);

    ReportFile result;
    // A label for the result, not a file to open: the name has already been unlinked.
    result.path = name;
    result.randomTimesOff = WriteListSection(now);
    std::fputs(kSeparator, mOut);

    for (const std::string& key : *keys)
        PrintReportKey(key);

    std::string failure;
    // Much of the text may still sit in the stream's buffer, so a full disk can show up first at
    // this flush; ferror catches failures of earlier writes. The check has to come before rewind,
    // which clears the error flag. The flush or the rewind is also needed between writing and
    // reading on one stream.
    const bool writeFailed = std::fflush(mOut) != 0 || std::ferror(mOut) != 0;
    if (failure.empty() && writeFailed)
        failure = Format(kReportCantWriteText, name.c_str()) + ": " + std::strerror(errno);
    if (failure.empty()) {
        // Read back what was written: the report is handed over as text.
        std::rewind(mOut);
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, mOut)) > 0)
            result.text.append(buffer, n);
        if (std::ferror(mOut))
            failure = Format(kReportCantWriteText, name.c_str()) + ": " + std::strerror(errno);
    }
    // Closing the last descriptor of the unlinked file also frees its storage, on the failure path
    // too. mOut is cleared so that it doesn't point to a closed stream.
    std::fclose(mOut);
    mOut = nullptr;
    if (!failure.empty()) {
        ShowReportError(failure);
        return std::nullopt;
    }
    return result;
}

// ---- The list section ----

bool SettingsReport::WriteListSection(std::time_t now) {
    // Prints the counters of the kTagHigh record, if the store has one, then the record lists in a
    // fixed order and the random weekly times last. The result is what WriteRandomTimesReport
    // returns, which Write passes on as randomTimesOff.
    RecordStore store(mImage);
    if (const std::uint16_t at = store.FindRecord(0, kTagHigh); at != kNoRecord) {
        std::uint8_t buffer[kHighSize] = {};
        const std::size_t n = store.ReadRecord(buffer, at, sizeof buffer);
        HighRecord high;
        // Only the n bytes really read are handed on, so a record shorter than the buffer is
        // decoded at its own length.
        DecodeHigh({buffer, n}, high);
        WriteReportLine("internal high              :  fips:%u  event:%u\n",
                        static_cast<unsigned>(high.locationCounter),
                        static_cast<unsigned>(high.eventCounter));
    }
    WriteEvents();
    WriteNewLocations();
    WriteLocalArea();
    WriteHeaders();
    WriteFilters();

    // The results of FindConfigField are used without a null check here, so these three keys must
    // stay in the field table under exactly these names; renaming one there means changing it
    // here.
    const int mode = ReadConfigField(mImage, *FindConfigField("timed rwt.enable timed rwt"));
    const int utcOffset = ReadConfigField(mImage, *FindConfigField("date.utc_offset"));
    const bool daylight = ReadConfigField(mImage, *FindConfigField("date.daylight enable")) != 0;
    std::fflush(mOut);
    return WriteRandomTimesReport(mOut, mImage, mode, utcOffset, daylight, now);
}

// One separator goes before the first event and none between events; an image without any prints
// nothing at all. A line is put together from several calls, for example "New Event (1)", a tab
// and ": ", then "ABC,", "2," and the text.
void SettingsReport::WriteEvents() {
    bool first = true;
    ForEachDecoded<NewEventRecord>(mImage, [&](const NewEventRecord& event) {
        if (first)
            std::fputs(kSeparator, mOut);
        first = false;
        // A negative number prints as 0; cast to unsigned directly, -1 would print as 4294967295.
        WriteReportLine("New Event (%u)   : ", static_cast<unsigned>(std::max(event.number, 0)));
        WriteReportLine("%s,", event.code.c_str());
        WriteReportLine("%u,", static_cast<unsigned>(event.severity));
        std::string text = event.english;
        // A record that carries a Spanish text, even an empty one, shows both joined by "~".
        if (event.hasSpanish)
            text += "~" + event.spanish;
        WriteReportLine("%s\n", text.c_str());
    });
}

// Laid out like the events, with one separator for the whole group.
void SettingsReport::WriteNewLocations() {
    bool first = true;
    ForEachDecoded<NewLocationRecord>(mImage, [&](const NewLocationRecord& location) {
        if (first)
            std::fputs(kSeparator, mOut);
        first = false;
        WriteReportLine("New Location (%u)   : ",
                        static_cast<unsigned>(std::max(location.number, 0)));
        // At least five digits with leading zeros, so code 1001 prints as "01001".
        WriteReportLine("%05lu,", static_cast<unsigned long>(location.code));
        WriteReportLine("%s\n", location.name.c_str());
    });
}

// An image without a local area record prints neither separator nor heading; a record with an
// empty list still prints both.
void SettingsReport::WriteLocalArea() {
    const std::optional<LocalAreaRecord> area = ReadLocalArea(mImage);
    if (!area)
        return;
    std::fputs(kSeparator, mOut);
    WriteReportLine("Local Area : \n");
    for (const std::uint16_t word : area->locations)
        WriteLocationLine("\t(%06ld)  location : %s\n", word);
}

// Unlike events and locations, every header gets its own separator, since each takes a block of
// several lines.
void SettingsReport::WriteHeaders() {
    ForEachDecoded<HeaderRecord>(mImage, [&](const HeaderRecord& header) {
        std::fputs(kSeparator, mOut);
        WriteReportLine("Outgoing : \n");
        WriteReportLine("\tname : %s\n", header.name.c_str());
        WriteReportLine("\toriginator : %s\n",
                        OriginatorName(static_cast<unsigned>(header.originator)).c_str());
        WriteReportLine("\tevent : %s\n",
                        EventName(static_cast<unsigned>(header.event), mImage).c_str());
        WriteReportLine("\tATTN Duration : %u\n", static_cast<unsigned>(header.attentionDuration));
        WriteReportLine("\tAudio : ");
        // Completes the "Audio" label written just before with the source's name, or with its code
        // if it has none.
        WriteNameLine(AudioSourceName(static_cast<unsigned>(header.audioSource)),
                      static_cast<unsigned>(header.audioSource));
        WriteReportLine("\tHigh Relay : %u\n", static_cast<unsigned>(header.highRelay));
        WriteReportLine("\tNV lead in : %c  \n", YesNo(header.nvLeadIn));
        WriteReportLine("\tcrawl only : %c  \n", YesNo(header.crawlOnly));
        for (const std::uint16_t word : header.locations)
            WriteLocationLine("\t(%06ld)  location : %s\n", word);
        // An empty key prints as one blank. The line break comes in a call of its own, so it is
        // still written if the key is long enough to be cut at the buffer size.
        WriteReportLine("\tkey : %s", header.key.empty() ? " " : header.key.c_str());
        WriteReportLine("\n");
    });
}

// Prints each filter as a block of its own. Originators, events and locations take one line per
// entry, so a filter with no originators or events has no such line, whereas an empty location
// list is spelled out.
void SettingsReport::WriteFilters() {
    ForEachDecoded<FilterRecord>(mImage, [&](const FilterRecord& filter) {
        std::fputs(kSeparator, mOut);
        WriteReportLine("Incoming : \n");
        WriteReportLine("\tname : %s\n", filter.name.c_str());
        for (const std::uint8_t originator : filter.originators)
            WriteReportLine("\toriginator : %s\n", OriginatorName(originator).c_str());
        for (const std::uint8_t event : filter.events)
            WriteReportLine("\tevent : %s\n", EventName(event, mImage).c_str());
        // A filter without locations is shown as one line for kAllLocations, so the reader sees
        // that nothing is excluded by place.
        if (filter.locations.empty())
            WriteLocationLine("(%06ld)  location : %s\n", kAllLocations);
        for (const std::uint16_t word : filter.locations)
            WriteLocationLine("(%06ld)  location : %s\n", word);
        WriteReportLine("\tpriority : %-3u\n", static_cast<unsigned>(filter.priority));
        // An action without a name is printed as its number, so the line is there for any stored
        // value.
        if (const char* action = ActionName(static_cast<unsigned>(filter.action)))
            WriteReportLine("\taction : %s\n", action);
        else
            WriteReportLine("\taction : %u\n", static_cast<unsigned>(filter.action));
        WriteReportLine("\tATTN Duration : %-3u   \n",
                        static_cast<unsigned>(filter.attentionDuration));
        WriteReportLine("\tHold Time : %-3u   \n", static_cast<unsigned>(filter.holdTime));
        WriteReportLine("\tNV lead in : %c  \n", YesNo(filter.nvLeadIn));
        WriteReportLine("\tcrawl only : %c  \n", YesNo(filter.crawlOnly));
        WriteReportLine("\tHigh Relay : %u\n", static_cast<unsigned>(filter.highRelay));
    });
}

// ---- Template keys ----

void SettingsReport::PrintReportKey(const std::string& key) {
    // Looks for an exact key first, ignoring case, and lets the first match decide; the families
    // are tried only when no line matches. A matched key whose field isn't in the field table
    // prints nothing and doesn't fall through to the families.
    for (const KeyLine& line : KeyLines()) {
        if (!EqualNoCase(key, line.key))
            continue;
        const ConfigField* field = FindConfigField(line.key);
        if (!field)
            return;
        const std::int32_t value = ReadConfigField(mImage, *field);
        const auto number = static_cast<unsigned>(value);
        switch (line.show) {
        case Show::Number:
            // The argument must fit the conversion: an offset of -5 printed with %-3d gives "-5 ",
            // but as unsigned it would give 4294967291. Both conditions are needed, because a
            // signed field may also be given a %-3u format.
            if (field->IsSigned() && std::strstr(line.format, "%-3d"))
                WriteReportLine(line.format, static_cast<int>(value));
            else
                WriteReportLine(line.format, number);
            break;
        case Show::CgenNumber:
            // The stored mark for "not set" is shown as the value kCgenNotSetShown; other values
            // print as they are.
            WriteReportLine(line.format, value == kCgenNotSet
                                             ? static_cast<unsigned>(kCgenNotSetShown)
                                             : number);
            break;
        case Show::YesNo:
            WriteReportLine(line.format, YesNo(value));
            break;
        case Show::Text:
            WriteReportLine(line.format, ReadConfigText(mImage, *field).c_str());
            break;
        case Show::Character:
            // A zero byte would end the line early and join it with the next one.
            WriteReportLine(line.format, value != 0 ? static_cast<char>(value) : ' ');
            break;
        case Show::Choice:
            // ChoiceName gives a text for any value, so no branch for unknown codes is needed
            // here.
            WriteReportLine(line.format, ChoiceName(line.names, value));
            break;
        case Show::NameLine:
            WriteReportLine("%s", line.format);
            WriteNameLine(NameOfCode(line.names, value), number);
            break;
        case Show::Weekday:
            // The format takes a string in both branches, so a day without a name is first turned
            // into text: 9 prints as "9" where the weekday would stand.
            if (const char* day = NameOfCode(line.names, value))
                WriteReportLine(line.format, day);
            else
                WriteReportLine(line.format, Format("%u", number).c_str());
            break;
        case Show::Duration:
            // Minutes split into hours and minutes: 75 gives 75 / 60 = 1 and 75 % 60 = 15, printed
            // as "01:15". Hours are not wrapped at 24, so 1500 prints as "25:00".
            WriteReportLine(line.format, number / 60, number % 60);
            break;
        case Show::Password: {
            WriteReportLine("%s", line.format);
            // The length is a byte of the image and may hold any value, so it is limited to the
            // field's width: a length of 200 in a field 6 wide prints 6 digits and doesn't run
            // into the bytes of the next setting.
            const std::size_t count =
                std::min<std::size_t>(mImage[field->lengthOffset], field->width);
            for (std::size_t i = 0; i < count; ++i) {
                if (mMaskPasswords)
                    WriteReportLine("*");
                else
                    WriteReportLine("%u", static_cast<unsigned>(mImage[field->offset + i]));
            }
            WriteReportLine("%s", line.second);
            break;
        }
        case Show::MsrpRelay: {
            // Eight bytes are read without a check, so the "msrp.relay" field has to be at least
            // eight bytes wide.
            const auto bytes = ConfigBytes(mImage, *field);
            WriteReportLine(line.format, unsigned{bytes[0]}, unsigned{bytes[1]}, unsigned{bytes[2]},
                            unsigned{bytes[3]}, unsigned{bytes[4]}, unsigned{bytes[5]},
                            unsigned{bytes[6]}, unsigned{bytes[7]});
            break;
        }
        case Show::Originator:
            WriteReportLine("%s", line.format);
            // Here second is the format of the value, following the label just printed.
            WriteReportLine(line.second, OriginatorName(number).c_str());
            break;
        case Show::Monitor:
            if (const char* source = NameOfCode(line.names, value))
                WriteReportLine(line.format, source);
            else
                WriteReportLine(line.second, number);
            break;
        }
        return;
    }

    // The families are told apart by their prefix, which is cut off by length; the case of the
    // template's prefix therefore doesn't matter.
    if (StartsNoCase(key, kLevelFamily)) {
        PrintLevel(key.substr(std::strlen(kLevelFamily)));
        return;
    }
    if (StartsNoCase(key, kDeviceFamily)) {
        PrintDevice(key.substr(std::strlen(kDeviceFamily)));
        return;
    }
    if (StartsNoCase(key, kRelayFamily)) {
        PrintRelay(key.substr(std::strlen(kRelayFamily)));
        return;
    }
    // Everything else prints nothing: the keys that start with "No local area entries", "No
    // incoming filters" or "No outgoing headers" (the list section prints the lists), those
    // of a single filter or header (the list section prints every one), and unknown keys.
}

// Prints the first level whose padded name starts with part, so a shortened key takes the earliest
// match in kLevels, and an empty part the first level that has a report name. Returns whether
// something was printed.
bool SettingsReport::PrintLevel(const std::string& part) {
    for (std::size_t i = 0; i < kLevelCount; ++i) {
        // Levels without a report name are skipped but still count in i, which keeps the offset of
        // the later ones right.
        if (!kLevels[i].reportName)
            continue;
        const std::string name = Padded(kLevels[i].reportName, kLevelNameWidth);
        if (!PartMatches(part, name))
            continue;
        // Levels are two-byte words one after another: the level with index 3 is read at kLevels +
        // 6.
        WriteReportLine("config.level.%s : %-3u  \n", name.c_str(),
                        static_cast<unsigned>(ReadWord(mImage, config_offset::kLevels + 2 * i)));
        return true;
    }
    return false;
}

// Prints one property of one port. The port's name followed by ".type", ".station" and ".baud" is
// tried in that order, and part may be shortened: a port name alone takes the type, and one
// followed by ".b" the baud rate.
bool SettingsReport::PrintDevice(const std::string& part) {
    for (std::size_t k = 0; k < kPortCount; ++k) {
        const std::string port = kPortNames[k];
        // Six bytes per port: the type at 0, the baud word at 2 and the station at 4. For the port
        // with index 2 the entry starts at kDevices + 12 and its baud word at kDevices + 14.
        const std::size_t entry = config_offset::kDevices + 6 * k;
        if (PartMatches(part, port + ".type")) {
            WriteReportLine("devices.%s.type         : ", port.c_str());
            WriteNameLine(NameOfCode(kDeviceTypes, mImage[entry]), mImage[entry]);
            return true;
        }
        if (PartMatches(part, port + ".station")) {
            WriteReportLine("devices.%s.station      : %-3u\n", port.c_str(),
                            static_cast<unsigned>(mImage[entry + 4]));
            return true;
        }
        if (PartMatches(part, port + ".baud")) {
            WriteReportLine("devices.%s.baud         : %-3u\n", port.c_str(),
                            static_cast<unsigned>(ReadWord(mImage, entry + 2)));
            return true;
        }
    }
    return false;
}

// Prints the function of the first relay whose padded name starts with part, followed by its mode
// and value. Bytes that the function doesn't use are shown as "x" and 0, whatever the image holds
// there.
bool SettingsReport::PrintRelay(const std::string& part) {
    for (std::size_t j = 0; j < kRelayCount; ++j) {
        const std::string name = Padded(kRelayNames[j], kRelayNameWidth);
        if (!PartMatches(part, name))
            continue;
        // Three bytes per relay: function, mode and value. The relay with index 2 starts at
        // kRelays + 6, so its value is at kRelays + 8.
        const std::size_t entry = config_offset::kRelays + 3 * j;
        const RelayFunction* function = FindRelayFunction(mImage[entry]);
        // A function code that isn't found prints as "None" and then takes the last branch, giving
        // "None,x,0".
        WriteReportLine("relay.%s              : %s", name.c_str(),
                        function ? function->reportName : "None");
        const unsigned value = mImage[entry + 2];
        // With a value of 5 the endings are ",start,5" or ",end,5" for a function with a start and
        // end mode, and ",x,5" for one that has just a value. A function marked with both flags
        // takes the first form, and a mode byte other than kRelayModeStart reads as end.
        if (function && function->usesStartEnd) {
            WriteReportLine(mImage[entry + 1] == kRelayModeStart ? ",start" : ",end");
            WriteReportLine(",%u \n", value);
        } else if (function && function->usesValue) {
            WriteReportLine(",x,%u \n", value);
        } else {
            WriteReportLine(",x,0 \n");
        }
        return true;
    }
    return false;
}

std::optional<ReportFile> WriteSettingsReport(SettingsImage& image, std::uint8_t configVersion,
                                              const std::string& documentName, std::time_t now) {
    // The SettingsReport lives for this one call; the text outlives it because ReportFile holds
    // its own copy.
    return SettingsReport(image, configVersion, Catalog()).Write(documentName, now);
}

} // namespace quentaro
