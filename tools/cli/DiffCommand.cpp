#include "Cli.h"
#include "LinkCommand.h"
#include "OpenSettings.h"
#include "model/SettingsImage.h"
#include "report/SettingsCompare.h"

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
    "usage: quentaro-cli diff OLD.qsf NEW.qsf\n"
    "       quentaro-cli diff --unit FILE.qsf [--port N | --device PATH] [--baud B]\n";

} // namespace

int DiffCommand(CliContext& context) {
    LinkSettings link = DefaultLinkSettings();
    const std::size_t given = context.args.size();
    if (!ParseLinkOptions(context.args, link, context.err, true))
        return kDiffTrouble;
    const bool linkGiven = context.args.size() != given;
    bool unit = false;
    std::vector<std::string> files;
    for (const auto& arg : context.args) {
        if (arg == "--unit") {
            unit = true;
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
        std::uint8_t unitVersion = after.mConfigVersion;
        if (FetchUnitSettings(context, link, before, before.CurrentImage(), unitVersion) !=
                kExitOk ||
            !CheckUnitImage(before.CurrentImage(), unitVersion))
            return kDiffTrouble;
        before.mConfigVersion = unitVersion;
    } else if (!OpenSettingsForCli(before, files[0]) || !OpenSettingsForCli(after, files[1])) {
        return kDiffTrouble;
    }

    const auto lines =
        CompareSettings(before.CurrentImage(), before.mConfigVersion, after.CurrentImage(),
                        after.mConfigVersion, std::time(nullptr));
    if (!lines)
        return kDiffTrouble;
    for (const auto& line : *lines)
        std::fprintf(context.out, "%s\n", line.c_str());
    std::fflush(context.out);
    return lines->empty() ? kDiffSame : kDiffDifferent;
}

} // namespace quentaro::cli
