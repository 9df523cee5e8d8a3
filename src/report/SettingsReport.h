// The settings report: a plain-text listing of every setting of an image, written to a
// temporary file that the Show Settings dialog loads for display, copying and printing
// (and that quentaro-cli report prints).
//
// The report holds a header (the document name and the date), the list section (the
// HIGH counters, new events, new locations, the local area, every outgoing header and
// incoming filter, the random weekly times), a separator, and then one line for each key
// that the template of the file's generation names, in the template's order. Every line
// except the header, the separators and the random weekly times goes through
// WriteReportLine, which turns the run of spaces in front of a line's first colon into one
// tab so that the dialog's tab stops line the values up.
#pragma once

#include "model/SettingsImage.h"
#include "refdata/LocationCatalog.h"

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace quentaro {

// The written report. It was written through a temporary file that had no name from the
// moment it was open (it holds the passwords), and is handed over as text.
struct ReportFile {
    std::string text;            // the whole report
    std::string path;            // the name the temporary file had; already gone
    bool randomTimesOff = false; // the random weekly times are switched on but missing:
                                 // the user was told, and the RWT page's mode must go Off
};

// The text with the run of spaces directly in front of its first ":" replaced by one tab,
// when some character other than a space stands before that run; otherwise unchanged.
std::string ApplyTabRule(std::string text);

class SettingsReport {
public:
    // The report of `image`, a file of `configVersion`, naming locations with `catalog`
    // (loaded for this image).
    SettingsReport(SettingsImage& image, std::uint8_t configVersion, LocationCatalog& catalog);

    // Where the templates are (with a trailing '/'); the program's data directory unless set.
    void SetDataDirectory(std::string directory) { mDataDirectory = std::move(directory); }
    // False leaves the header's date line empty (for reports that are compared by scripts).
    void SetWriteDate(bool writeDate) { mWriteDate = writeDate; }
    // True prints each password as one '*' per digit (a report that leaves the station, as
    // the command-line tool writes it); the editor's own view shows the digits.
    void SetMaskPasswords(bool mask) { mMaskPasswords = mask; }

    // Writes the whole report through a new temporary file ($TMPDIR, else /tmp; name
    // prefix "halvexqsf"; removed as soon as it is open). `documentName` heads it ("New
    // File" for an untitled document); `now` gives the date line and the first of the 52
    // weeks of random weekly times. Nothing (after a message, in an "Error" box) when the
    // report cannot be made: a template that cannot be opened or read, or that names no
    // key at all, no temporary file, a failed write.
    std::optional<ReportFile> Write(const std::string& documentName, std::time_t now);

    // The steps, writing to the stream given by SetOutput (Write sets its own).
    void SetOutput(std::FILE* out) { mOut = out; }
    void WriteReportLine(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // The lines of one template key; keys the report does not know print nothing.
    void PrintReportKey(const std::string& key);
    // What PrintReportKey prints for the key, as text ("" when it prints nothing).
    std::string ReportKeyText(const std::string& key);
    // The keys of the generation's template ("~key" lines), in order; nothing (after a
    // message, in an "Error" box) when the template cannot be read.
    std::optional<std::vector<std::string>> TemplateKeys() const;
    // The list section; true when the random weekly times must be switched off.
    bool WriteListSection(std::time_t now);

    // The template's path for the generation.
    std::string TemplatePath() const;

private:
    void WriteLocationLine(const char* format, std::uint16_t word);
    void WriteNameLine(const char* name, unsigned code);
    void WriteEvents();
    void WriteNewLocations();
    void WriteLocalArea();
    void WriteHeaders();
    void WriteFilters();
    bool PrintLevel(const std::string& part);
    bool PrintDevice(const std::string& part);
    bool PrintRelay(const std::string& part);

    SettingsImage& mImage;
    std::uint8_t mConfigVersion;
    LocationCatalog& mCatalog;
    std::string mDataDirectory;
    bool mWriteDate = true;
    bool mMaskPasswords = false;
    std::FILE* mOut = nullptr;
    std::string* mText = nullptr; // while set, lines go here instead of to mOut
};

// The report of the program's catalog, as the Show Settings dialog makes it.
std::optional<ReportFile> WriteSettingsReport(SettingsImage& image, std::uint8_t configVersion,
                                              const std::string& documentName, std::time_t now);

// Messages ("Error" box, warning icon).
inline constexpr const char* kReportErrorCaption = "Error";
inline constexpr const char* kReportCantOpenText = "Can't open %s";
inline constexpr const char* kReportNoTempNameText = "Can't create tempory file name in %s";
inline constexpr const char* kReportCantReadText = "Can't read %s";
inline constexpr const char* kReportEmptyTemplateText = "Report template %s names no settings";
inline constexpr const char* kReportCantWriteText = "Can't write %s";
inline constexpr const char* kTempFilePrefix = "halvexqsf";

} // namespace quentaro
