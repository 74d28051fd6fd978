// A library the Wayland journeys preload into the client: every entry into one of these Xlib,
// XScreenSaver and Xext functions writes the function's name to the file named by
// TELVARA_X11_CALL_LOG, then runs the real function. An empty file after a journey means the
// client and its helper processes made none of these calls. Preloading sees every caller (the
// client, GDK's X11 backend, the hot-key and idle backends), where watching for an X socket would
// miss a connection made and closed between two looks.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace {

void Record(const char* function)
{
    const char* log = std::getenv("TELVARA_X11_CALL_LOG");
    if (log == nullptr || *log == '\0')
        return;
    const int fd = ::open(log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    const size_t length = std::strlen(function);
    [[maybe_unused]] const ssize_t written = ::write(fd, function, length);
    [[maybe_unused]] const ssize_t newline = ::write(fd, "\n", 1);
    ::close(fd);
}

template <typename Function>
Function Real(const char* name)
{
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

// The Xlib types as the ABI passes them: XIDs are unsigned long, Bool is int, the rest pointers.
using XID = unsigned long;

} // namespace

extern "C" {

void* XOpenDisplay(const char* name)
{
    Record("XOpenDisplay");
    auto real = Real<void* (*)(const char*)>("XOpenDisplay");
    return real != nullptr ? real(name) : nullptr;
}

int XGrabKey(void* display, int keycode, unsigned int modifiers, XID window, int ownerEvents, int pointerMode,
             int keyboardMode)
{
    Record("XGrabKey");
    auto real = Real<int (*)(void*, int, unsigned int, XID, int, int, int)>("XGrabKey");
    return real != nullptr ? real(display, keycode, modifiers, window, ownerEvents, pointerMode, keyboardMode) : 0;
}

int XScreenSaverQueryExtension(void* display, int* eventBase, int* errorBase)
{
    Record("XScreenSaverQueryExtension");
    auto real = Real<int (*)(void*, int*, int*)>("XScreenSaverQueryExtension");
    return real != nullptr ? real(display, eventBase, errorBase) : 0;
}

int XScreenSaverQueryInfo(void* display, XID drawable, void* info)
{
    Record("XScreenSaverQueryInfo");
    auto real = Real<int (*)(void*, XID, void*)>("XScreenSaverQueryInfo");
    return real != nullptr ? real(display, drawable, info) : 0;
}

XID XInternAtom(void* display, const char* name, int onlyIfExists)
{
    Record("XInternAtom");
    auto real = Real<XID (*)(void*, const char*, int)>("XInternAtom");
    return real != nullptr ? real(display, name, onlyIfExists) : 0;
}

int XSendEvent(void* display, XID window, int propagate, long mask, void* event)
{
    Record("XSendEvent");
    auto real = Real<int (*)(void*, XID, int, long, void*)>("XSendEvent");
    return real != nullptr ? real(display, window, propagate, mask, event) : 0;
}

int XShapeQueryExtension(void* display, int* eventBase, int* errorBase)
{
    Record("XShapeQueryExtension");
    auto real = Real<int (*)(void*, int*, int*)>("XShapeQueryExtension");
    return real != nullptr ? real(display, eventBase, errorBase) : 0;
}

} // extern "C"
