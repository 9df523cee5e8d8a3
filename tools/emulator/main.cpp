// quentaro-emulator: an OVRIN unit on a pseudo-terminal (or a serial device), for trying
// the Direct commands without hardware and for the transfer tests.
#include "UnitEmulator.h"
#include "model/ImageBuilder.h"
#include "model/ProgramPaths.h"
#include "model/SettingsImage.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <string>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace quentaro;
using namespace quentaro::emulator;
using Clock = std::chrono::steady_clock;

const char kUsage[] =
    "usage: quentaro-emulator [OPTIONS]\n"
    "\n"
    "Answers the OVRIN link protocol like a unit. Without --device it opens a\n"
    "pseudo-terminal and prints its path as the first line of standard output; point\n"
    "quentaro-cli or the editor at it with --device PATH or a port symlink.\n"
    "\n"
    "The unit's memory:\n"
    "  --load FILE            start from this settings file (image and version byte);\n"
    "                         default: the shipped default settings file when there is one,\n"
    "                         else a minimal image\n"
    "  --settings-version N   start from a minimal image with this settings version\n"
    "  --config-version V     generation of the unit when no file is loaded (3 or 5; default 5)\n"
    "  --save FILE            write the image and version byte to FILE when the emulator ends\n"
    "                         (SIGINT, SIGTERM, SIGHUP, or the device hanging up)\n"
    "\n"
    "The line:\n"
    "  --device PATH          use this terminal device instead of a new pseudo-terminal\n"
    "  --link PATH            also make PATH a symbolic link to the pseudo-terminal (for\n"
    "                         example ~/.config/Halvex/QuentaroS/ports/COM1); removed at the end\n"
    "  --baud B               pace the line at B baud, 10 bits a byte, both ways;\n"
    "                         0 (default): as fast as possible\n"
    "\n"
    "What the unit says:\n"
    "  --type LETTER          type letter of block replies: C, F, H or J (default: J for\n"
    "                         generation 5, H for 3)\n"
    "  --rom TEXT             ROM version in the version reply (default 6.1.03, or 5.125)\n"
    "  --update N             settings update number in the version reply (default 2)\n"
    "\n"
    "Faults:\n"
    "  --fault KIND[:N]       KIND is silent (no reply), reject (reply 'B'), badcheck\n"
    "                         (wrong block check) or noetx (last byte not ETX); for every\n"
    "                         request, or only the first N requests of each block\n"
    "  --noise N              N bytes of line noise before each reply\n"
    "  --split N[:MS]         send replies in pieces of N bytes, MS milliseconds apart\n"
    "  --delay MS             wait MS milliseconds before each reply\n"
    "  --late BLOCK:MS[:N]    answer the first read of BLOCK MS milliseconds late, and drop\n"
    "                         the N reads that come after it (default 0)\n"
    "  --twice                send every reply twice\n"
    "  --only-block0          answer reads of block 0 only\n"
    "  --no-echo              put 0x00 in a block reply's X byte instead of the block byte\n"
    "\n"
    "  --report-line          print the line's settings (\"line 9600 8N1\", and \" rtscts\" or\n"
    "                         \" xonxoff\" for flow control) when a request arrives on\n"
    "                         settings that differ from those printed last\n"
    "  --verbose              print every request handled on standard output\n"
    "  --help                 show this text\n"
    "  --version              show the program's version\n"
    "\n"
    "Standard output: the line's path, then one line for each clock setting (\"time\n"
    "2004-06-15 13:45:30\") and reboot (\"reboot\"), and with --verbose every request.\n";

// Everything the command line sets. ParseOptions fills it, main settles which image and version
// byte the unit starts with, and Serve takes the pacing and printing switches from it; the nested
// unit part goes to UnitEmulator.
struct Options {
    std::string load;
    std::string save;
    std::string device;
    std::string link;
    // -1 means the option was not given. The parser accepts only 0 to 65535, so no typed value can
    // look like it, and main reads it to decide whether the shipped file may be used.
    long settingsVersion = -1;
    unsigned baud = 0;
    bool verbose = false;
    bool reportLine = false;
    UnitOptions unit;
};

