// The editor's command line: the option parser and the checks that turn it into start-up
// options for the main window.
//
// Arguments arrive split by the shell (its quoting rules apply; nothing is split again).
// An argument that begins with "-" is an option whose name is the rest. One that begins
// with "/" is an option too when the rest holds no further "/" and no "." ("/t"), so an
// absolute path such as "/home/me/site.qsf" stays a value.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace quentaro {

inline constexpr const char* kAllowedOptions = "bcrtgpsafod";

// Lines end with LF CR, as the unit's own tools print them.
inline constexpr const char* kUsageText = "Command line arguments:\n\r"
                                          "-b rate\tBaud rate (defaults to stored settings)\n\r"
                                          "-c n\tCOM port number (defaults to stored settings)\n\r"
                                          "-g file\tGet settings file to OVRIN\n\r"
                                          "-p file\tPut settings file to OVRIN\n\r"
                                          "-r\tReboot OVRIN\n\r"
                                          "-s\tSilent (don't show window on time set)\n\r"
                                          "-t\tSend time to OVRIN\n\r";
inline constexpr const char* kOnlyOneCommand = "Only specify one of -r -t -g -p";
inline constexpr const char* kNeedGetFile = "You must specify a file name with the -g option.";
inline constexpr const char* kNeedPutFile = "You must specify a file name with the -p option.";

class CSettingsCommandLine {
public:
    // One argument of the walk, without its leading "-" or "/" when it is an option.
    void ParseParam(const std::string& text, bool isOption, bool isLast);
    // True when the option was given; then value = its entry, else value is unchanged.
    bool LookupOption(const std::string& name, std::string& value) const;
    // Walks the arguments after the program name through ParseParam.
    void ParseArguments(const std::vector<std::string>& args);
    // Whether an argument is an option, and its name if so.
    static bool IsOptionArgument(const std::string& argument, std::string& name);

    bool mBadOption = false;
    std::string mAllowed;                        // empty: every option is allowed
    std::map<std::string, std::string> mOptions; // name -> value, case-sensitive
    std::string mLastOption;                     // the option still waiting for a value
};

// What the command line hands to the main window.
struct StartupOptions {
    std::string mFileName;      // f, or p
    std::string mSaveTarget;    // o, or p
    std::string mDefaultFile;   // d
    std::string mGetTarget;     // g
    bool mAskForFile = false;   // a
    bool mReboot = false;       // r
    bool mSendTime = false;     // t
    bool mGetSettings = false;  // g
    bool mPutSettings = false;  // p
    bool mSilent = false;       // s, cleared when none of r, t, g, p is given
    bool mBatch = false;        // exactly one of r, t, g, p
    std::int32_t mComPort = -1; // c, -1 when absent; 0 with a device path
    std::string mComDevice;     // c when it names a device path (holds a '/')
    std::int32_t mBaud = -1;    // b, -1 when absent
};

// The decimal value as the C library's atoi reads it: blanks, an optional sign, leading
// digits, stop at the first other character; no digits give 0. Clamped to 32 bits.
std::int32_t DecimalValue(const std::string& text);

// Parses and checks the arguments after the program name. Returns an empty text when the
// options may run, otherwise the message that refuses them (the usage text, or one of the
// three texts above); `options` then holds what was copied so far.
std::string ReadCommandLine(const std::vector<std::string>& args, StartupOptions& options);

} // namespace quentaro
