#include "Cli.h"

#include "link/SerialDevices.h"

namespace quentaro::cli {

// One line a port: the number (or "-" for a device without one), the device it names and
// what is behind it, separated by tabs.
int PortsCommand(CliContext& context) {
    if (!context.args.empty()) {
        std::fputs("usage: quentaro-cli ports\n", context.err);
        return kExitUsage;
    }
    const PortSurvey survey = SurveyPorts();
    for (const NumberedPort& port : survey.numbered) {
        const std::string device = port.linkTarget.empty() ? port.devicePath : port.linkTarget;
        const std::string what = !port.name.empty() ? port.name
                                 : port.present     ? std::string("device present")
                                                    : std::string("device missing");
        std::fprintf(context.out, "COM%d\t%s\t%s\n", port.number, device.c_str(), what.c_str());
    }
    for (const SerialDevice& device : survey.unnumbered)
        std::fprintf(context.out, "-\t%s\t%s\n", device.LinkTarget().c_str(),
                     device.Name().c_str());
    return kExitOk;
}

} // namespace quentaro::cli
