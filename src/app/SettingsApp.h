// The application object: reads the command line, chooses how to talk to the user (message
// boxes, or standard error when there is no display), creates the main window, hands it the
// options and runs it. When the main window ends, the program ends.
//
// Exit status: 0 after a normal run, 1 when the start-up or a command-line action failed,
// 2 for a refused command line.
#pragma once

#include "ui/SessionBus.h"

#include <string>
#include <thread>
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

// What every start of the editor does beside the toolkit's own start: made before the
// application object and before any other thread (it may change the environment), it checks
// for a session bus and starts the helper threads that map the start-up heap and load
// the font configuration; ApplicationMade(), once the application object exists and
// SetUpApplication() has run, waits for the font configuration and settles the session bus.
class CStartupHelpers {
public:
    CStartupHelpers();
    void ApplicationMade();

private:
    CSessionBusCheck mSessionBus;
    std::jthread mHeapPages;
    std::jthread mFontConfiguration;
};

class CSettingsApp {
public:
    // The whole program; argv as main receives it.
    static int Run(int argc, char** argv);
};

} // namespace quentaro
