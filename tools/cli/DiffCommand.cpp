#include "Cli.h"
#include "LinkCommand.h"
#include "OpenSettings.h"
#include "model/SettingsImage.h"
#include "report/SettingsCompare.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace quentaro::cli {

namespace {

// As diff(1): the same, different, trouble (a file or the unit could not be read).
constexpr int kDiffSame = 0;
constexpr int kDiffDifferent = 1;
constexpr int kDiffTrouble = 2;

constexpr const char* kDiffUsage =
    "usage: quentaro-cli diff [--passwords] OLD.qsf NEW.qsf\n"
    "       quentaro-cli diff [--passwords] --unit FILE.qsf [--port N | --device PATH] "
    "[--baud B]\n";

} // namespace

int DiffCommand(CliContext& context) {
    LinkSettings link = DefaultLinkSettings();
    const std::size_t given = context.args.size();
    if (!ParseLinkOptions(context.args, link, context.err, true))
        return kDiffTrouble;
    const bool linkGiven = context.args.size() != given;
    bool unit = false;
    bool passwords = false;
    std::vector<std::string> files;
    for (const auto& arg : context.args) {
        if (arg == "--unit") {
            unit = true;
        } else if (arg == "--passwords") {
            passwords = true;
        } else if (arg.size() > 1 && arg[0] == '-') {
            std::fputs(kDiffUsage, context.err);
            return kDiffTrouble;
        } else {
            files.push_back(arg);
        }
    }
    // Port options belong to --unit: without it they would be ignored, silently.
    if (files.size() != (unit ? 1u : 2u) || (linkGiven && !unit)) {
        std::fputs(kDiffUsage, context.err);
        return kDiffTrouble;
    }

    // Before: the first file, or the unit. After: what would replace it.
    SettingsDocument before;
    SettingsDocument after;
    if (unit) {
        if (!OpenSettingsForCli(after, files[0]))
            return kDiffTrouble;
        // The link falls back on this generation when the unit's replies tell none.
        before.mConfigVersion = after.mConfigVersion;
        if (!FetchUnitDocument(context, link, before))
            return kDiffTrouble;
    } else if (!OpenSettingsForCli(before, files[0]) || !OpenSettingsForCli(after, files[1])) {
        return kDiffTrouble;
    }

    // Passwords show as '*'s unless asked for: the output goes into logs and reviews.
    const auto lines =
        CompareSettings(before.CurrentImage(), before.mConfigVersion, after.CurrentImage(),
                        after.mConfigVersion, std::time(nullptr), !passwords);
    if (!lines)
        return kDiffTrouble;
    errno = 0;
    bool written = true;
    for (const auto& line : *lines)
        written = std::fprintf(context.out, "%s\n", line.c_str()) >= 0 && written;
    if (std::fflush(context.out) != 0 || std::ferror(context.out) || !written) {
        // Output that did not arrive whole tells nothing: trouble, not "different".
        std::fprintf(context.err, "quentaro-cli: can't write the output: %s\n",
                     std::strerror(errno != 0 ? errno : EIO));
        std::clearerr(context.out);
        return kDiffTrouble;
    }
    return lines->empty() ? kDiffSame : kDiffDifferent;
}

} // namespace quentaro::cli
