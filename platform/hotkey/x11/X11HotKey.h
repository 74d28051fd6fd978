// The hot-key service on X11: a key grab on the root window under every Lock/NumLock state.
#pragma once

#include <gdk/gdk.h>

#include <vector>

#include "platform/hotkey/HotKey.h"

namespace telvara {

class X11HotKeyService : public HotKeyService {
public:
    X11HotKeyService() = default;
    ~X11HotKeyService() override;
    X11HotKeyService(const X11HotKeyService&) = delete;
    X11HotKeyService& operator=(const X11HotKeyService&) = delete;

    bool Register(HWND owner, int id, UINT modifiers, UINT virtualKey) override;
    bool Unregister(HWND owner, int id) override;

private:
    struct Binding {
        HWND owner;
        int id;
        UINT modifiers;
        UINT virtualKey;
        int keycode;
        unsigned mask;
    };
    static GdkFilterReturn Filter(GdkXEvent* xevent, GdkEvent* event, gpointer self);
    bool Grab(int keycode, unsigned mask, bool grab);
    void UpdateFilter();

    std::vector<Binding> m_bindings;
    bool m_filterInstalled = false;
};

} // namespace telvara
