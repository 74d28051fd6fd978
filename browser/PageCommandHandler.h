// The receiver of page commands (the main application window).
#pragma once

#include <string>

namespace telvara {

class PageCommandHandler {
public:
    virtual ~PageCommandHandler() = default;
    // True when the address was taken as a command: the navigation is then cancelled.
    virtual bool HandlePageCommand(const std::string& address) = 0;
};

} // namespace telvara
