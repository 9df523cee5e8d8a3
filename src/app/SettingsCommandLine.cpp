/*
 * Turns the split arguments into start-up options in two passes. The first sorts each argument
 * into option or value and fills a map from option name to value, in which "TRUE" stands for an
 * option without one. The second looks the known letters up in that map, checks baud rate, port
 * and command count, and fills StartupOptions. It stops at the first refusal and returns its
 * message.
 */
#include "app/SettingsCommandLine.h"

#include "link/LinkArguments.h"

namespace quentaro {

// A value belongs to the option just before it: in "-f a b", "a" goes to f and "b" is dropped,
// because the first value clears mLastOption.
void CSettingsCommandLine::ParseParam(const std::string& text, bool isOption, bool /*isLast*/) {
    if (isOption) {
        if (!mAllowed.empty() && mAllowed.find(text) == std::string::npos)
            mBadOption = true;
        // Stands until a value follows. An option given twice starts again here, so the last one
        // wins.
        mOptions[text] = "TRUE";
        mLastOption = text;
        return;
    }
    if (!mLastOption.empty()) {
        mOptions[mLastOption] = text;
        mLastOption.clear();
    }
}

bool CSettingsCommandLine::LookupOption(const std::string& name, std::string& value) const {
    const auto found = mOptions.find(name);
    if (found == mOptions.end())
        return false;
    value = found->second;
    return true;
}

// A path such as "/dev/ttyS0" has a second "/" and so stays a value, while "/t" gives "t". When
// the result is false, name is left untouched.
bool CSettingsCommandLine::IsOptionArgument(const std::string& argument, std::string& name) {
    if (argument.empty())
        return false;
    if (argument.front() == '-') {
        name = argument.substr(1);
        return true;
    }
    if (argument.front() == '/') {
        const std::string rest = argument.substr(1);
        if (rest.find('/') != std::string::npos || rest.find('.') != std::string::npos)
            return false;
        name = rest;
        return true;
    }
    return false;
}

void CSettingsCommandLine::ParseArguments(const std::vector<std::string>& args) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string name;
        const bool isLast = i + 1 == args.size();
        if (IsOptionArgument(args[i], name))
            ParseParam(name, true, isLast);
        else
            ParseParam(args[i], false, isLast);
    }
}

std::string ReadCommandLine(const std::vector<std::string>& args, StartupOptions& options) {
    CSettingsCommandLine line;
    line.mAllowed = kAllowedOptions;
    line.ParseArguments(args);
    if (line.mBadOption)
        return kUsageText;

    std::string value;
    if (line.LookupOption("f", value))
        options.mFileName = value;
    value.clear();
    if (line.LookupOption("o", value))
        options.mSaveTarget = value;
    value.clear();
    if (line.LookupOption("d", value))
        options.mDefaultFile = value;
    value.clear();
    options.mAskForFile = line.LookupOption("a", value);
    value.clear();
    // Port and speed are read as quentaro-cli reads --port and --baud; a value given is
    // either one of them or refused, never read as its leading digits.
    if (line.LookupOption("b", value)) {
        unsigned baud = 0;
        // "TRUE" here means that -b came last or was followed by another option.
        if (value == "TRUE" || !ReadBaudText(value, baud))
            return std::string("-b ") + kBadBaudText;
        options.mBaud = static_cast<std::int32_t>(baud);
    }
    value.clear();
    if (line.LookupOption("c", value)) {
        PortName port;
        if (value == "TRUE" || !ReadPortText(value, port))
            return value == "TRUE" ? std::string("-c wants a port: 1 to 31, COMn or a device path")
                                   : BadPortText(value);
        options.mComPort = port.number;
        options.mComDevice = port.path;
    }
    value.clear();
    // Only presence counts for these five, so value is not cleared between them and ends up
    // holding whichever was found last.
    options.mReboot = line.LookupOption("r", value);
    options.mSendTime = line.LookupOption("t", value);
    options.mGetSettings = line.LookupOption("g", value);
    options.mPutSettings = line.LookupOption("p", value);
    options.mSilent = line.LookupOption("s", value);

    const int commands = int{options.mReboot} + int{options.mSendTime} + int{options.mGetSettings} +
                         int{options.mPutSettings};
    if (commands > 1)
        return kOnlyOneCommand;
    // Without a command to run, -s has no effect and the editor opens normally.
    if (commands == 0) {
        options.mSilent = false;
        options.mBatch = false;
    } else {
        options.mBatch = true;
    }

    if (options.mGetSettings) {
        // Looked up again because value may hold a later option's entry: after "-g site -s" it is
        // the "TRUE" of s.
        value.clear();
        line.LookupOption("g", value);
        options.mGetTarget = value;
        if (value.empty() || value == "TRUE")
            return kNeedGetFile;
        // A dot anywhere in the path counts: "site" becomes "site.qsf", "./site" stays as it is.
        if (options.mGetTarget.find('.') == std::string::npos)
            options.mGetTarget += ".qsf";
    } else if (options.mPutSettings) {
        value.clear();
        line.LookupOption("p", value);
        options.mSaveTarget = value;
        if (value.empty() || value == "TRUE")
            return kNeedPutFile;
        if (options.mSaveTarget.find('.') == std::string::npos)
            options.mSaveTarget += ".qsf";
        // Copied after the extension is added, so the file opened and the file sent are the same.
        // Both replace what -f and -o gave.
        options.mFileName = options.mSaveTarget;
    }
    return {};
}

} // namespace quentaro
