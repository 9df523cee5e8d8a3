/*
 * Formats serial diagnostics and hands each line to a single shared sink: an installed function,
 * or the default that appends to a log file. SerialTrace holds one mutex over both the choice of
 * the sink and its call, so lines from several threads do not interleave and the sink cannot be
 * swapped in mid-call. The rest turns errno values and differences between line error counts into
 * the text of such lines.
 */
#include "link/SerialTrace.h"

#include "model/Text.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <mutex>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

namespace quentaro {

namespace {

constexpr off_t kLogLimit = 1024 * 1024;

std::mutex& SinkMutex() {
    static std::mutex mutex;
    return mutex;
}

// An empty function stands for the default sink. Read and assigned only under SinkMutex.
SerialTraceSink& InstalledSink() {
    static SerialTraceSink sink;
    return sink;
}

std::string HomeDirectory() {
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir)
        return entry->pw_dir;
    return "/tmp";
}

std::string StateDirectory() {
    // Relative values are to be ignored, as for every XDG base directory.
    if (const char* state = std::getenv("XDG_STATE_HOME"); state && state[0] == '/')
        return state;
    return HomeDirectory() + "/.local/state";
}

// mkdir -p for the directories leading to and including path.
void MakeDirectories(const std::string& path) {
    // The search starts at 1 to skip the root slash. For /a/b the first round creates /a; the
    // second finds no further slash, takes the whole path and stops. The result of mkdir is
    // ignored because directories that already exist fail too.
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        ::mkdir(part.c_str(), 0700);
        if (slash == std::string::npos)
            break;
    }
}

std::string Timestamp() {
    timeval now{};
    ::gettimeofday(&now, nullptr);
    tm local{};
    ::localtime_r(&now.tv_sec, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return Format("%s.%03ld", text, static_cast<long>(now.tv_usec / 1000));
}

void WriteAll(int fd, const std::string& text) {
    std::size_t done = 0;
    // A write may take only part of the text, so each round continues at done. An interrupted call
    // is repeated; any other failure drops the rest.
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        done += static_cast<std::size_t>(n);
    }
}

// The default sink. A trace that cannot be written is dropped: there is nobody to tell.
void DefaultSink(const std::string& line) {
    // The calls below can change errno, so the caller's value is put back at the end and can still
    // be examined after tracing.
    const int savedErrno = errno;
    const std::string entry = Timestamp() + " " + line + "\n";
    const char* mode = std::getenv("QUENTARO_SERIAL_TRACE");
    if (mode && std::strcmp(mode, "stderr") == 0)
        WriteAll(STDERR_FILENO, "quentaro serial: " + entry);

    const std::string path = SerialTraceLogPath();
    MakeDirectories(path.substr(0, path.rfind('/')));
    struct stat info {};
    // The size is checked before writing: a log of exactly 1048576 bytes still takes this line and
    // moves aside at the next. The rename replaces an earlier serial.log.1.
    if (::stat(path.c_str(), &info) == 0 && info.st_size > kLogLimit)
        ::rename(path.c_str(), (path + ".1").c_str());
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd >= 0) {
        WriteAll(fd, entry);
        ::close(fd);
    }
    errno = savedErrno;
}

} // namespace

std::string SerialTraceLogPath() {
    return StateDirectory() + "/quentaro/serial.log";
}

void SerialTrace(const std::string& line) {
    // The lock stays held while the sink runs, so a sink must not call SerialTrace or
    // SetSerialTraceSink: the mutex is not recursive.
    std::lock_guard<std::mutex> guard(SinkMutex());
    if (InstalledSink())
        InstalledSink()(line);
    else
        DefaultSink(line);
}

void SerialTraceSystemError(int code, const char* suffix) {
    SerialTrace(DescribeSystemError(code) + suffix);
}

void SetSerialTraceSink(SerialTraceSink sink) {
    // Waits for a sink call in progress. Once this returns, the previous sink is not called again.
    std::lock_guard<std::mutex> guard(SinkMutex());
    InstalledSink() = std::move(sink);
}

ScopedSerialTraceSink::ScopedSerialTraceSink(SerialTraceSink sink) {
    SetSerialTraceSink(std::move(sink));
}

ScopedSerialTraceSink::~ScopedSerialTraceSink() {
    SetSerialTraceSink({});
}

std::string DescribeSystemError(int code) {
    return Format("%s. Error code - %u", std::strerror(code), static_cast<unsigned>(code));
}

unsigned LineErrorFlags(const LineErrorCounts& before, const LineErrorCounts& after) {
    // Tests for a difference, not for growth, so a counter that wrapped round still sets its flag.
    unsigned flags = 0;
    if (after.frame != before.frame)
        flags |= kLineFrame;
    if (after.parity != before.parity)
        flags |= kLineRxParity;
    if (after.overrun != before.overrun)
        flags |= kLineOverrun;
    if (after.bufOverrun != before.bufOverrun)
        flags |= kLineRxOver;
    if (after.breaks != before.breaks)
        flags |= kLineBreak;
    return flags;
}

std::string DescribeLineErrors(unsigned flags) {
    static const struct {
        unsigned flag;
        const char* text;
    } kTexts[] = {
        {kLineBreak, "The hardware detected a break condition. "},
        {kLineDeviceNotSelected, "Windows 95/98: A parallel device is not selected. "},
        {kLineFrame, "The hardware detected a framing error. "},
        {kLineIoError, "An I/O error occurred during communications with the device. "},
        {kLineMode, "The requested mode is not supported, or the hFile parameter is invalid. If "
                    "this value is specified, it is the only valid error. "},
        {kLineOutOfPaper, "Windows 95/98: A parallel device signaled that it is out of paper. "},
        {kLineOverrun, "A character-buffer overrun has occurred. The next character is lost. "},
        {kLinePrinterTimeout, "Windows 95/98: A time-out occurred on a parallel device. "},
        {kLineRxOver, "An input buffer overflow has occurred. There is either no room in the input "
                      "buffer, or a character was received after the end-of-file (EOF) "
                      "character. "},
        {kLineRxParity, "The hardware detected a parity error. "},
        {kLineTxFull, "The application tried to transmit a character, but the output buffer was "
                      "full. "},
    };
    std::string texts;
    // The table order, not the bit order, fixes the order of the texts. Flags 10 (kLineFrame and
    // kLineOverrun) give "Line errors 10: ", then the framing text, then the overrun text. Bits
    // without an entry add nothing.
    for (const auto& entry : kTexts) {
        if (flags & entry.flag)
            texts += entry.text;
    }
    if (texts.empty())
        return texts;
    return Format("Line errors %u: ", flags) + texts;
}

} // namespace quentaro
