// Stand-in for the Network framework's path (NWPath), read from the kernel's interface
// list (getifaddrs) and the resolver configuration: satisfied when an interface other
// than loopback is up; IPv4 and IPv6 from that interface's addresses (IPv6 link-local
// addresses don't count); DNS when the resolver configuration names a server. Linux
// tells nothing about metered links, so a path is never expensive.
// Not covered: path monitors and their updates, interface types, gateways, constrained paths.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace nw {

struct Interface {
    std::string name;
    std::string description() const { return name; }
};

class Path {
public:
    enum class Status { satisfied, unsatisfied, requiresConnection };

    // One address of one interface, as the kernel lists them.
    struct InterfaceAddress {
        std::string name;
        bool up = false;
        bool loopback = false;
        enum class Family { none, ipv4, ipv6, ipv6LinkLocal } family = Family::none;
    };

    // The machine's path now.
    static Path current();
    static Path from(const std::vector<InterfaceAddress>& addresses, std::string_view resolverConfiguration);

    Status status = Status::unsatisfied;
    bool isExpensive = false;
    bool supportsDNS = false;
    bool supportsIPv4 = false;
    bool supportsIPv6 = false;
    std::vector<Interface> availableInterfaces;
};

// "satisfied", "unsatisfied", "requiresConnection".
std::string description(Path::Status status);
// "[eth0, wlan0]".
std::string description(const std::vector<Interface>& interfaces);

}  // namespace nw
