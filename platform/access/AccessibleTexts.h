// Every text the client itself gives assistive technologies (the names of its drawn buttons,
// menus and windows), kept in one table so the texts can be translated in one place.
#pragma once

namespace telvara {

enum class AccessibleText {
    CaptionArea,   // the drawn caption band and frame of the main window
    MoreFunctions, // the more-functions button and its menu
    Minimize,
    Maximize,
    Restore,
    Close,
    HomeTab,
    FrameMenu,  // the frame's context menu
    TrayMenu,   // the tray icon's menu
    MessageBox, // a message box without a caption of its own
};

const char* TextOf(AccessibleText text);

} // namespace telvara
