#include "ui/FontConfiguration.h"

#include <fontconfig/fontconfig.h>

namespace quentaro {

std::jthread LoadFontConfiguration() {
    // Safe beside any other thread: fontconfig loads a configuration and keeps the first one
    // made, should two threads load at once.
    return std::jthread([] { FcInit(); });
}

} // namespace quentaro
