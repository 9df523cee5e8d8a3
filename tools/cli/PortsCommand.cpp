#include "Cli.h"

#include "link/SerialDevices.h"
#include "model/Text.h"

#include <string>

namespace quentaro::cli {

namespace {

// A name as one field of a line: a backslash, a line break, a tab or another control
// character in a device's name is written as an escape (\\, \n, \t, \xHH).
std::string Field(const std::string& text) {
    std::string field;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\\')
            field += "\\\\";
        else if (c == '\n')
            field += "\\n";
        else if (c == '\t')
            field += "\\t";
        else if (byte < 0x20 || byte == 0x7F)
            field += Format("\\x%02x", unsigned{byte});
        else
            field += c;
    }
    return field;
}

} // namespace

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
        std::fprintf(context.out, "COM%d\t%s\t%s\n", port.number, Field(device).c_str(),
                     Field(what).c_str());
    }
    for (const SerialDevice& device : survey.unnumbered)
        std::fprintf(context.out, "-\t%s\t%s\n", Field(device.LinkTarget()).c_str(),
                     Field(device.Name()).c_str());
    return kExitOk;
}

} // namespace quentaro::cli
