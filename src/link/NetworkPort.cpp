/*
 * Runs a TCP connection as a link transport, on a thread that connects, sets the server's line
 * when the protocol is RFC 2217, and then moves bytes until the connection ends or the owner
 * destroys the port. Callers append to mOutgoing and read from mRing, both under mLock, while an
 * eventfd wakes the thread out of poll. Received bytes pass through Decode into mPendingData and
 * from there into the ring. Finish is how the thread records a failure or a loss, and mStopping
 * makes it leave without a report.
 */
#include "link/NetworkPort.h"

#include "link/SerialTrace.h"

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace quentaro {

namespace {

using Clock = std::chrono::steady_clock;

// Telnet.
constexpr std::uint8_t kIac = 255;
constexpr std::uint8_t kDont = 254;
constexpr std::uint8_t kDo = 253;
constexpr std::uint8_t kWont = 252;
constexpr std::uint8_t kWill = 251;
constexpr std::uint8_t kSb = 250;
constexpr std::uint8_t kSe = 240;
constexpr std::uint8_t kOptionBinary = 0;
constexpr std::uint8_t kOptionSuppressGoAhead = 3;
constexpr std::uint8_t kOptionComPort = 44;

// COM-PORT-OPTION commands from the client; the server confirms with the command + 100.
constexpr std::uint8_t kSetBaudRate = 1;
constexpr std::uint8_t kSetDataSize = 2;
constexpr std::uint8_t kSetParity = 3;
constexpr std::uint8_t kSetStopSize = 4;
constexpr std::uint8_t kSetControl = 5;
constexpr std::uint8_t kServerOffset = 100;
constexpr std::uint8_t kParityNone = 1;
constexpr std::uint8_t kStopOne = 1;
constexpr std::uint8_t kControlNoFlow = 1;
constexpr std::uint8_t kControlDtrOn = 8;
constexpr std::uint8_t kControlRtsOn = 11;

// The confirmations the line needs before the first byte.
constexpr unsigned kBaudConfirmed = 1;
constexpr unsigned kSizeConfirmed = 2;
constexpr unsigned kParityConfirmed = 4;
constexpr unsigned kStopConfirmed = 8;
constexpr unsigned kFlowConfirmed = 16;
// The sum 1 + 2 + 4 + 8 + 16. DTR and RTS have no bit of their own, so the line counts as set
// without waiting for their replies.
constexpr unsigned kAllConfirmed = 31;

constexpr std::size_t kReadChunk = 4096;
// Reading from the ring does not wake the connection's thread, so with a full ring it has to look
// again by itself at this interval.
constexpr int kRingFullRetryMs = 100;
// How long a port being destroyed waits for queued bytes (a reboot request) to leave.
constexpr int kDrainMs = 1000;

// Taken from the steady clock, so a change of the system time neither stretches nor cuts a
// deadline.
long long NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch())
        .count();
}

// Never negative, because poll takes a negative timeout as a wait without end. A deadline that has
// passed gives 0, which makes poll look once and return.
int Remaining(long long deadlineMs) {
    const long long left = deadlineMs - NowMs();
    return left < 0 ? 0 : static_cast<int>(left);
}

// A name lookup on a thread of its own: getaddrinfo cannot be interrupted, so the thread
// is left to finish alone when nobody waits for it any more.
struct Lookup {
    std::mutex lock;
    std::condition_variable done;
    bool finished = false;
    int result = 0;
    addrinfo* list = nullptr;
    // The list is freed with the last shared_ptr to the Lookup. That may be the helper thread's,
    // when the port gave up waiting before the answer came.
    ~Lookup() {
        if (list)
            ::freeaddrinfo(list);
    }
};

addrinfo Hints(bool numeric) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    // With numeric set, getaddrinfo only converts a written address and asks no name server, so it
    // cannot hold up the calling thread.
    hints.ai_flags = AI_NUMERICSERV | AI_ADDRCONFIG | (numeric ? AI_NUMERICHOST : 0);
    return hints;
}

