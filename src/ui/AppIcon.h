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
// The About box's banner, `width` pixels wide.
QPixmap AboutPicture(int width);

} // namespace quentaro