// Carries a signal from the handler into the ppoll in Serve: index 0 is the polled read end, index
// 1 the end the handler writes. Main creates the pipe before it installs the handlers, so they
// never see the -1 values.
int gSignalPipe[2] = {-1, -1};

// Does nothing but write, which is allowed in a signal handler. The pipe is non-blocking, so many
// signals can't stall here, and a write that fails because the pipe is full loses nothing: the
// read end is readable already.
void OnSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t ignored = ::write(gSignalPipe[1], &byte, 1);
}

// Accepts the text only when all of it is a decimal number in the range, so "12x" fails because
// parsing stops at the x. The value is written on success only; callers count on that to keep a
// default after a failure.
bool ParseNumber(const std::string& text, long minimum, long maximum, long& value) {
    char* end = nullptr;
    // strtol sets errno on overflow but never clears it, so an old error would make a good number
    // look out of range.
    errno = 0;
    const long parsed = std::strtol(text.c_str(), &end, 10);
    // Empty text needs its own test: strtol then leaves end at the terminating zero, which looks
    // like a fully parsed number.
    if (text.empty() || *end != '\0' || errno != 0 || parsed < minimum || parsed > maximum)
        return false;
    value = parsed;
    return true;
}

// Parses "A[:B]" into two numbers; B keeps its value when absent.
bool ParsePair(const std::string& text, long& first, long& second) {
    // Without a colon, find gives npos and substr takes the whole text. "20:5" gives 20 and 5,
    // "20" leaves the second number alone, and "20:" fails because the part after the colon is
    // empty. The first number may have been stored even when the second fails.
    const auto colon = text.find(':');
    if (!ParseNumber(text.substr(0, colon), 0, 1000000, first))
        return false;
    return colon == std::string::npos || ParseNumber(text.substr(colon + 1), 0, 1000000, second);
}

// Returns 2 so that ParseOptions can pass it straight on as the exit status; failures after
// parsing end with 1.
int UsageError(const std::string& text) {
    std::fprintf(stderr, "quentaro-emulator: %s\n(see quentaro-emulator --help)\n", text.c_str());
    return 2;
}