// Wraps a COM-PORT-OPTION command in its Telnet frame and doubles any 255 in the value, which
// would otherwise read as the start of a Telnet command. Baud 9600 is 0x2580 and gives FF FA 2C 01
// 00 00 25 80 FF F0.
std::vector<std::uint8_t> SubCommand(std::uint8_t command, const std::vector<std::uint8_t>& value) {
    std::vector<std::uint8_t> bytes = {kIac, kSb, kOptionComPort, command};
    for (const std::uint8_t b : value) {
        bytes.push_back(b);
        if (b == kIac)
            bytes.push_back(kIac);
    }
    bytes.push_back(kIac);
    bytes.push_back(kSe);
    return bytes;
}

} // namespace

// Returns without waiting for the connection, which Run makes on the new thread. The two failures
// possible here are set directly on the caller's thread, and statusChanged is not called for them.
NetworkPort::NetworkPort(NetworkAddress address, unsigned baud, Events events,
                         std::string portName, int connectBoundMs)
    : mAddress(std::move(address)), mBaud(baud), mEvents(std::move(events)),
      mPortName(std::move(portName)), mConnectBoundMs(connectBoundMs) {
    // Non-blocking, so neither a wake nor the read that clears it can hold up a thread.
    mWakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (mWakeFd < 0) {
        mReason = std::string("Can't start the connection: ") + std::strerror(errno);
        mStatus = Status::Failed;
        return;
    }
    try {
        mThread = std::thread(&NetworkPort::Run, this);
    } catch (const std::system_error& error) {
        mReason = std::string("Can't start the connection: ") + error.what();
        mStatus = Status::Failed;
    }
}

