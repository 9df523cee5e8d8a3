// NetworkPort: the line to a unit through a serial device server, over TCP.
//
// Raw TCP (tcp://) carries the bytes as they are. RFC 2217 (rfc2217://) is Telnet with the
// COM-PORT-OPTION: before the first byte of the link goes out, the server's line is set to
// the speed asked for, 8 data bits, no parity, one stop bit, no flow control, DTR and RTS
// on, and each setting must have been confirmed by the server with the same value; both
// directions run in Telnet binary mode with the IAC byte (0xFF) doubled.
//
// One thread per connection looks the name up (on a helper thread of its own, so that a
// lookup that hangs never holds anything up), connects, sets the line, then moves bytes:
// received bytes go into a 1024-byte receive ring as on a serial port, with a notification
// after each chunk; sent bytes are queued and written in order. Opening is bounded by
// kConnectBoundMs; after that, or after a failure, the status is Failed with the reason.
// End of file or an error on an open connection makes it Lost. Destroying the port stops
// the thread at once: it never blocks in a system call without watching its wake-up
// descriptor.
#pragma once

#include "link/LinkTransport.h"
#include "link/NetworkAddress.h"
#include "link/ReceiveRing.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace quentaro {

class NetworkPort : public LinkTransport {
public:
    // Starts opening at once. `portName` is what the user named ("COM3" or the address),
    // for the messages.
    NetworkPort(NetworkAddress address, unsigned baud, Events events, std::string portName,
                int connectBoundMs = kConnectBoundMs);
    ~NetworkPort() override;
    NetworkPort(const NetworkPort&) = delete;
    NetworkPort& operator=(const NetworkPort&) = delete;

    void SendByte(std::uint8_t byte) override;
    void SendBytes(const std::uint8_t* data, std::size_t count) override;
    int ReadByte() override;
    void ResetRing() override;

    Status CurrentStatus() const override { return mStatus.load(); }
    std::string FailureDetail() const override;
    bool IsNetwork() const override { return true; }

    const NetworkAddress& Address() const { return mAddress; }
    // The reason alone, such as "Can't connect to 192.0.2.1 port 4001: Connection refused".
    std::string FailureReason() const;

private:
    void Run();
    bool Connect(long long deadlineMs);
    bool SetUpLine(long long deadlineMs);
    void MoveBytes();
    void DeliverPending();
    // Takes bytes from the socket through the Telnet decoder (RFC 2217) into `data`.
    void Decode(const std::uint8_t* bytes, std::size_t count, std::vector<std::uint8_t>& data);
    void OnOption(std::uint8_t command, std::uint8_t option);
    void OnSubnegotiation();
    bool WriteAll(const std::vector<std::uint8_t>& bytes, long long deadlineMs);
    void QueueControl(std::vector<std::uint8_t> bytes);
    void Finish(Status status, std::string reason);
    void Wake();

    const NetworkAddress mAddress;
    const unsigned mBaud;
    const Events mEvents;
    const std::string mPortName;
    const int mConnectBoundMs;

    std::atomic<Status> mStatus{Status::Opening};
    std::atomic<bool> mStopping{false};
    int mWakeFd = -1;
    int mSocket = -1; // the thread's; closed when the port is destroyed

    mutable std::mutex mLock; // guards everything below
    ReceiveRing mRing;
    std::vector<std::uint8_t> mOutgoing; // link bytes not yet written, unescaped
    std::string mReason;

    // The thread's own.
    std::vector<std::uint8_t> mControl; // Telnet replies to write before anything else
    std::vector<std::uint8_t> mPendingData; // received, waiting for room in the ring
    enum class TelnetState { Data, Iac, Option, Sub, SubIac };
    TelnetState mTelnet = TelnetState::Data;
    std::uint8_t mOptionCommand = 0;
    std::vector<std::uint8_t> mSub;
    bool mComPortAgreed = false;
    bool mComPortRefused = false;
    bool mSettingsSent = false;
    unsigned mConfirmed = 0;       // settings confirmed with the value asked for
    std::string mLineRefusal;      // a setting the server confirmed with another value
    unsigned mControlReplies = 0;  // SET-CONTROL confirmations seen
    bool mRefused[256] = {};       // options already declined, so no reply is repeated
    std::thread mThread;
};

} // namespace quentaro
