/*
 * Keeps a fixed table of line descriptors with their terminal settings, shared between ordinary
 * code and a signal handler. Remembering a line fills a free slot, forgetting it empties the slot,
 * and the handler walks the table when a signal arrives. A descriptor of -1 marks a slot as free,
 * so the descriptor alone decides whether the handler uses the settings beside it.
 */
#include "link/LineRestore.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <unistd.h>

namespace quentaro {

namespace {

// Filled before its descriptor is published, read by the handler: no lock, nothing but
// async-signal-safe calls.
struct RememberedLine {
    std::atomic<int> fd{-1};
    termios found{};
};

RememberedLine gLines[kRememberedLines];
std::atomic<bool> gClaiming[kRememberedLines];

extern "C" void PutLinesBackAndEnd(int signal) {
    const int savedErrno = errno;
    for (auto& line : gLines) {
        const int fd = line.fd.load(std::memory_order_acquire);
        if (fd >= 0)
            ::tcsetattr(fd, TCSANOW, &line.found);
    }
    errno = savedErrno;
    // The handler was reset on entry (SA_RESETHAND): the signal now ends the program.
    ::raise(signal);
}

} // namespace

void RememberLineSettings(int fd, const termios& found) {
    if (fd < 0)
        return;
    for (int i = 0; i < kRememberedLines; ++i) {
        if (gLines[i].fd.load(std::memory_order_acquire) >= 0 ||
            gClaiming[i].exchange(true, std::memory_order_acq_rel))
            continue;
        // The slot may have been filled and its claim released between the first look and the
        // exchange, so it is checked again under the claim; otherwise another line's settings
        // would be overwritten.
        if (gLines[i].fd.load(std::memory_order_acquire) >= 0) {
            gClaiming[i].store(false, std::memory_order_release);
            continue;
        }
        gLines[i].found = found;
        // The release store comes after the settings are copied, so a handler that sees the
        // descriptor also sees complete settings.
        gLines[i].fd.store(fd, std::memory_order_release);
        gClaiming[i].store(false, std::memory_order_release);
        return;
    }
}

void ForgetLineSettings(int fd) {
    if (fd < 0)
        return;
    for (auto& line : gLines) {
        // Set anew for each slot, because a failed exchange overwrites it with the descriptor
        // found there.
        int expected = fd;
        line.fd.compare_exchange_strong(expected, -1, std::memory_order_acq_rel);
    }
}

void RestoreLinesOnSignals() {
    static const int kEndingSignals[] = {SIGHUP,  SIGINT,    SIGQUIT, SIGTERM, SIGALRM,
                                         SIGUSR1, SIGUSR2,   SIGPROF, SIGVTALRM,
                                         SIGXCPU, SIGXFSZ,   SIGIO,   SIGPWR,  SIGSTKFLT};
    for (const int signal : kEndingSignals) {
        struct sigaction current {};
        if (::sigaction(signal, nullptr, &current) != 0 || current.sa_handler != SIG_DFL)
            continue; // ignored (nohup) or handled by someone else: left so
        struct sigaction action {};
        action.sa_handler = PutLinesBackAndEnd;
        // The full mask also holds back the raised signal until the handler returns.
        sigfillset(&action.sa_mask);
        action.sa_flags = SA_RESETHAND | SA_NODEFER;
        ::sigaction(signal, &action, nullptr);
    }
}

} // namespace quentaro