NetworkPort::~NetworkPort() {
    // Bytes already queued (a reboot request) get a moment to leave.
    for (int waited = 0; mStatus.load() == Status::Open && waited < kDrainMs; waited += 10) {
        {
            std::lock_guard<std::mutex> guard(mLock);
            if (mOutgoing.empty())
                break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Set before the wake: the thread tests mStopping after poll returns, and a wake that came
    // first could be used up while the flag was still false.
    mStopping = true;
    Wake();
    // The descriptors are closed only after the join, because the thread polls both of them until
    // it ends.
    if (mThread.joinable())
        mThread.join();
    if (mSocket >= 0)
        ::close(mSocket);
    if (mWakeFd >= 0)
        ::close(mWakeFd);
}

// Adds one to the eventfd's counter, which makes it readable and ends a poll in progress. Several
// wakes add up and are cleared by a single read.
void NetworkPort::Wake() {
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = ::write(mWakeFd, &one, sizeof one);
}

void NetworkPort::SendByte(std::uint8_t byte) {
    SendBytes(&byte, 1);
}

// The bytes go out together, so that a request leaves in one segment. On an open
// connection with nothing queued and nothing come in they are sent at once from the
// caller's thread (the connection's thread would have to be woken first). Whatever came
// in first (bytes, or the server's end) is left to the connection's thread, which reads
// before it writes, so that a connection the server has closed is still told as closed;
// so is what the socket does not take now, and any failure.
void NetworkPort::SendBytes(const std::uint8_t* data, std::size_t count) {
    {
        std::lock_guard<std::mutex> guard(mLock);
        const Status status = mStatus.load();
        // Tested under the lock with which Finish clears the queue, so nothing can be queued on a
        // connection that has already ended.
        if (status == Status::Failed || status == Status::Lost)
            return;
        // Counted before the new bytes are added, since it must tell whether older bytes are still
        // waiting.
        const std::size_t queued = mOutgoing.size();
        for (std::size_t i = 0; i < count; ++i) {
            mOutgoing.push_back(data[i]);
            // In Telnet 255 starts a command, so a data byte of 255, such as one in a check sum,
            // goes out twice. Raw TCP carries it once.
            if (data[i] == kIac && mAddress.protocol == NetworkProtocol::Rfc2217)
                mOutgoing.push_back(kIac);
        }
        // With a timeout of 0, poll returns 0 only when there is no input, no hang-up and no
        // error. Every other result leaves the bytes queued for the thread.
        pollfd incoming{mSocket, POLLIN | POLLRDHUP, 0};
        if (queued == 0 && status == Status::Open && ::poll(&incoming, 1, 0) == 0) {
            const ssize_t n = ::send(mSocket, mOutgoing.data(), mOutgoing.size(),
                                     MSG_NOSIGNAL | MSG_DONTWAIT);
            // A partial send removes just what the socket took; the rest stays at the front, ahead
            // of anything queued later.
            if (n > 0)
                mOutgoing.erase(mOutgoing.begin(), mOutgoing.begin() + n);
            if (mOutgoing.empty())
                return;
        }
    }
    Wake();
}

int NetworkPort::ReadByte() {
    std::lock_guard<std::mutex> guard(mLock);
    return mRing.Take();
}

void NetworkPort::ResetRing() {
    std::lock_guard<std::mutex> guard(mLock);
    mRing.Reset();
}

std::string NetworkPort::FailureReason() const {
    std::lock_guard<std::mutex> guard(mLock);
    return mReason;
}

std::string NetworkPort::FailureDetail() const {
    std::string detail = "Port: " + mPortName + "\n";
    // For a port given directly as an address both texts are usually the same, and the line would
    // only repeat the first one.
    if (mPortName != mAddress.Text())
        detail += "Address: " + mAddress.Text() + "\n";
    return detail + "Reason: " + FailureReason();
}

// Ends the connection for good. The reason is stored before the status, so whoever sees Failed or
// Lost can already fetch it, and bytes not yet sent are dropped.
void NetworkPort::Finish(Status status, std::string reason) {
    {
        std::lock_guard<std::mutex> guard(mLock);
        mReason = std::move(reason);
        mOutgoing.clear();
        mStatus = status;
    }
    // Outside the locked block, because FailureReason takes mLock itself. The same goes for the
    // callback below, which may ask for FailureDetail.
    SerialTrace(mAddress.Text() + ": " + FailureReason());
    if (!mStopping && mEvents.statusChanged)
        mEvents.statusChanged();
}

// The thread's whole life. One deadline covers both connecting and setting the line, so a slow
// connect leaves less time for the negotiation. When a step returns false, it has already called
// Finish or the port is being destroyed.
void NetworkPort::Run() {
    const long long deadline = NowMs() + mConnectBoundMs;
    if (!Connect(deadline))
        return;
    if (mAddress.protocol == NetworkProtocol::Rfc2217 && !SetUpLine(deadline))
        return;
    if (mStopping)
        return;
    // Set before the callback, so that an owner who asks for the status there finds Open.
    mStatus = Status::Open;
    if (mEvents.statusChanged)
        mEvents.statusChanged();
    Wake(); // bytes queued while opening go out now
    MoveBytes();
}

// Turns the host into a list of addresses and tries them in order until one connects, all within
// the same deadline. The host is first taken as a written address, which needs no helper thread;
// only EAI_NONAME leads to a real name lookup.
bool NetworkPort::Connect(long long deadline) {
    const std::string port = std::to_string(mAddress.port);
    const std::string cantConnect = "Can't connect to " + mAddress.HostAndPort() + ": ";
    auto lookup = std::make_shared<Lookup>();
    addrinfo hints = Hints(true);
    lookup->result = ::getaddrinfo(mAddress.host.c_str(), port.c_str(), &hints, &lookup->list);
    if (lookup->result == EAI_NONAME) {
        // A name: looked up on a helper thread while this one keeps an eye on the bound
        // and on the owner.
        lookup = std::make_shared<Lookup>();
        try {
            // Captures the shared Lookup and copies of host and port, but not this: the thread is
            // detached and may outlive the NetworkPort.
            std::thread([lookup, host = mAddress.host, port] {
                const addrinfo nameHints = Hints(false);
                addrinfo* list = nullptr;
                // Runs without the lock, into local variables, so the waiting thread can still
                // take the lock and notice its deadline.
                const int result = ::getaddrinfo(host.c_str(), port.c_str(), &nameHints, &list);
                std::lock_guard<std::mutex> guard(lookup->lock);
                lookup->result = result;
                lookup->list = list;
                lookup->finished = true;
                lookup->done.notify_all();
            }).detach();
        } catch (const std::system_error& error) {
            Finish(Status::Failed, cantConnect + error.what());
            return false;
        }
        std::unique_lock<std::mutex> lock(lookup->lock);
        // Waits in slices of at most 50 ms because the destructor does not signal this condition
        // variable; mStopping is noticed between slices.
        while (!lookup->finished && !mStopping && Remaining(deadline) > 0)
            lookup->done.wait_for(lock, std::chrono::milliseconds(std::min(50, Remaining(deadline))));
        if (mStopping)
            return false;
        if (!lookup->finished) {
            lock.unlock();
            Finish(Status::Failed, "Can't look up " + mAddress.host + ": no answer within " +
                                       std::to_string(mConnectBoundMs / 1000) + " seconds");
            return false;
        }
    }
    if (lookup->result != 0) {
        const char* why = lookup->result == EAI_SYSTEM ? std::strerror(errno)
                                                       : ::gai_strerror(lookup->result);
        Finish(Status::Failed, "Can't look up " + mAddress.host + ": " + why);
        return false;
    }

    int lastError = ECONNREFUSED;
    for (const addrinfo* entry = lookup->list; entry != nullptr; entry = entry->ai_next) {
        // Non-blocking from the start: connect then returns at once with EINPROGRESS, and later
        // sends made under mLock cannot stall the callers who need that lock.
        const int fd = ::socket(entry->ai_family, entry->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC,
                                entry->ai_protocol);
        if (fd < 0) {
            lastError = errno;
            continue;
        }
        int error = 0;
        if (::connect(fd, entry->ai_addr, entry->ai_addrlen) != 0) {
            error = errno;
            if (error == EINPROGRESS) {
                pollfd fds[2] = {{fd, POLLOUT, 0}, {mWakeFd, POLLIN, 0}};
                int ready = 0;
                do {
                    ready = ::poll(fds, 2, Remaining(deadline));
                } while (ready < 0 && errno == EINTR);
                if (mStopping) {
                    ::close(fd);
                    return false;
                }
                if (ready <= 0 || (fds[0].revents & (POLLOUT | POLLERR | POLLHUP)) == 0) {
                    error = ETIMEDOUT;
                } else {
                    // A socket also becomes writable when its connect has failed, so the outcome
                    // has to be read from SO_ERROR, where 0 means connected.
                    socklen_t length = sizeof error;
                    if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
                        error = errno;
                }
            }
        }
        if (error == 0) {
            // TCP_NODELAY lets the short request frames leave without waiting for earlier data to
            // be acknowledged. SO_KEEPALIVE lets the system find out that a silent peer has gone.
            const int one = 1;
            ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            ::setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &one, sizeof one);
            mSocket = fd;
            return true;
        }
        ::close(fd);
        lastError = error;
        // With no time left, the remaining addresses are not tried. A timeout reported by the
        // system before the deadline still moves on to the next one.
        if (error == ETIMEDOUT && Remaining(deadline) == 0)
            break;
    }
    if (mStopping)
        return false;
    std::string reason = cantConnect + std::strerror(lastError);
    if (lastError == ETIMEDOUT)
        reason += " (no answer within " + std::to_string(mConnectBoundMs / 1000) + " seconds)";
    Finish(Status::Failed, reason);
    return false;
}

// Negotiates until the server has agreed to the COM-PORT-OPTION and confirmed all five settings.
// Each round writes what is in mControl, checks the flags, then reads and decodes; Decode sets
// those flags through OnOption and OnSubnegotiation and may queue more control bytes for the next
// round.
bool NetworkPort::SetUpLine(long long deadline) {
    // Only offers and requests go out first. The settings themselves follow from OnOption once the
    // server answers DO for the COM-PORT-OPTION.
    mControl = {kIac, kWill, kOptionComPort, kIac, kWill, kOptionBinary, kIac, kDo, kOptionBinary,
                kIac, kWill, kOptionSuppressGoAhead, kIac, kDo, kOptionSuppressGoAhead};
    const std::string cantSet = "Can't set the line of " + mAddress.HostAndPort() + ": ";
    std::vector<std::uint8_t> buffer(kReadChunk);
    std::vector<std::uint8_t> data;
    while (!mStopping) {
        if (!mControl.empty()) {
            std::vector<std::uint8_t> control;
            // The swap empties mControl before the write, so the same bytes are not sent again in
            // the next round.
            control.swap(mControl);
            if (!WriteAll(control, deadline))
                return false;
        }
        if (mComPortRefused) {
            Finish(Status::Failed,
                   cantSet + "the server does not take the COM-PORT-OPTION (RFC 2217); for a "
                             "raw TCP port use tcp://");
            return false;
        }
        if (!mLineRefusal.empty()) {
            Finish(Status::Failed, cantSet + mLineRefusal);
            return false;
        }
        // Both are needed: the agreement only allows the settings to be sent, and the bits show
        // that the server took them.
        if (mComPortAgreed && mConfirmed == kAllConfirmed)
            return true;
        pollfd fds[2] = {{mSocket, POLLIN, 0}, {mWakeFd, POLLIN, 0}};
        const int ready = ::poll(fds, 2, Remaining(deadline));
        if (ready < 0 && errno == EINTR)
            continue;
        if (mStopping)
            return false;
        if (ready == 0) {
            Finish(Status::Failed,
                   cantSet + "no answer to the COM-PORT-OPTION (RFC 2217) within " +
                       std::to_string(mConnectBoundMs / 1000) + " seconds");
            return false;
        }
        if (fds[1].revents & POLLIN) {
            // Reading resets the counter to 0; left unread, the eventfd would stay readable and
            // each later poll would return at once.
            std::uint64_t count = 0;
            [[maybe_unused]] const ssize_t n = ::read(mWakeFd, &count, sizeof count);
        }
        if (fds[0].revents == 0)
            continue;
        const ssize_t got = ::recv(mSocket, buffer.data(), buffer.size(), 0);
        if (got < 0 && (errno == EAGAIN || errno == EINTR))
            continue;
        if (got <= 0) {
            Finish(Status::Failed, cantSet + (got == 0 ? std::string("the server closed the connection")
                                                       : std::string(std::strerror(errno))));
            return false;
        }
        // Bytes from the line before it was set are not the unit's answer to anything.
        Decode(buffer.data(), static_cast<std::size_t>(got), data);
        data.clear();
    }
    return false;
}

// Sends all the bytes or returns false, either after Finish has told why or because the port is
// being destroyed, so the caller only has to return. It serves the set-up phase; once open,
// MoveBytes does the sending.
bool NetworkPort::WriteAll(const std::vector<std::uint8_t>& bytes, long long deadline) {
    std::size_t sent = 0;
    while (sent < bytes.size() && !mStopping) {
        // MSG_NOSIGNAL makes a broken connection show up as an error here; without it SIGPIPE
        // could end the whole process.
        const ssize_t n = ::send(mSocket, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == EAGAIN && Remaining(deadline) > 0) {
            pollfd fds[2] = {{mSocket, POLLOUT, 0}, {mWakeFd, POLLIN, 0}};
            ::poll(fds, 2, Remaining(deadline));
            continue;
        }
        Finish(Status::Failed, "Can't set the line of " + mAddress.HostAndPort() + ": " +
                                   std::strerror(n < 0 ? errno : ETIMEDOUT));
        return false;
    }
    return !mStopping;
}

void NetworkPort::QueueControl(std::vector<std::uint8_t> bytes) {
    // While opening, control bytes must go ahead of the link bytes already waiting in mOutgoing,
    // so they have a queue of their own. It needs no lock, as only the connection's thread touches
    // it.
    if (mStatus.load() == Status::Opening) {
        mControl.insert(mControl.end(), bytes.begin(), bytes.end());
        return;
    }
    // Behind whole link bytes, never inside a doubled IAC.
    std::lock_guard<std::mutex> guard(mLock);
    mOutgoing.insert(mOutgoing.end(), bytes.begin(), bytes.end());
}

// Separates the line's bytes, appended to data, from Telnet commands, which are acted on at once.
// The state is kept in members between calls because a sequence may be split over two reads: an FF
// at the end of one chunk is completed by the first byte of the next.
void NetworkPort::Decode(const std::uint8_t* bytes, std::size_t count,
                         std::vector<std::uint8_t>& data) {
    if (mAddress.protocol == NetworkProtocol::RawTcp) {
        data.insert(data.end(), bytes, bytes + count);
        return;
    }
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t b = bytes[i];
        switch (mTelnet) {
        case TelnetState::Data:
            if (b == kIac)
                mTelnet = TelnetState::Iac;
            else
                data.push_back(b);
            break;
        case TelnetState::Iac:
            // A doubled 255 stands for one data byte of 255, the reverse of what SendBytes does.
            if (b == kIac) {
                data.push_back(kIac);
                mTelnet = TelnetState::Data;
            } else if (b == kWill || b == kWont || b == kDo || b == kDont) {
                mOptionCommand = b;
                mTelnet = TelnetState::Option;
            } else if (b == kSb) {
                mSub.clear();
                mTelnet = TelnetState::Sub;
            } else {
                mTelnet = TelnetState::Data; // NOP, GA and the like
            }
            break;
        case TelnetState::Option:
            OnOption(mOptionCommand, b);
            mTelnet = TelnetState::Data;
            break;
        case TelnetState::Sub:
            // Content beyond 64 bytes is dropped, but the search for the end goes on, so a long
            // subnegotiation neither grows the buffer nor spills into the data.
            if (b == kIac)
                mTelnet = TelnetState::SubIac;
            else if (mSub.size() < 64)
                mSub.push_back(b);
            break;
        case TelnetState::SubIac:
            if (b == kSe) {
                OnSubnegotiation();
                mTelnet = TelnetState::Data;
            } else if (b == kIac) {
                // Inside a subnegotiation a 255 is doubled too, so one is kept and reading goes on
                // in the same block.
                if (mSub.size() < 64)
                    mSub.push_back(kIac);
                mTelnet = TelnetState::Sub;
            } else {
                mTelnet = TelnetState::Data;
            }
            break;
        }
    }
}

