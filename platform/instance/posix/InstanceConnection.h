// SingleInstance::Connection: one accepted connection of the instance's socket server.
#pragma once

#include <glib.h>

#include "platform/UniqueFd.h"
#include "platform/instance/SingleInstance.h"

namespace telvara {

struct SingleInstance::Connection {
    SingleInstance* owner = nullptr;
    UniqueFd fd;
    guint ioSource = 0;
    guint timeoutSource = 0;
    InstanceFrameReader reader;
};

} // namespace telvara
