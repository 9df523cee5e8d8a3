// The line under the link: a serial port or a network connection to a serial device server.
// Both take bytes one at a time and hand received bytes over through a receive ring
// (LinkPort); what differs is how the line opens and how it ends.
//
// A serial port opens at once: OpenLinkTransport returns it Open or Failed. A network
// address (NetworkAddress.h) opens on the transport's own thread, looking up the name and
// connecting there, so that no caller waits: the transport starts Opening and reports Open
// or Failed through statusChanged, within a bound of kConnectBoundMs. Bytes sent while it
// is opening wait until it is open. A network connection that ends while open becomes Lost.
// A serial line never does: a device that goes away shows as a unit that stopped answering.
#pragma once

#include "link/LinkPort.h"
#include "link/PortMap.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace quentaro {

// How long a network connection may take to open: the name lookup, the connect and, for
// RFC 2217, setting the server's line.
inline constexpr int kConnectBoundMs = 5000;

class LinkTransport : public LinkPort {
public:
    enum class Status { Opening, Open, Failed, Lost };

    // Both are called on the transport's own thread; they must not block and must not
    // destroy the transport. bytesArrived may call ReadByte.
    struct Events {
        std::function<void(std::size_t count)> bytesArrived;
        // The status left Opening (now Open or Failed), or an open line was Lost.
        std::function<void()> statusChanged;
    };

    virtual Status CurrentStatus() const = 0;
    // After Failed or Lost: what the user is told, one "Name: value" line each (the port,
    // its device or address, the reason).
    virtual std::string FailureDetail() const = 0;
    // True for a network connection.
    virtual bool IsNetwork() const = 0;
};

// Opens `port` at `baud` bits per second: a serial device, or a network address (given as
// the port's path or as the target of its override link).
std::unique_ptr<LinkTransport> OpenLinkTransport(const PortName& port, unsigned baud,
                                                 LinkTransport::Events events);

// "Connecting to HOST port PORT ..." for a port that names a network address; "" otherwise.
std::string ConnectingText(const PortName& port);

} // namespace quentaro
