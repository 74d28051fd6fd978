// Whether a Wayland compositor offers idle notifications (ext_idle_notifier_v1), for diagnostics.
#include "platform/idle/wayland/IdleNotifyProbe.h"

#include <poll.h>
#include <wayland-client.h>

#include <cstdlib>
#include <cstring>

namespace telvara {

namespace {

struct Listing {
    bool offered = false;
    bool complete = false;
};

void OnGlobal(void* data, wl_registry*, std::uint32_t, const char* interface, std::uint32_t)
{
    if (std::strcmp(interface, "ext_idle_notifier_v1") == 0)
        static_cast<Listing*>(data)->offered = true;
}

void OnGlobalRemoved(void*, wl_registry*, std::uint32_t) {}

// A socket name other than a path is looked for in XDG_RUNTIME_DIR; without one there is no
// compositor to ask (and the connection would only complain about it).
bool CanNameCompositor(const std::string& socketName)
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    return socketName.rfind('/', 0) == 0 || (runtime != nullptr && runtime[0] != '\0');
}

void OnListed(void* data, wl_callback*, std::uint32_t)
{
    static_cast<Listing*>(data)->complete = true;
}

// Reads what the compositor sent within the time left; false when the connection failed.
bool ReadWithin(wl_display* display, std::chrono::steady_clock::time_point deadline)
{
    while (wl_display_prepare_read(display) != 0) {
        if (wl_display_dispatch_pending(display) < 0)
            return false;
    }
    wl_display_flush(display);
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd watched{wl_display_get_fd(display), POLLIN, 0};
    if (left.count() <= 0 || poll(&watched, 1, static_cast<int>(left.count())) <= 0) {
        wl_display_cancel_read(display);
        return false;
    }
    return wl_display_read_events(display) >= 0 && wl_display_dispatch_pending(display) >= 0;
}

} // namespace

std::optional<bool> CompositorOffersIdleNotify(const std::string& socketName, std::chrono::milliseconds limit)
{
    if (!CanNameCompositor(socketName))
        return std::nullopt;
    wl_display* display = wl_display_connect(socketName.empty() ? nullptr : socketName.c_str());
    if (display == nullptr)
        return std::nullopt;
    static const wl_registry_listener registryListener = {&OnGlobal, &OnGlobalRemoved};
    static const wl_callback_listener listedListener = {&OnListed};
    Listing listing;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registryListener, &listing);
    wl_callback* listed = wl_display_sync(display);
    wl_callback_add_listener(listed, &listedListener, &listing);
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!listing.complete && ReadWithin(display, deadline)) {
    }
    wl_callback_destroy(listed);
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return listing.complete ? std::optional<bool>(listing.offered) : std::nullopt;
}

} // namespace telvara