// Handles one WILL, WONT, DO or DONT. DO for the COM-PORT-OPTION releases the settings, DONT ends
// the set-up through mComPortRefused, and the other two options this side asked for get no further
// answer, which keeps the two ends from replying to each other in turn.
void NetworkPort::OnOption(std::uint8_t command, std::uint8_t option) {
    const bool ours = option == kOptionComPort || option == kOptionBinary ||
                      option == kOptionSuppressGoAhead;
    if (command == kDo && option == kOptionComPort) {
        mComPortAgreed = true;
        // A server may repeat its DO; the settings still go out once.
        if (!mSettingsSent) {
            mSettingsSent = true;
            std::vector<std::uint8_t> settings;
            const auto add = [&settings](const std::vector<std::uint8_t>& bytes) {
                settings.insert(settings.end(), bytes.begin(), bytes.end());
            };
            // The speed goes as four bytes, highest first: 9600 becomes 00 00 25 80.
            add(SubCommand(kSetBaudRate,
                           {static_cast<std::uint8_t>(mBaud >> 24), static_cast<std::uint8_t>(mBaud >> 16),
                            static_cast<std::uint8_t>(mBaud >> 8), static_cast<std::uint8_t>(mBaud)}));
            add(SubCommand(kSetDataSize, {8}));
            add(SubCommand(kSetParity, {kParityNone}));
            add(SubCommand(kSetStopSize, {kStopOne}));
            // Must stay the first of the three control commands, because OnSubnegotiation takes
            // the first control reply as the answer about flow control.
            add(SubCommand(kSetControl, {kControlNoFlow}));
            add(SubCommand(kSetControl, {kControlDtrOn}));
            add(SubCommand(kSetControl, {kControlRtsOn}));
            QueueControl(std::move(settings));
        }
        return;
    }
    if (command == kDont && option == kOptionComPort) {
        mComPortRefused = true;
        return;
    }
    if (ours || mRefused[option])
        return;
    // Anything else the server offers or asks for is declined, once.
    if (command == kWill) {
        mRefused[option] = true;
        QueueControl({kIac, kDont, option});
    } else if (command == kDo) {
        mRefused[option] = true;
        QueueControl({kIac, kWont, option});
    }
}

