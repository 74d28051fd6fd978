// Idle time from the X screen-saver extension, as the tick count of the last input.
#include "platform/x11/IdleTime.h"

#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

#include "platform/posix/TickCount.h"

namespace telvara {
namespace {

struct IdleState {
    std::unique_ptr<IdleSource> injected;
    std::unique_ptr<IdleSource> active;
};

IdleState& State()
{
    static IdleState state;
    return state;
}

} // namespace

std::unique_ptr<ScreenSaverIdleSource> ScreenSaverIdleSource::Open()
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return nullptr;
    }
    int eventBase = 0;
    int errorBase = 0;
    // Returns null when no display opens or the display lacks the screen-saver extension; in the
    // second case the display is closed first so it does not leak.
    if (!XScreenSaverQueryExtension(display, &eventBase, &errorBase)) {
        XCloseDisplay(display);
        return nullptr;
    }
    return std::unique_ptr<ScreenSaverIdleSource>(new ScreenSaverIdleSource(display));
}

ScreenSaverIdleSource::~ScreenSaverIdleSource()
{
    XCloseDisplay(static_cast<Display*>(m_display));
}

std::optional<std::uint32_t> ScreenSaverIdleSource::IdleMilliseconds()
{
    auto* display = static_cast<Display*>(m_display);
    XScreenSaverInfo* info = XScreenSaverAllocInfo();
    if (info == nullptr) {
        return std::nullopt;
    }
    std::optional<std::uint32_t> idle;
    // Gives no value when the info block cannot be allocated or the query fails, and the block is
    // freed on both paths.
    if (XScreenSaverQueryInfo(display, DefaultRootWindow(display), info) != 0) {
        idle = static_cast<std::uint32_t>(info->idle);
    }
    XFree(info);
    return idle;
}

void SetIdleSource(std::unique_ptr<IdleSource> source)
{
    State().injected = std::move(source);
}

// An injected source always replaces the active one; otherwise an open source is kept, so repeated
// calls open the display once. Returns 1 while a source is in use.
int idleInit(unsigned long)
{
    IdleState& state = State();
    if (state.injected) {
        state.active = std::move(state.injected);
    } else if (!state.active) {
        state.active = ScreenSaverIdleSource::Open();
    }
    return state.active ? 1 : 0;
}

// Without a source, or when a reading fails, reports the current tick as if input had just
// happened.
std::uint32_t idleGetLastInputTime()
{
    const std::uint32_t now = GetTickCount();
    IdleState& state = State();
    if (!state.active) {
        return now;
    }
    const std::optional<std::uint32_t> idle = state.active->IdleMilliseconds();
    // Unsigned subtraction wraps with the tick counter: now 500 and idle 1000 give 2^32 - 500, the
    // tick 1000 ms earlier modulo 2^32.
    return idle ? now - *idle : now;
}

void idleTerm()
{
    // Drops the source, and ScreenSaverIdleSource's destructor closes its display; a later
    // idleInit opens another unless one was injected.
    State().active.reset();
}

} // namespace telvara
