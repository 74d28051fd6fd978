// Shared pieces of the browser tests: the main loop, a local HTTP server, temp pages, fakes.
#pragma once

#include <gtk/gtk.h>
#include <httplib.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "browser/BrowserContext.h"
#include "browser/BrowserEventSink.h"
#include "browser/PageCommandHandler.h"
#include "browser/PageReadyHandler.h"
#include "browser/PageWindows.h"
#include "tests/support/Display.h"
#include "tests/support/MainLoop.h"
#include "tests/support/TempFolder.h"

namespace telvara::test {

using testing::EnsureGtk;
using testing::RunFor;
using testing::RunUntil;

// An HTTP server on 127.0.0.1 serving pages from strings; unknown paths answer 404.
class PageServer {
public:
    PageServer();
    ~PageServer();
    PageServer(const PageServer&) = delete;
    PageServer& operator=(const PageServer&) = delete;

    void Add(const std::string& path, const std::string& html, int status = 200);
    // Serves body with a content type of its own and, when given, a Content-Disposition.
    void AddFile(const std::string& path, const std::string& body, const std::string& contentType,
                 const std::string& disposition = "");
    // Answers with a redirect (302) to the address to.
    void AddRedirect(const std::string& path, const std::string& to);
    std::string Url(const std::string& path) const;
    std::string Origin() const;
    int Port() const { return m_port; }

private:
    httplib::Server m_server;
    struct Page {
        int status = 200;
        std::string body;
        std::string contentType;
        std::string disposition;
        std::string location;
    };
    std::map<std::string, Page> m_pages;
    std::mutex m_mutex;
    std::thread m_thread;
    int m_port = 0;
};

// A port on 127.0.0.1 where nothing listens.
int RefusedPort();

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
    bool HandlePageCommand(const std::string& address) override
    {
        addresses.push_back(address);
        if (address.find('$') == std::string::npos)
            return false;
        taken.push_back(address);
        if (onCommand)
            onCommand(address);
        return true;
    }
    std::vector<std::string> addresses; // every address handed over
    std::vector<std::string> taken;     // those taken as commands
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

class FakeWindows : public PageWindows {
public:
    BrowserEventSink* DialogSink(DialogPage page) override { return sinks[page]; }
    bool DialogHasWindow(DialogPage page) override { return windows[page]; }
    void ShowMainWindow() override { ++mainWindowShown; }
    void EndStartupPage() override { ++startupEnded; }

    std::map<DialogPage, BrowserEventSink*> sinks;
    std::map<DialogPage, bool> windows;
    int mainWindowShown = 0;
    int startupEnded = 0;
};

// The message carried by an error page address ("...404Error.html?C=<encoded>").
std::string ErrorPageMessage(const std::string& address);

} // namespace telvara::test
