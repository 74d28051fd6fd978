// The idle source on X11: the screen-saver extension's idle time.
#pragma once

#include "platform/idle/IdleTime.h"

namespace telvara {

// The X screen-saver extension's idle time, on a display connection of its own.
class ScreenSaverIdleSource : public IdleSource {
public:
    // Null when there is no display or the server lacks the extension.
    static std::unique_ptr<ScreenSaverIdleSource> Open();
    ~ScreenSaverIdleSource() override;
    std::optional<std::uint32_t> IdleMilliseconds() override;

private:
    explicit ScreenSaverIdleSource(void* display) : m_display(display) {}
    void* m_display; // Display*
};

} // namespace telvara
