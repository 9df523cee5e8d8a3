/*
 * Runs one serial line with a worker thread that sleeps in poll() on two descriptors, the device
 * and an eventfd that other threads write to wake it. Received bytes go from read() through a
 * buffer into a ring under mLock, the notification is called after each portion, and ReadByte
 * takes them out. Outgoing bytes are written by the calling thread while the queue is empty, and
 * whatever the line does not take is queued for the worker. Opening stops any earlier worker,
 * locks and configures the device, resets the shared state and only then starts the thread.
 * Closing needs the reverse order: ask for the stop, wait, join, then restore the line and close
 * it.
 */
#include "link/SerialPort.h"

#include "link/LineRestore.h"

#include "model/Text.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <linux/serial.h>
#include <new>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <system_error>
#include <termios.h>
#include <unistd.h>
#include <utility>

namespace quentaro {

namespace {

using namespace std::chrono_literals;

// The pause after a failed poll(), so that a lasting error does not spin the thread. The constant
// below has the same length as the plain int that poll() takes, so change both together.
constexpr auto kRingFullRetry = 100ms;
constexpr int kRingFullRetryMs = 100;

// Trace texts.
constexpr const char* kLoopEventFailure = ". Serial loop control event creation failure.";
constexpr const char* kOpenFailure = ". Serial port open(CreateFile) failure.";
constexpr const char* kGetStateFailure = ". GetCOMSTATe failure.";
constexpr const char* kSetStateFailure = ". SetCOMSTATe failure.";
constexpr const char* kSetupFailure = ". SetupComm failure.";
constexpr const char* kModemLinesFailure = ". DTR and RTS (TIOCMBIS) failure.";
constexpr const char* kThreadFailure = ". Serial thread creation failure.";
constexpr const char* kWaitFailure = ". WaitForMultipleObjects failure.";
constexpr const char* kReadFailure = ". Rx ReadFile failure.";
constexpr const char* kWriteFailure = ". Tx WriteFile failure.";
constexpr const char* kPurgeFailure = ". PurgeComm failure.";
constexpr const char* kClearErrorFailure = ". ClearCommError failure.";
constexpr const char* kHungUp = "Serial device hung up. Reading stopped.";

// Pairs a plain baud rate with its termios code; the two need not be the same number, so a rate
// cannot be passed to cfsetispeed directly.
struct SpeedEntry {
    unsigned baud;
    speed_t code;
};

constexpr SpeedEntry kSpeeds[] = {
    {50, B50},           {75, B75},           {110, B110},         {134, B134},
    {150, B150},         {200, B200},         {300, B300},         {600, B600},
    {1200, B1200},       {1800, B1800},       {2400, B2400},       {4800, B4800},
    {9600, B9600},       {19200, B19200},     {38400, B38400},     {57600, B57600},
    {115200, B115200},   {230400, B230400},   {460800, B460800},   {500000, B500000},
    {576000, B576000},   {921600, B921600},   {1000000, B1000000}, {1152000, B1152000},
    {1500000, B1500000}, {2000000, B2000000}, {2500000, B2500000}, {3000000, B3000000},
    {3500000, B3500000}, {4000000, B4000000},
};

// Linear search for an exact match. When the rate is not in the table, `code` keeps the value the
// caller gave it.
bool SpeedCode(unsigned baud, speed_t& code) {
    for (const auto& entry : kSpeeds) {
        if (entry.baud == baud) {
            code = entry.code;
            return true;
        }
    }
    return false;
}

// The control bits this class decides, used both as the mask when setting and as the mask when
// reading back. Bits in the mask but not in kLineWanted must be off: parity, the second stop bit
// and RTS/CTS flow control.
constexpr tcflag_t kLineFlags = CSIZE | PARENB | CSTOPB | CRTSCTS | CLOCAL | CREAD;
constexpr tcflag_t kLineWanted = CS8 | CLOCAL | CREAD;

// Fetches the driver's running error totals. Returns false and leaves `counts` alone when the
// device does not offer this ioctl.
bool ReadLineCounts(int fd, LineErrorCounts& counts) {
    serial_icounter_struct kernel{};
    if (::ioctl(fd, TIOCGICOUNT, &kernel) != 0)
        return false;
    counts.frame = kernel.frame;
    counts.parity = kernel.parity;
    counts.overrun = kernel.overrun;
    counts.bufOverrun = kernel.buf_overrun;
    counts.breaks = kernel.brk;
    return true;
}

} // namespace

bool IsSupportedBaud(unsigned baud) {
    speed_t code = B0;
    return SpeedCode(baud, code);
}

SerialPort::SerialPort() = default;

bool SerialPort::SupportsSpeed(unsigned baud) {
    speed_t code = B0;
    return SpeedCode(baud, code);
}

// Unlike WaitForWorker, this waits without a limit, because the thread uses members of this object
// and must be gone before they are. The device and the eventfd are closed only after the join,
// since the thread polls both.
SerialPort::~SerialPort() {
    if (mThread.joinable()) {
        if (mRunState == kRunning) {
            mRunState = kStopping;
            if (mPortFd >= 0 && ::tcflush(mPortFd, TCIOFLUSH) != 0)
                SerialTraceSystemError(errno, kPurgeFailure);
            Wake();
        }
        std::unique_lock<std::mutex> lock(mLock);
        for (int step = 1; mRunState == kStopping; ++step) {
            if (mStateChanged.wait_for(lock, 100ms, [this] { return mRunState != kStopping; }))
                break;
            // Traces at steps 1, 11, 21 and so on, so about once a second at 100 ms a step. The
            // lock is given up for the trace because the serial thread needs it to set kStopped.
            if (step % 10 == 1) {
                lock.unlock();
                SerialTrace(
                    Format("Number of retries waiting for Serial thread to die is %d", step));
                lock.lock();
            }
        }
        lock.unlock();
        mThread.join();
    }
    CloseDevice();
    if (mWakeFd >= 0)
        ::close(mWakeFd);
    FreeQueue();
}

int SerialPort::OpenPort(int port, unsigned baud, Notification notify) {
    return OpenDevice(PortDevicePath(port), port, baud, std::move(notify));
}

int SerialPort::OpenPort(const std::string& devicePath, unsigned baud, Notification notify) {
    return OpenDevice(devicePath, 0, baud, std::move(notify));
}

// A port given by path is recorded with number 0, just as in the overload that takes only a path.
int SerialPort::OpenPort(const PortName& port, unsigned baud, Notification notify) {
    return OpenDevice(port.DevicePath(), port.path.empty() ? port.number : 0, baud,
                      std::move(notify));
}

// Returns 0 with the thread running, or 1 with the reason in mOpenError. The previous device is
// closed before the new one is tried, so a failed open does not bring the old line back.
int SerialPort::OpenDevice(const std::string& path, int port, unsigned baud, Notification notify) {
    // The answer if the old serial thread does not end below; every later exit sets its own value.
    mOpenError = EBUSY;
    if (mThread.joinable()) {
        if (mRunState == kRunning)
            StopPort();
        WaitForWorker(100, 20);
        // A serial thread that would not end still owns the old device: never start a
        // second one beside it.
        if (mThread.joinable())
            return 1;
    }
    CloseDevice();

    // The eventfd is created on the first open and kept for later ones. It is non-blocking so that
    // the draining loop further down ends once the counter is empty.
    if (mWakeFd < 0) {
        mWakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        if (mWakeFd < 0) {
            mOpenError = errno;
            SerialTraceSystemError(errno, kLoopEventFailure);
            return 1;
        }
    }

    // Exclusive use, as a serial port has one user at a time: TIOCEXCL keeps out other
    // opens of the device, the lock keeps out other programs that respect locks (and a
    // second engine of this program).
    const int fd =
        path.empty() ? -1 : ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // A lock held elsewhere means the device is in use.
        mOpenError = path.empty() ? ENOENT : fd < 0 ? errno : EBUSY;
        // For a refused lock the trace shows flock's own errno, while mOpenError holds EBUSY for
        // the caller.
        SerialTraceSystemError(path.empty() ? ENOENT : errno, kOpenFailure);
        SerialTrace("Serial port device: " + (path.empty() ? Format("COM%d", port) : path));
        if (fd >= 0)
            ::close(fd);
        return 1;
    }
    // ConfigureLine can fail after it has changed the line, so the saved settings are put back
    // first. They are forgotten before the close because the system may give the same descriptor
    // number to another file.
    if (ConfigureLine(fd, baud) != 0) {
        if (mLineSaved)
            ::tcsetattr(fd, TCSANOW, &mSavedLine);
        mLineSaved = false;
        ForgetLineSettings(fd);
        ::close(fd);
        return 1;
    }
    mOpenError = 0;
    ::ioctl(fd, TIOCEXCL);

