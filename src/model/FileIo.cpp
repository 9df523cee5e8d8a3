#include "model/FileIo.h"

#include "model/Text.h"
#include "model/UserPrompt.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>

#include <sys/stat.h>
#include <unistd.h>

namespace quentaro {

std::size_t ReadFully(int fd, std::uint8_t* buffer, std::size_t n) {
    std::size_t done = 0;
    while (done < n) {
        const ssize_t got = ::read(fd, buffer + done, n - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    return done;
}

std::vector<std::uint8_t> ReadAtMost(int fd, std::size_t expected, std::size_t most) {
    std::vector<std::uint8_t> bytes;
    std::size_t size = std::min(expected, most - 1) + 1;
    std::size_t done = 0;
    for (;;) {
        bytes.resize(size);
        done += ReadFully(fd, bytes.data() + done, size - done);
        if (done < size || size == most)
            break;
        size = size > most / 2 ? most : size * 2;
    }
    bytes.resize(done);
    return bytes;
}

bool WriteFully(int fd, const std::uint8_t* data, std::size_t n) {
    std::size_t done = 0;
    while (done < n) {
        const ssize_t put = ::write(fd, data + done, n - done);
        if (put < 0 && errno == EINTR)
            continue;
        if (put < 0)
            return false;
        if (put == 0) {
            errno = ENOSPC;
            return false;
        }
        done += static_cast<std::size_t>(put);
    }
    return true;
}

namespace {

std::string DirectoryOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

std::string BaseNameOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Removes `name` while keeping errno.
void Discard(const std::string& name) {
    const int error = errno;
    ::unlink(name.c_str());
    errno = error;
}

// One attempt: an unnamed temporary file (linked to `temporary` just before the rename),
// or with `unnamed` false a file created under `temporary` from the start.
ReplaceResult WriteAndRename(const std::string& target, const std::string& temporary,
                             const struct stat* existing, std::span<const FilePiece> pieces,
                             bool unnamed, std::size_t& failedPiece) {
    int fd = -1;
    bool named = false;
    if (unnamed) {
        fd = ::open(DirectoryOf(target).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    } else {
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        named = fd >= 0;
    }
    if (fd < 0)
        return ReplaceResult::Create;
    if (existing != nullptr) {
        // Owner and group as before where allowed (the group alone when the owner cannot
        // be given away); otherwise the new file is the user's own. Then the permissions,
        // which a change of owner may have cleared bits of.
        if (::fchown(fd, existing->st_uid, existing->st_gid) != 0 &&
            ::fchown(fd, static_cast<uid_t>(-1), existing->st_gid) != 0) {
            // The user's own group stays.
        }
        ::fchmod(fd, existing->st_mode & 07777);
    }
    ReplaceResult result = ReplaceResult::Ok;
    for (std::size_t i = 0; i < pieces.size() && result == ReplaceResult::Ok; ++i) {
        if (!WriteFully(fd, pieces[i].bytes.data(), pieces[i].bytes.size())) {
            failedPiece = i;
            result = ReplaceResult::Write;
        }
    }
    if (result == ReplaceResult::Ok && ::fsync(fd) != 0) {
        failedPiece = pieces.empty() ? 0 : pieces.size() - 1;
        result = ReplaceResult::Write;
    }
    if (result == ReplaceResult::Ok && !named) {
        // The file gets its name beside the target only now, just before the rename.
        const std::string self = "/proc/self/fd/" + std::to_string(fd);
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temporary.c_str(), AT_SYMLINK_FOLLOW) !=
            0)
            result = ReplaceResult::Commit;
        else
            named = true;
    }
    if (::close(fd) != 0 && result == ReplaceResult::Ok) {
        failedPiece = pieces.empty() ? 0 : pieces.size() - 1;
        result = ReplaceResult::Write;
    }
    if (result == ReplaceResult::Ok && ::rename(temporary.c_str(), target.c_str()) != 0)
        result = ReplaceResult::Commit;
    if (result != ReplaceResult::Ok && named)
        Discard(temporary);
    return result;
}

} // namespace

std::string ReplacementTarget(const std::string& path) {
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved) != nullptr)
        return resolved;
    // A dangling symbolic link, or a chain of them: the file goes where the last link
    // points, never in place of a link in the middle. A chain that loops is left as it is
    // (replacing it is refused, since it names no file).
    std::string current = path;
    for (int hop = 0; hop < 40; ++hop) {
        char link[PATH_MAX];
        const ssize_t n = ::readlink(current.c_str(), link, sizeof link - 1);
        if (n <= 0)
            return current;
        link[n] = '\0';
        current = link[0] == '/' ? std::string(link) : DirectoryOf(current) + "/" + link;
    }
    return path;
}

