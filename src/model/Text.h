// printf-style formatting into std::string, for the system's fixed message and report formats.
#pragma once

#include <string>

namespace quentaro {

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace quentaro
