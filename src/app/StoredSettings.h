// What outlives a run: the serial port and speed of the Direct commands, and the main
// window's position. Kept per user with QSettings, organisation "Halvex", application
// "QuentaroS" (on Linux ~/.config/Halvex/QuentaroS.conf, or under $XDG_CONFIG_HOME):
// group Settings with OvrinPort and OvrinBaud, group Pos with Top and Left. A missing or
// unreadable value keeps its default; a failed write is not reported.
#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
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
// Both edges are those of the window's frame (title bar and border included), in screen
// coordinates; stored and restored alike.
//
// Moves the window's frame to the stored Left and Top without changing its size. A missing
// value keeps the window's own coordinate (for a window not shown yet: centred on the
// primary screen); with nothing stored the window is left where the window manager puts
// it. A position that would leave part of the window off every screen (a monitor that was
// larger or is gone) is pulled back onto the nearest screen.
void RestoreWindowPosition(QWidget* window);
// Stores the top and left edges of the frame of the window's normal (restored) position.
void SaveWindowPosition(const QWidget* window);

// Where a frame of `frame`'s size goes so that it lies on one of the screens' available
// areas: unchanged when it lies wholly on one already, else moved onto the screen it
// overlaps most (or, overlapping none, the nearest), its top-left corner first when it is
// larger than that screen. No screens: unchanged.
QPoint KeepOnScreens(const QRect& frame, const QList<QRect>& screens);

} // namespace quentaro
