#include "Cli.h"
#include "OpenSettings.h"
#include "model/SettingsImage.h"

namespace quentaro::cli {

int CheckCommand(CliContext& context) {
    // "--" ends the options (check has none): a file name after it may start with '-'.
    if (!context.args.empty() && context.args[0] == "--")
        context.args.erase(context.args.begin());
    else if (context.args.size() == 1 && context.args[0].size() > 1 && context.args[0][0] == '-')
        context.args.clear(); // an option it does not know
    if (context.args.size() != 1 || context.args[0].empty()) {
        std::fputs("usage: quentaro-cli check FILE\n", context.err);
        return kExitUsage;
    }
    SettingsDocument document;
    if (!OpenSettingsForCli(document, context.args[0]))
        return kExitFailed;
    std::fprintf(context.out, "%s %u\n", VersionText(document.mConfigVersion),
                 static_cast<unsigned>(document.ReadSettingsVersion()));
    return kExitOk;
}

} // namespace quentaro::cli