std::string TemporaryNameFor(const std::string& target) {
    return DirectoryOf(target) + "/." + BaseNameOf(target) + ".qtmp";
}

ReplaceResult CheckReplaceable(const std::string& path) {
    const std::string target = ReplacementTarget(path);
    struct stat info {};
    if (::stat(target.c_str(), &info) == 0) {
        if (!S_ISREG(info.st_mode)) {
            errno = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
            return ReplaceResult::NotRegular;
        }
        if (::access(target.c_str(), W_OK) != 0)
            return ReplaceResult::Create;
    } else if (errno != ENOENT) {
        return ReplaceResult::Create;
    }
    const std::string directory = DirectoryOf(target);
    if (::stat(directory.c_str(), &info) != 0)
        return ReplaceResult::Create;
    if (!S_ISDIR(info.st_mode)) {
        errno = ENOTDIR;
        return ReplaceResult::Create;
    }
    if (::access(directory.c_str(), W_OK | X_OK) != 0)
        return ReplaceResult::Create;
    return ReplaceResult::Ok;
}

ReplaceResult ReplaceFileContents(const std::string& path, std::span<const FilePiece> pieces,
                                  std::size_t& failedPiece) {
    return ReplaceFileContents(path, pieces, failedPiece, std::string());
}

ReplaceResult ReplaceFileContents(const std::string& path, std::span<const FilePiece> pieces,
                                  std::size_t& failedPiece, const std::string& permissionsOf) {
    failedPiece = 0;
    const std::string target = ReplacementTarget(path);
    struct stat existing {};
    const bool exists = ::stat(target.c_str(), &existing) == 0;
    // A target that cannot be looked at (a loop of links, a directory that may not be
    // searched) is not replaced on a guess.
    if (!exists && errno != ENOENT)
        return ReplaceResult::Create;
    if (exists && !S_ISREG(existing.st_mode)) {
        errno = S_ISDIR(existing.st_mode) ? EISDIR : EINVAL;
        return ReplaceResult::NotRegular;
    }
    // Replacing a file the user may not write to is refused, as writing it in place would be.
    if (exists && ::access(target.c_str(), W_OK) != 0)
        return ReplaceResult::Create;

    const std::string temporary = TemporaryNameFor(target);
    // A file left by a run that was killed before its rename.
    ::unlink(temporary.c_str());
    const struct stat* old = exists ? &existing : nullptr;
    // Another file's permissions, owner and group (a backup takes its original's).
    struct stat model {};
    if (!permissionsOf.empty() && ::stat(permissionsOf.c_str(), &model) == 0)
        old = &model;
    ReplaceResult result = WriteAndRename(target, temporary, old, pieces, true, failedPiece);
    // No unnamed files on this file system (or no /proc to name one by): a named one.
    if (result == ReplaceResult::Create || result == ReplaceResult::Commit) {
        const int error = errno;
        if (error == EOPNOTSUPP || error == EISDIR || error == EINVAL || error == ENOENT ||
            error == ENOSYS || error == EXDEV || error == EPERM)
            result = WriteAndRename(target, temporary, old, pieces, false, failedPiece);
        else
            errno = error;
    }
    return result;
}

ReplaceResult ReplaceFileContents(const std::string& path, const std::uint8_t* data,
                                  std::size_t size) {
    const FilePiece piece{std::span(data, size), nullptr};
    std::size_t failedPiece = 0;
    return ReplaceFileContents(path, std::span(&piece, 1), failedPiece);
}

int ReplaceFile(const std::string& path, std::span<const FilePiece> pieces, const char* failure,
                const std::string& permissionsOf) {
    std::size_t failedPiece = 0;
    const ReplaceResult result = ReplaceFileContents(path, pieces, failedPiece, permissionsOf);
    if (result == ReplaceResult::Ok)
        return 0;
    const char* text = failure;
    if (result == ReplaceResult::Write && failedPiece < pieces.size() &&
        pieces[failedPiece].failure != nullptr)
        text = pieces[failedPiece].failure;
    ShowSystemError(Format(text, path.c_str()));
    return -1;
}

} // namespace quentaro

namespace quentaro {

std::optional<std::vector<std::uint8_t>> ReadRegularFile(const std::string& path,
                                                         std::size_t limit) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return std::nullopt;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes =
        ReadAtMost(fd, static_cast<std::size_t>(std::max<off_t>(info.st_size, 0)), limit + 1);
    ::close(fd);
    return bytes;
}

} // namespace quentaro
