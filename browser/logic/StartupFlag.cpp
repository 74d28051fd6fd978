// The process-wide start-up flag (used on the GUI thread only).
#include "browser/logic/StartupFlag.h"

namespace telvara {

namespace {
bool g_startingUp = true;
} // namespace

bool IsStartingUp()
{
    return g_startingUp;
}

void SetStartingUp(bool startingUp)
{
    g_startingUp = startingUp;
}

} // namespace telvara
