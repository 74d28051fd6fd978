// The client's application object in this test process, on a private X server with its own demo
// service: the loop pumps, and a fixture that records exits and message boxes instead of letting
// them end or block the test. The autorun entry is present, so the client starts silently.
#pragma once

#include <gtest/gtest.h>

#include <gtk/gtk.h>

#include <chrono>
#include <functional>
#include <vector>

#include "mainwnd/ProcessExit.h"
#include "platform/framework/MessageBox.h"
#include "platform/framework/PopupMenu.h"
#include "platform/hotkey/HotKey.h"
#include "platform/secrets/UnavailableSecretStore.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/Files.h"
#include "tests/support/Polling.h"
#include "tests/support/PrivateDisplay.h"
#include "tests/support/TempInstallation.h"
#include "tests/support/XWindows.h"
#include "tests/support/MainLoop.h"

namespace telvara::testing {

class InProcessClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!TestDisplay().Ready())
            GTEST_SKIP() << "Xvfb is not installed";
        ASSERT_TRUE(gtk_init_check(nullptr, nullptr));
        ASSERT_TRUE(m_install.StartService());
        m_install.EnableAutoRun();
        m_install.UseSingleProcessUpdater();
        // The remembered password stays in setting.ini, whatever keyring the test's session has.
        SetSecretStore(&m_secrets);
        m_exitHook = SetProcessExitHook([this](int code) { m_exitCodes.push_back(code); });
        m_previousResponder = SetMessageBoxResponder([this](const MessageBoxRequest& request) {
            m_boxes.push_back(request);
            return m_answer;
        });
    }

    void TearDown() override
    {
        SetProcessExitHook(m_exitHook);
        SetMessageBoxResponder(m_previousResponder);
        SetHotKeyService(nullptr);
        SetPopupMenuPresenter(nullptr);
        SetSecretStore(nullptr);
    }

    TempInstallation m_install;
    UnavailableSecretStore m_secrets;
    ProcessExitHook m_exitHook;
    MessageBoxResponder m_previousResponder;
    std::vector<int> m_exitCodes;           // what the client asked to exit with
    std::vector<MessageBoxRequest> m_boxes; // the message boxes it showed
    int m_answer = IDOK;                    // the button every message box is answered with
};

} // namespace telvara::testing
