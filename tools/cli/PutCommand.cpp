#include "Cli.h"
#include "LinkCommand.h"
#include "OpenSettings.h"
#include "model/SettingsImage.h"

namespace quentaro::cli {

int PutCommand(CliContext& context) {
    LinkSettings settings = DefaultLinkSettings();
    if (!ParseLinkOptions(context.args, settings, context.err))
        return kExitUsage;
    if (context.args.size() != 1 || context.args[0].empty()) {
        std::fputs("usage: quentaro-cli put FILE [--port N | --device PATH] [--baud B] [--progress]\n",
                   context.err);
        return kExitUsage;
    }
    // Only a file the editor would open goes to a unit; it is checked before the port opens.
    const std::string& path = context.args[0];
    SettingsDocument document;
    if (!OpenSettingsForCli(document, path))
        return kExitFailed;
    return RunTransfer(context, settings, document, TransferMode::PutSettings, path);
}

} // namespace quentaro::cli
