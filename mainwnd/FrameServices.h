// What the main application window asks of the frame that holds it.
#pragma once

#include <string>

namespace telvara {

class BrowserEventSink;

// The frame (and through it the application object) implements these; the main application
// window holds a pointer that is null until the frame has set it.
class FrameServices {
public:
    virtual ~FrameServices() = default;
    // Shows the tray icon; false when it could not be shown.
    virtual bool ShowTrayIcon() = 0;
    // The main page browser goes to url, or to homeLink when url is empty.
    virtual bool NavigateMainPage(const std::string& url) = 0;
    // Centres the main window at its configured size and shows or hides it.
    virtual void PositionMainWindow(bool show) = 0;
};

} // namespace telvara
