// Recording fakes of the pages and of the main window for the protocol tests.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "mainwnd/logic/MainWindowActions.h"
#include "mainwnd/logic/PageBridge.h"

namespace telvara::testing {

// One call as CallScript received it: the page it was aimed at, the function name and its
// arguments in order. The defaulted == lets a test compare whole calls with EXPECT_EQ.
struct ScriptCall {
    PageId target;
    std::string function;
    std::vector<std::string> arguments;

    bool operator==(const ScriptCall&) const = default;
};

// Pages whose fields are set per page; every read and script call is recorded in order.
class FakePageBridge : public PageBridge {
public:
    void SetField(PageId page, const std::string& name, const std::string& value, bool passwordInput = false)
    {
        // A second set for the same page and name replaces the earlier value and password flag
        // together. Fields are keyed by page, so the same name on two pages holds two separate
        // values.
        m_fields[{page, name}] = FormField{value, passwordInput};
    }

    FormField ReadPageField(PageId which, const std::string& name) override
    {
        // The read is logged before the lookup, so reads of fields a test never set still show up
        // in reads.
        reads.emplace_back(which, name);
        auto found = m_fields.find({which, name});
        // An unknown page and name pair gives a default FormField rather than failing.
        return found == m_fields.end() ? FormField() : found->second;
    }
    bool CallScript(PageId target, const std::string& function, const std::vector<std::string>& arguments) override
    {
        // Every call is recorded and reported as delivered, and no page is touched. A test can
        // only see the outcome through calls.
        calls.push_back({target, function, arguments});
        return true;
    }
    // Gives whatever title the test set, and no value while title is unset.
    std::optional<std::string> MainDocumentTitle() override { return title; }
    // Every page counts as trusted unless the test has put it in untrusted.
    bool IsTrustedDocument(PageId page) override { return !untrusted.contains(page); }

    // The calls of one function, in order.
    std::vector<ScriptCall> CallsOf(const std::string& function) const
    {
        // Filters by function name only, across all pages, keeping the order of the calls. To tell
        // pages apart, compare each call's target.
        std::vector<ScriptCall> found;
        for (const ScriptCall& call : calls) {
            if (call.function == function)
                found.push_back(call);
        }
        return found;
    }

    std::vector<std::pair<PageId, std::string>> reads;
    std::vector<ScriptCall> calls;
    std::optional<std::string> title;
    std::set<PageId> untrusted; // pages whose documents are on an untrusted origin

private:
    // Keyed by page and field name, and filled only through SetField.
    std::map<std::pair<PageId, std::string>, FormField> m_fields;
};

// Gives the name used in the CancelDialog action line. MainPage and InnerFrame have no dialog name
// here and, like any other value, give "?".
inline const char* DialogName(PageId page)
{
    switch (page) {
    case PageId::LoginPage: return "Login";
    case PageId::RegistrationPage: return "Registration";
    case PageId::TipsPage: return "Tips";
    case PageId::StartupPage: return "Startup";
    case PageId::MainPage:
    case PageId::InnerFrame: break;
    }
    return "?";
}

// Records every operation as a short line ("CheckForUpdate(1)", "CancelDialog(Login)").
class FakeWindow : public MainWindowActions {
public:
    // Each operation appends one line to actions and changes nothing else, except CancelDialog,
    // which also updates withWindow. The bool queries only answer from the fields below.
    void MinimizeMain() override { actions.push_back("MinimizeMain"); }
    void MaximizeMain() override { actions.push_back("MaximizeMain"); }
    void RestoreMain() override { actions.push_back("RestoreMain"); }
    bool IsMaximized() override { return maximized; }
    void ConfirmExit() override { actions.push_back("ConfirmExit"); }
    void Shutdown() override { actions.push_back("Shutdown"); }
    void ExitProcess(int code) override { actions.push_back("ExitProcess(" + std::to_string(code) + ")"); }
    void AddTrayIcon() override { actions.push_back("AddTrayIcon"); }
    void HideMainWindow() override { actions.push_back("HideMainWindow"); }
    void CheckForUpdate(bool userRequest) override
    {
        actions.push_back(std::string("CheckForUpdate(") + (userRequest ? "1" : "0") + ")");
    }
    void NavigateHome() override { actions.push_back("NavigateHome"); }
    void ShowMessageBox(const std::string& text, const std::string& caption, MessageBoxKind kind) override
    {
        // Every kind other than Ok is recorded as YesNoQuestion.
        actions.push_back("ShowMessageBox(" + text + "|" + caption + "|" +
                          (kind == MessageBoxKind::Ok ? "Ok" : "YesNoQuestion") + ")");
    }
    void StartTimer(int id, int milliseconds) override
    {
        actions.push_back("StartTimer(" + std::to_string(id) + "," + std::to_string(milliseconds) + ")");
    }
    bool DialogHasWindow(PageId page) override { return withWindow.count(page) != 0; }
    void CancelDialog(PageId page) override
    {
        actions.push_back(std::string("CancelDialog(") + DialogName(page) + ")");
        // After a cancel, DialogHasWindow answers false for that page, as it would for a closed
        // dialog.
        withWindow.erase(page);
    }
    void ShowLoginDialogModal() override { actions.push_back("ShowLoginDialogModal"); }
    void ShowRegistrationDialog() override { actions.push_back("ShowRegistrationDialog"); }
    void CloseTipsPopup() override { actions.push_back("CloseTipsPopup"); }
    void PositionMainWindow(bool show) override
    {
        actions.push_back(std::string("PositionMainWindow(") + (show ? "1" : "0") + ")");
    }
    void ShowMoreMenu() override { actions.push_back("ShowMoreMenu"); }
    void ShowIndexPage() override { actions.push_back("ShowIndexPage"); }
    void ShowAboutDialog() override { actions.push_back("ShowAboutDialog"); }
    void CycleColourTheme() override { actions.push_back("CycleColourTheme"); }

    // The operation lines in call order, for example "StartTimer(0,500)" after StartTimer(0, 500).
    std::vector<std::string> actions;
    // Returned by IsMaximized; a test sets it to steer code that branches on the window state.
    bool maximized = false;
    std::set<PageId> withWindow; // the dialogs, by their pages, that have a window
};

} // namespace telvara::testing
