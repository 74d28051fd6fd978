// The window shell in use.
#include "platform/shell/WindowShell.h"

#include "platform/shell/gtk/GtkWindowShell.h"

namespace telvara {

namespace {

// Not owned; while it is null, CurrentWindowShell answers with the GTK shell it builds on first
// use and keeps for the program's life.
WindowShell* g_shell = nullptr;

} // namespace

WindowShell& CurrentWindowShell()
{
    if (g_shell != nullptr)
        return *g_shell;
    static GtkWindowShell display;
    return display;
}

WindowShell* SetWindowShell(WindowShell* shell)
{
    WindowShell* previous = g_shell;
    g_shell = shell;
    return previous;
}

} // namespace telvara
