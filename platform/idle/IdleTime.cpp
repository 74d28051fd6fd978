// The idle calls over the idle source in use, as the tick count of the last input.
#include "platform/idle/IdleTime.h"

#include "platform/machine/TickCount.h"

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
    const std::optional<std::uint32_t> idle = state.active->IdleMilliseconds();
    return idle ? now - *idle : now;
}

void idleTerm()
{
    State().active.reset();
}

} // namespace telvara
