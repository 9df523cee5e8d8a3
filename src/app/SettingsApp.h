// The application object: reads the command line, chooses how to talk to the user (message
// boxes, or standard error when there is no display), creates the main window, hands it the
// options and runs it. When the main window ends, the program ends.
//
// Exit status: 0 after a normal run, 1 when the start-up or a command-line action failed,
// 2 for a refused command line.
#pragma once

#include <string>
#include <vector>

namespace quentaro {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitRefused = 2;

inline constexpr const char* kNoDisplayText =
    "There is no display to show the editor on (DISPLAY and WAYLAND_DISPLAY are not set). "
    "Without one only the options -g, -p, -r and -t run.";

// What every start of the editor sets on the application object once it exists: the
// program's names and icon, and the toolkit's helper threads.
void SetUpApplication();

class CSettingsApp {
public:
    // The whole program; argv as main receives it.
    static int Run(int argc, char** argv);
};

} // namespace quentaro