    mPortFd = fd;
    mPortNumber = port;
    mDevicePath = path;
    mBaudRate = baud;
    mNotify = std::move(notify);
    {
        // The thread is not running yet, but the ring and the queue are also reached from ReadByte
        // and QueueBuffer, so they are reset under the lock.
        std::lock_guard<std::mutex> guard(mLock);
        mRing.Reset();
        // Bytes queued for an earlier line are not sent on this one.
        FreeQueue();
        mWriting = false;
    }
    mBytesRead = 0;
    mBytesDelivered = 0;
    mReadStopped = false;
    mWaitingForRoom = false;
    mWaitFailures.Reset();
    mLineErrorEvents.Reset();
    // The present totals become the baseline, so errors counted before this open are not reported.
    // A false result turns ClearLineErrors off for this line.
    mLineCountsSupported = ReadLineCounts(fd, mLineCounts);
    mLoopCount = 0;
    // Clears wake-ups left over from the previous run. One read returns the whole count and sets
    // it to zero; the next fails with EAGAIN and ends the loop.
    uint64_t drained = 0;
    while (::read(mWakeFd, &drained, sizeof drained) > 0) {
    }

    // Must be set before the thread starts: SerialThread and ReadPump return as soon as they see
    // any other state.
    mRunState = kRunning;
    try {
        mThread = std::thread(&SerialPort::SerialThread, this);
    } catch (const std::system_error& error) {
        mRunState = kStopped;
        mOpenError = error.code().value();
        SerialTraceSystemError(error.code().value(), kThreadFailure);
        CloseDevice();
        return 1;
    }
    return 0;
}

