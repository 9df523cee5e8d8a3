/*
 * Chooses the transport for a port: a NetworkPort when a network address lies behind it, otherwise
 * a SerialPort wrapped to fit the same interface. The caller then works through LinkTransport
 * alone and owns the object returned.
 */
#include "link/LinkTransport.h"

#include "link/NetworkAddress.h"
#include "link/NetworkPort.h"
#include "link/SerialDevices.h"
#include "link/SerialPort.h"
#include "model/Text.h"

namespace quentaro {

namespace {

// A serial port behind the transport interface: open or failed from the start.
class SerialTransport : public LinkTransport {
public:
    SerialTransport(const PortName& port, unsigned baud, Events events)
        : mName(port), mBaud(baud) {
        // OpenPort returns 0 on success. The outcome is settled before the constructor ends, so
        // statusChanged is not kept and only bytesArrived is passed on.
        mOpen = mPort.OpenPort(port, baud, std::move(events.bytesArrived)) == 0;
    }
    void SendByte(std::uint8_t byte) override { mPort.SendByte(byte); }
    void SendBytes(const std::uint8_t* data, std::size_t count) override {
        mPort.QueueBuffer(data, count);
    }
    int ReadByte() override { return mPort.ReadByte(); }
    void ResetRing() override { mPort.ResetRing(); }
    Status CurrentStatus() const override { return mOpen ? Status::Open : Status::Failed; }
    std::string FailureDetail() const override {
        // Takes the error from the port itself, so the text has meaning only after a failed open.
        return DescribePortOpenFailure(mName, mBaud, mPort.OpenError());
    }
    bool IsNetwork() const override { return false; }

private:
    SerialPort mPort;
    PortName mName;
    unsigned mBaud;
    bool mOpen = false;
};

std::string PortText(const PortName& port) {
    return port.path.empty() ? Format("COM%d", port.number) : port.path;
}

} // namespace

std::unique_ptr<LinkTransport> OpenLinkTransport(const PortName& port, unsigned baud,
                                                 LinkTransport::Events events) {
    // The network test comes first because both kinds of port arrive in the same PortName.
    // PortText keeps the name the user knows, such as COM3, for messages about an address found
    // through a link.
    if (const auto address = NetworkAddressOfPort(port))
        return std::make_unique<NetworkPort>(*address, baud, std::move(events), PortText(port));
    return std::make_unique<SerialTransport>(port, baud, std::move(events));
}

std::string ConnectingText(const PortName& port) {
    const auto address = NetworkAddressOfPort(port);
    return address ? "Connecting to " + address->HostAndPort() + " ..." : std::string();
}

} // namespace quentaro
