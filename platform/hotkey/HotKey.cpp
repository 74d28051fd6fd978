// The hot-key service in use and the RegisterHotKey / UnregisterHotKey calls over it.
#include "platform/hotkey/HotKey.h"

namespace telvara {

namespace {

// Returns the slot itself so SetHotKeyService can assign through it; null means no other service
// has been installed.
HotKeyService*& Current()
{
    static HotKeyService* service = nullptr;
    return service;
}

HotKeyService& Default()
{
    return DefaultHotKeyService();
}

} // namespace

HotKeyService& CurrentHotKeyService()
{
    return Current() != nullptr ? *Current() : Default();
}

HotKeyService* SetHotKeyService(HotKeyService* service)
{
    HotKeyService* previous = Current();
    Current() = service;
    // Never returns null: when nothing was installed, the session's default service is handed
    // back, and it is made here on first use.
    return previous != nullptr ? previous : &Default();
}

bool RegisterHotKey(CWnd* owner, int id, UINT modifiers, UINT virtualKey)
{
    // A null owner fails without reaching the service; the service keys bindings by the owner's
    // handle.
    return owner != nullptr && CurrentHotKeyService().Register(owner->GetSafeHwnd(), id, modifiers, virtualKey);
}

bool UnregisterHotKey(CWnd* owner, int id)
{
    return owner != nullptr && CurrentHotKeyService().Unregister(owner->GetSafeHwnd(), id);
}

} // namespace telvara
