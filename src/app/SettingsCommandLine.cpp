#include "app/SettingsCommandLine.h"

#include <climits>

namespace quentaro {

void CSettingsCommandLine::ParseParam(const std::string& text, bool isOption, bool /*isLast*/) {
    if (isOption) {
        if (!mAllowed.empty() && mAllowed.find(text) == std::string::npos)
            mBadOption = true;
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

std::int32_t DecimalValue(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' ||
                               text[i] == '\r' || text[i] == '\v' || text[i] == '\f'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > static_cast<long long>(INT_MAX) + 1)
            value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative)
        value = -value;
    if (value > INT_MAX)
        value = INT_MAX;
    return static_cast<std::int32_t>(value);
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
    options.mBaud = line.LookupOption("b", value) && !value.empty() ? DecimalValue(value) : -1;
    value.clear();
    options.mComPort = line.LookupOption("c", value) && !value.empty() ? DecimalValue(value) : -1;
    // A device path names the port directly, as the command-line tool takes it.
    if (value.find('/') != std::string::npos) {
        options.mComDevice = value;
        options.mComPort = 0;
    }
    value.clear();
    options.mReboot = line.LookupOption("r", value);
    options.mSendTime = line.LookupOption("t", value);
    options.mGetSettings = line.LookupOption("g", value);
    options.mPutSettings = line.LookupOption("p", value);
    options.mSilent = line.LookupOption("s", value);

    const int commands = int{options.mReboot} + int{options.mSendTime} + int{options.mGetSettings} +
                         int{options.mPutSettings};
    if (commands > 1)
        return kOnlyOneCommand;
    if (commands == 0) {
        options.mSilent = false;
        options.mBatch = false;
    } else {
        options.mBatch = true;
    }

    if (options.mGetSettings) {
        value.clear();
        line.LookupOption("g", value);
        options.mGetTarget = value;
        if (value.empty() || value == "TRUE")
            return kNeedGetFile;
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
        options.mFileName = options.mSaveTarget;
    }
    return {};
}

} // namespace quentaro