// 0 when parsed, else the exit status.
int ParseOptions(int argc, char** argv, Options& options) {
    // Options are handled from left to right, so a later one replaces what an earlier one set.
    // Switches without a value are dealt with first and continue; whatever gets past them takes
    // the next argument.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            std::exit(0);
        }
        if (arg == "--version") {
            std::fputs("quentaro-emulator " QUENTARO_VERSION "\n", stdout);
            std::exit(0);
        }
        if (arg == "--verbose") {
            options.verbose = true;
            continue;
        }
        if (arg == "--report-line") {
            options.reportLine = true;
            continue;
        }
        if (arg == "--twice" || arg == "--only-block0" || arg == "--no-echo") {
            if (arg == "--twice")
                options.unit.twice = true;
            else if (arg == "--only-block0")
                options.unit.onlyBlock0 = true;
            else
                options.unit.echoBlock = false;
            continue;
        }
        // Must come before the next argument is read. An unknown option at the very end also stops
        // here, which is why the message names both causes. A value is taken as it stands, even
        // when it begins with dashes.
        if (i + 1 >= argc)
            return UsageError("unknown option or missing value: " + arg);
        const std::string value = argv[++i];
        long number = 0;
        long second = 0;
        if (arg == "--load") {
            options.load = value;
        } else if (arg == "--save") {
            options.save = value;
        } else if (arg == "--device") {
            options.device = value;
        } else if (arg == "--link") {
            options.link = value;
        } else if (arg == "--settings-version") {
            if (!ParseNumber(value, 0, 65535, options.settingsVersion))
                return UsageError("--settings-version wants a number from 0 to 65535");
        } else if (arg == "--config-version") {
            if (!ParseNumber(value, 0, 255, number))
                return UsageError("--config-version wants a number from 0 to 255");
            options.unit.configVersion = static_cast<std::uint8_t>(number);
        } else if (arg == "--baud") {
            if (!ParseNumber(value, 0, 4000000, number))
                return UsageError("--baud wants a number from 0 to 4000000");
            options.baud = static_cast<unsigned>(number);
        } else if (arg == "--type") {
            // The length is tested first, so an empty value is refused before its first character
            // is read.
            if (value.size() != 1 || std::string("CFHJ").find(value[0]) == std::string::npos)
                return UsageError("--type wants C, F, H or J");
            options.unit.typeLetter = static_cast<std::uint8_t>(value[0]);
        } else if (arg == "--rom") {
            options.unit.romVersion = value;
        } else if (arg == "--update") {
            if (!ParseNumber(value, 0, 25, number))
                return UsageError("--update wants a number from 0 to 25");
            options.unit.settingsUpdate = static_cast<unsigned>(number);
        } else if (arg == "--fault") {
            const auto colon = value.find(':');
            if (!ParseFault(value.substr(0, colon), options.unit.fault))
                return UsageError("--fault wants silent, reject, badcheck or noetx");
            // Set again for each --fault, so that "--fault silent:2 --fault reject" does not carry
            // the count 2 over to the second fault.
            options.unit.faultCount = -1;
            if (colon != std::string::npos) {
                if (!ParseNumber(value.substr(colon + 1), 0, 1000000, number))
                    return UsageError("--fault KIND:N wants a count N");
                options.unit.faultCount = static_cast<int>(number);
            }
        } else if (arg == "--noise") {
            if (!ParseNumber(value, 0, 1000, number))
                return UsageError("--noise wants a number from 0 to 1000");
            options.unit.noise = static_cast<unsigned>(number);
        } else if (arg == "--split") {
            // Starts from the present pause, because ParsePair leaves the second number alone when
            // there is no colon: "--split 8" keeps the pause and "--split 8:20" makes it 20 ms.
            second = options.unit.splitPauseMs;
            if (!ParsePair(value, number, second) || number == 0)
                return UsageError("--split wants N[:MS] with N at least 1");
            options.unit.splitSize = static_cast<std::size_t>(number);
            options.unit.splitPauseMs = static_cast<int>(second);
        } else if (arg == "--late") {
            second = 0;
            long drops = 0;
            const auto last = value.rfind(':');
            // True when there are at least two colons. "5:200" has one, so ParsePair gets all of
            // it and the drops stay 0. "5:200:2" is cut at the last colon into "5:200" and "2".
            // With three colons the front part still holds two, and ParsePair refuses it.
            const bool three = last != std::string::npos && value.find(':') != last;
            if (!ParsePair(three ? value.substr(0, last) : value, number, second) ||
                number >= 64 || (three && !ParseNumber(value.substr(last + 1), 0, 64, drops)))
                return UsageError(
                    "--late wants BLOCK:MS[:N] with BLOCK from 0 to 63 and N up to 64");
            options.unit.lateBlock = static_cast<int>(number);
            options.unit.lateMs = static_cast<int>(second);
            options.unit.lateDrops = static_cast<int>(drops);
        } else if (arg == "--delay") {
            if (!ParseNumber(value, 0, 1000000, number))
                return UsageError("--delay wants milliseconds");
            options.unit.delayMs = static_cast<int>(number);
        } else {
            return UsageError("unknown option: " + arg);
        }
    }
    return 0;
}