// Raw line at the requested speed, 8N1, no flow control, modem status lines ignored,
// DTR and RTS on; then both queues flushed. The settings are read back to make sure the
// driver took them.
int SerialPort::ConfigureLine(int fd, unsigned baud) {
    // The settings are saved before anything can be changed, and even before the speed is checked,
    // so the caller can restore the line after any later failure.
    termios line{};
    if (::tcgetattr(fd, &line) != 0) {
        mOpenError = errno;
        SerialTraceSystemError(errno, kGetStateFailure);
        return 1;
    }
    mSavedLine = line;
    mLineSaved = true;
    RememberLineSettings(fd, line); // put back even when a signal ends the program
    speed_t speed = B0;
    if (!SpeedCode(baud, speed)) {
        mOpenError = EINVAL;
        SerialTraceSystemError(EINVAL, kSetStateFailure);
        return 1;
    }
    ::cfmakeraw(&line);
    // cfmakeraw already clears IXON, but not these input flags; left on, they could bring back
    // parity checking or software flow control.
    line.c_iflag &= static_cast<tcflag_t>(~(INPCK | IGNPAR | IXOFF | IXANY));
    line.c_cflag = (line.c_cflag & ~kLineFlags) | kLineWanted;
    // VMIN 1 with VTIME 0 means no timers between bytes. The descriptor is non-blocking, so read()
    // reports EAGAIN when nothing is there.
    line.c_cc[VMIN] = 1;
    line.c_cc[VTIME] = 0;
    ::cfsetispeed(&line, speed);
    ::cfsetospeed(&line, speed);
    if (::tcsetattr(fd, TCSANOW, &line) != 0) {
        mOpenError = errno;
        SerialTraceSystemError(errno, kSetStateFailure);
        return 1;
    }
    // tcsetattr succeeds when it could make at least one of the changes, so only reading the
    // settings back shows whether speed, framing and flow control were all accepted.
    termios applied{};
    if (::tcgetattr(fd, &applied) != 0) {
        mOpenError = errno;
        SerialTraceSystemError(errno, kGetStateFailure);
        return 1;
    }
    if (::cfgetospeed(&applied) != speed || (applied.c_cflag & kLineFlags) != kLineWanted ||
        (applied.c_iflag & (IXON | IXOFF | INPCK)) != 0) {
        mOpenError = EINVAL;
        SerialTraceSystemError(EINVAL, kSetStateFailure);
        return 1;
    }
    // A pseudo-terminal has no modem lines (ENOTTY); the line works all the same.
    const int modemLines = TIOCM_DTR | TIOCM_RTS;
    // A failure here is traced only and does not make the open fail.
    if (::ioctl(fd, TIOCMBIS, &modemLines) != 0)
        SerialTraceSystemError(errno, kModemLinesFailure);
    if (::tcflush(fd, TCIOFLUSH) != 0) {
        mOpenError = errno;
        SerialTraceSystemError(errno, kSetupFailure);
        return 1;
    }
    return 0;
}

