// Which documents count as a loaded login, sign-up or tips page.
#include "dialogs/logic/PageReadiness.h"

#include <gtest/gtest.h>

namespace telvara {
namespace {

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
    const TitleCase cases[] = {
        {kLoginTitleKeyword, "login", true},
        {kLoginTitleKeyword, "Telvara member login page", true},
        {kLoginTitleKeyword, "Login", false},
        {kLoginTitleKeyword, "LOGIN", false},
        {kLoginTitleKeyword, "", false},
        {kLoginTitleKeyword, "注册", false},
        {kRegisterTitleKeyword, "会员注册", true},
        {kRegisterTitleKeyword, "login", false},
        {kRegisterTitleKeyword, "注", false},
        {kTipsTitleKeyword, "VXMsgTip - notice", true},
        {kTipsTitleKeyword, "vxmsgtip", false},
        {kTipsTitleKeyword, "VXMsg Tip", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsPageReady(Loaded(c.title), c.keyword), c.ready) << c.keyword << " in '" << c.title << "'";
}

TEST(PageReadiness, OnlyCompleteOrLoadedReadyStatesCount)
{
    const std::pair<std::string, bool> cases[] = {
        {"complete", true}, {"loaded", true}, {"interactive", false}, {"loading", false},
        {"uninitialized", false}, {"Complete", false}, {"complete ", false}, {"", false},
    };
    for (const auto& [state, finished] : cases) {
        EXPECT_EQ(IsFinishedReadyState(state), finished) << "'" << state << "'";
        DocumentSnapshot document = Loaded("login");
        document.readyState = state;
        EXPECT_EQ(IsPageReady(document, kLoginTitleKeyword), finished) << "'" << state << "'";
    }
}

TEST(PageReadiness, NeedsADocumentAndAParentWindow)
{
    DocumentSnapshot noDocument = Loaded("login");
    noDocument.hasDocument = false;
    EXPECT_FALSE(IsPageReady(noDocument, kLoginTitleKeyword));

    DocumentSnapshot noParent = Loaded("login");
    noParent.hasParentWindow = false;
    EXPECT_FALSE(IsPageReady(noParent, kLoginTitleKeyword));
}

} // namespace
} // namespace telvara
