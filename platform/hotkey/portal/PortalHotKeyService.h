// The hot-key service off X11: shortcuts bound through the desktop's GlobalShortcuts portal.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/hotkey/HotKey.h"

namespace telvara {

// How long the portal may take: a method call's reply, the answer (Response) to CreateSession,
// and the answer to BindShortcuts, which may wait for the user to confirm the key in a dialog.
struct PortalTimeouts {
    int callMs = 5000;
    int sessionAnswerMs = 10000;
    int bindAnswerMs = 120000;
};

// Each registered key is one portal session holding one shortcut, bound with the key as its
// preferred trigger. The portal's Activated signal for that session and shortcut posts WM_HOTKEY
// to the owner exactly as the X11 backend does. Everything goes over asynchronous GDBus calls
// with a cancellable and a time-out; Register returns at once. A binding that fails (no session
// bus, no portal, no GlobalShortcuts interface, a refusal, no answer in time, the portal leaving
// the bus) writes one warning naming the key and the reason, and the key never arrives.
// Unregister closes the session.
class PortalHotKeyService : public HotKeyService {
public:
    explicit PortalHotKeyService(PortalTimeouts timeouts = PortalTimeouts());
    ~PortalHotKeyService() override;
    PortalHotKeyService(const PortalHotKeyService&) = delete;
    PortalHotKeyService& operator=(const PortalHotKeyService&) = delete;

    bool Register(HWND owner, int id, UINT modifiers, UINT virtualKey) override;
    bool Unregister(HWND owner, int id) override;

    enum class BindingState {
        Binding, // asked for, no final answer yet
        Bound,   // the portal bound the shortcut
        Failed,  // reported once; the key will not arrive
    };
    // Where the key of owner and id stands; nothing when it is not registered.
    std::optional<BindingState> StateOf(HWND owner, int id) const;

    class Binding;

private:
    PortalTimeouts m_timeouts;
    std::vector<std::unique_ptr<Binding>> m_bindings;
};

} // namespace telvara
