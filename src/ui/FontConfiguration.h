// The toolkit reads the system's font configuration (fontconfig: its configuration files and
// the font caches) the first time it lays out text, which happens while the main window is
// built. It takes about 9 ms of processor time on the machines the editor is measured on, all
// in the way of the first window. Started on a helper thread before the application object
// is made, it is done by the time the window is built: fontconfig keeps one configuration per
// process, and the toolkit then finds it loaded.
#pragma once

#include <thread>

namespace quentaro {

// Returns the helper thread; join it (or let it be destroyed) before the main window is built,
// so that the toolkit never loads a second configuration beside it.
std::jthread LoadFontConfiguration();

} // namespace quentaro