// Does nothing when no device is open, so it may be called repeatedly. The serial thread must have
// ended, as it uses mPortFd without a lock.
void SerialPort::CloseDevice() {
    if (mPortFd < 0)
        return;
    ::ioctl(mPortFd, TIOCNXCL);
    // The line is left as it was found (a terminal is not left raw at the link's speed).
    if (mLineSaved)
        ::tcsetattr(mPortFd, TCSANOW, &mSavedLine);
    mLineSaved = false;
    ForgetLineSettings(mPortFd);
    ::close(mPortFd);
    mPortFd = -1;
}

// Adds one to the eventfd counter, which ends the thread's poll(). Several wake-ups before the
// thread looks merge into one, so the thread checks the shared state rather than counting them.
void SerialPort::Wake() {
    if (mWakeFd < 0)
        return;
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = ::write(mWakeFd, &one, sizeof one);
}

void SerialPort::SendByte(std::uint8_t byte) {
    StageBytes(&byte, 1);
    FlushStaged();
}

void SerialPort::SendBytes(const std::uint8_t* data, std::size_t count) {
    QueueBuffer(data, count);
}

// Collects bytes until FlushStaged sends them as one buffer. A block that does not fit is refused
// whole and what was staged before stays. The total must remain below kStagingSize: were that 16
// with 10 bytes staged, 5 more would be taken and 6 refused.
void SerialPort::StageBytes(const std::uint8_t* data, std::size_t count) {
    if (mStagedCount + count >= kStagingSize) {
        SerialTrace(Format("Transfer count - %d, is less than Tx Buffer size - %d.",
                           static_cast<int>(mStagedCount), static_cast<int>(kStagingSize)));
        return;
    }
    std::memcpy(mStagingBuffer.data() + mStagedCount, data, count);
    mStagedCount += count;
}

void SerialPort::FlushStaged() {
    QueueBuffer(mStagingBuffer.data(), mStagedCount);
    mStagedCount = 0;
}

