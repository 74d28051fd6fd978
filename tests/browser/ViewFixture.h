// The fixture of the web view tests: a served site, an installation folder, a main page host.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "browser/PageHost.h"
#include "browser/logic/StartupFlag.h"
#include "mainwnd/ErrorTitle.h"
#include "tests/browser/BrowserTestSupport.h"
#include "mainwnd/logic/ProductFacts.h"

namespace telvara::testing {

// A stand-in for the local error page: it shows its message as text.
inline constexpr const char* kFixtureErrorPage =
    "<html><head><title>page</title><meta charset='utf-8'></head><body><p id='m'></p><script>"
    "document.getElementById('m').textContent = new URLSearchParams(location.search).get('C');"
    "</script></body></html>";

class ViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!EnsureGtk())
            GTEST_SKIP() << "no display";
        SetStartingUp(false);
        install.AddPage("404Error.html", kFixtureErrorPage);
        install.AddPage("404SmallError.html", kFixtureErrorPage);
        context.installFolder = install.Folder();
        context.rules.trustedOrigins = TrustedOrigins(install.Folder(), {server.Url("/home.html")});
        context.rules.findCommand = FindPageCommand;
        context.rules.downloadHost = kDownloadHost;
        context.commandHandler = &commands;
        context.pageReadyHandler = &ready;
        context.windows = &windows;
        // The main window's rule decides where the error page of an error title shows.
        windows.onErrorTitle = [this](const std::string& title) { ShowErrorForTitle(context, windows, title); };
        context.openOutside = [this](const std::string& address) {
            launched.push_back(address);
            return true;
        };
        context.trace = [this](const std::string& line) { trace.push_back(line); };
        main = NewHost();
        context.mainPageSink = &main->Sink();
    }

    void TearDown() override
    {
        hosts.clear();
        main.reset();
        for (GtkWidget* window : windowsShown)
            gtk_widget_destroy(window);
        RunFor(std::chrono::milliseconds(20));
        SetStartingUp(true);
    }

    // A page host in a shown window of its own.
    std::unique_ptr<PageHost> NewHost()
    {
        auto host = std::make_unique<PageHost>(context);
        GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
        gtk_window_set_default_size(GTK_WINDOW(window), 400, 300);
        gtk_container_add(GTK_CONTAINER(window), host->Widget());
        gtk_widget_show_all(window);
        windowsShown.push_back(window);
        return host;
    }

    // Opens url in host as the page host does and waits until that page has completed.
    bool Open(PageHost& host, const std::string& url)
    {
        host.SetPageUrl(url);
        if (!host.Create(HostUi::Installed))
            return false;
        return WaitForPage(host, url);
    }

    bool WaitForPage(PageHost& host, const std::string& url)
    {
        return RunUntil([&] {
            return host.Sink().HasDocument() && host.Browser().LocationUrl() == url && !host.Browser().IsBusy();
        });
    }

    // Runs script in the page and returns its result as text.
    std::string Eval(PageHost& host, const std::string& script) { return host.Browser().Evaluate(script).value; }

    bool Traced(const std::string& line) const { return std::find(trace.begin(), trace.end(), line) != trace.end(); }

    PageServer server;
    TempInstall install;
    BrowserContext context;
    FakeCommandHandler commands;
    FakeReadyHandler ready;
    FakeWindows windows;
    std::vector<std::string> launched;
    std::vector<std::string> trace;
    std::unique_ptr<PageHost> main;
    std::vector<std::unique_ptr<PageHost>> hosts;
    std::vector<GtkWidget*> windowsShown;
};

} // namespace telvara::testing
