// SerialPort: one serial line opened raw at the caller's speed, 8 data bits, no parity,
// one stop bit, DTR and RTS on, no flow control. Closing the port puts the line's
// settings back as they were found.
//
// Each open port has one serial thread. It keeps a read of up to 512 bytes going, puts
// every received byte into the 1024-byte receive ring and, after each chunk, calls the
// owner's notification with the chunk's byte count; it also writes the transmit queue out
// in order. The owner takes bytes with ReadByte and sends with SendByte on its own thread.
// The engine knows nothing of the link protocol and never talks to the user: every
// failure becomes a line of the serial trace (SerialTrace.h), and the owner learns only
// that OpenPort failed.
//
// Threads: the serial thread waits in poll() on the device and on an eventfd that the
// owner signals when there is something to write or the port is to stop. One mutex guards
// the ring indices with the copy into the ring, and the transmit queue with the writing
// flag; it is never held while waiting or sleeping. The run state is an atomic word: the
// owner moves it from Running to Stopping, the serial thread from Stopping to Stopped.
// The engine is never freed while its thread runs: destruction waits for it.
//
// A device that goes away (a USB adapter unplugged, the far end of a pseudo-terminal
// closed: hang-up, reads of 0 bytes, EIO) stops the reading with one trace line; writes
// that fail stall the transmit queue with one trace line. The thread then sleeps until
// the port is stopped; the owner's exchange ends through its own time-outs.
#pragma once

#include <termios.h>

#include "link/LinkPort.h"
#include "link/PortMap.h"
#include "link/ReceiveRing.h"
#include "link/SerialTrace.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace quentaro {

// True for a speed the line can be set to (50 to 4000000 baud, the standard steps).
bool IsSupportedBaud(unsigned baud);

class SerialPort : public LinkPort {
public:
    // Called on the serial thread after each chunk put into the ring, with the chunk's
    // byte count. It must not block and must not destroy the port; it may call ReadByte.
    // A toolkit owner turns it into a queued call on its own thread.
    using Notification = std::function<void(std::size_t count)>;

    enum RunState : int { kStopped = 0, kRunning = 1, kStopping = 2 };

    static constexpr std::size_t kReadSize = 512;
    static constexpr std::size_t kStagingSize = 1024;

    SerialPort();
    ~SerialPort() override;
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;

    // Opens port n (1-31, see PortMap.h), a device path, or a port as the user gave it, at
    // baud bits per second, and starts the serial thread. An engine already running is
    // stopped first. 0 on success; 1 on failure, with nothing left open and the cause in
    // the trace.
    int OpenPort(int port, unsigned baud, Notification notify);
    int OpenPort(const std::string& devicePath, unsigned baud, Notification notify);
    int OpenPort(const PortName& port, unsigned baud, Notification notify);

    // StageBytes of the one byte, then FlushStaged: every byte becomes its own queue entry.
    void SendByte(std::uint8_t byte) override;
    // The bytes as one transmit queue entry (QueueBuffer).
    void SendBytes(const std::uint8_t* data, std::size_t count) override;
    // Appends to the staging buffer; when the staged count would reach 1024 or more,
    // nothing is staged and the trace says so.
    void StageBytes(const std::uint8_t* data, std::size_t count);
    // Queues the staged bytes and empties the staging buffer.
    void FlushStaged();
    // Copies the bytes into a new transmit queue entry; entries are written in order.
    void QueueBuffer(const std::uint8_t* data, std::size_t count);

    // The next received byte (0-255), or -1 when the ring is empty.
    int ReadByte() override;
    // Drops every received byte not yet read.
    void ResetRing() override;

    // Asks a running serial thread to stop and flushes the line's queues.
    void StopPort();
    // Waits while the serial thread is stopping, in steps of intervalMs; a limit below 20
    // counts as 20, -1 means no limit. Once the thread has ended, the port is closed.
    void WaitForWorker(unsigned intervalMs, int limit);

    RunState State() const { return static_cast<RunState>(mRunState.load()); }
    bool IsOpen() const { return mPortFd >= 0; }
    // The port number given to OpenPort (0 when opened by path), the device and speed.
    int PortNumber() const { return mPortNumber; }
    const std::string& DevicePath() const { return mDevicePath; }
    unsigned BaudRate() const { return mBaudRate; }
    // Why the last OpenPort failed, as an errno value (EBUSY when another program holds
    // the device); 0 after a successful open.
    int OpenError() const { return mOpenError; }
    // True when a line can be set to this speed.
    static bool SupportsSpeed(unsigned baud);

protected:
    // The serial thread's side, reachable by tests through a subclass.
    //
    // Puts received bytes into the ring, one chunk per piece of free space, each chunk
    // followed by a notification; stops when the ring is full. Returns the bytes taken.
    std::size_t PutReceived(const std::uint8_t* data, std::size_t count);
    // Replaces the notification of a port that is not running (OpenPort sets it too).
    void SetNotification(Notification notify);
    // Rounds of the serial thread's wait loop since the last open.
    unsigned long LoopCount() const { return mLoopCount.load(); }

private:
    struct TxBufCtrl {
        std::unique_ptr<std::uint8_t[]> data;
        std::size_t length = 0;
        std::size_t sent = 0;
        TxBufCtrl* next = nullptr;
    };

    int OpenDevice(const std::string& path, int port, unsigned baud, Notification notify);
    int ConfigureLine(int fd, unsigned baud);
    void CloseDevice();
    void ReleaseStoppedWorker();
    void Wake();
    void StartWrite();
    void FreeQueue();

    void SerialThread();
    void ReadPump(bool hangUp);
    void PumpWrites(bool hangUp);
    void ClearLineErrors();

    std::array<std::uint8_t, 2 * kReadSize> mReceiveBuffer{};
    ReceiveRing mRing;
    int mPortNumber = 0;
    std::string mDevicePath;
    int mPortFd = -1;
    // The line's settings as found when it was opened; put back when it closes.
    termios mSavedLine{};
    bool mLineSaved = false;
    unsigned mBaudRate = 0;
    int mOpenError = 0;
    bool mWriting = false;
    std::mutex mLock;
    std::condition_variable mStateChanged;
    int mWakeFd = -1;
    std::atomic<int> mRunState{kStopped};
    std::size_t mBytesRead = 0;
    std::size_t mBytesDelivered = 0;
    std::array<std::uint8_t, kStagingSize> mStagingBuffer{};
    std::size_t mStagedCount = 0;
    TxBufCtrl* mTxHead = nullptr;
    TxBufCtrl* mTxTail = nullptr;
    Notification mNotify;
    std::thread mThread;

    // Serial thread only.
    bool mReadStopped = false;
    bool mWaitingForRoom = false;
    bool mLineCountsSupported = false;
    LineErrorCounts mLineCounts{};
    TraceThrottle mWaitFailures;
    TraceThrottle mLineErrorEvents;
    std::atomic<unsigned long> mLoopCount{0};
};

} // namespace quentaro
