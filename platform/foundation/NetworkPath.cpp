/*
 * Works out whether the machine has a network, and of what kind, in two steps. Path::current
 * gathers the kernel's interface addresses and the resolver file's text; Path::from judges them
 * without touching the system, so it can be given made-up input.
 */
#include "foundation/NetworkPath.h"

#include "foundation/DataFiles.h"

#include <algorithm>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sstream>

namespace nw {

Path Path::from(const std::vector<InterfaceAddress>& addresses, std::string_view resolverConfiguration) {
    Path path;
    for (const auto& a : addresses) {
        if (!a.up || a.loopback) continue;
        // The list has an entry per address, so eth0 with an IPv4 and an IPv6 address comes twice
        // but must be named once.
        if (std::none_of(path.availableInterfaces.begin(), path.availableInterfaces.end(),
                         [&](const Interface& i) { return i.name == a.name; }))
            path.availableInterfaces.push_back({a.name});
        if (a.family == InterfaceAddress::Family::ipv4) path.supportsIPv4 = true;
        if (a.family == InterfaceAddress::Family::ipv6) path.supportsIPv6 = true;
    }
    path.status = path.availableInterfaces.empty() ? Status::unsatisfied : Status::satisfied;
    std::istringstream lines{std::string(resolverConfiguration)};
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string keyword, server;
        // A server must follow the keyword: a bare "nameserver" doesn't count, nor does a line
        // commented out with "#", whose first word differs.
        if (words >> keyword >> server && keyword == "nameserver") path.supportsDNS = true;
    }
    return path;
}

Path Path::current() {
    std::vector<InterfaceAddress> addresses;
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) == 0) {
        for (ifaddrs* it = list; it; it = it->ifa_next) {
            if (!it->ifa_name) continue;
            InterfaceAddress a;
            a.name = it->ifa_name;
            // Both flags are needed: an interface can be enabled (IFF_UP) while its link isn't
            // operating.
            a.up = (it->ifa_flags & IFF_UP) && (it->ifa_flags & IFF_RUNNING);
            a.loopback = it->ifa_flags & IFF_LOOPBACK;
            // ifa_addr may be null. Such entries, and those of other families, keep Family::none:
            // they name the interface but support neither IP version.
            if (it->ifa_addr && it->ifa_addr->sa_family == AF_INET) {
                a.family = InterfaceAddress::Family::ipv4;
            } else if (it->ifa_addr && it->ifa_addr->sa_family == AF_INET6) {
                const auto* six = reinterpret_cast<const sockaddr_in6*>(it->ifa_addr);
                a.family = IN6_IS_ADDR_LINKLOCAL(&six->sin6_addr) ? InterfaceAddress::Family::ipv6LinkLocal
                                                                   : InterfaceAddress::Family::ipv6;
            }
            addresses.push_back(std::move(a));
        }
        ::freeifaddrs(list);
    }
    std::string text;
    try {
        text = ns::readString("/etc/resolv.conf", 1u << 20);
    } catch (const ns::FileError&) {
        // No resolver file: no name servers.
    }
    return from(addresses, text);
}

std::string description(Path::Status status) {
    switch (status) {
        case Path::Status::satisfied: return "satisfied";
        case Path::Status::unsatisfied: return "unsatisfied";
        case Path::Status::requiresConnection: return "requiresConnection";
    }
    return "unsatisfied";
}

std::string description(const std::vector<Interface>& interfaces) {
    std::string out = "[";
    for (std::size_t i = 0; i < interfaces.size(); ++i) out += (i ? ", " : "") + interfaces[i].description();
    return out + "]";
}

}  // namespace nw
