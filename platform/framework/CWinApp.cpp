// CWinApp: application object, message loop and quitting nested loops.
#include "platform/framework/CWinApp.h"

#include <algorithm>
#include <vector>

namespace telvara {
namespace {

// The most recently constructed application; a destructor clears it only if it still points to
// that object.
CWinApp* g_application = nullptr;

std::vector<GMainLoop*>& RunningLoops()
{
    // Every loop now inside g_main_loop_run, innermost last, so PostQuitMessage can end them all.
    static std::vector<GMainLoop*> loops;
    return loops;
}

} // namespace

CWinApp::CWinApp(std::string appName) : m_appName(std::move(appName))
{
    g_application = this;
}

CWinApp::~CWinApp()
{
    if (g_application == this) {
        g_application = nullptr;
    }
}

CWinApp* CWinApp::Current()
{
    return g_application;
}

CWinApp* AfxGetApp()
{
    return g_application;
}

CWnd* AfxGetMainWnd()
{
    return g_application != nullptr ? g_application->m_pMainWnd : nullptr;
}

int CWinApp::RunApplication()
{
    if (!InitInstance()) {
        return ExitInstance();
    }
    return Run();
}

int CWinApp::Run()
{
    GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
    // The main loop is registered like any modal loop, so PostQuitMessage quits it too.
    RunModalLoop(loop);
    g_main_loop_unref(loop);
    return ExitInstance();
}

void CWinApp::PostQuitMessage(int exitCode)
{
    m_exitCode = exitCode;
    m_quitRequested = true;
    for (GMainLoop* loop : RunningLoops()) {
        g_main_loop_quit(loop);
    }
}

void CWinApp::OnMainWindowDestroyed()
{
    m_pMainWnd = nullptr;
    PostQuitMessage(0);
}

void RunModalLoop(GMainLoop* loop)
{
    // After a quit request, new loops return at once, so a dialog opened during shutdown cannot
    // hold the program open.
    if (g_application != nullptr && g_application->IsQuitRequested()) {
        return;
    }
    RunningLoops().push_back(loop);
    g_main_loop_run(loop);
    auto& loops = RunningLoops();
    // Removed by value, as the loop is no longer running.
    loops.erase(std::remove(loops.begin(), loops.end(), loop), loops.end());
}

} // namespace telvara
