#include "Cli.h"
#include "OpenSettings.h"
#include "model/SettingsImage.h"

namespace quentaro::cli {

int CheckCommand(CliContext& context) {
    if (context.args.size() != 1) {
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
