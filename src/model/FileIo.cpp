#include "model/FileIo.h"

#include "model/Text.h"
#include "model/UserPrompt.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <random>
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

// The file a save really replaces: the target of a symbolic link, else the path itself.
std::string ResolveTarget(const std::string& path) {
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved) != nullptr)
        return resolved;
    return path;
}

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

// Creates a new, empty file beside the target with the usual mode (umask applied).
int CreateSiblingFile(const std::string& target, std::string& name) {
    std::random_device seed;
    std::mt19937 random(seed());
    const std::string stem = DirectoryOf(target) + "/." + BaseNameOf(target) + ".";
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = stem + Format("%06x", static_cast<unsigned>(random() & 0xFFFFFF)) + ".tmp";
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

} // namespace

int ReplaceFile(const std::string& path, std::span<const FilePiece> pieces, const char* failure) {
    const char* name = path.c_str();
    const std::string target = ResolveTarget(path);

    // Replacing a file the user may not write to is refused, as writing it in place would be.
    struct stat existing {};
    const bool exists = ::stat(target.c_str(), &existing) == 0;
    if (exists && ::access(target.c_str(), W_OK) != 0) {
        ShowSystemError(Format(failure, name));
        return -1;
    }

    std::string temporary;
    const int fd = CreateSiblingFile(target, temporary);
    if (fd < 0) {
        ShowSystemError(Format(failure, name));
        return -1;
    }
    if (exists)
        ::fchmod(fd, existing.st_mode & 07777);

    const char* failed = nullptr;
    for (const FilePiece& piece : pieces) {
        if (!WriteFully(fd, piece.bytes.data(), piece.bytes.size())) {
            failed = piece.failure;
            break;
        }
    }
    const char* lastPiece = pieces.empty() ? failure : pieces.back().failure;
    if (failed == nullptr && ::fsync(fd) != 0)
        failed = lastPiece;
    if (::close(fd) != 0 && failed == nullptr)
        failed = lastPiece;
    if (failed == nullptr && ::rename(temporary.c_str(), target.c_str()) != 0)
        failed = failure;
    if (failed != nullptr) {
        const int error = errno;
        ::unlink(temporary.c_str());
        errno = error;
        ShowSystemError(Format(failed, name));
        return -1;
    }
    return 0;
}

} // namespace quentaro
