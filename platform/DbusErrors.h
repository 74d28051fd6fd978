// What a failed asynchronous GIO call (D-Bus calls, bus lookups) reported.
#pragma once

#include <gio/gio.h>

namespace telvara {

// True when the call failed only because its cancellable was cancelled: the object that started
// it is gone or stopped, so its callback must not touch it.
inline bool Cancelled(const GError* error)
{
    return error != nullptr && g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
}

} // namespace telvara
