// The client in this process on a private X server and its own demo service: the application
// object started silently in the tray, the main page loaded, and readers of what pages received.
#pragma once

#include <gtest/gtest.h>

#include <gtk/gtk.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/ClientApp.h"
#include "browser/BrowserEventSink.h"
#include "config/Settings.h"
#include "platform/framework/PopupMenu.h"
#include "tests/app/InProcessClient.h"
#include "tests/app/PageCalls.h"

namespace telvara::testing {

class RecordingPresenter : public PopupMenuPresenter {
public:
    std::vector<PopupMenuRequest> requests;
    UINT Track(const PopupMenuRequest& request) override
    {
        requests.push_back(request);
        return 0;
    }
};

class MainWindowTest : public InProcessClientTest {
protected:
    void SetUp() override
    {
        m_answer = IDNO;
        InProcessClientTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        SetPopupMenuPresenter(&m_menus);
    }

    void TearDown() override
    {
        m_app.reset();
        InProcessClientTest::TearDown();
    }

    // Starts the client and waits until the main page is known and shown at 1024 x 700.
    void StartClient()
    {
        m_app = std::make_unique<CClientApp>(m_install.FolderText());
        ASSERT_TRUE(m_app->InitInstance());
        ASSERT_TRUE(RunUntil([&] { return PageCalls(MainPage(), "setLoginInfo").rfind("[[", 0) == 0; }, 20s))
            << "the main page never became known";
        Frame().PositionMainWindow(true);
        ASSERT_TRUE(RunUntil([&] { return PageCalls(MainPage(), "ChangePageSize").rfind("[[", 0) == 0; }, 15s));
    }

    // The frame's configured size is its minimum; tests that need a smaller window lower it first.
    void ShrinkTo800By600()
    {
        m_app->State().settings.winWidth = 800;
        m_app->State().settings.winHeight = 600;
        Frame().ApplyMinTrackSize();
        Frame().SetWindowPos(ZOrder::Unchanged, 100, 100, 800, 600, SWP_NOZORDER);
        ASSERT_TRUE(RunUntil([&] { return Window().GetClientRect().right == 800; }, 10s));
    }

    CMainFrame& Frame() { return *m_app->MainFrame(); }
    CAppWnd& Window() { return Frame().AppWnd(); }
    BrowserEventSink* MainPage() { return Window().Browsers().mainPageSink; }
    BrowserEventSink* LoginPage() { return Window().LoginDialog().Sink(); }
    DataPaths Paths() const { return DataPaths::ForFolder(m_install.FolderText()); }
    std::string SettingText(const std::string& key)
    {
        const std::string file = ReadText(m_install.SettingFile());
        const auto at = file.find("\n" + key + "=");
        if (at == std::string::npos)
            return "<absent>";
        const auto start = at + key.size() + 2;
        return file.substr(start, file.find_first_of("\r\n", start) - start);
    }

    // A page navigates to the command word, as its links and buttons do.
    void PageCommand(const std::string& word)
    {
        Evaluate(MainPage(), "telvaraCommand(" + std::string("'") + word + "'); 1");
    }

    // Runs steps once condition holds, checked every 20 ms from whatever loop is running, so the
    // steps can drive a modal dialog from inside its own loop.
    void RunWhen(std::function<bool()> condition, std::function<void()> steps)
    {
        struct Pending {
            std::function<bool()> condition;
            std::function<void()> steps;
        };
        g_timeout_add_full(
            G_PRIORITY_DEFAULT, 20,
            [](gpointer data) -> gboolean {
                auto* pending = static_cast<Pending*>(data);
                if (!pending->condition())
                    return G_SOURCE_CONTINUE;
                pending->steps();
                return G_SOURCE_REMOVE;
            },
            new Pending{std::move(condition), std::move(steps)},
            [](gpointer data) { delete static_cast<Pending*>(data); });
    }

    std::unique_ptr<CClientApp> m_app;
    RecordingPresenter m_menus;
};

} // namespace telvara::testing
