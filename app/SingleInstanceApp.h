// SingleInstanceApp: the application base that lets one instance run per user and installation.
#pragma once

#include <memory>
#include <string>

#include "platform/framework/CWinApp.h"
#include "platform/instance/SingleInstance.h"

namespace telvara {

// The first start holds a lock named after the application and the installation and listens
// on a local socket beside it. A later start asks the first, over that socket, to restore,
// raise and focus its main window, and then ends quietly. The same socket carries WM_COPYDATA
// bytes to the main window and the hand-off record to the main application window.
class SingleInstanceApp : public CWinApp {
public:
    SingleInstanceApp(std::string appName, std::string installFolder);
    ~SingleInstanceApp() override;

    // True when this process is the one instance (or when no lock can be had at all, so that a
    // broken runtime folder never keeps the program from starting). False for a later start,
    // after the running instance has been asked to come forward. The icon id is kept for the
    // interface's sake: the instance name does not depend on it here.
    bool CheckSingleInstance(UINT iconId);

protected:
    // A request from a later start, on the main loop. Raise restores, raises and focuses the
    // main window; CopyData becomes WM_COPYDATA to it. Derived classes add the hand-off.
    virtual void OnInstanceMessage(const InstanceMessage& message);

private:
    std::string m_installFolder;
    std::unique_ptr<SingleInstance> m_instance;
};

} // namespace telvara
