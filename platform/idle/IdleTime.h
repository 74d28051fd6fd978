// The user-idle calls: idleInit, idleGetLastInputTime, idleTerm, over a replaceable idle source.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

namespace telvara {

// How long the user has not touched keyboard or mouse, in milliseconds.
class IdleSource {
public:
    virtual ~IdleSource() = default;
    // None when the source cannot tell right now.
    virtual std::optional<std::uint32_t> IdleMilliseconds() = 0;
};

// The idle source this display gets: the X screen-saver extension on X11 (null without it), else
// the session's idle-time services over D-Bus and then the compositor's ext-idle-notify-v1
// notifications.
std::unique_ptr<IdleSource> OpenDefaultIdleSource();

// Makes source the one idleInit takes (tests drive the idle time through it); null returns to
// the backend's source.
void SetIdleSource(std::unique_ptr<IdleSource> source);

// Starts idle watching; 0 when no idle source is available (no display or no extension).
int idleInit(unsigned long threadId);
// The tick count (GetTickCount scale, 32-bit, wrapping) of the user's last input. Without a
// working source it is the current tick count, i.e. the user counts as active.
std::uint32_t idleGetLastInputTime();
// Starts the measurement again from now: until the next input the idle time counts from this
// moment (the machine has woken, and its time asleep is no user's idle time).
void idleRestartMeasurement();
// Ends idle watching and releases the source.
void idleTerm();

} // namespace telvara