// Compares each confirmation with the value that was asked for and sets its bit in mConfirmed, or
// else notes a refusal that SetUpLine turns into a failure. The first two bytes are the option and
// the command, and the value follows.
void NetworkPort::OnSubnegotiation() {
    if (mSub.size() < 2 || mSub[0] != kOptionComPort)
        return;
    const std::uint8_t command = mSub[1];
    const std::vector<std::uint8_t> value(mSub.begin() + 2, mSub.end());
    if (mStatus.load() != Status::Opening)
        return; // notifications of the line's state: not used
    // Only the first refusal is kept, so the message names the setting that failed first.
    const auto confirm = [&](unsigned flag, std::uint8_t wanted, const char* what) {
        if (value.size() == 1 && value[0] == wanted)
            mConfirmed |= flag;
        else if (mLineRefusal.empty())
            mLineRefusal = std::string("the server would not set ") + what;
    };
    switch (command) {
    // The case is 1 + 100 = 101. The server replies with the speed it really set, so another value
    // than mBaud counts as a refusal and is named in the message.
    case kSetBaudRate + kServerOffset: {
        unsigned baud = 0;
        for (const std::uint8_t b : value)
            baud = (baud << 8) | b;
        if (value.size() == 4 && baud == mBaud)
            mConfirmed |= kBaudConfirmed;
        else if (mLineRefusal.empty())
            mLineRefusal = "the server set its line to " + std::to_string(baud) + " baud, not " +
                           std::to_string(mBaud);
        break;
    }
    case kSetDataSize + kServerOffset:
        confirm(kSizeConfirmed, 8, "8 data bits");
        break;
    case kSetParity + kServerOffset:
        confirm(kParityConfirmed, kParityNone, "no parity");
        break;
    case kSetStopSize + kServerOffset:
        confirm(kStopConfirmed, kStopOne, "one stop bit");
        break;
    case kSetControl + kServerOffset:
        // The first confirmation answers the flow control; DTR and RTS follow.
        if (mControlReplies++ == 0)
            confirm(kFlowConfirmed, kControlNoFlow, "no flow control");
        break;
    default:
        break;
    }
}

