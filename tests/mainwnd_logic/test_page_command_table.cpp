// The order of the command words and the substring rule that picks a row.
#include "mainwnd/logic/PageCommandTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace telvara {
namespace {

// Every row in the table is found both by its word alone and with the word embedded in an address
// that has a path before it and a query after it.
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
            // For $SYS_BTN_CLOSE_LOCAL and $SYS_BTN_CLOSE this passes only when the longer word is
            // the earlier row.
            EXPECT_EQ(rows[later].word.find(rows[earlier].word), std::string_view::npos);
        }
    }
}

// The expected command for each word is fixed here, apart from the table. Appending the word
// straight after a page name, with no separator, still finds it, because a row matches wherever
// its word appears.
TEST(PageCommandTable, EachWordFindsItsCommand)
{
    const struct {
        const char* word;
        PageCommand command;
    } cases[] = {
        {"$LOGIN_OK", PageCommand::LoginOk},
        {"$SMALL_ERROR_CLOSE", PageCommand::SmallErrorClose},
        {"$LOGIN_CLOSE", PageCommand::LoginClose},
        {"$SYS_BTN_MIN", PageCommand::SysButtonMin},
        {"$SYS_BTN_ZOOM", PageCommand::SysButtonZoom},
        {"$SYS_BTN_HELP", PageCommand::SysButtonHelp},
        {"$SYS_BTN_CLOSE_LOCAL", PageCommand::SysButtonCloseLocal},
        {"$SYS_BTN_CLOSE", PageCommand::SysButtonClose},
        {"$EXIT_BTN_OK", PageCommand::ExitButtonOk},
        {"$SYS_BTN_VERSION", PageCommand::SysButtonVersion},
        {"$SYS_BTN_UPDATE", PageCommand::SysButtonUpdate},
        {"$SYS_BTN_USERFEEDBACK", PageCommand::SysButtonUserFeedback},
        {"$SYS_BTN_RESTART", PageCommand::SysButtonRestart},
        {"$THIRD_BTN_LOGINCHECK", PageCommand::ThirdLoginCheck},
        {"$OPEN_LOGIN", PageCommand::OpenLogin},
        {"$OPEN_REGIST", PageCommand::OpenRegistration},
        {"$TIPS_CLOSE", PageCommand::TipsClose},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        EXPECT_EQ(FindPageCommand(c.word), c.command);
        EXPECT_EQ(FindPageCommand(std::string("http://127.0.0.1:8377/page.html") + c.word), c.command);
    }
}

TEST(PageCommandTable, EveryCommandHasOneRow)
{
    // A command without a row does not compile; one with two rows would shadow itself: each row is
    // the one its command runs.
    for (const PageCommandRow& row : PageCommandRows()) {
        SCOPED_TRACE(std::string(row.word));
        // Comparing addresses shows that PageCommandRowOf returns the table's own row, not a copy
        // with equal contents.
        EXPECT_EQ(&PageCommandRowOf(row.command), &row);
    }
    // Link1 is checked apart from the loop, by its whole address kLink1Address.
    EXPECT_EQ(PageCommandRowOf(PageCommand::Link1).word, kLink1Address);
    EXPECT_EQ(PageCommandRowOf(PageCommand::Link1).command, PageCommand::Link1);
}

// For every pair where a longer word contains a shorter one, the longer must come first in the
// table and still find its own command. The CLOSE_LOCAL pair is also named outright, so the rule
// is checked for it even if the pair loop found no pairs.
TEST(PageCommandTable, LongerWordsComeBeforeTheWordsTheyHold)
{
    const auto rows = PageCommandRows();
    const auto positionOf = [&](std::string_view word) {
        for (size_t at = 0; at < rows.size(); ++at) {
            if (rows[at].word == word)
                return at;
        }
        // An absent word fails the test but returns rows.size(), one past every real position, so
        // the comparisons can still run.
        ADD_FAILURE() << "no row for " << word;
        return rows.size();
    };
    EXPECT_LT(positionOf("$SYS_BTN_CLOSE_LOCAL"), positionOf("$SYS_BTN_CLOSE"));
    for (const PageCommandRow& shorter : rows) {
        for (const PageCommandRow& longer : rows) {
            if (longer.word.size() <= shorter.word.size() || longer.word.find(shorter.word) == std::string_view::npos)
                continue;
            SCOPED_TRACE(std::string(longer.word) + " holds " + std::string(shorter.word));
            EXPECT_LT(positionOf(longer.word), positionOf(shorter.word));
            EXPECT_EQ(FindPageCommand(longer.word), longer.command);
        }
    }
}

TEST(PageCommandTable, AdditionsComeAfterTheOriginalRows)
{
    const auto rows = PageCommandRows();
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.front().word, "$LOGIN_OK");
    // The client's own additions are tried only once every original word has missed.
    bool additionSeen = false;
    for (const PageCommandRow& row : rows) {
        SCOPED_TRACE(std::string(row.word));
        // Rows whose command's enum value is at or above OpenLogin count as additions; once one
        // has been seen, no original row may follow.
        const bool addition = static_cast<int>(row.command) >= static_cast<int>(PageCommand::OpenLogin);
        EXPECT_TRUE(addition || !additionSeen) << "an original row after an addition";
        additionSeen = additionSeen || addition;
    }
    std::vector<std::string_view> lastWords;
    // The min guards a table shorter than four rows; the last four words are then compared as one
    // ordered list.
    for (const PageCommandRow& row : rows.last(std::min<size_t>(4, rows.size())))
        lastWords.push_back(row.word);
    EXPECT_EQ(lastWords,
              (std::vector<std::string_view>{"$THIRD_BTN_LOGINCHECK", "$OPEN_LOGIN", "$OPEN_REGIST", "$TIPS_CLOSE"}));
}

// Matching is by substring, case-sensitive, and in table order. $LOGIN_OK_MF finds LoginOk, and
// $login_ok finds nothing. $SYS_BTN is only a prefix of several words, so it matches no row: the
// address must hold a whole word. In $TIPS_CLOSE$SYS_BTN_MIN the word placed later wins, because
// its row comes first.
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
