// Shared pieces of the browser tests: an installation folder with local pages, and fakes.
#pragma once

#include <gtk/gtk.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "browser/BrowserContext.h"
#include "browser/BrowserEventSink.h"
#include "browser/PageCommandHandler.h"
#include "browser/PageReadyHandler.h"
#include "browser/PageWindows.h"
#include "mainwnd/logic/DialogPages.h"
#include "mainwnd/logic/PageCommandTable.h"
#include "tests/support/Display.h"
#include "tests/support/FreePort.h"
#include "tests/support/MainLoop.h"
#include "tests/support/PageServer.h"
#include "tests/support/TempFolder.h"

namespace telvara::testing {

// A temporary installation folder with the local pages under Z2Urav/html.
class TempInstall {
public:
    TempInstall();
    std::string Folder() const { return m_folder.string() + "/"; }
    void AddPage(const std::string& name, const std::string& html);
    std::string PageUrl(const std::string& name) const;

private:
    testing::TempFolder m_temp{"telvara-browser"};
    std::filesystem::path m_folder = m_temp.Root();
};

class FakeCommandHandler : public PageCommandHandler {
public:
    void HandlePageCommand(const std::string& address, std::optional<PageCommand> command) override
    {
        addresses.push_back(address);
        commands.push_back(command);
        if (address.find('$') == std::string::npos)
            return;
        taken.push_back(address);
        if (onCommand)
            onCommand(address);
    }
    std::vector<std::string> addresses;               // every address handed over
    std::vector<std::optional<PageCommand>> commands; // the command found in each of them
    std::vector<std::string> taken;                   // those with a command word
    std::function<void(const std::string&)> onCommand;
};

class FakeReadyHandler : public PageReadyHandler {
public:
    void OnDocumentReady(BrowserEventSink& sink) override
    {
        ready.push_back(&sink);
        locations.push_back(sink.Browser() != nullptr ? sink.Browser()->LocationUrl() : "");
    }
    std::vector<BrowserEventSink*> ready;
    std::vector<std::string> locations;
};

class FakeWindows : public PageWindows, public DialogPages {
public:
    BrowserEventSink* DialogSink(PageId page) override { return sinks[page]; }
    bool DialogHasWindow(PageId page) override { return windows[page]; }
    void ShowMainWindow() override { ++mainWindowShown; }
    void EndStartupPage() override { ++startupEnded; }
    void OnErrorTitle(const std::string& title) override
    {
        errorTitles.push_back(title);
        if (onErrorTitle)
            onErrorTitle(title);
    }

    std::map<PageId, BrowserEventSink*> sinks;
    std::map<PageId, bool> windows;
    int mainWindowShown = 0;
    int startupEnded = 0;
    std::vector<std::string> errorTitles; // every title the pages raised as an error title
    std::function<void(const std::string&)> onErrorTitle;
};

// The message carried by an error page address ("...404Error.html?C=<encoded>").
std::string ErrorPageMessage(const std::string& address);

} // namespace telvara::testing
