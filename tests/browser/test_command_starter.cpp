// Display-free tests of who may start a command: the Referer, the frames' reports, the registry.
#include <gtest/gtest.h>

#include "browser/logic/CommandStarter.h"
#include "browser/logic/LaunchPacing.h"
#include "browser/logic/NavigationFilter.h"
#include "mainwnd/logic/PageCommandTable.h"
#include "mainwnd/logic/ProductFacts.h"
#include "platform/webview/FrameDocuments.h"
#include "platform/webview/NavigationChains.h"

namespace telvara {
namespace {

// Checks, without any window, the rules that decide whether a navigation may run a page command.
// JudgeCommandStarter weighs the command address, the top page, the Referer, the live frame
// documents and any redirect chain against TrustedOrigins. FilterNavigation wraps that verdict
// around command lookup, so addresses that carry no command are allowed. NavigationChains and
// FrameDocuments are exercised as the trackers whose results fill a NavigationStarter's
// redirectSource, frames and unseenFrames, including the caps that turn endless input into an
// unknown state. LaunchPacing runs on an injected clock, so every timing step is exact.
const std::string kTrustedPage = "http://home.example/index.html";
const FrameDocument kTopDocument{"http://home.example", kTrustedPage};
const FrameDocument kInnerFrame{"http://home.example", "http://home.example/frame.html"};
const FrameDocument kForeignFrame{"http://other.example:8080", "http://other.example:8080/ad.html"};
// Each FrameDocument is built from an origin, then an address; this frame reports the origin
// "null" and is expected to be refused even though its address is on the trusted host.
const FrameDocument kSandboxedFrame{"null", "http://home.example/sandboxed.html"};
const FrameDocument kBlankFrame{"http://home.example", "about:blank"};
const FrameDocument kLocalPage{"file://", "file:///opt/t/Z2Urav/html/index.html"};
const FrameDocument kForeignLocalFile{"file://", "file:///tmp/page.html"};

// Built fresh for each call from an installation root and one trusted page; the table expects that
// page's host to be trusted in both its http and https forms, but not hosts that merely begin with
// it.
TrustedOrigins Trusted()
{
    return TrustedOrigins("/opt/t/", {"http://home.example/index.html"});
}

// Fills only the fields the tests vary; the redirect fields keep their defaults, so the starter is
// judged as an ordinary navigation.
NavigationStarter Starter(const std::string& topPage, std::optional<std::string> referrer,
                          std::vector<FrameDocument> frames, bool unseenFrames = false)
{
    NavigationStarter starter;
    starter.topPage = topPage;
    starter.referrer = std::move(referrer);
    starter.frames = std::move(frames);
    starter.unseenFrames = unseenFrames;
    return starter;
}

// One row of the table below; name is streamed into a failing expectation so the row identifies
// itself.
struct StarterCase {
    const char* name;
    std::string address;
    std::optional<std::string> referrer;
    std::vector<FrameDocument> frames;
    bool unseenFrames;
    CommandRefusal expected;
};

// The rows pin the order of checks. A foreign command address refuses even with a foreign Referer
// ("relative command"), so the address is judged first. A trusted Referer then accepts despite a
// foreign frame. A foreign Referer refuses despite trusted frames. Only when there is no Referer
// must every live document be trusted, with no unseen one.
TEST(JudgeCommandStarter, TrustedRefererSettlesItAndWithoutOneEveryLiveDocumentMustBeTrusted)
{
    // An empty optional; the "empty Referer" row passes an empty string instead, and both are
    // expected to fall through to the frame check.
    const std::optional<std::string> none;
    const StarterCase cases[] = {
        // The page and its own same-origin frame, alone or beside a foreign frame.
        {"page", "http://home.example/$LOGIN_OK", kTrustedPage, {kTopDocument}, false, CommandRefusal::None},
        {"page beside a foreign frame",
         "http://home.example/$LOGIN_OK",
         kTrustedPage,
         {kTopDocument, kForeignFrame},
         false,
         CommandRefusal::None},
        {"inner frame by its Referer",
         "http://home.example/$THIRD_BTN_LOGINCHECK_MAINFRAME",
         "http://home.example/frame.html",
         {kTopDocument, kInnerFrame, kForeignFrame},
         false,
         CommandRefusal::None},
        {"origin-only Referer",
         "http://home.example/$SYS_BTN_MIN",
         "http://home.example/",
         {kForeignFrame},
         false,
         CommandRefusal::None},
        {"https form of the host",
         "http://home.example/$SYS_BTN_MIN",
         "https://home.example/x",
         {},
         false,
         CommandRefusal::None},
        // Without a Referer ("app:", "data:", or one suppressed) only live documents can tell.
        {"app: alone", "app:link1", none, {kTopDocument, kInnerFrame, kBlankFrame}, false, CommandRefusal::None},
        {"empty Referer", "app:about", std::string(), {kTopDocument}, false, CommandRefusal::None},
        {"local page", "file:///opt/t/Z2Urav/html/$SMALL_ERROR_CLOSE", none, {kLocalPage}, false, CommandRefusal::None},
        {"app: beside a foreign frame",
         "app:link1",
         none,
         {kTopDocument, kForeignFrame},
         false,
         CommandRefusal::ForeignFrameLive},
        {"suppressed Referer",
         "http://home.example/$EXIT_BTN_OK",
         none,
         {kTopDocument, kForeignFrame},
         false,
         CommandRefusal::ForeignFrameLive},
        {"sandboxed frame",
         "data:text/html,$SYS_BTN_MIN",
         none,
         {kTopDocument, kSandboxedFrame},
         false,
         CommandRefusal::ForeignFrameLive},
        {"file of the installation outside its pages",
         "app:link1",
         none,
         {kTopDocument, {"file://", "file:///opt/t/update/readme.html"}},
         false,
         CommandRefusal::ForeignFrameLive},
        {"local file elsewhere",
         "app:link1",
         none,
         {kTopDocument, kForeignLocalFile},
         false,
         CommandRefusal::ForeignFrameLive},
        {"data: document live", "app:link1", none, {kTopDocument}, true, CommandRefusal::ForeignFrameLive},
        {"forged origin",
         "app:link1",
         none,
         {{"http://home.example/x", "http://home.example/x"}},
         false,
         CommandRefusal::ForeignFrameLive},
        // A foreign Referer refuses even when nothing foreign reported itself.
        {"foreign Referer",
         "http://home.example/$EXIT_BTN_OK",
         "http://other.example:8080/",
         {kTopDocument},
         false,
         CommandRefusal::UntrustedReferrer},
        {"Referer of a look-alike host",
         "http://home.example/$EXIT_BTN_OK",
         "http://home.example.other.example/",
         {},
         false,
         CommandRefusal::UntrustedReferrer},
        {"foreign frame's relative command",
         "http://other.example:8080/$SYS_BTN_CLOSE",
         "http://other.example:8080/ad.html",
         {kForeignFrame},
         false,
         CommandRefusal::UntrustedAddress},
        {"foreign https address",
         "HTTPS://other.example/$SYS_BTN_CLOSE",
         kTrustedPage,
         {},
         false,
         CommandRefusal::UntrustedAddress},
    };
    // Every row uses kTrustedPage as the top page, so UntrustedPage never arises here.
    for (const StarterCase& c : cases) {
        NavigationStarter starter = Starter(kTrustedPage, c.referrer, c.frames, c.unseenFrames);
        EXPECT_EQ(JudgeCommandStarter(c.address, starter, Trusted()), c.expected) << c.name;
    }
}

TEST(JudgeCommandStarter, AnUntrustedTopPageRefusesWhateverTheRefererSays)
{
    // The top page is judged before the Referer: even a trusted Referer cannot rescue a page from
    // an untrusted host.
    NavigationStarter starter = Starter("http://other.example/", kTrustedPage, {}, false);
    EXPECT_EQ(JudgeCommandStarter("http://home.example/$LOGIN_OK", starter, Trusted()), CommandRefusal::UntrustedPage);
}

// A refusal from the judge comes back as verdict::Refused carrying the same reason, and a found
// command as verdict::Command with its follow-up.
TEST(FilterNavigation, CommandsAreRefusedByTheirStarterWhileOtherAddressesGoAhead)
{
    NavigationRules rules;
    rules.trustedOrigins = Trusted();
    rules.findCommand = FindPageCommand;
    // Both command forms, a "$" path on the trusted host and "app:", are refused alike when a
    // foreign frame is live and no Referer exists.
    const NavigationVerdict foreignFrame = verdict::Refused{CommandRefusal::ForeignFrameLive};
    NavigationStarter foreign = Starter(kTrustedPage, std::nullopt, {kTopDocument, kForeignFrame}, false);
    EXPECT_EQ(FilterNavigation("http://home.example/$EXIT_BTN_OK", foreign, rules), foreignFrame);
    EXPECT_EQ(FilterNavigation("app:link1", foreign, rules), foreignFrame);
    // No command: the navigation is none of the starter's business.
    EXPECT_EQ(FilterNavigation("http://home.example/news.html", foreign, rules), NavigationVerdict(verdict::Allow{}));
    // The starter is the same foreign one, yet with no command in the address the result is Allow.
    EXPECT_EQ(FilterNavigation("data:text/html,hello", foreign, rules), NavigationVerdict(verdict::Allow{}));
    NavigationStarter alone = Starter(kTrustedPage, std::nullopt, {kTopDocument, kInnerFrame}, false);
    // With no Referer, only trusted frames live: app:link1 runs as Link1 and the navigation goes
    // on, unlike the redirected LoginOk below, which cancels it.
    EXPECT_EQ(FilterNavigation("app:link1", alone, rules),
              NavigationVerdict(verdict::Command{PageCommand::Link1, AfterCommand::GoOn}));
}

// The Referer defaults to the trusted page and the frames hold only the top document, so neither
// can refuse; any refusal must come from the redirect chain.
NavigationStarter Redirect(RedirectSource source, std::optional<std::string> referrer = kTrustedPage)
{
    NavigationStarter starter = Starter(kTrustedPage, std::move(referrer), {kTopDocument});
    starter.redirect = true;
    starter.redirectSource = std::move(source);
    return starter;
}

// A server's redirect to a command is judged by every request it may continue, from the first
// on: a trusted Referer (the page that sent the frame's first request) says nothing about it.
TEST(JudgeCommandStarter, ARedirectRunsACommandOnlyWhenItsWholeChainIsTrusted)
{
    const std::string command = "http://home.example/$LOGIN_OK_MF";
    struct Case {
        const char* name;
        RedirectSource source;
        CommandRefusal expected;
    };
    // Each source is a list of addresses and a completeness flag. Every address must be trusted,
    // and an incomplete source is UnknownRedirect whatever it lists. In the escaped-slash row, URL
    // syntax makes everything before "@" userinfo, so the host is ads.example.
    const Case cases[] = {
        {"the service to its own command", {{"http://home.example/login.aspx"}, true}, CommandRefusal::None},
        {"through several of its hosts",
         {{"http://home.example/a", "https://home.example/b"}, true},
         CommandRefusal::None},
        {"a foreign frame's first request",
         {{"http://ads.example/frame.html"}, true},
         CommandRefusal::UntrustedRedirect},
        {"a foreign hop in the middle",
         {{"http://home.example/a", "http://ads.example/b", "http://home.example/c"}, true},
         CommandRefusal::UntrustedRedirect},
        {"a foreign request in flight beside the service's",
         {{"http://home.example/login.aspx", "http://ads.example/frame.html"}, true},
         CommandRefusal::UntrustedRedirect},
        {"the escaped-slash look-alike",
         {{"http://home.example%2F@ads.example/"}, true},
         CommandRefusal::UntrustedRedirect},
        {"no request seen start", {{}, false}, CommandRefusal::UnknownRedirect},
        {"addresses lost", {{"http://home.example/a"}, false}, CommandRefusal::UnknownRedirect},
    };
    // Each case runs twice, once with the trusted Referer and once with none, and both runs must
    // give the same result.
    for (const Case& c : cases) {
        EXPECT_EQ(JudgeCommandStarter(command, Redirect(c.source), Trusted()), c.expected) << c.name;
        // No Referer changes nothing, nor does a foreign one come first.
        EXPECT_EQ(JudgeCommandStarter(command, Redirect(c.source, std::nullopt), Trusted()), c.expected) << c.name;
    }
    // The redirect's own address is judged first, as any command's.
    EXPECT_EQ(
        JudgeCommandStarter("http://ads.example/$LOGIN_OK", Redirect({{"http://home.example/a"}, true}), Trusted()),
        CommandRefusal::UntrustedAddress);
}

TEST(FilterNavigation, RedirectsToCommandsAndToTheDownloadHostNeedATrustedChain)
{
    NavigationRules rules;
    rules.trustedOrigins = Trusted();
    rules.findCommand = FindPageCommand;
    rules.downloadHost = kDownloadHost;
    // own and foreign are complete one-hop chains; RedirectSource{} below is empty and incomplete,
    // giving UnknownRedirect.
    const RedirectSource foreign{{"http://ads.example/frame.html"}, true};
    const RedirectSource own{{"http://home.example/go"}, true};
    const std::string download = "http://download.telvara.localhost/setup.exe";
    struct Case {
        std::string address;
        RedirectSource source;
        NavigationVerdict expected;
    };
    // Redirects to commands and to the download host both need a trusted chain. A trusted chain
    // sends the download address outside the browser with OpenOutside. A redirect to a command
    // cancels the navigation, unlike the Link1 case above.
    const Case cases[] = {
        {"http://home.example/$LOGIN_OK", foreign, verdict::Refused{CommandRefusal::UntrustedRedirect}},
        {"http://home.example/$LOGIN_OK", own, verdict::Command{PageCommand::LoginOk, AfterCommand::CancelNavigation}},
        {"app:link1", foreign, verdict::Refused{CommandRefusal::UntrustedRedirect}},
        {download, foreign, verdict::Refused{CommandRefusal::UntrustedRedirect}},
        {download, RedirectSource{}, verdict::Refused{CommandRefusal::UnknownRedirect}},
        {download, own, verdict::OpenOutside{}},
        // A redirect that carries no command goes where it goes.
        {"http://home.example/news.html", foreign, verdict::Allow{}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FilterNavigation(c.address, Redirect(c.source), rules), c.expected) << c.address;
}

// The source of a redirect is every address of every chain still in flight, because a redirect
// cannot be tied to one request.
TEST(NavigationChains, ARedirectMayContinueEveryChainInFlightUntilItArrives)
{
    NavigationChains chains;
    // With no chain in flight the source is the empty, incomplete one, so a redirect then is
    // unknown.
    EXPECT_EQ(chains.SourceOfRedirect(), RedirectSource{});
    // Only web requests can be redirected by a server.
    chains.Started("about:blank");
    chains.Started("file:///opt/t/Z2Urav/html/index.html");
    // about: and file: starts are not tracked, so the source stays incomplete.
    EXPECT_FALSE(chains.SourceOfRedirect().complete);

    chains.Started("http://home.example/login");
    EXPECT_EQ(chains.SourceOfRedirect(), (RedirectSource{{"http://home.example/login"}, true}));
    chains.Started("http://ads.example/frame");
    // The redirect extends the chains, and the source then holds three addresses: both starts and
    // the hop.
    chains.Redirected("http://home.example/next");
    EXPECT_EQ(
        chains.SourceOfRedirect(),
        (RedirectSource{{"http://home.example/login", "http://home.example/next", "http://ads.example/frame"}, true}));
    // Arriving at the chains' last address ends both: either may have been the one redirected.
    chains.Arrived("http://home.example/next");
    // With both chains ended, nothing is in flight, and the source is unknown again.
    EXPECT_FALSE(chains.SourceOfRedirect().complete);

    // Arriving at an address no chain ends on leaves the chain in flight.
    chains.Started("http://ads.example/frame");
    chains.Arrived("http://elsewhere.example/");
    EXPECT_EQ(chains.SourceOfRedirect(), (RedirectSource{{"http://ads.example/frame"}, true}));
    // A new top document drops every chain.
    chains.TopDocumentChanged();
    EXPECT_EQ(chains.SourceOfRedirect(), RedirectSource{});

    // A refused redirect ends its chain when no other was in flight; of several, any may still be
    // on its way, so all stay.
    chains.Started("http://ads.example/frame");
    chains.Started("http://home.example/login");
    // Two chains were in flight, so the refusal ends neither and both addresses stay.
    chains.RedirectRefused();
    EXPECT_EQ(chains.SourceOfRedirect().addresses.size(), 2u);
    chains.Arrived("http://home.example/login");
    // Once one chain has arrived, the refusal ends the only one left, and the source is empty.
    chains.RedirectRefused();
    EXPECT_EQ(chains.SourceOfRedirect(), RedirectSource{});
}

TEST(NavigationChains, EndlessRequestsOrRedirectsLeaveTheSourceUnknownUntilTheTopDocumentChanges)
{
    NavigationChains chains;
    chains.Started("http://home.example/loop");
    // Starting at 1 makes Started plus the redirects exactly kMaxChainLength addresses, still
    // complete; the next redirect passes the cap.
    for (size_t i = 1; i < NavigationChains::kMaxChainLength; ++i)
        chains.Redirected("http://home.example/loop");
    EXPECT_TRUE(chains.SourceOfRedirect().complete);
    chains.Redirected("http://home.example/loop");
    EXPECT_FALSE(chains.SourceOfRedirect().complete);
    chains.TopDocumentChanged();

    // kMaxChains chains are still complete; one more start makes the source unknown.
    for (size_t i = 0; i < NavigationChains::kMaxChains; ++i)
        chains.Started("http://home.example/" + std::to_string(i));
    EXPECT_TRUE(chains.SourceOfRedirect().complete);
    chains.Started("http://home.example/one-more");
    EXPECT_FALSE(chains.SourceOfRedirect().complete);
    // Ending a chain does not restore completeness once the cap has been passed; only
    // TopDocumentChanged does, as the fresh start below shows.
    chains.Arrived("http://home.example/0");
    EXPECT_FALSE(chains.SourceOfRedirect().complete);
    chains.TopDocumentChanged();
    chains.Started("http://home.example/fresh");
    EXPECT_TRUE(chains.SourceOfRedirect().complete);
}

TEST(LaunchPacing, OnceForEachUserActionOrEveryTwoSeconds)
{
    using namespace std::chrono_literals;
    std::chrono::steady_clock::time_point now{};
    // The lambda reads now by reference, so advancing now moves the pacing clock.
    LaunchPacing pacing([&] { return now; });
    struct Step {
        std::chrono::milliseconds after; // since the previous step
        bool userAction;
        bool allowed;
    };
    // Cumulative times are 0, 100, 1900, 2050, 2150, 2650, 3250 and 3350 ms. The refused tries at
    // 100 and 1900 do not restart the wait: 2050 is allowed as over two seconds after the launch
    // at 0. Then a user action 100 ms after a launch is refused, while 500 and 600 ms after one
    // are allowed.
    const Step steps[] = {
        {0ms, false, true},     // the first launch goes
        {100ms, false, false},  // a page again at once: no
        {1800ms, false, false}, // still within two seconds of the launch
        {150ms, false, true},   // two seconds after it
        {100ms, true, false},   // the same click's second navigation
        {500ms, true, true},    // a new click
        {600ms, true, true},    // and another
        {100ms, false, false},  // a page right after a click
    };
    int index = 0;
    for (const Step& step : steps) {
        now += step.after;
        EXPECT_EQ(pacing.Allow(step.userAction), step.allowed) << "step " << index;
        ++index;
    }
}

TEST(FrameDocuments, DocumentsLiveFromShownUntilHidden)
{
    FrameDocuments documents;
    documents.Shown("top", kTopDocument);
    documents.Shown("ad", kForeignFrame);
    // Shown again under the same key replaces the entry rather than adding one, so the count stays
    // 2.
    documents.Shown("ad", kForeignFrame); // back from the page cache
    EXPECT_EQ(documents.Live().size(), 2u);
    documents.Hidden("ad");
    // Hiding a key never shown is ignored.
    documents.Hidden("never-shown");
    EXPECT_EQ(documents.Live(), std::vector<FrameDocument>{kTopDocument});
    EXPECT_FALSE(documents.HasUnseen());
}

TEST(FrameDocuments, UnseenDocumentsLastUntilTheTopDocumentChanges)
{
    FrameDocuments documents;
    documents.Shown("top", kTopDocument);
    documents.UnseenAllowed();
    EXPECT_TRUE(documents.HasUnseen());
    // TopDocumentChanged clears the unseen flag but keeps reported documents; each is removed by
    // its own Hidden.
    documents.TopDocumentChanged();
    EXPECT_FALSE(documents.HasUnseen());
    // Frames of the new page report themselves; the old top document said goodbye itself.
    EXPECT_EQ(documents.Live(), std::vector<FrameDocument>{kTopDocument});
    // Clear drops both the documents and the unseen flag.
    documents.UnseenAllowed();
    documents.Clear();
    EXPECT_TRUE(documents.Live().empty());
    EXPECT_FALSE(documents.HasUnseen());
}

TEST(FrameDocuments, AnOverlongAddressIsDroppedAndTheDocumentJudgedByItsOriginAlone)
{
    FrameDocuments documents;
    // The tail alone is kMaxAddress long, so with the scheme and host in front, each address
    // exceeds the limit.
    const std::string tail(FrameDocuments::kMaxAddress, 'a');
    documents.Shown("far", {"http://home.example", "http://home.example/?" + tail});
    documents.Shown("local", {"file://", "file:///opt/t/" + tail + "/../../../tmp/page.html"});
    const std::vector<FrameDocument> live = documents.Live();
    ASSERT_EQ(live.size(), 2u);
    for (const FrameDocument& document : live)
        EXPECT_TRUE(document.address.empty());
    // The web document keeps its trusted origin; the local one can no longer show it is local.
    NavigationStarter starter = Starter(kTrustedPage, std::nullopt, {live[0]}, false);
    // The web document is trusted by its origin alone.
    EXPECT_EQ(JudgeCommandStarter("app:link1", starter, Trusted()), CommandRefusal::None);
    starter.frames = {live[1]};
    EXPECT_EQ(JudgeCommandStarter("app:link1", starter, Trusted()), CommandRefusal::ForeignFrameLive);
}

TEST(FrameDocuments, APageMakingEndlessDocumentsCountsAsHoldingAnUnknownOne)
{
    FrameDocuments documents;
    // Fills the store to exactly kMaxDocuments distinct keys, which is still within bounds.
    for (size_t i = 0; i < FrameDocuments::kMaxDocuments; ++i)
        documents.Shown(std::to_string(i), kInnerFrame);
    EXPECT_FALSE(documents.HasUnseen());
    // A new key past the cap is not stored; instead the store reports an unseen document, which
    // the judge refuses.
    documents.Shown("one-more", kInnerFrame);
    EXPECT_TRUE(documents.HasUnseen());
    EXPECT_EQ(documents.Live().size(), FrameDocuments::kMaxDocuments);
    // A known document may still report again.
    documents.Shown("0", kInnerFrame);
    EXPECT_EQ(documents.Live().size(), FrameDocuments::kMaxDocuments);
}

} // namespace
} // namespace telvara
