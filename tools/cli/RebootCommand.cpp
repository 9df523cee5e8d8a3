#include "Cli.h"
#include "LinkCommand.h"
#include "link/LinkFrames.h"
#include "link/LinkTexts.h"
#include "link/LinkTransport.h"
#include "model/UserPrompt.h"

#include <chrono>
#include <thread>

namespace quentaro::cli {

int RebootCommand(CliContext& context) {
    LinkSettings settings = DefaultLinkSettings();
    if (!ParseLinkOptions(context.args, settings, context.err))
        return kExitUsage;
    if (!context.args.empty()) {
        std::fputs("usage: quentaro-cli reboot [--port N | --device PATH] [--baud B]\n",
                   context.err);
        return kExitUsage;
    }
    // Nothing the unit sends is read.
    auto port = OpenLinkTransport(settings.port, settings.baud, {});
    // A network connection opens within its bound.
    while (port->CurrentStatus() == LinkTransport::Status::Opening)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (port->CurrentStatus() != LinkTransport::Status::Open) {
        Prompt().ShowMessage({kAppName, link_text::kCantOpenPort, MsgIcon::Warning,
                              MsgButtons::Ok, port->FailureDetail()});
        return kExitFailed;
    }
    SendReboot(*port);
    // No reply comes. Closing the port drops what the line has not sent yet, so the port
    // stays open until the preamble and the request have had time to go out.
    const auto bytes = kFlushPreambleLength + RebootRequest().size();
    std::this_thread::sleep_for(std::chrono::milliseconds(250 + bytes * 10 * 1000 / settings.baud));
    return kExitOk;
}

} // namespace quentaro::cli
