// A page command protocol over recording fakes, a private setting.ini folder and a fixed clock.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "browser/logic/NavigationFilter.h"
#include "config/Settings.h"
#include "mainwnd/logic/PageCommandProtocol.h"
#include "tests/support/Files.h"
#include "tests/support/TempFolder.h"
#include "tests/mainwnd_logic/Fakes.h"

namespace telvara::testing {

inline constexpr char kMachineId[] = "001A2B3C4D5E_0000ABCDpc111111000F4240";
inline constexpr char kSid[] = "S-77";
inline constexpr char kTid[] = "T-12";

class ProtocolTest : public ::testing::Test {
protected:
    ProtocolTest()
    {
        hooks.isAutoRunEnabled = [this] { return autoRunEnabled; };
        hooks.isKnownPage = [](const std::string& title) { return title.find("Index") != std::string::npos; };
        hooks.isStartingUp = [this] { return startingUp; };
        hooks.setStartingUp = [this](bool value) { startingUp = value; };
        hooks.debugLog = [this](std::string text) { debugLines.push_back(std::move(text)); };
        hooks.consoleLine = [this](const TraceText& line) { consoleLines.push_back(line.Shown()); };
        hooks.now = [] { return LocalTime{2024, 3, 9, 8, 5, 7}; };
    }

    void SetUp() override { ASSERT_TRUE(folder.Valid()); }

    PageCommandProtocol MakeProtocol()
    {
        return PageCommandProtocol(pages, window, settings, paths, {kMachineId, kSid, kTid}, hooks);
    }

    // A trusted page navigates to address: the navigation filter's command step, with the real
    // command table, hands what it found to the protocol as the page router does. True when the
    // verdict cancels the navigation (the address was taken as a command).
    static bool Navigate(PageCommandProtocol& protocol, const std::string& address)
    {
        const NavigationVerdict verdict = ClassifyCommand(address, FindPageCommand);
        if (const auto* command = std::get_if<verdict::Command>(&verdict))
            protocol.HandlePageCommand(address, command->command);
        return CancelsNavigation(verdict);
    }
    static bool Navigate(PageCommandProtocol&& protocol, const std::string& address)
    {
        return Navigate(protocol, address);
    }

    TempFolder folder;
    DataPaths paths = DataPaths::ForFolder(folder.Path());
    AppSettings settings;
    FakePageBridge pages;
    FakeWindow window;
    PageCommandHooks hooks;
    bool autoRunEnabled = false;
    bool startingUp = false;
    std::vector<std::string> debugLines;
    // The console lines as they would be shown, secrets masked.
    std::vector<std::string> consoleLines;
};

} // namespace telvara::testing
