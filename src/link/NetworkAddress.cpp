/*
 * Recognises, parses and prints the network addresses that can stand in for a serial device.
 * Recognition looks at the scheme alone, while parsing strips the scheme and any trailing slashes
 * and then checks host and port. NetworkAddressOfPort applies both to a port's path or to its link
 * target.
 */
#include "link/NetworkAddress.h"

#include <cctype>

namespace quentaro {

namespace {

constexpr std::string_view kTcpScheme = "tcp://";
constexpr std::string_view kRfc2217Scheme = "rfc2217://";

// Only text is lowered, so prefix must already be in lower case, as both scheme constants are.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i])
            return false;
    return true;
}

// Returns false in every case, so a parser can store its message and leave in one statement. A
// null error means that the caller wants no message.
bool Fail(std::string* error, std::string text) {
    if (error)
        *error = std::move(text);
    return false;
}

bool ParseHostAndPort(std::string_view rest, NetworkAddress& address, std::string* error) {
    std::string_view host;
    std::string_view port;
    if (!rest.empty() && rest.front() == '[') {
        const auto close = rest.find(']');
        // The bracket must be followed by a colon, and the size test keeps the index in range when
        // it ends the text. For [2001:db8::1]:4001, close is 12, the host is the 11 characters
        // from index 1 and the port starts at index 14.
        if (close == std::string_view::npos || close + 1 >= rest.size() || rest[close + 1] != ':')
            return Fail(error, "an IPv6 address is written [ADDRESS]:PORT");
        host = rest.substr(1, close - 1);
        port = rest.substr(close + 2);
    } else {
        const auto colon = rest.rfind(':');
        if (colon == std::string_view::npos)
            return Fail(error, "the address wants HOST:PORT");
        host = rest.substr(0, colon);
        port = rest.substr(colon + 1);
        // The split was made at the last colon, so another one in the host means an IPv6 address
        // without brackets. In ::1:4001 nobody could tell where the address ends, so it is
        // refused.
        if (host.find(':') != std::string_view::npos)
            return Fail(error, "an IPv6 address is written [ADDRESS]:PORT");
    }
    if (host.empty())
        return Fail(error, "the address names no host");
    for (const char c : host) {
        const auto u = static_cast<unsigned char>(c);
        // A colon gets this far only from the bracketed form; the percent sign allows an IPv6
        // zone, as in fe80::1%eth0.
        if (!(std::isalnum(u) || c == '.' || c == '-' || c == '_' || c == ':' || c == '%'))
            return Fail(error, "the host name holds a character no host name has");
    }
    // Five digits hold the value to 99999 at most, so the sum below cannot overflow before the
    // range check.
    if (port.empty() || port.size() > 5)
        return Fail(error, "the TCP port must be a number from 1 to 65535");
    unsigned value = 0;
    for (const char c : port) {
        if (c < '0' || c > '9')
            return Fail(error, "the TCP port must be a number from 1 to 65535");
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    if (value == 0 || value > 65535)
        return Fail(error, "the TCP port must be a number from 1 to 65535");
    address.host = std::string(host);
    address.port = value;
    return true;
}

} // namespace

std::string NetworkAddress::Text() const {
    // A colon in the host can only mean IPv6, and the brackets dropped in parsing are put back so
    // that the text can be parsed again.
    const bool v6 = host.find(':') != std::string::npos;
    return std::string(protocol == NetworkProtocol::Rfc2217 ? kRfc2217Scheme : kTcpScheme) +
           (v6 ? "[" + host + "]" : host) + ":" + std::to_string(port);
}

std::string NetworkAddress::HostAndPort() const {
    return host + " port " + std::to_string(port);
}

bool LooksLikeNetworkAddress(std::string_view text) {
    return StartsWithNoCase(text, kTcpScheme) || StartsWithNoCase(text, kRfc2217Scheme);
}

std::optional<NetworkAddress> ParseNetworkAddress(std::string_view text, std::string* error) {
    NetworkAddress address;
    if (StartsWithNoCase(text, kTcpScheme)) {
        address.protocol = NetworkProtocol::RawTcp;
        text.remove_prefix(kTcpScheme.size());
    } else if (StartsWithNoCase(text, kRfc2217Scheme)) {
        address.protocol = NetworkProtocol::Rfc2217;
        text.remove_prefix(kRfc2217Scheme.size());
    } else {
        Fail(error, "a network address starts with tcp:// or rfc2217://");
        return std::nullopt;
    }
    while (!text.empty() && text.back() == '/')
        text.remove_suffix(1);
    if (!ParseHostAndPort(text, address, error))
        return std::nullopt;
    return address;
}

std::optional<NetworkAddress> NetworkAddressOfPort(const PortName& port) {
    // A path settles the matter: the override link is looked up only for a port known by number.
    if (!port.path.empty())
        return LooksLikeNetworkAddress(port.path) ? ParseNetworkAddress(port.path) : std::nullopt;
    const std::string target = PortLinkTarget(port.number);
    if (LooksLikeNetworkAddress(target))
        return ParseNetworkAddress(target);
    return std::nullopt;
}

} // namespace quentaro
