// The proxy password decisions: what the setting gives is used without asking, one prompt per
// proxy however many pages wait, a refused password asks again and is never answered twice.
#include "platform/webview/ProxyPromptBook.h"

#include <gtest/gtest.h>

namespace telvara {
namespace {

const ProxyKey kGate{"gate.example", 3128};
const ProxyKey kOther{"other.example", 8080};

ProxyCredential Credential(const ProxyKey& key, const char* user, const char* password)
{
    return ProxyCredential{key.host, key.port, user, Secret(password)};
}

TEST(ProxyPromptBook, TheSettingsCredentialsAreUsedUntilRefused)
{
    ProxyPromptBook book;
    const std::vector<ProxyCredential> configured{Credential(kGate, "ann", "pw")};
    ProxyDecision first = book.OnChallenge(kGate, false, configured, std::nullopt);
    ASSERT_EQ(first.step, ProxyStep::Answer);
    EXPECT_EQ(first.credential->user, "ann");
    EXPECT_EQ(first.credential->password.Reveal(), "pw");
    // Another page meeting the proxy is answered the same.
    EXPECT_EQ(book.OnChallenge(kGate, false, configured, std::nullopt).step, ProxyStep::Answer);
    // Refused: the user is asked, told of the refusal, and offered the same name.
    ProxyDecision refused = book.OnChallenge(kGate, true, configured, std::nullopt);
    EXPECT_EQ(refused.step, ProxyStep::Ask);
    EXPECT_TRUE(refused.refused);
    EXPECT_EQ(refused.user, "ann");
    // While the prompt is open every other challenge of that proxy waits; another proxy does not.
    EXPECT_EQ(book.OnChallenge(kGate, false, configured, std::nullopt).step, ProxyStep::Wait);
    EXPECT_EQ(book.OnChallenge(kOther, false, configured, std::nullopt).step, ProxyStep::Ask);
    // The typed password is used from then on, never the refused one of the setting.
    book.OnTyped(kGate, "ann", Secret("new"));
    ProxyDecision after = book.OnChallenge(kGate, false, configured, std::nullopt);
    ASSERT_EQ(after.step, ProxyStep::Answer);
    EXPECT_EQ(after.credential->password.Reveal(), "new");
}

TEST(ProxyPromptBook, EachStepOfAPromptedProxy)
{
    // One book through a whole day: asked, refused, right, cancelled, asked again.
    ProxyPromptBook book;
    EXPECT_EQ(book.OnChallenge(kGate, false, {}, std::nullopt).step, ProxyStep::Ask);
    EXPECT_TRUE(book.Busy(kGate));
    book.OnTyped(kGate, "ann", Secret("wrong"));
    EXPECT_FALSE(book.Busy(kGate));
    ProxyDecision refused = book.OnChallenge(kGate, true, {}, std::nullopt);
    EXPECT_EQ(refused.step, ProxyStep::Ask);
    EXPECT_TRUE(refused.refused);
    EXPECT_EQ(refused.user, "ann");
    book.OnCancelled(kGate);
    EXPECT_FALSE(book.Busy(kGate));
    // After a cancel the next page asks again, without a refusal to name.
    ProxyDecision again = book.OnChallenge(kGate, false, {}, std::nullopt);
    EXPECT_EQ(again.step, ProxyStep::Ask);
    EXPECT_FALSE(again.refused);
    // A retry with nothing answered (a loop of refusals with the prompt open) only waits.
    EXPECT_EQ(book.OnChallenge(kGate, true, {}, std::nullopt).step, ProxyStep::Wait);
}

TEST(ProxyPromptBook, ARememberedUserIsLookedUpInTheKeyringOnce)
{
    ProxyPromptBook book;
    ProxyDecision lookUp = book.OnChallenge(kGate, false, {}, std::string("ann"));
    ASSERT_EQ(lookUp.step, ProxyStep::LookUp);
    EXPECT_EQ(lookUp.user, "ann");
    EXPECT_EQ(book.OnChallenge(kGate, false, {}, std::string("ann")).step, ProxyStep::Wait);
    ProxyDecision found = book.OnLookedUp(kGate, "ann", Secret("kept"));
    ASSERT_EQ(found.step, ProxyStep::Answer);
    EXPECT_EQ(found.credential->password.Reveal(), "kept");

    // No keyring (or nothing in it): the prompt opens with the name filled in, and the keyring
    // is not asked again that session.
    ProxyPromptBook empty;
    ASSERT_EQ(empty.OnChallenge(kOther, false, {}, std::string("bob")).step, ProxyStep::LookUp);
    ProxyDecision ask = empty.OnLookedUp(kOther, "bob", std::nullopt);
    EXPECT_EQ(ask.step, ProxyStep::Ask);
    EXPECT_EQ(ask.user, "bob");
    empty.OnCancelled(kOther);
    EXPECT_EQ(empty.OnChallenge(kOther, false, {}, std::string("bob")).step, ProxyStep::Ask);
}

} // namespace
} // namespace telvara
