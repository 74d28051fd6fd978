// FillLocalSocketAddress: the local socket address of a path, shared by the instance's server and sender.
#pragma once

#include <sys/socket.h>
#include <sys/un.h>

#include <algorithm>
#include <string>

namespace telvara {

// The address of a local socket at path; false when the path does not fit the address.
inline bool FillLocalSocketAddress(const std::string& path, sockaddr_un& address)
{
    address = sockaddr_un{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof(address.sun_path)) {
        return false;
    }
    std::copy(path.begin(), path.end(), address.sun_path);
    return true;
}

} // namespace telvara
