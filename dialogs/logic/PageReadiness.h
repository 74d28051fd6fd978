// Whether a dialog's page counts as loaded: its title keyword, a parent window, a finished ready state.
#pragma once

#include <string>
#include <string_view>

namespace telvara {

// The title keywords each dialog waits for. The test is a case-sensitive substring search, so a
// title "Login" is not a login page.
inline constexpr std::string_view kLoginTitleKeyword = "login";
inline constexpr std::string_view kRegistrationTitleKeyword = "注册";
inline constexpr std::string_view kTipsTitleKeyword = "VXMsgTip";

// What the dialog could read of its page's document at one moment.
struct DocumentSnapshot {
    bool hasDocument = false;
    std::string title;
    bool hasParentWindow = false;
    std::string readyState; // the document's readyState text
};

// True only for the ready states "complete" and "loaded", compared exactly.
bool IsFinishedReadyState(std::string_view readyState);

// True when the document exists, its title contains keyword, it has a parent window and its
// ready state is finished.
bool IsPageReady(const DocumentSnapshot& document, std::string_view keyword);

// True for the client's own small error page (a file:// address whose file is
// "404SmallError.html", with or without its message): a dialog shows it without a ready step.
bool IsSmallErrorPage(std::string_view address);

} // namespace telvara
