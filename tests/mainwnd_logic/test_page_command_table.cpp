// The order of the command words and the substring rule that picks a row.
#include "mainwnd/logic/PageCommandTable.h"

#include <gtest/gtest.h>

#include <string>

namespace telvara {
namespace {

TEST(PageCommandTable, EveryRowIsReachedByItsOwnWord)
{
    for (const PageCommandRow& row : PageCommandRows()) {
        SCOPED_TRACE(std::string(row.word));
        EXPECT_EQ(FindPageCommand(row.word), row.command);
        EXPECT_EQ(FindPageCommand("http://127.0.0.1/x/" + std::string(row.word) + "?a=1"), row.command);
    }
}

TEST(PageCommandTable, NoWordHidesALaterRow)
{
    // A word that held an earlier one would never be reached; check every ordered pair.
    const auto rows = PageCommandRows();
    for (size_t later = 0; later < rows.size(); ++later) {
        for (size_t earlier = 0; earlier < later; ++earlier) {
            SCOPED_TRACE(std::string(rows[earlier].word) + " / " + std::string(rows[later].word));
            EXPECT_EQ(rows[later].word.find(rows[earlier].word), std::string_view::npos);
        }
    }
}

TEST(PageCommandTable, AdditionsComeAfterTheOriginalRows)
{
    const auto rows = PageCommandRows();
    ASSERT_EQ(rows.size(), 17u);
    EXPECT_EQ(rows[0].word, "$LOGIN_OK");
    EXPECT_EQ(rows[13].word, "$THIRD_BTN_LOGINCHECK");
    EXPECT_EQ(rows[14].word, "$OPEN_LOGIN");
    EXPECT_EQ(rows[15].word, "$OPEN_REGIST");
    EXPECT_EQ(rows[16].word, "$TIPS_CLOSE");
}

TEST(PageCommandTable, ContainingAddressesPickTheFirstRow)
{
    const struct {
        const char* address;
        std::optional<PageCommand> expected;
    } cases[] = {
        {"$LOGIN_OK_MF", PageCommand::LoginOk},
        {"$SYS_BTN_CLOSE_LOCAL", PageCommand::SysButtonCloseLocal},
        {"a$SYS_BTN_CLOSEb", PageCommand::SysButtonClose},
        {"$THIRD_BTN_LOGINCHECK_MAINFRAME", PageCommand::ThirdLoginCheck},
        {"$THIRD_BTN_LOGINCHECK_MF", PageCommand::ThirdLoginCheck},
        // Two words in one address: the earlier row wins, not the earlier position.
        {"$EXIT_BTN_OK$LOGIN_OK", PageCommand::LoginOk},
        {"$TIPS_CLOSE$SYS_BTN_MIN", PageCommand::SysButtonMin},
        {"$login_ok", std::nullopt},
        {"$SYS_BTN", std::nullopt},
        {"", std::nullopt},
        // The "app:" address is a whole address, never a part of one.
        {"app:link1", PageCommand::Link1},
        {"app:link10", std::nullopt},
        {"http://h/app:link1", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(FindPageCommand(c.address), c.expected);
    }
}

} // namespace
} // namespace telvara
