// What a failed asynchronous GIO call (D-Bus calls, bus lookups) reported, and how it is told.
#pragma once

#include <gio/gio.h>

namespace telvara {

// True when the call failed only because its cancellable was cancelled: the object that started
// it is gone or stopped, so its callback must not touch it.
inline bool Cancelled(const GError* error)
{
    return error != nullptr && g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
}

// The failure's message for a log line; "unknown error" when the call gave none.
inline const char* ErrorText(const GError* error)
{
    return error != nullptr ? error->message : "unknown error";
}

} // namespace telvara
