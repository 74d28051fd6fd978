// The receiver of page commands (the main window's page command protocol).
#pragma once

#include <optional>
#include <string>

namespace telvara {

enum class PageCommand;

class PageCommandHandler {
public:
    virtual ~PageCommandHandler() = default;
    // Runs the command the navigation filter found in address; nothing for a "$" address that
    // holds no word of the command table. The filter's verdict has decided the navigation.
    virtual void HandlePageCommand(const std::string& address, std::optional<PageCommand> command) = 0;
};

} // namespace telvara
