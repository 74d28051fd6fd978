// The titles that mark the service's own pages.
#include "mainwnd/logic/KnownPage.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace telvara {
namespace {

TEST(IsKnownPage, IsAPlainSubstringTest)
{
    const std::pair<std::string, bool> cases[] = {
        {"VX Index", true}, {"Dummy", false},       {"MyPage", true}, {"Amy", false},
        {"index", false},   {"NewsDetail 1", true}, {"", false},
    };
    for (const auto& [title, expected] : cases)
        EXPECT_EQ(IsKnownPage(title), expected) << title;
    // "Dummy" holds "my", not "My": the test is case-sensitive.
}

} // namespace
} // namespace telvara