// Received bytes into the ring, one chunk per piece of free space, each chunk followed by
// a notification; what does not fit waits for the owner to read.
void NetworkPort::DeliverPending() {
    while (!mPendingData.empty()) {
        std::size_t n = 0;
        {
            std::lock_guard<std::mutex> guard(mLock);
            n = mRing.Put(mPendingData.data(), mPendingData.size());
        }
        if (n == 0)
            return;
        mPendingData.erase(mPendingData.begin(), mPendingData.begin() + static_cast<long>(n));
        // Called with mLock released, since the callback may call ReadByte, which takes the same
        // lock.
        if (mEvents.bytesArrived)
            mEvents.bytesArrived(n);
    }
}

// The loop for an open connection. Each round hands over pending bytes, waits in poll, reads, and
// then writes. It ends when mStopping is set or when the connection is lost, which Finish reports.
void NetworkPort::MoveBytes() {
    std::vector<std::uint8_t> buffer(kReadChunk);
    for (;;) {
        if (mStopping)
            return;
        DeliverPending();
        bool writing = false;
        {
            std::lock_guard<std::mutex> guard(mLock);
            writing = !mOutgoing.empty();
        }
        // While bytes still wait for room in the ring, no more are asked for. They stay in the
        // socket, and TCP in turn slows the server down, so mPendingData does not keep growing.
        const short events =
            static_cast<short>((mPendingData.empty() ? POLLIN : 0) | (writing ? POLLOUT : 0));
        // A descriptor of -1 is skipped by poll. Asking for no events would not be enough, as a
        // hang-up or an error is reported all the same and would make the loop spin.
        pollfd fds[2] = {{mWakeFd, POLLIN, 0}, {events ? mSocket : -1, events, 0}};
        // With nothing pending the wait has no limit, because traffic or a wake ends it; otherwise
        // it lasts at most 100 ms before the ring is tried again.
        const int ready = ::poll(fds, 2, mPendingData.empty() ? -1 : kRingFullRetryMs);
        if (ready < 0 && errno != EINTR) {
            Finish(Status::Lost, "Connection to " + mAddress.HostAndPort() + " lost: " +
                                     std::strerror(errno));
            return;
        }
        if (fds[0].revents & POLLIN) {
            std::uint64_t count = 0;
            [[maybe_unused]] const ssize_t n = ::read(mWakeFd, &count, sizeof count);
        }
        if (mStopping)
            return;
        const short got = fds[1].revents;
        if (got & (POLLIN | POLLHUP | POLLERR)) {
            const ssize_t n = ::recv(mSocket, buffer.data(), buffer.size(), 0);
            if (n > 0) {
                // Acknowledged at once: a server that holds back the rest of a reply until
                // its first part is acknowledged (Nagle) would otherwise wait for the
                // delayed acknowledgement on every reply. Linux turns this off again by
                // itself, so it is set after every read.
                const int one = 1;
                ::setsockopt(mSocket, IPPROTO_TCP, TCP_QUICKACK, &one, sizeof one);
                Decode(buffer.data(), static_cast<std::size_t>(n), mPendingData);
            } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
                // Saved before DeliverPending runs, since the calls made there may change errno. 0
                // marks an orderly close by the server.
                const int error = n == 0 ? 0 : errno;
                // What arrived before the end is still handed over.
                DeliverPending();
                Finish(Status::Lost, "Connection to " + mAddress.HostAndPort() + " lost: " +
                                         (error == 0 ? std::string("closed by the server")
                                                     : std::string(std::strerror(error))));
                return;
            }
        }
        // Also tried when poll did not report room: the socket is non-blocking, so the worst case
        // is EAGAIN, and the bytes stay queued.
        if (writing || (got & POLLOUT)) {
            int error = 0;
            {
                std::lock_guard<std::mutex> guard(mLock);
                while (!mOutgoing.empty()) {
                    const ssize_t n =
                        ::send(mSocket, mOutgoing.data(), mOutgoing.size(), MSG_NOSIGNAL);
                    if (n > 0) {
                        mOutgoing.erase(mOutgoing.begin(), mOutgoing.begin() + n);
                        continue;
                    }
                    if (n < 0 && errno == EINTR)
                        continue;
                    // EAGAIN only means that the socket's buffer is full; the next round asks poll
                    // for POLLOUT. Any other error is kept until the lock is released, because
                    // Finish takes it as well.
                    if (n < 0 && errno != EAGAIN)
                        error = errno;
                    break;
                }
            }
            if (error != 0) {
                Finish(Status::Lost, "Connection to " + mAddress.HostAndPort() + " lost: " +
                                         std::strerror(error));
                return;
            }
        }
    }
}

} // namespace quentaro
