// Which documents count as a loaded login, registration or tips page.
#include "dialogs/logic/PageReadiness.h"

#include <gtest/gtest.h>

namespace telvara {
namespace {

// Both flags are set and the state is "complete", so each test breaks exactly one condition of a
// page that counts as ready.
DocumentSnapshot Loaded(std::string title)
{
    return {true, std::move(title), true, "complete"};
}

struct TitleCase {
    std::string_view keyword;
    std::string title;
    bool ready;
};

TEST(PageReadiness, TitleKeywordIsACaseSensitiveSubstring)
{
    // Matching is by substring with exact case. "Login", "LOGIN" and "vxmsgtip" fail. The lone
    // character "注" fails the registration keyword while "会员注册" passes, so that keyword is more
    // than one character.
    const TitleCase cases[] = {
        {kLoginTitleKeyword, "login", true},
        {kLoginTitleKeyword, "Telvara member login page", true},
        {kLoginTitleKeyword, "Login", false},
        {kLoginTitleKeyword, "LOGIN", false},
        {kLoginTitleKeyword, "", false},
        {kLoginTitleKeyword, "注册", false},
        {kRegistrationTitleKeyword, "会员注册", true},
        {kRegistrationTitleKeyword, "login", false},
        {kRegistrationTitleKeyword, "注", false},
        {kTipsTitleKeyword, "VXMsgTip - notice", true},
        {kTipsTitleKeyword, "vxmsgtip", false},
        {kTipsTitleKeyword, "VXMsg Tip", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsPageReady(Loaded(c.title), c.keyword), c.ready) << c.keyword << " in '" << c.title << "'";
}

TEST(PageReadiness, OnlyCompleteOrLoadedReadyStatesCount)
{
    // Only an exact "complete" or "loaded" counts. There is no trimming or case folding, and
    // "interactive" is not enough.
    const std::pair<std::string, bool> cases[] = {
        {"complete", true},       {"loaded", true},    {"interactive", false}, {"loading", false},
        {"uninitialized", false}, {"Complete", false}, {"complete ", false},   {"", false},
    };
    for (const auto& [state, finished] : cases) {
        EXPECT_EQ(IsFinishedReadyState(state), finished) << "'" << state << "'";
        DocumentSnapshot document = Loaded("login");
        document.readyState = state;
        // The whole readiness check must agree with the state rule, given a title and flags that
        // would otherwise pass.
        EXPECT_EQ(IsPageReady(document, kLoginTitleKeyword), finished) << "'" << state << "'";
    }
}

TEST(PageReadiness, NeedsADocumentAndAParentWindow)
{
    // Each flag on its own can make a page not ready, whatever the title and state.
    DocumentSnapshot noDocument = Loaded("login");
    noDocument.hasDocument = false;
    EXPECT_FALSE(IsPageReady(noDocument, kLoginTitleKeyword));

    DocumentSnapshot noParent = Loaded("login");
    noParent.hasParentWindow = false;
    EXPECT_FALSE(IsPageReady(noParent, kLoginTitleKeyword));
}

TEST(PageReadiness, OnlyTheClientsOwnSmallErrorPageIsShownWithoutAReadyStep)
{
    // The client's own file path must end in exactly that file name, though a query or fragment
    // may follow. These fail: a longer name ("my404SmallError"), a ".bak" suffix, another folder,
    // an http address, the name appearing only in a query, and an empty address.
    const std::pair<std::string_view, bool> cases[] = {
        {"file:///opt/telvara/Z2Urav/html/404SmallError.html?C=%E6%97%A0%E6%B3%95", true},
        {"file:///opt/telvara/Z2Urav/html/404SmallError.html", true},
        {"file:///opt/telvara/Z2Urav/html/404SmallError.html#top", true},
        {"file:///opt/telvara/Z2Urav/html/404Error.html?C=x", false},
        {"file:///opt/telvara/Z2Urav/html/my404SmallError.html", false},
        {"file:///opt/telvara/404SmallError.html.bak", false},
        {"http://127.0.0.1:8377/404SmallError.html", false},
        {"file:///x/login.html?next=/404SmallError.html", false},
        {"", false},
    };
    for (const auto& [address, expected] : cases)
        EXPECT_EQ(IsSmallErrorPage(address), expected) << address;
}

} // namespace
} // namespace telvara
