// The toolkit reaches the desktop's session bus (D-Bus) while the main window is built, for
// its accessibility bridge. When the environment names no session bus and none listens in the
// user's runtime directory, the D-Bus library tries to start one with the dbus-launch program,
// and to do so forks the whole editor, even where that program is not installed. On the
// machines the editor is measured on, that fork and the page faults it leaves behind (every
// page the editor had written must be copied or made writable again) cost about 20 ms of its
// start. Where no bus can be reached or started, the library is told so before it looks.
#pragma once

#include <functional>
#include <string>

namespace quentaro {

// What the D-Bus library is told when no session bus can be reached: an address it refuses at
// once, without looking further.
inline constexpr const char* kNoSessionBusAddress = "disabled:";

// Whether a session bus can be reached or started, as the D-Bus library looks for one: an
// address in the environment (`address`, even an empty one), a socket named "bus" in the
// user's runtime directory (`runtimeDir`), or a dbus-launch program in `programDir` or in one
// of the directories of `path` to start one with.
bool SessionBusReachable(const char* address, const char* runtimeDir, const std::string& programDir,
                         const char* path, const std::function<bool(const std::string&)>& isSocket,
                         const std::function<bool(const std::string&)>& isProgram);

// Tells the D-Bus library that no session bus is there, when none can be reached, from its
// construction until Settle() or its end. Make it before any other thread is started, and call
// Settle() once the application object exists, with no other thread reading the environment:
// the toolkit then makes its one attempt to reach the bus (it keeps the outcome for the
// program's life) and the environment is put back as it was, for the programs the editor
// starts.
class CSessionBusCheck {
public:
    CSessionBusCheck();
    ~CSessionBusCheck();
    CSessionBusCheck(const CSessionBusCheck&) = delete;
    CSessionBusCheck& operator=(const CSessionBusCheck&) = delete;

    // Whether the library is being told that no session bus is there.
    bool Refusing() const { return mRefusing; }
    void Settle();

private:
    bool mRefusing = false;
};

} // namespace quentaro
