#include "Cli.h"
#include "LinkCommand.h"
#include "model/SettingsImage.h"

namespace quentaro::cli {

int GetCommand(CliContext& context) {
    LinkSettings settings = DefaultLinkSettings();
    if (!ParseLinkOptions(context.args, settings, context.err))
        return kExitUsage;
    if (context.args.size() != 1 || context.args[0].empty()) {
        std::fputs("usage: quentaro-cli get FILE [--port N | --device PATH] [--baud B] [--progress]\n",
                   context.err);
        return kExitUsage;
    }
    // A unit whose replies tell no generation gets the current one in the file's last byte.
    SettingsDocument document;
    document.mConfigVersion = kConfigVersionNew;
    return RunTransfer(context, settings, document, TransferMode::GetSettings, context.args[0]);
}

} // namespace quentaro::cli