// Reads the image and then the one version byte that follows it; anything further in the file is
// ignored. On failure the image may be partly filled, so the caller must not use it.
bool ReadSettingsFileRaw(const std::string& path, SettingsImage& image, std::uint8_t& version) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        std::fprintf(stderr, "quentaro-emulator: can't open %s: %s\n", path.c_str(),
                     std::strerror(errno));
        return false;
    }
    const bool whole = std::fread(image.data(), 1, image.size(), file) == image.size() &&
                       std::fread(&version, 1, 1, file) == 1;
    std::fclose(file);
    if (!whole)
        std::fprintf(stderr, "quentaro-emulator: %s is shorter than 8193 bytes\n", path.c_str());
    return whole;
}

bool SaveImage(const std::string& path, const SettingsImage& image, std::uint8_t version) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    bool done = file != nullptr &&
                std::fwrite(image.data(), 1, image.size(), file) == image.size() &&
                std::fwrite(&version, 1, 1, file) == 1;
    // Buffered bytes may reach the disk only at fclose, so its result counts as much as those of
    // the writes. The file is closed after a failed write too.
    if (file != nullptr && std::fclose(file) != 0)
        done = false;
    if (!done)
        std::fprintf(stderr, "quentaro-emulator: can't write %s: %s\n", path.c_str(),
                     std::strerror(errno));
    return done;
}

// Changes the terminal's present settings rather than building new ones. CLOCAL ignores the modem
// control lines and CREAD turns the receiver on. A baud of 0 leaves the speed as it is.
void MakeRaw(int fd, unsigned baud) {
    termios settings{};
    if (::tcgetattr(fd, &settings) != 0)
        return;
    ::cfmakeraw(&settings);
    settings.c_cflag |= CLOCAL | CREAD;
    settings.c_cc[VMIN] = 1;
    settings.c_cc[VTIME] = 0;
    if (baud != 0)
        ::cfsetspeed(&settings, baud);
    ::tcsetattr(fd, TCSANOW, &settings);
}

// The line: the file descriptor the emulator reads and writes, and for a pseudo-terminal
// the slave side it keeps open so that clients may come and go.
struct Line {
    // Main closes both descriptors after Serve. The kept slave stays -1 for a device, and main
    // then skips it. Only a device sets hangUpEnds; a pseudo-terminal outlives its clients.
    int fd = -1;
    int keptSlave = -1;
    std::string path;
    bool hangUpEnds = false;
};

