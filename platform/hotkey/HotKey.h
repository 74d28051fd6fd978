// System-wide hot keys: the service interface and the RegisterHotKey / UnregisterHotKey calls.
#pragma once

#include "platform/framework/CWnd.h"

namespace telvara {

// Delivers WM_HOTKEY (wParam = id, lParam = MAKELPARAM(modifiers, virtual key)) to the owner
// whenever the key is pressed anywhere on the desktop.
class HotKeyService {
public:
    virtual ~HotKeyService() = default;
    // Never waits for another process. False when the key cannot be bound as far as can be told
    // at once: an unknown key, owner already has a hot key with id, and for the X11 grab no
    // display or the key taken by another program. The portal's answer comes later: there true
    // means the binding was asked for, and a desktop that cannot or will not bind the key is
    // reported in one warning line; the key then never arrives. Unregister is right in both
    // cases after a true.
    virtual bool Register(HWND owner, int id, UINT modifiers, UINT virtualKey) = 0;
    virtual bool Unregister(HWND owner, int id) = 0;
};

// The session's service, made on first use: the X11 key grab on an X11 display, the desktop's
// GlobalShortcuts portal on any other (platform/hotkey/HotKeyBackend.h).
HotKeyService& DefaultHotKeyService();

// The service in use: the backend's unless a test installed another (not owned; null restores).
HotKeyService& CurrentHotKeyService();
HotKeyService* SetHotKeyService(HotKeyService* service);

bool RegisterHotKey(CWnd* owner, int id, UINT modifiers, UINT virtualKey);
bool UnregisterHotKey(CWnd* owner, int id);

} // namespace telvara
