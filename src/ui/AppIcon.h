// The program's icon (a broadcast tower with an alert badge) and the About picture, drawn
// from the SVG files built into the program.
#pragma once

#include <QIcon>
#include <QPixmap>

namespace quentaro {

QIcon AppIcon();
// The About box's banner, `width` pixels wide.
QPixmap AboutPicture(int width);

} // namespace quentaro