// Copies the bytes, so the caller may reuse its memory at once; FlushStaged relies on this. When
// memory runs out the bytes are dropped with a trace, and no exception is thrown.
void SerialPort::QueueBuffer(const std::uint8_t* data, std::size_t count) {
    if (count == 0)
        return;
    auto* node = new (std::nothrow) TxBufCtrl;
    if (!node) {
        SerialTrace("Failure to allocate new TxBufCtrl.");
        return;
    }
    node->data.reset(new (std::nothrow) std::uint8_t[count]);
    if (!node->data) {
        SerialTrace(Format("Failure to allocate %d character buffer.", static_cast<int>(count)));
        delete node;
        return;
    }
    std::memcpy(node->data.get(), data, count);
    node->length = count;
    bool started = false;
    {
        std::lock_guard<std::mutex> guard(mLock);
        // Writing directly is allowed only with an empty queue, or the new bytes would overtake
        // older ones. Holding mLock across the write also keeps the serial thread from writing in
        // between.
        if (!mTxHead) {
            // Nothing queued before: the bytes go to the line at once, from this thread,
            // without waking the serial thread first (a request then leaves as soon as it
            // is made). What the line does not take now is queued for the serial thread,
            // which also deals with any failure.
            if (mRunState == kRunning && mPortFd >= 0) {
                const ssize_t n = ::write(mPortFd, node->data.get(), node->length);
                // A partial write is normal on a non-blocking line. If 6 of 10 bytes go out, sent
                // is 6 and PumpWrites continues with the remaining 4.
                if (n > 0)
                    node->sent = static_cast<std::size_t>(n);
                if (node->sent == node->length) {
                    delete node;
                    return;
                }
            }
            mTxHead = mTxTail = node;
            StartWrite();
            started = true;
        } else {
            mTxTail->next = node;
            mTxTail = node;
        }
    }
    // The thread may be sleeping in poll() without a timeout and without asking for POLLOUT, so it
    // would not notice the new buffer by itself.
    if (started)
        Wake();
}

// Called with the lock held. The serial thread does the writing; it is woken once the
// lock is released.
void SerialPort::StartWrite() {
    mWriting = true;
}

// Drops unsent buffers. The caller holds mLock, or has already joined the serial thread as the
// destructor does.
void SerialPort::FreeQueue() {
    while (mTxHead) {
        TxBufCtrl* next = mTxHead->next;
        delete mTxHead;
        mTxHead = next;
    }
    mTxTail = nullptr;
}

int SerialPort::ReadByte() {
    std::lock_guard<std::mutex> guard(mLock);
    return mRing.Take();
}

void SerialPort::ResetRing() {
    std::lock_guard<std::mutex> guard(mLock);
    mRing.Reset();
}

// Only asks for the stop and returns at once; WaitForWorker or the destructor completes it. Bytes
// still in the kernel's queues are discarded both ways. The state is set before the wake-up
// because the thread checks it right after poll() returns.
void SerialPort::StopPort() {
    if (mRunState != kRunning)
        return;
    mRunState = kStopping;
    if (mPortFd >= 0 && ::tcflush(mPortFd, TCIOFLUSH) != 0)
        SerialTraceSystemError(errno, kPurgeFailure);
    Wake();
}

// Waits for a requested stop in steps of intervalMs. A limit of -1 waits for ever, and any other
// limit below 20 is raised to 20, so 5 acts as 20. When it gives up, the thread is left unjoined
// and the device open, which OpenDevice detects through joinable().
void SerialPort::WaitForWorker(unsigned intervalMs, int limit) {
    if (limit != -1 && limit < 20)
        limit = 20;
    TraceThrottle retries;
    std::unique_lock<std::mutex> lock(mLock);
    while (mRunState == kStopping) {
        if (mStateChanged.wait_for(lock, std::chrono::milliseconds(intervalMs),
                                   [this] { return mRunState != kStopping; }))
            break;
        const bool traced = retries.Occur();
        const unsigned long count = retries.Count();
        // The lock is released for tracing so that the thread can set kStopped meanwhile. A
        // notification sent in that gap is not lost, because the loop tests the state again.
        lock.unlock();
        if (traced)
            SerialTrace(Format("Num retries = %lu", count));
        if (limit != -1 && count > static_cast<unsigned long>(limit)) {
            SerialTrace(Format("Serial thread wait quitting undead after %lu retries", count));
            return;
        }
        lock.lock();
    }
    lock.unlock();
    ReleaseStoppedWorker();
}

