// The native texts in the user's language: the English catalogue the build makes from po/en.po,
// the languages that fall back to the texts as written, and catalogues that are missing or
// damaged. Each case runs in a child process of its own, as the C library reads the language
// and the catalogue once per process.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/locale/Translation.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TempFolder.h"

namespace telvara::testing {
namespace {

const std::string kBuiltCatalogues = std::string(TELVARA_BINARY_DIR) + "/locale";

using Variables = std::vector<std::pair<const char*, const char*>>;

// What answer() gives in a child process whose environment holds variables (the other language
// variables unset) and whose catalogues are in folder.
std::string AnswerInChild(const Variables& variables, const std::string& folder,
                          const std::function<std::string()>& answer)
{
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        return "(no pipe)";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeEnds[0]);
        // The child ends in _exit: its environment is never given back.
        testing::ScopedEnvironment environment;
        for (const char* name : {"LC_ALL", "LC_MESSAGES", "LC_CTYPE", "LANG", "LANGUAGE"})
            environment.Unset(name);
        for (const auto& [name, value] : variables)
            environment.Set(name, value);
        StartTranslation(folder);
        const std::string text = answer();
        const ssize_t written = ::write(pipeEnds[1], text.data(), text.size());
        ::_exit(written == static_cast<ssize_t>(text.size()) ? 0 : 1);
    }
    ::close(pipeEnds[1]);
    std::string text;
    char buffer[256];
    for (ssize_t got; (got = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<size_t>(got));
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "(child failed)";
    return text;
}

std::string TranslatedInChild(const Variables& variables, const std::string& folder, const char* text)
{
    return AnswerInChild(variables, folder, [text] { return std::string(Tr(text)); });
}

struct LanguageCase {
    const char* name;
    Variables variables;
    const char* text;
    const char* expected;
};

TEST(Translation, EnglishWhereTheUserAsksForItAndTheTextAsWrittenElsewhere)
{
    const std::vector<LanguageCase> cases = {
        {"LANGUAGE=en in a UTF-8 locale", {{"LANG", "C.UTF-8"}, {"LANGUAGE", "en"}}, "退出", "Exit"},
        {"LANGUAGE names a missing language before English",
         {{"LANG", "C.UTF-8"}, {"LANGUAGE", "xx:en"}},
         "显示主窗口",
         "Show Main Window"},
        {"LC_MESSAGES alone", {{"LC_MESSAGES", "C.UTF-8"}, {"LANGUAGE", "en"}}, "提示信息", "Information"},
        {"no language asked for", {}, "退出", "退出"},
        {"LANGUAGE=en in the C locale, which the C library keeps untranslated", {{"LANGUAGE", "en"}}, "退出", "退出"},
        {"a locale the machine lacks", {{"LANG", "xx_YY.UTF-8"}}, "退出", "退出"},
        {"a language without a catalogue", {{"LANG", "C.UTF-8"}, {"LANGUAGE", "fr"}}, "退出", "退出"},
        {"a text the catalogue does not hold",
         {{"LANG", "C.UTF-8"}, {"LANGUAGE", "en"}},
         "not in any catalogue",
         "not in any catalogue"},
        {"an English text stands for itself", {{"LANG", "C.UTF-8"}, {"LANGUAGE", "en"}}, "Cancel", "Cancel"},
    };
    for (const LanguageCase& c : cases)
        EXPECT_EQ(TranslatedInChild(c.variables, kBuiltCatalogues, c.text), c.expected) << c.name;
}

TEST(Translation, MissingOrDamagedCataloguesLeaveTheTextsAsWritten)
{
    TempFolder damaged("telvara-locale");
    ASSERT_TRUE(damaged.Valid());
    std::filesystem::create_directories(damaged.Root() / "en/LC_MESSAGES");
    std::ofstream(damaged.Root() / "en/LC_MESSAGES/telvara.mo") << "not a catalogue at all";
    TempFolder empty("telvara-locale");
    ASSERT_TRUE(empty.Valid());
    std::filesystem::create_directories(empty.Root() / "en/LC_MESSAGES");
    std::ofstream(empty.Root() / "en/LC_MESSAGES/telvara.mo").flush();

    const Variables english = {{"LANG", "C.UTF-8"}, {"LANGUAGE", "en"}};
    for (const std::string& folder : {damaged.Path(), empty.Path(), std::string("/nonexistent/locale")})
        EXPECT_EQ(TranslatedInChild(english, folder, "退出"), "退出") << folder;
}

TEST(Translation, FormatsFillTheTranslatedTextInTheLanguagesOrder)
{
    const std::string answer = AnswerInChild({{"LANG", "C.UTF-8"}, {"LANGUAGE", "en"}}, kBuiltCatalogues, [] {
        return TrFormat("“%1$s”已保存到 %2$s", "report.csv", "/home/u/Downloads") + "|" + TrFormat("%s-%d", "x", 7);
    });
    EXPECT_EQ(answer, "“report.csv” was saved to /home/u/Downloads|x-7");
}

} // namespace
} // namespace telvara::testing
