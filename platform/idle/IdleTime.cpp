// The idle calls over the idle source in use, as the tick count of the last input.
#include "platform/idle/IdleTime.h"

#include "platform/machine/TickCount.h"

namespace telvara {
namespace {

struct IdleState {
    std::unique_ptr<IdleSource> injected;
    std::unique_ptr<IdleSource> active;
    std::optional<std::uint32_t> restartedAt; // tick count of the last restart
};

IdleState& State()
{
    static IdleState state;
    return state;
}

} // namespace

void SetIdleSource(std::unique_ptr<IdleSource> source)
{
    State().injected = std::move(source);
}

int idleInit(unsigned long)
{
    IdleState& state = State();
    if (state.injected) {
        state.active = std::move(state.injected);
    } else if (!state.active) {
        state.active = OpenDefaultIdleSource();
    }
    return state.active ? 1 : 0;
}

std::uint32_t idleGetLastInputTime()
{
    const std::uint32_t now = GetTickCount();
    IdleState& state = State();
    if (!state.active) {
        return now;
    }
    std::optional<std::uint32_t> idle = state.active->IdleMilliseconds();
    if (!idle)
        return now;
    // Wrapping subtraction: the time since the restart, even across a wrap of the tick count.
    if (state.restartedAt && now - *state.restartedAt < *idle)
        idle = now - *state.restartedAt;
    return now - *idle;
}

void idleRestartMeasurement()
{
    State().restartedAt = GetTickCount();
}

void idleTerm()
{
    State().active.reset();
    State().restartedAt.reset();
}

} // namespace telvara
