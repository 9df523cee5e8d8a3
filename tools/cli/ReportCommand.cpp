#include "Cli.h"
#include "OpenSettings.h"
#include "model/SettingsImage.h"
#include "model/UserPrompt.h"
#include "refdata/LocationCatalog.h"
#include "report/SettingsReport.h"

#include <clocale>
#include <cstdio>
#include <ctime>
#include <string>

namespace quentaro::cli {

namespace {

// Copies the report file to `out`; false (after a message) when it cannot be read.
bool CopyReport(const std::string& path, std::FILE* out) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        ShowSystemError("Can't open " + path);
        return false;
    }
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        std::fwrite(buffer, 1, n, out);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) {
        ShowSystemError("Can't read " + path);
        return false;
    }
    std::fflush(out);
    return true;
}

} // namespace

int ReportCommand(CliContext& context) {
    bool writeDate = true;
    std::string path;
    int files = 0;
    for (const auto& arg : context.args) {
        if (arg == "--no-date") {
            writeDate = false;
        } else if (!arg.empty() && arg[0] == '-' && arg != "-") {
            files = -1;
            break;
        } else {
            path = arg;
            ++files;
        }
    }
    if (files != 1) {
        std::fputs("usage: quentaro-cli report [--no-date] FILE\n", context.err);
        return kExitUsage;
    }

    SettingsDocument document;
    if (!OpenSettingsForCli(document, path))
        return kExitFailed;
    LocationCatalog catalog;
    if (!catalog.LoadCatalogs(document))
        return kExitFailed;

    // The date line in the user's own form, as the editor shows it.
    std::setlocale(LC_TIME, "");
    SettingsReport report(document.CurrentImage(), document.mConfigVersion, catalog);
    report.SetWriteDate(writeDate);
    const auto file = report.Write(path, std::time(nullptr));
    if (!file)
        return kExitFailed;
    const bool copied = CopyReport(file->path, context.out);
    std::remove(file->path.c_str());
    return copied ? kExitOk : kExitFailed;
}

} // namespace quentaro::cli
