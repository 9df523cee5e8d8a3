// Serial lines are left as they were found even when the program is ended by a signal
// from outside (Ctrl+C, timeout(1), a service manager, a closed terminal): the settings a
// line had when it was opened are put back before the program ends.
#pragma once

#include <termios.h>

namespace quentaro {

// Remembers the settings of an open line as found, before they are changed. Up to
// kRememberedLines lines at a time; a line beyond that is not put back on a signal.
inline constexpr int kRememberedLines = 16;
void RememberLineSettings(int fd, const termios& found);
// The line is put back (or is being closed): a signal no longer touches it.
void ForgetLineSettings(int fd);

// Installs a handler for every signal whose default action ends the program and that
// comes from outside it (SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGALRM, SIGUSR1 and the
// like; a signal already ignored stays ignored). The handler puts every remembered line
// back, then the signal ends the program as it would have.
void RestoreLinesOnSignals();

} // namespace quentaro
