// The Levels page's range text, shared by the page and the settings text import.
#pragma once

namespace quentaro {

// A level outside 0 to its highest ("%1", "%2": the limits).
inline constexpr const char* kLevelRangeText = "Level must be a number between %1 and %2";

} // namespace quentaro
