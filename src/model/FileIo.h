// Whole-buffer reads and writes on file descriptors, retried across interruptions, and the
// one way the program replaces a file: write a new file beside it, then rename it over.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <optional>
#include <string>
#include <vector>

namespace quentaro {

// Reads n bytes unless the file ends or fails first; returns the count read.
std::size_t ReadFully(int fd, std::uint8_t* buffer, std::size_t n);
// Reads fd to its end, but no more than `most` bytes. The buffer starts at `expected` + 1
// bytes (the size the file had, and one more to see that it ends there) and grows only
// while the file goes on, so a small file never costs a buffer of `most` bytes.
std::vector<std::uint8_t> ReadAtMost(int fd, std::size_t expected, std::size_t most);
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
// user may not write to is refused, and so is a target that is no regular file (a device,
// a FIFO, a directory: nothing is touched). The rest as ReplaceFileContents below.
// On failure the partial file is removed and ShowSystemError tells the user: with
// `failure` filled with `path` when the file cannot be created or renamed, with the
// piece's own text when writing a piece fails, and with the last piece's text when the
// flush or close fails. 0 when written, -1 after the message.
// With `permissionsOf` set, the new file takes that file's permissions, owner and group
// (where allowed) instead of those of the file it replaces.
int ReplaceFile(const std::string& path, std::span<const FilePiece> pieces, const char* failure,
                const std::string& permissionsOf = {});

// The content of a regular file (through symbolic links), up to limit + 1 bytes; nothing
// when there is no such file or it cannot be read. Never waits on a FIFO or a device.
std::optional<std::vector<std::uint8_t>> ReadRegularFile(const std::string& path,
                                                         std::size_t limit);


// How a replacement of a file's content ended.
enum class ReplaceResult {
    Ok,
    NotRegular, // the target exists and is no regular file (a device, a FIFO, a directory):
                // nothing was touched (errno EINVAL, or EISDIR for a directory)
    Create,     // no file could be made beside the target (errno set)
    Write,      // writing the new content failed (errno set); the target is untouched
    Commit,     // the new content could not take the target's place (errno set)
};

// The file that a replacement of `path` writes: the target of a symbolic link, else the
// path itself.
std::string ReplacementTarget(const std::string& path);

// Checks, without touching anything, that `path` could be replaced: it is missing or a
// regular file, and its directory is there. Ok, NotRegular or Create (errno set).
ReplaceResult CheckReplaceable(const std::string& path);

// Replaces the content of `path` (a symbolic link's target) by the pieces, or by `size`
// bytes at `data`, without telling the user (ReplaceFile tells):
// they are written into a temporary file beside the target, flushed to disk and renamed
// over it, so the target holds either its old content or the whole new one. A replaced
// file keeps its permissions, and its owner and group where this process may set them.
// The temporary file has no name until just before the rename (O_TMPFILE); where the file
// system cannot do that, it is named ".NAME.qtmp" beside the target, a name that the next
// replacement of the same target removes first should a killed run have left it. No
// temporary file stays behind on any failure.
// `failedPiece` is the piece whose write failed (the last one for a failed flush).
ReplaceResult ReplaceFileContents(const std::string& path, std::span<const FilePiece> pieces,
                                  std::size_t& failedPiece);
ReplaceResult ReplaceFileContents(const std::string& path, const std::uint8_t* data,
                                  std::size_t size);
ReplaceResult ReplaceFileContents(const std::string& path, std::span<const FilePiece> pieces,
                                  std::size_t& failedPiece, const std::string& permissionsOf);

// The name that a replacement of `target` gives its temporary file.
std::string TemporaryNameFor(const std::string& target);

} // namespace quentaro