// Joins before closing: kStopped is set slightly before the thread function returns, and the
// descriptor must outlive its user.
void SerialPort::ReleaseStoppedWorker() {
    if (mRunState != kStopped)
        return;
    if (mThread.joinable())
        mThread.join();
    CloseDevice();
}

// Ignored while a thread exists, since PutReceived reads mNotify on that thread without taking the
// lock.
void SerialPort::SetNotification(Notification notify) {
    if (mRunState == kStopped && !mThread.joinable())
        mNotify = std::move(notify);
}

// Puts bytes into the ring until all are taken or it accepts none, and returns how many went in.
// The notification runs on the serial thread with mLock released, so it may call ReadByte, which
// takes the same non-recursive mutex.
std::size_t SerialPort::PutReceived(const std::uint8_t* data, std::size_t count) {
    std::size_t taken = 0;
    while (taken < count) {
        std::size_t n = 0;
        {
            std::lock_guard<std::mutex> guard(mLock);
            n = mRing.Put(data + taken, count - taken);
        }
        if (n == 0)
            break;
        taken += n;
        if (mNotify)
            mNotify(n);
    }
    return taken;
}

void SerialPort::SerialThread() {
    // Fetches what is already waiting before the first sleep.
    ReadPump(false);
    while (mRunState == kRunning) {
        ++mLoopCount;
        short events = 0;
        // While earlier bytes still wait for room in the ring, POLLIN is not requested. Otherwise
        // unread input on the device would end every poll() at once and the loop would spin.
        if (!mReadStopped && mBytesRead == 0)
            events |= POLLIN;
        if (mWaitingForRoom)
            events |= POLLOUT;
        // A descriptor with no events is left out: poll() would still report a hang-up on it
        // at once, every time.
        pollfd fds[2] = {{mWakeFd, POLLIN, 0}, {events ? mPortFd : -1, events, 0}};
        // Bytes waiting for room in the ring are offered again every 100 ms.
        const int ready = ::poll(fds, 2, mBytesRead > 0 ? kRingFullRetryMs : -1);
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            if (mWaitFailures.Occur())
                SerialTraceSystemError(errno, kWaitFailure);
            std::this_thread::sleep_for(kRingFullRetry);
            continue;
        }
        // Reading resets the counter; without this, poll() would report the eventfd as ready for
        // ever.
        if (fds[0].revents & POLLIN) {
            uint64_t count = 0;
            [[maybe_unused]] const ssize_t n = ::read(mWakeFd, &count, sizeof count);
        }
        if (mRunState != kRunning)
            break;
        const short device = fds[1].revents;
        const bool hangUp = (device & (POLLHUP | POLLERR)) != 0;
        // Waiting bytes are offered again whatever poll() reported, including a plain timeout. A
        // hang-up also leads to a read, as the device may still hold its last input.
        if (mBytesRead > 0 || (!mReadStopped && (device & POLLIN || hangUp)))
            ReadPump(hangUp);
        PumpWrites(hangUp);
    }
    {
        // Changing the state under the lock closes the gap between a waiter's test and its sleep,
        // in which the notification would otherwise be missed.
        std::lock_guard<std::mutex> guard(mLock);
        mRunState = kStopped;
    }
    mStateChanged.notify_all();
}

