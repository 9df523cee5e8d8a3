// The serial commands through a serial device server: the real ser2net (listening on
// 127.0.0.1 only, started and stopped here) in front of quentaro-emulator's
// pseudo-terminal, as raw TCP and as RFC 2217; and servers that refuse, hang or fall
// silent, played by the test itself.
#include "Cli.h"
#include "CliRun.h"
#include "ProgramRuns.h"
#include "UnitEmulator.h"
#include "link/LinkFrames.h"
#include "link/LinkTransport.h"
#include "model/ImageBuilder.h"
#include "support/SettingsFileBytes.h"
#include "support/TempDir.h"

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sstream>
#include <sys/socket.h>
#include <thread>

namespace quentaro::cli {
namespace {

using test::FileBytes;
using test::ReadFileBytes;
using test::TempDir;
using test::WriteFileBytes;
using Clock = std::chrono::steady_clock;

// A full path, because posix_spawn does not search PATH.
const char* const kSer2net = "/usr/sbin/ser2net";

// Every byte value appears in the image, 0xFF (Telnet's IAC) among them.
SettingsImage UnitImage(std::uint8_t salt) {
    // The minimal image supplies the bytes that the loop leaves alone: those below 293 and those
    // from kStoreOffset on.
    SettingsImage image = MakeMinimalImage(0x0321);
    // 7 is odd, so i * 7 modulo 256 runs through all 256 values in 256 steps. With salt 1 the byte
    // at 293 is 2051 + 1 = 2052, which is 4 modulo 256; with salt 2 it is 5. Images of different
    // salts therefore differ in each byte filled here.
    for (std::size_t i = 293; i < kStoreOffset; ++i)
        image[i] = static_cast<std::uint8_t>(i * 7 + salt);
    return image;
}

// Asks the kernel which port a socket got and returns it in host byte order. If the call fails,
// the zeroed address gives 0.
int Bound(int fd) {
    sockaddr_in address{};
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    return ntohs(address.sin_port);
}

// A listening socket on 127.0.0.1. The kernel completes connects without an accept, so a
// listener that never accepts is a server that says nothing; with a backlog of 0 and one
// connection waiting, further connects get no answer at all.
class Listener {
public:
    // The address leaves the port at 0, so the kernel picks a free one at bind, and the number can
    // be read back only after that. SOCK_CLOEXEC keeps the socket out of the programs that the
    // tests start.
    explicit Listener(int backlog) {
        mFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(mFd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(mFd, backlog);
        mPort = Bound(mFd);
    }
    // Closes the waiting clients as well, which FillBacklog leaves open until now.
    ~Listener() {
        for (const int fd : mFillers)
            ::close(fd);
        ::close(mFd);
    }
    int Port() const { return mPort; }
    int Fd() const { return mFd; }
    // Takes the one place of a backlog of 0.
    void FillBacklog() {
        // Linux lets one connection wait even with a backlog of 0. This connect is completed by
        // the kernel and never accepted, so it keeps that place. The descriptor goes into mFillers
        // to stay open as long as the listener.
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<std::uint16_t>(mPort));
        ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        mFillers.push_back(fd);
    }

private:
    int mFd = -1;
    int mPort = 0;
    std::vector<int> mFillers;
};

// A port on 127.0.0.1 that nothing listens on.
int FreePort() {
    // The port is read before the probe's destructor closes the socket. Nothing ever connected to
    // it, so no old connection lingers on the number.
    Listener probe(1);
    return probe.Port();
}

// Looks the port up in the kernel's table instead of connecting, so that ser2net does not see a
// client before the real one.
bool Listening(int port) {
    std::ifstream table("/proc/net/tcp");
    std::string line;
    char wanted[16];
    // The table writes ports as four upper-case hex digits: 4001 becomes ":0FA1 ". The loopback
    // address stands before it as 0100007F, its bytes in little-endian order, and state 0A is
    // LISTEN. Both must be found in the same line, as a connected socket on the port has another
    // state.
    std::snprintf(wanted, sizeof wanted, ":%04X ", static_cast<unsigned>(port));
    while (std::getline(table, line))
        if (line.find(std::string("0100007F") + wanted) != std::string::npos &&
            line.find(" 0A ") != std::string::npos)
            return true;
    return false;
}

// ser2net with one connection on a free port of 127.0.0.1, in front of `device` at 9600
// baud 8N1: raw TCP, or Telnet with the COM-PORT-OPTION.
class Ser2net {
public:
    // Writes a configuration, starts the server and waits until it listens. Failure throws
    // nothing: the caller has to ask Ready before using the URL.
    Ser2net(const TempDir& dir, const std::string& device, bool rfc2217) {
        mPort = FreePort();
        const std::string config = dir.File(rfc2217 ? "ser2net-rfc2217.yaml" : "ser2net-raw.yaml");
        std::ostringstream text;
        // The serial side is fixed at 9600. Only the Telnet accepter with rfc2217 lets a client
        // change that, which is what the two kinds of run compare.
        text << "connection: &unit\n"
             << "  accepter: " << (rfc2217 ? "telnet(rfc2217),tcp," : "tcp,") << "127.0.0.1,"
             << mPort << "\n"
             << "  connector: serialdev," << device << ",9600n81,local\n";
        WriteFileBytes(config, text.str());
        // With -n ser2net does not detach, so mPid is the server itself and the destructor can
        // stop it and wait for it.
        std::vector<std::string> args = {kSer2net, "-n", "-u", "-c", config, "-P",
                                         dir.File(rfc2217 ? "ser2net-rfc2217.pid" : "ser2net-raw.pid")};
        // Sends the server's output to /dev/null, to keep it out of the test's own.
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        auto argv = Argv(args);
        // posix_spawn returns an error number and does not promise a usable pid on failure, so
        // mPid is put back to -1, the value the other methods test for.
        if (posix_spawn(&mPid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
            mPid = -1;
        posix_spawn_file_actions_destroy(&actions);
        // Up to 200 waits of 25 ms, about 5 seconds, ending as soon as the port listens. Without a
        // process there is no wait.
        for (int i = 0; i < 200 && mPid > 0 && !Listening(mPort); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        mUrl = std::string(rfc2217 ? "rfc2217" : "tcp") + "://127.0.0.1:" + std::to_string(mPort);
    }
    ~Ser2net() {
        // The check matters: kill with a pid of -1 would signal every process the user may signal.
        // waitpid then holds the destructor until the server has gone and let go of the device.
        if (mPid > 0) {
            ::kill(mPid, SIGTERM);
            ::waitpid(mPid, nullptr, 0);
        }
    }
    bool Ready() const { return mPid > 0 && Listening(mPort); }
    const std::string& Url() const { return mUrl; }

private:
    pid_t mPid = -1;
    int mPort = 0;
    std::string mUrl;
};

// rfind with position 0 can match only at the start of a line, so a prefix further along does not
// count. The lines come back without their line ends.
std::vector<std::string> LinesStartingWith(const std::string& text, const std::string& prefix) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(prefix, 0) == 0)
            lines.push_back(line);
    return lines;
}

// get, version, time and put on one line; the unit's image afterwards and what it printed.
struct Session {
    ProgramRun get, version, time, put;
    std::string got, saved, unitOutput;
};

// Starts a fresh emulator, directly or behind ser2net, and sends it the four commands in a fixed
// order. unit.qsf and send.qsf must already be in dir; name keeps the files of different sessions
// apart.
Session RunSession(const TempDir& dir, const std::string& name, bool throughServer, bool rfc2217) {
    Session session;
    Emulator unit({"--load", dir.File("unit.qsf"), "--save", dir.File(name + "-saved.qsf"),
                   "--report-line"});
    // Declared after unit, so that on any way out the server goes before the device it has open.
    std::unique_ptr<Ser2net> server;
    std::string device = unit.Device();
    if (throughServer) {
        server = std::make_unique<Ser2net>(dir, unit.Device(), rfc2217);
        // An ASSERT cannot be used in a function that returns a value, so a server that failed to
        // start is reported and the session still runs.
        EXPECT_TRUE(server->Ready()) << "ser2net did not start (is the package installed?)";
        device = server->Url();
    }
    // 19200 differs from the 9600 in ser2net's configuration, so the emulator's "line" output
    // shows which side set the speed.
    const std::vector<std::string> link = {"--device", device, "--baud", "19200"};
    const auto run = [&](std::vector<std::string> args) {
        args.insert(args.end(), link.begin(), link.end());
        return RunCliProgram(dir, args);
    };
    // get has to come before put, or it would fetch the image just sent instead of the one the
    // unit started with.
    session.get = run({"get", dir.File(name + "-got.qsf")});
    session.version = run({"version"});
    session.time = run({"time"});
    session.put = run({"put", dir.File("send.qsf")});
    // The order counts: the server lets go of the device, the unit stops, and only then are its
    // saved image and its full output read.
    server.reset();
    unit.Stop();
    session.got = ReadFileBytes(dir.File(name + "-got.qsf"));
    session.saved = ReadFileBytes(dir.File(name + "-saved.qsf"));
    session.unitOutput = unit.Output();
    return session;
}

TEST(NetworkLink, RunsThroughSer2netAsOnThePseudoTerminal) {
    ASSERT_EQ(::access(kSer2net, X_OK), 0) << "ser2net is not installed (scripts/setup.sh)";
    TempDir dir;
    // The unit starts with salt 1 and is sent salt 2. A file fetched with 1 shows that get read
    // the unit, and a saved image with 2 shows that put changed it.
    WriteFileBytes(dir.File("unit.qsf"), FileBytes(UnitImage(1), 5));
    WriteFileBytes(dir.File("send.qsf"), FileBytes(UnitImage(2), 5));
    const Session direct = RunSession(dir, "pty", false, false);
    // The direct session is the yardstick for the remote ones, so the test stops here if its get
    // failed.
    ASSERT_EQ(direct.get.status, kExitOk) << direct.get.err;
    EXPECT_EQ(direct.got, FileBytes(UnitImage(1), 5));
    EXPECT_EQ(direct.saved, FileBytes(UnitImage(2), 5));
    EXPECT_EQ(LinesStartingWith(direct.unitOutput, "line "),
              std::vector<std::string>{"line 19200 8N1"});

    const struct {
        const char* name;
        bool rfc2217;
        // The line as the emulator saw it: set by the command (RFC 2217), or left as the
        // server's configuration has it (raw TCP carries no settings).
        const char* line;
    } cases[] = {{"tcp", false, "line 9600 8N1"}, {"rfc2217", true, "line 19200 8N1"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Session remote = RunSession(dir, c.name, true, c.rfc2217);
        // Pairs of pointers, so the runs are compared without being copied. Status, output and
        // error text must match the direct session exactly: the server may not show in what the
        // user reads.
        for (const auto& [mine, theirs] :
             {std::pair{&remote.get, &direct.get}, std::pair{&remote.version, &direct.version},
              std::pair{&remote.time, &direct.time}, std::pair{&remote.put, &direct.put}}) {
            EXPECT_EQ(mine->status, theirs->status) << mine->err;
            EXPECT_EQ(mine->out, theirs->out);
            EXPECT_EQ(mine->err, theirs->err);
        }
        EXPECT_EQ(remote.got, direct.got);
        EXPECT_EQ(remote.saved, direct.saved);
        // The time command must reach the unit once, not be repeated on the way through the
        // server.
        EXPECT_EQ(LinesStartingWith(remote.unitOutput, "time ").size(), 1u) << remote.unitOutput;
        EXPECT_EQ(LinesStartingWith(remote.unitOutput, "line "), std::vector<std::string>{c.line})
            << remote.unitOutput;
    }
}

// Timer 1 shortened for the in-process runs; the connection's own bound stays 5 s.
class ShortTimer {
public:
    // Goes back to 0 when the scope ends, also after a failed ASSERT, so the short timer does not
    // reach later tests.
    explicit ShortTimer(int ms) { SetLinkTimerMs(ms); }
    ~ShortTimer() { SetLinkTimerMs(0); }
};

std::string OpenFailure(const std::string& url, const std::string& reason) {
    return "quentaro: Can't open serial port\nPort: " + url + "\nReason: " + reason + "\n";
}

TEST(NetworkLink, ServersThatRefuseHangOrSaySomethingElseEndWithinTheirBounds) {
    ShortTimer timer(150);
    // Two of the cases connect to this listener and neither is accepted, so the backlog must have
    // room for both.
    Listener silent(8);
    Listener full(0);
    full.FillBacklog();
    // Taken while the two listeners hold their ports, so it cannot be one of theirs.
    const int refused = FreePort();
    const auto host = [](int port) { return "127.0.0.1 port " + std::to_string(port); };
    const auto url = [](const char* scheme, int port) {
        return std::string(scheme) + "://127.0.0.1:" + std::to_string(port);
    };
    const struct {
        std::string url;
        std::string err;
        // The least time the run must take. The refused rows need 0, since the answer comes at
        // once; the silent raw TCP row needs the 150 ms of the timer; the others need the
        // connection's own bound.
        int atLeastMs;
    } cases[] = {
        {url("tcp", refused), OpenFailure(url("tcp", refused), "Can't connect to " + host(refused) +
                                                                  ": Connection refused"),
         0},
        {url("rfc2217", refused),
         OpenFailure(url("rfc2217", refused),
                     "Can't connect to " + host(refused) + ": Connection refused"),
         0},
        // Accepted, then nothing: raw TCP has no handshake, so the unit's silence ends it.
        {url("tcp", silent.Port()), "Get Version: OVRIN did not respond, or version is less than 5.125\n",
         150},
        {url("rfc2217", silent.Port()),
         OpenFailure(url("rfc2217", silent.Port()),
                     "Can't set the line of " + host(silent.Port()) +
                         ": no answer to the COM-PORT-OPTION (RFC 2217) within 5 seconds"),
         kConnectBoundMs},
        {url("tcp", full.Port()),
         OpenFailure(url("tcp", full.Port()),
                     "Can't connect to " + host(full.Port()) +
                         ": Connection timed out (no answer within 5 seconds)"),
         kConnectBoundMs},
    };
    for (const auto& c : cases) {
        const auto start = Clock::now();
        const auto run = test::RunTool({"version", "--device", c.url});
        const auto took = Clock::now() - start;
        EXPECT_EQ(run.status, kExitFailed) << c.url;
        EXPECT_EQ(run.out, "") << c.url;
        EXPECT_EQ(run.err, c.err) << c.url;
        // The lower limit shows that the run really waited, the upper one that it stopped by
        // itself. For the silent raw TCP row the time must be at least 150 ms and below 3150 ms.
        EXPECT_GE(took, std::chrono::milliseconds(c.atLeastMs)) << c.url;
        EXPECT_LT(took, std::chrono::milliseconds(c.atLeastMs + 3000)) << c.url;
    }
}

// A server with the emulated unit behind it that closes the connection at the request
// whose event is `closeAt` ("read 30", "version"), before its reply or right after it.
class ClosingServer {
public:
    // The listener is ready before the thread starts, so Port can be used at once and a client may
    // connect before Serve gets to accept.
    ClosingServer(std::string closeAt, bool replyFirst)
        : mListener(4), mCloseAt(std::move(closeAt)), mReplyFirst(replyFirst) {
        mThread = std::thread([this] { Serve(); });
    }
    // Serve sees mStop within 50 ms while it waits for a client. Once connected it can sit in recv
    // until the client closes, so the command has to have ended before this runs.
    ~ClosingServer() {
        mStop = true;
        mThread.join();
    }
    int Port() const { return mListener.Port(); }

private:
    void Serve() {
        pollfd wait{mListener.Fd(), POLLIN, 0};
        // poll gives 0 when its 50 ms pass without a client, which leads back to the check of
        // mStop.
        while (!mStop && ::poll(&wait, 1, 50) == 0) {
        }
        if (mStop)
            return;
        const int fd = ::accept(mListener.Fd(), nullptr, nullptr);
        emulator::UnitEmulator unit(UnitImage(3), {});
        std::uint8_t byte = 0;
        // Feeds the unit one byte at a time, so its event turns up at the very byte that completes
        // the request and nothing later has been handled yet. The loop also ends when the client
        // closes.
        while (!mStop && ::recv(fd, &byte, 1, 0) == 1) {
            std::vector<emulator::ReplyPiece> reply;
            unit.Receive(byte, reply);
            bool close = false;
            for (const auto& event : unit.TakeEvents())
                close = close || event == mCloseAt;
            // Leaves before the reply is sent, so the client's request stays unanswered.
            if (close && !mReplyFirst)
                break;
            // Without MSG_NOSIGNAL, a send to a client that has gone could raise SIGPIPE and end
            // the whole test program.
            for (const auto& piece : reply)
                ::send(fd, piece.bytes.data(), piece.bytes.size(), MSG_NOSIGNAL);
            if (close)
                break;
        }
        ::close(fd);
    }

    Listener mListener;
    std::string mCloseAt;
    bool mReplyFirst;
    // Written by the destructor's thread and read by Serve's, hence atomic.
    std::atomic<bool> mStop{false};
    std::thread mThread;
};

TEST(NetworkLink, ConnectionClosedInTheMiddleOfAGetLeavesTheTarget) {
    TempDir dir;
    const std::string target = dir.File("keep.qsf");
    const std::string before = FileBytes(UnitImage(4), 5);
    WriteFileBytes(target, before);
    // The unit receives read 30 but its reply is held back, so the get breaks off partway through
    // its 64 steps.
    ClosingServer server("read 30", false);
    const std::string url = "tcp://127.0.0.1:" + std::to_string(server.Port());
    const auto get = test::RunTool({"get", target, "--device", url, "--progress"});
    EXPECT_EQ(get.status, kExitFailed);
    EXPECT_NE(get.err.find("29 of 64\n30 of 64\n"), std::string::npos) << get.err;
    EXPECT_TRUE(get.err.ends_with("quentaro: The connection to the unit was lost\nPort: " + url +
                                  "\nReason: Connection to 127.0.0.1 port " +
                                  std::to_string(server.Port()) + " lost: closed by the server\n"))
        << get.err;
    // The old file must be intact to the byte, and the count below allows nothing beside it in the
    // folder, such as a partly written file.
    EXPECT_EQ(ReadFileBytes(target), before);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()),
                            std::filesystem::directory_iterator()),
              1);
}

TEST(NetworkLink, ConnectionClosedRightAfterTheVersionReplyIsNoFailure) {
    // The reply is sent in full before the close, so the command has what it needs and must not
    // report a lost connection.
    ClosingServer server("version", true);
    const auto version =
        test::RunTool({"version", "--device", "tcp://127.0.0.1:" + std::to_string(server.Port())});
    EXPECT_EQ(version.status, kExitOk) << version.err;
    EXPECT_EQ(version.out.rfind("ROM version 6.1.03\n", 0), 0u) << version.out;
    EXPECT_EQ(version.err, "");
}

TEST(NetworkLink, MalformedAddressesAreUsageErrors) {
    // In order: nothing after the scheme, no port, port 0, a port above 65535, no host, an IPv6
    // address without brackets, whose colons leave the port unclear, and a space in the host.
    for (const char* address : {"tcp://", "tcp://host", "tcp://host:0", "tcp://host:65536",
                                "rfc2217://:4001", "tcp://2001:db8::1:4001", "tcp://ho st:1"}) {
        const auto run = test::RunTool({"version", "--device", address});
        EXPECT_EQ(run.status, kExitUsage) << address;
        // Checks only that the message starts with the address as typed; the wording of the reason
        // is left open.
        EXPECT_EQ(run.err.rfind(std::string("quentaro-cli: ") + address + ": ", 0), 0u) << run.err;
    }
}

} // namespace
} // namespace quentaro::cli
