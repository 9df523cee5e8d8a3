// A unit reached through a serial device server (ser2net, a terminal server) instead of a
// serial line: "tcp://HOST:PORT" carries the line's bytes as they are, "rfc2217://HOST:PORT"
// is a Telnet connection whose COM-PORT-OPTION (RFC 2217) sets the server's line.
//
// Such an address is taken wherever a device path is: --device, --port, typed into Direct
// Settings, or as the target of a port's override link (PortMap.h):
//     ln -s tcp://192.0.2.10:4001 ~/.config/Halvex/QuentaroS/ports/COM3
// HOST is a name, an IPv4 address or an IPv6 address in brackets ([2001:db8::1]); PORT is
// 1 to 65535.
#pragma once

#include "link/PortMap.h"

#include <optional>
#include <string>
#include <string_view>

namespace quentaro {

enum class NetworkProtocol { RawTcp, Rfc2217 };

struct NetworkAddress {
    NetworkProtocol protocol = NetworkProtocol::RawTcp;
    std::string host; // without brackets
    unsigned port = 0;

    // "tcp://HOST:PORT" or "rfc2217://HOST:PORT", brackets around an IPv6 host.
    std::string Text() const;
    // "HOST port PORT", as the messages name it.
    std::string HostAndPort() const;
};

// True when the text starts with "tcp://" or "rfc2217://" (any case): it is meant as a
// network address, well formed or not.
bool LooksLikeNetworkAddress(std::string_view text);

// Reads a network address. Without a value, `error` (when given) says what is wrong.
std::optional<NetworkAddress> ParseNetworkAddress(std::string_view text,
                                                  std::string* error = nullptr);

// The network address behind a port: its path when that is one, else the target of port
// n's override link when that is one.
std::optional<NetworkAddress> NetworkAddressOfPort(const PortName& port);

} // namespace quentaro
