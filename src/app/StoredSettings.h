// What outlives a run: the serial port and speed of the Direct commands, and the main
// window's position. Kept per user with QSettings, organisation "Halvex", application
// "QuentaroS" (on Linux ~/.config/Halvex/QuentaroS.conf, or under $XDG_CONFIG_HOME):
// group Settings with OvrinPort and OvrinBaud, group Pos with Top and Left. A missing or
// unreadable value keeps its default; a failed write is not reported.
#pragma once

#include <cstdint>

class QWidget;

namespace quentaro {

inline constexpr std::int32_t kDefaultPort = 1;
inline constexpr std::int32_t kDefaultBaud = 9600;

struct SerialSettings {
    std::int32_t port = kDefaultPort;
    std::int32_t baud = kDefaultBaud;
};

SerialSettings ReadSerialSettings();
// Writes OvrinPort and, only when that was written, OvrinBaud.
void WriteSerialSettings(std::int32_t port, std::int32_t baud);
// Moves the window to the stored Left and Top (a missing value keeps the window's own
// coordinate) without changing its size.
void RestoreWindowPosition(QWidget* window);
// Stores the top and left edges of the window's normal (restored) position.
void SaveWindowPosition(const QWidget* window);

} // namespace quentaro
