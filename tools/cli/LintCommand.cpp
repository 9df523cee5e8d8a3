// quentaro-cli lint: the settings check of a settings file, or of the settings a unit holds.
#include "Cli.h"
#include "LinkCommand.h"
#include "OpenSettings.h"
#include "check/SettingsCheck.h"
#include "refdata/LocationCatalog.h"
#include "report/SettingsCompare.h"

#include <string>
#include <vector>

namespace quentaro::cli {

namespace {

// No error or warning; findings; trouble (a file, the data files or the unit could not be
// read, or a usage error).
constexpr int kLintClean = 0;
constexpr int kLintFindings = 1;
constexpr int kLintTrouble = 2;

constexpr const char* kLintUsage =
    "usage: quentaro-cli lint [--format text|json] FILE.qsf\n"
    "       quentaro-cli lint [--format text|json] --unit [--port N | --device PATH] [--baud B]\n"
    "       quentaro-cli lint --rules\n";

// One rule per line: id, severity, page, summary, source and explanation, separated by
// tabs.
int ListRules(std::FILE* out) {
    // The listing goes to the output stream and needs no settings file, unit or catalog, so its
    // status is 0 even though the rules describe errors.
    for (const auto& rule : CheckRules())
        std::fprintf(out, "%s\t%s\t%s\t%s\t%s\t%s\n", rule.id, CheckSeverityName(rule.severity),
                     rule.page, rule.summary, rule.source, rule.explanation);
    return kLintClean;
}

} // namespace

int LintCommand(CliContext& context) {
    // The rule list is taken only when --rules stands alone; beside any other argument it reaches
    // the option loop below and ends as a usage error.
    if (context.args.size() == 1 && context.args[0] == "--rules")
        return ListRules(context.out);
    LinkSettings link = DefaultLinkSettings();
    const std::size_t given = context.args.size();
    // Other options are kept here, because --unit and --format mean nothing to the link parser and
    // are read by the loop below.
    if (!ParseLinkOptions(context.args, link, context.err, true))
        return kLintTrouble;
    // The link parser removes what it takes: "--port 2 a.qsf" shrinks from three arguments to one.
    const bool linkGiven = context.args.size() != given;
    bool unit = false;
    bool json = false;
    std::vector<std::string> files;
    for (std::size_t i = 0; i < context.args.size(); ++i) {
        const std::string& arg = context.args[i];
        if (arg == "--unit") {
            unit = true;
        } else if (arg == "--format" && i + 1 < context.args.size() &&
                   (context.args[i + 1] == "text" || context.args[i + 1] == "json")) {
            // The index steps over the value, so "json" is not counted as a file. A --format with
            // a missing or unknown value fails the condition above and falls through to the usage
            // error.
            json = context.args[++i] == "json";
        } else if (arg.size() > 1 && arg[0] == '-') {
            std::fputs(kLintUsage, context.err);
            return kLintTrouble;
        } else {
            files.push_back(arg);
        }
    }
    // With --unit no file may be named, without it exactly one. A port or speed without --unit is
    // refused rather than silently ignored.
    if (files.size() != (unit ? 0u : 1u) || (linkGiven && !unit)) {
        std::fputs(kLintUsage, context.err);
        return kLintTrouble;
    }

    SettingsDocument document;
    if (unit) {
        // Both branches leave an image and its generation in the document, which the catalogs and
        // the check then use.
        if (!FetchUnitDocument(context, link, document))
            return kLintTrouble;
    } else if (!OpenSettingsForCli(document, files[0])) {
        return kLintTrouble;
    }
    LocationCatalog catalog;
    if (!catalog.LoadCatalogs(document))
        return kLintTrouble;

    const auto findings = CheckSettings(document.CurrentImage(), document.mConfigVersion, &catalog);
    if (json) {
        std::fputs(FindingsJson(findings).c_str(), context.out);
    } else {
        for (const auto& finding : findings)
            std::fprintf(context.out, "%s\n", FindingLine(finding).c_str());
    }
    // The status follows NeedsAttention, not the length of the list, so findings can be printed
    // and the status still be 0.
    return NeedsAttention(findings) ? kLintFindings : kLintClean;
}

} // namespace quentaro::cli
