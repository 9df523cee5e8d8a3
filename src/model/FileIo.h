// Whole-buffer reads and writes on file descriptors, retried across interruptions, and the
// one way the program replaces a file: write a new file beside it, then rename it over.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace quentaro {

// Reads n bytes unless the file ends or fails first; returns the count read.
std::size_t ReadFully(int fd, std::uint8_t* buffer, std::size_t n);
// Writes all n bytes; false (errno set, ENOSPC for a write that makes no progress) if not.
bool WriteFully(int fd, const std::uint8_t* data, std::size_t n);

// One run of bytes of a file being written, and the message format (with "%s" for the
// path as the caller gave it) shown when writing it fails.
struct FilePiece {
    std::span<const std::uint8_t> bytes;
    const char* failure;
};

// Writes the pieces, in order, into a new file beside `path` (beside the file a symbolic
// link points to), flushes it to the disk and renames it over the target only when all
// is written, so a failed or interrupted write leaves the previous file whole. A file the
// user may not write to is refused. The new file keeps an existing file's permissions.
// On failure the partial file is removed and ShowSystemError tells the user: with
// `failure` filled with `path` when the file cannot be created or renamed, with the
// piece's own text when writing a piece fails, and with the last piece's text when the
// flush or close fails. 0 when written, -1 after the message.
int ReplaceFile(const std::string& path, std::span<const FilePiece> pieces, const char* failure);

} // namespace quentaro
