/*
 * Parses the link options, then asks for the version through RunTransfer and returns its result.
 */
#include "Cli.h"
#include "LinkCommand.h"
#include "model/SettingsImage.h"

namespace quentaro::cli {

int VersionCommand(CliContext& context) {
    LinkSettings settings = DefaultLinkSettings();
    if (!ParseLinkOptions(context.args, settings, context.err))
        return kExitUsage;
    // ParseLinkOptions takes out the options it knows, so an argument still left here is refused.
    if (!context.args.empty()) {
        std::fputs("usage: quentaro-cli version [--port N | --device PATH] [--baud B]\n",
                   context.err);
        return kExitUsage;
    }
    SettingsDocument document;
    return RunTransfer(context, settings, document, TransferMode::GetVersion);
}

} // namespace quentaro::cli