bool OpenLine(const Options& options, Line& line) {
    if (!options.device.empty()) {
        // Non-blocking for two reasons: opening a serial port can otherwise wait for a carrier,
        // and Serve needs EAGAIN from a full line instead of being stuck in write. O_NOCTTY keeps
        // the device from becoming the controlling terminal.
        line.fd = ::open(options.device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (line.fd < 0) {
            std::fprintf(stderr, "quentaro-emulator: can't open %s: %s\n", options.device.c_str(),
                         std::strerror(errno));
            return false;
        }
        // A path that is not a terminal has no line settings to change and is used as it is.
        if (::isatty(line.fd))
            MakeRaw(line.fd, options.baud);
        line.path = options.device;
        line.hangUpEnds = true;
        return true;
    }
    line.fd = ::posix_openpt(O_RDWR | O_NOCTTY);
    char name[256] = {};
    // The order matters: the slave can't be opened until unlockpt has succeeded, and stopping at
    // the first failure leaves errno to that call for the message.
    if (line.fd < 0 || ::grantpt(line.fd) != 0 || ::unlockpt(line.fd) != 0 ||
        ::ptsname_r(line.fd, name, sizeof name) != 0) {
        std::fprintf(stderr, "quentaro-emulator: can't open a pseudo-terminal: %s\n",
                     std::strerror(errno));
        return false;
    }
    ::fcntl(line.fd, F_SETFL, ::fcntl(line.fd, F_GETFL) | O_NONBLOCK);
    ::fcntl(line.fd, F_SETFD, FD_CLOEXEC);
    line.path = name;
    // Holding the slave open keeps the master readable between clients, and the raw
    // settings keep the terminal from echoing or translating anything before a client
    // sets up the line itself.
    line.keptSlave = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (line.keptSlave >= 0)
        MakeRaw(line.keptSlave, 0);
    return true;
}

// Empties the unit's event list. Clock settings and reboots are printed in any case, the rest only
// with verbose. The flush is needed because standard output to a pipe is fully buffered, and a
// waiting test would not see the line in time.
void PrintEvents(UnitEmulator& unit, bool verbose) {
    for (const auto& event : unit.TakeEvents()) {
        const bool always = event.rfind("time ", 0) == 0 || event == "reboot";
        if (always || verbose)
            std::printf("%s\n", event.c_str());
    }
    std::fflush(stdout);
}

// The line's settings as the client (or a serial device server in front) set them; on a
// pseudo-terminal the master side reads the terminal's settings.
std::string LineSettings(int fd) {
    termios settings{};
    if (::tcgetattr(fd, &settings) != 0)
        return "line unknown";
    // The speed in termios is a code that need not equal the rate, so it is looked up here. A
    // speed not in the table is reported as 0.
    static const struct {
        speed_t code;
        unsigned baud;
    } kSpeeds[] = {{B1200, 1200},     {B2400, 2400},     {B4800, 4800},   {B9600, 9600},
                   {B19200, 19200},   {B38400, 38400},   {B57600, 57600}, {B115200, 115200},
                   {B230400, 230400}, {B460800, 460800}};
    unsigned baud = 0;
    for (const auto& speed : kSpeeds)
        if (::cfgetospeed(&settings) == speed.code)
            baud = speed.baud;
    const tcflag_t size = settings.c_cflag & CSIZE;
    const int bits = size == CS5 ? 5 : size == CS6 ? 6 : size == CS7 ? 7 : 8;
    const char parity = !(settings.c_cflag & PARENB) ? 'N' : (settings.c_cflag & PARODD) ? 'O' : 'E';
    std::string text = "line " + std::to_string(baud) + " " + std::to_string(bits) + parity +
                       ((settings.c_cflag & CSTOPB) ? "2" : "1");
    if (settings.c_cflag & CRTSCTS)
        text += " rtscts";
    if (settings.c_iflag & (IXON | IXOFF))
        text += " xonxoff";
    return text;
}

// A byte and the moment it has fully crossed the line. Serve appends to both queues with due times
// that never go backwards, so the front is always the earliest and no sorting is needed.
struct Scheduled {
    std::uint8_t byte;
    Clock::time_point due;
};

// Runs until a signal or, on a device, a hang-up. Each byte in either direction takes
// its time on the (emulated) line: a request is answered once its last byte would have
// arrived, and a reply byte is handed over once it would have been received.
void Serve(Line& line, UnitEmulator& unit, const Options& options) {
    // Ten bits a byte, in nanoseconds: at 9600 baud 10,000,000,000 / 9600 gives 1,041,666 ns. Baud
    // 0 is kept away from the division and makes every byte due at once.
    const Clock::duration byteTime =
        options.baud == 0 ? Clock::duration::zero()
                          : std::chrono::duration_cast<Clock::duration>(
                                std::chrono::nanoseconds(10'000'000'000LL / options.baud));
    // A paced line hands each byte over when it is due, not up to the kernel's default
    // timer slack (50 us) later: that lateness would add to every request and reply.
    if (options.baud != 0)
        ::prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    std::deque<Scheduled> input;
    std::deque<Scheduled> output;
    // The moments at which each direction finishes its last queued byte. They start at the clock's
    // epoch, so the first byte is timed from the present and not from an earlier one.
    Clock::time_point inputFree{};
    Clock::time_point outputFree{};
    // Set when the kernel takes no more output, cleared by POLLOUT. Meanwhile overdue output must
    // not set the timeout, or the loop would spin without waiting.
    bool outputBlocked = false;
    std::vector<std::uint8_t> buffer(4096);
    std::string lastLine;

    for (;;) {
        Clock::time_point now = Clock::now();
        while (!input.empty() && input.front().due <= now) {
            const Scheduled arrived = input.front();
            input.pop_front();
            std::vector<ReplyPiece> pieces;
            unit.Receive(arrived.byte, pieces);
            // Timed from when the byte was due, not from when the loop woke, so late wake-ups
            // don't lengthen the reply.
            Clock::time_point at = arrived.due;
            for (const auto& piece : pieces) {
                at += std::chrono::milliseconds(piece.pauseMs);
                for (const std::uint8_t byte : piece.bytes) {
                    // A byte starts after its pause or after the byte before it, whichever is
                    // later. At 9600 baud, a piece with a 5 ms pause has its first two bytes due
                    // about 6.04 and 7.08 ms after the request; if an earlier reply holds the line
                    // until 20 ms, the first is due at about 21.04.
                    at = std::max(at, outputFree) + byteTime;
                    outputFree = at;
                    output.push_back({byte, at});
                }
            }
            PrintEvents(unit, options.verbose);
        }

        if (!outputBlocked) {
            std::size_t due = 0;
            while (due < output.size() && due < buffer.size() && output[due].due <= now)
                buffer[due] = output[due].byte, ++due;
            if (due > 0) {
                const ssize_t written = ::write(line.fd, buffer.data(), due);
                // A short write removes only what was accepted. The rest stays at the front,
                // already due, and goes out in a later pass.
                if (written > 0)
                    output.erase(output.begin(), output.begin() + written);
                else if (written < 0 && errno == EAGAIN)
                    outputBlocked = true;
                else if (written < 0 && errno != EINTR)
                    return;
                // Starts the pass again with a fresh time, so that input which came due meanwhile
                // is handled before more is written or waited for. After EAGAIN the next pass
                // skips the writing and reaches ppoll.
                continue;
            }
        }

        // The maximum stands for nothing scheduled; the timeout pointer then stays null and ppoll
        // waits until the line or a signal wakes it.
        Clock::time_point wake = Clock::time_point::max();
        if (!input.empty())
            wake = input.front().due;
        if (!output.empty() && !outputBlocked)
            wake = std::min(wake, output.front().due);
        timespec timeout{};
        timespec* timeoutPointer = nullptr;
        if (wake != Clock::time_point::max()) {
            // A due time that has just passed would give a negative wait, which ppoll rejects.
            // Nanoseconds matter here: a byte at 115200 baud takes about 87 us, far below the
            // millisecond steps of poll.
            const auto wait = std::max(Clock::duration::zero(), wake - Clock::now());
            const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(wait).count();
            timeout.tv_sec = static_cast<time_t>(ns / 1'000'000'000);
            timeout.tv_nsec = static_cast<long>(ns % 1'000'000'000);
            timeoutPointer = &timeout;
        }
        // POLLOUT is asked for only while output is blocked; a line with room is always writable
        // and would end every wait at once.
        pollfd fds[2] = {{line.fd, static_cast<short>(POLLIN | (outputBlocked ? POLLOUT : 0)), 0},
                         {gSignalPipe[0], POLLIN, 0}};
        if (::ppoll(fds, 2, timeoutPointer, nullptr) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        // The byte is left in the pipe, as Serve is not entered again. Replies still queued are
        // dropped.
        if (fds[1].revents != 0)
            return;
        if (fds[0].revents & POLLOUT)
            outputBlocked = false;
        // Input is looked at before a hang-up, so bytes sent just before the other side closed are
        // still read.
        if (fds[0].revents & POLLIN) {
            const ssize_t got = ::read(line.fd, buffer.data(), buffer.size());
            if (got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR)) {
                if (line.hangUpEnds)
                    return;
            } else if (got > 0) {
                if (options.reportLine) {
                    const std::string settings = LineSettings(line.fd);
                    // The remembered text starts empty and the settings text never is, so the
                    // first request always prints its line.
                    if (settings != lastLine) {
                        std::printf("%s\n", settings.c_str());
                        std::fflush(stdout);
                        lastLine = settings;
                    }
                }
                // ppoll may have slept for long since the top of the loop; with the old time the
                // bytes would seem to have arrived already.
                now = Clock::now();
                for (ssize_t i = 0; i < got; ++i) {
                    // One read can return many bytes, which are spread out here as the line would
                    // have carried them: eight bytes at 9600 baud on an idle line become due one
                    // by one, the last about 8.33 ms from now.
                    inputFree = std::max(now, inputFree) + byteTime;
                    input.push_back({buffer[static_cast<std::size_t>(i)], inputFree});
                }
            }
        } else if ((fds[0].revents & (POLLHUP | POLLERR)) && line.hangUpEnds) {
            return;
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    if (const int status = ParseOptions(argc, argv, options); status != 0)
        return status;

    SettingsImage image{};
    // Used only when no file is loaded; otherwise the version byte in the file replaces it, even
    // if --config-version was given.
    std::uint8_t version = options.unit.configVersion;
    std::string source = options.load;
    // Naming a settings version asks for a minimal image, so the shipped file is not looked for. A
    // given --load file wins over both.
    if (source.empty() && options.settingsVersion < 0) {
        const std::string shipped = DataDirectory() + "6/61dflt.qsf";
        // Tested beforehand so that a missing shipped file quietly leads to the minimal image,
        // while a file named with --load that can't be read ends the program.
        if (::access(shipped.c_str(), R_OK) == 0)
            source = shipped;
    }
    if (!source.empty()) {
        if (!ReadSettingsFileRaw(source, image, version))
            return 1;
        options.unit.configVersion = version;
    } else {
        image = MakeMinimalImage(
            static_cast<std::uint16_t>(options.settingsVersion < 0 ? 1 : options.settingsVersion));
    }
    UnitEmulator unit(image, options.unit);

    // Comes before the handlers and before the line is opened: a signal that arrives early waits
    // in the pipe until Serve polls it, and the link is still removed and the image still saved.
    if (::pipe2(gSignalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return 1;
    struct sigaction action {};
    action.sa_handler = OnSignal;
    ::sigemptyset(&action.sa_mask);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        ::sigaction(signal, &action, nullptr);
    ::signal(SIGPIPE, SIG_IGN);

    Line line;
    if (!OpenLine(options, line))
        return 1;
    if (!options.link.empty()) {
        // A failure to make the directories is not reported here, because the symlink call then
        // fails and gives the message.
        std::error_code ignored;
        std::filesystem::create_directories(std::filesystem::path(options.link).parent_path(),
                                            ignored);
        struct stat existing {};
        // lstat looks at the link itself, so one left over with its target gone is found and
        // replaced. Anything else at that path is kept, and symlink then fails because the name is
        // taken.
        if (::lstat(options.link.c_str(), &existing) == 0 && S_ISLNK(existing.st_mode))
            ::unlink(options.link.c_str());
        if (::symlink(line.path.c_str(), options.link.c_str()) != 0) {
            std::fprintf(stderr, "quentaro-emulator: can't make the link %s: %s\n",
                         options.link.c_str(), std::strerror(errno));
            return 1;
        }
    }
    // Printed only once the link exists, so whoever waits for this line can use either path
    // straight away.
    std::printf("%s\n", line.path.c_str());
    std::fflush(stdout);

    Serve(line, unit, options);

    int status = 0;
    if (!options.link.empty())
        ::unlink(options.link.c_str());
    // Saves the unit's memory as the requests left it, not as it was loaded. A failure changes the
    // exit status but the descriptors are still closed.
    if (!options.save.empty() && !SaveImage(options.save, unit.Image(), unit.ConfigVersion()))
        status = 1;
    ::close(line.fd);
    if (line.keptSlave >= 0)
        ::close(line.keptSlave);
    return status;
}
