// A large window's first paint on a slow machine is mostly spent faulting in its backing
// store: the editor's first window has 2.8 MB of pixel memory shared with the X server, and
// touching it for the first time took 8 of the 19 ms its first paint took. Asked for right
// after show(), the backing store is made at once and a helper thread has its pages mapped
// while the window system puts the window on the screen; the paint then finds them ready.
#pragma once

#include <thread>

class QWidget;

namespace quentaro {

// `window` is a top-level window just shown and not yet on the screen. Returns the helper
// thread (joined when it is destroyed), or no thread when there is nothing to prepare: a
// window filling the screen or minimised gets its size from the window manager, and a surface
// that is not plain memory is left to the toolkit.
std::jthread WarmUpBackingStore(QWidget* window);

} // namespace quentaro
