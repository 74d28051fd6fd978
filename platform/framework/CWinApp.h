// CWinApp: the application object and the message loop.
#pragma once

#include <glib.h>

#include <string>

#include "platform/framework/CWnd.h"

namespace telvara {

// The one application object. The program's main calls gtk_init and then RunApplication:
// InitInstance, and when it succeeds Run (the message loop, then ExitInstance); when it fails
// only ExitInstance. The loop ends when the main window is destroyed or on PostQuitMessage.
class CWinApp {
public:
    explicit CWinApp(std::string appName = {});
    virtual ~CWinApp();
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    static CWinApp* Current();

    int RunApplication();
    virtual bool InitInstance() { return true; }
    // Runs the message loop until it is asked to end, then returns ExitInstance().
    virtual int Run();
    // Returns the exit code given to PostQuitMessage (0 when the main window closed).
    virtual int ExitInstance() { return m_exitCode; }

    const std::string& AppName() const { return m_appName; }
    void SetAppName(std::string name) { m_appName = std::move(name); }
    bool IsQuitRequested() const { return m_quitRequested; }

    // Ends the message loop (and any modal loop running inside it) with code.
    void PostQuitMessage(int exitCode);
    // Called when m_pMainWnd's window is gone: the loop ends with code 0.
    void OnMainWindowDestroyed();

    CWnd* m_pMainWnd = nullptr;

private:
    std::string m_appName;
    int m_exitCode = 0;
    bool m_quitRequested = false;
};

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();

// Runs loop as a nested modal loop; it also ends when the application is asked to quit.
// Returns at once when a quit was already requested.
void RunModalLoop(GMainLoop* loop);

} // namespace telvara