// Alternates between delivering and reading until the device is empty, the ring is full, the port
// is stopping or the device has gone. The run state is tested on each pass so that a steady stream
// cannot delay a stop.
void SerialPort::ReadPump(bool hangUp) {
    unsigned long attempts = 0;
    TraceThrottle loopCount;
    for (;;) {
        if (mRunState != kRunning)
            return;
        // Delivers what is left before reading more, because the next read overwrites the buffer.
        // If 100 bytes came and the ring took 60, mBytesDelivered is 60 and mBytesRead 40, and the
        // next attempt starts at offset 60.
        if (mBytesRead > 0) {
            const std::size_t n = PutReceived(mReceiveBuffer.data() + mBytesDelivered, mBytesRead);
            mBytesDelivered += n;
            mBytesRead -= n;
            if (mBytesRead > 0)
                return; // the ring is full; the bytes are offered again shortly
        }
        if (mReadStopped)
            return;
        if (++attempts > 100 && loopCount.Check(attempts))
            SerialTrace(Format("Loop count=%lu", attempts));
        mBytesDelivered = 0;
        const ssize_t got = ::read(mPortFd, mReceiveBuffer.data(), kReadSize);
        if (got > 0) {
            mBytesRead = static_cast<std::size_t>(got);
            continue;
        }
        if (got < 0 && errno == EINTR)
            continue;
        // The normal end: everything is read, and the line's error counters are looked at. After a
        // hang-up the same errno means that no more input will come, so it falls through to the
        // stop.
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && !hangUp) {
            ClearLineErrors();
            return;
        }
        // The device has gone: a hang-up with nothing left to read, end of file, or a
        // read error. Reading again would fail at once, every time.
        mReadStopped = true;
        if (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
            SerialTraceSystemError(errno, kReadFailure);
        else
            SerialTrace(kHungUp);
        return;
    }
}

// Writes queued buffers in order until the queue is empty or the line is full. It runs on every
// pass of the thread's loop and returns early when no write is under way.
void SerialPort::PumpWrites(bool hangUp) {
    int failure = 0;
    {
        std::lock_guard<std::mutex> guard(mLock);
        if (!mWriting) {
            mWaitingForRoom = false;
            return;
        }
        mWaitingForRoom = false;
        while (mTxHead) {
            TxBufCtrl* head = mTxHead;
            if (head->sent < head->length) {
                const ssize_t n =
                    ::write(mPortFd, head->data.get() + head->sent, head->length - head->sent);
                if (n < 0 && errno == EINTR)
                    continue;
                const bool wouldBlock =
                    n == 0 || (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK));
                if (wouldBlock && !hangUp) {
                    // Makes the next poll() ask for POLLOUT, so the thread sleeps until the line
                    // takes more. The flag is cleared on each call, because asking while nothing
                    // is left to send would wake the thread continually.
                    mWaitingForRoom = true;
                    break;
                }
                if (wouldBlock)
                    errno = EIO; // a hung-up device never makes room
                if (n < 0) {
                    // The head stays queued and nothing more is written.
                    failure = errno;
                    mWriting = false;
                    break;
                }
                head->sent += static_cast<std::size_t>(n);
                continue;
            }
            // The head is unlinked only when fully sent. The tail is cleared with the last buffer
            // so that it does not point at freed memory.
            mTxHead = head->next;
            if (!mTxHead)
                mTxTail = nullptr;
            delete head;
        }
        if (!mTxHead)
            mWriting = false;
    }
    // The error is carried out of the block so that tracing happens without the lock.
    if (failure)
        SerialTraceSystemError(failure, kWriteFailure);
}

// Line errors do not fail reads here: the kernel counts them. New counts since the last
// look are traced (repeats under the throttle rule).
void SerialPort::ClearLineErrors() {
    if (!mLineCountsSupported)
        return;
    LineErrorCounts now;
    // One failed query ends the checks until the next open, which avoids repeating the same trace
    // after every read.
    if (!ReadLineCounts(mPortFd, now)) {
        mLineCountsSupported = false;
        SerialTraceSystemError(errno, kClearErrorFailure);
        SerialTrace("Rx ClearSerialErrors failure.");
        return;
    }
    const unsigned flags = LineErrorFlags(mLineCounts, now);
    // The baseline moves on even when the throttle suppresses the trace, so each increase is
    // considered once. If frame goes from 3 to 5, the next comparison starts from 5.
    mLineCounts = now;
    if (flags == 0 || !mLineErrorEvents.Occur())
        return;
    SerialTrace(DescribeLineErrors(flags));
    if (flags & kLineRxOver)
        SerialTrace("CE_RXOVER => Event lost event.");
    if (flags & kLineOverrun)
        SerialTrace("CE_OVERRUN => Event lost event.");
}

} // namespace quentaro
