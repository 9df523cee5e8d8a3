// The program's icon (a broadcast tower with an alert badge) and the About picture, drawn
// from the SVG files built into the program.
#pragma once

#include <QIcon>
#include <QPixmap>
#include <array>

namespace quentaro {

// The sizes a desktop asks a window for, smallest first: the program is built with the icon
// drawn at each, as raw premultiplied 32-bit pixels one size after the other.
inline constexpr std::array kWindowIconSizes = {16, 22, 24, 32, 48, 64, 128};

QIcon AppIcon();
// The icon at its smallest size alone, for a window to be created with before it is shown:
// the window system gets each size's pixels when the window is made (100 KB for all of them,
// which took 2 to 3 ms before the first window could be shown), and a window shown this way
// gets AppIcon() once it is on its way to the screen.
QIcon FirstAppIcon();
// The About box's banner, `width` pixels wide.
QPixmap AboutPicture(int width);

} // namespace quentaro
