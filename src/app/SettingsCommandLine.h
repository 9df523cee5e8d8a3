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
// What --help prints: every option, and how -s acts on -r and -t. (An unknown option
// shows the short list above.)
inline constexpr const char* kHelpText =
    "usage: quentaro [-f FILE] [-o FILE] [-d FILE] [-a] [-b RATE] [-c PORT]\n"
    "       quentaro [-b RATE] [-c PORT] (-g FILE | -p FILE | -r | -t) [-s]\n"
    "\n"
    "Edits the configuration of an OVRIN unit on fifteen pages; with -g, -p, -r or -t\n"
    "runs that one serial operation instead and ends (no display needed).\n"
    "\n"
    "  -f FILE    settings file to open (default: the default file, as New)\n"
    "  -o FILE    file that Save writes and Put sends\n"
    "  -d FILE    default file for New and for a start without a file\n"
    "  -a         ask for the file with an Open dialog; the Direct menu stays grey\n"
    "             and the window position is not restored\n"
    "  -b RATE    serial speed for this run (default: Direct Settings, else 9600)\n"
    "  -c PORT    serial port for this run: 1 to 31, COMn or a device path\n"
    "             (default: Direct Settings, else port 1)\n"
    "  -g FILE    get the unit's settings into FILE (.qsf added when FILE has no\n"
    "             dot), then end\n"
    "  -p FILE    open FILE and put it into the unit, then end\n"
    "  -r         reboot the unit, after asking, then end\n"
    "  -t         set the unit's clock, showing the transfer window, then end\n"
    "  -s         silent: -r reboots without asking, -t shows no window at all\n"
    "  --help     show this text\n"
    "  --version  show the program's version\n"
    "\n"
    "Options may be written with / instead of - (/t) when the argument holds no other\n"
    "/ and no dot. Exit status: 0 done, 1 failed or cancelled, 2 refused command line.\n";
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

// Parses and checks the arguments after the program name. Returns an empty text when the
// options may run, otherwise the message that refuses them (the usage text, or one of the
// three texts above); `options` then holds what was copied so far.
std::string ReadCommandLine(const std::vector<std::string>& args, StartupOptions& options);

} // namespace quentaro
