// Helpers for the serial tests: a pseudo-terminal whose far end the test holds, a capture
// of the serial trace, a collector of notifications, and scoped environment variables.
// Temporary directories come from support/TempDir.h.
#pragma once

#include "link/SerialTrace.h"
#include "support/TempDir.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <poll.h>
#include <stdlib.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace quentaro::test {

// The test holds the master side; the engine opens SlavePath() like any serial device.
class PseudoTerminal {
public:
    PseudoTerminal() {
        mMaster = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (mMaster >= 0 && ::grantpt(mMaster) == 0 && ::unlockpt(mMaster) == 0)
            mSlavePath = ::ptsname(mMaster);
        if (mMaster >= 0)
            ::fcntl(mMaster, F_SETFL, ::fcntl(mMaster, F_GETFL) | O_NONBLOCK);
    }
    ~PseudoTerminal() { CloseFarEnd(); }
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    bool Ok() const { return mMaster >= 0 && !mSlavePath.empty(); }
    const std::string& SlavePath() const { return mSlavePath; }

    void Write(const std::vector<std::uint8_t>& bytes) {
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(mMaster, bytes.data() + done, bytes.size() - done);
            if (n > 0)
                done += static_cast<std::size_t>(n);
            else
                WaitFor(POLLOUT, 100);
        }
    }

    // Reads until `count` bytes arrived or nothing came for `quietMs`.
    std::vector<std::uint8_t> Read(std::size_t count, int quietMs = 2000) {
        std::vector<std::uint8_t> bytes;
        std::uint8_t chunk[4096];
        while (bytes.size() < count && WaitFor(POLLIN, quietMs)) {
            const ssize_t n = ::read(mMaster, chunk, sizeof chunk);
            if (n <= 0)
                break;
            bytes.insert(bytes.end(), chunk, chunk + n);
        }
        return bytes;
    }

    void CloseFarEnd() {
        if (mMaster >= 0)
            ::close(mMaster);
        mMaster = -1;
    }

private:
    bool WaitFor(short events, int timeoutMs) {
        pollfd fd{mMaster, events, 0};
        return ::poll(&fd, 1, timeoutMs) > 0 && (fd.revents & events);
    }

    int mMaster = -1;
    std::string mSlavePath;
};

// Collects the serial trace for the lifetime of the object.
class TraceCapture {
public:
    TraceCapture()
        : mScope([this](const std::string& line) {
              std::lock_guard<std::mutex> guard(mMutex);
              mLines.push_back(line);
          }) {}

    std::vector<std::string> Lines() {
        std::lock_guard<std::mutex> guard(mMutex);
        return mLines;
    }
    std::size_t CountContaining(const std::string& text) {
        std::size_t n = 0;
        for (const auto& line : Lines())
            n += line.find(text) != std::string::npos;
        return n;
    }

private:
    std::mutex mMutex;
    std::vector<std::string> mLines;
    ScopedSerialTraceSink mScope;
};

// The notifications of one port, as the owner would see them.
class Arrivals {
public:
    void operator()(std::size_t count) {
        {
            std::lock_guard<std::mutex> guard(mMutex);
            mChunks.push_back(count);
            mTotal += count;
        }
        mChanged.notify_all();
    }
    // Waits until the counts add up to at least `total`; false on time-out.
    bool WaitForTotal(std::size_t total, int timeoutMs = 3000) {
        std::unique_lock<std::mutex> lock(mMutex);
        return mChanged.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                 [&] { return mTotal >= total; });
    }
    std::size_t Total() {
        std::lock_guard<std::mutex> guard(mMutex);
        return mTotal;
    }
    std::vector<std::size_t> Chunks() {
        std::lock_guard<std::mutex> guard(mMutex);
        return mChunks;
    }

private:
    std::mutex mMutex;
    std::condition_variable mChanged;
    std::vector<std::size_t> mChunks;
    std::size_t mTotal = 0;
};

} // namespace quentaro::test
