// Reading the program's text data files (state names, report templates) piece by piece,
// the way the unit's data sets have always been read: a line end "\r\n" counts as "\n",
// and a read takes at most 119 characters, so a longer line arrives in several pieces.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

namespace quentaro {

inline constexpr std::size_t kTextPieceMax = 119;

// The next piece: up to and including the next "\n", at most kTextPieceMax characters.
// False at the end of the file.
bool ReadTextPiece(std::FILE* file, std::string& piece);

} // namespace quentaro
