// Display-free tests of who may start a command: the Referer, the frames' reports, the registry.
#include <gtest/gtest.h>

#include "browser/CommandStarter.h"
#include "browser/NavigationFilter.h"
#include "mainwnd/logic/PageCommandTable.h"
#include "platform/webview/FrameDocuments.h"

namespace telvara {
namespace {

const std::string kTrustedPage = "http://home.example/index.html";
const FrameDocument kTopDocument{"http://home.example", kTrustedPage};
const FrameDocument kInnerFrame{"http://home.example", "http://home.example/frame.html"};
const FrameDocument kForeignFrame{"http://other.example:8080", "http://other.example:8080/ad.html"};
const FrameDocument kSandboxedFrame{"null", "http://home.example/sandboxed.html"};
const FrameDocument kBlankFrame{"http://home.example", "about:blank"};
const FrameDocument kLocalPage{"file://", "file:///opt/t/Z2Urav/html/index.html"};
const FrameDocument kForeignLocalFile{"file://", "file:///tmp/page.html"};

TrustedOrigins Trusted()
{
    return TrustedOrigins("/opt/t/", {"http://home.example/index.html"});
}

struct StarterCase {
    const char* name;
    std::string address;
    std::optional<std::string> referrer;
    std::vector<FrameDocument> frames;
    bool unseenFrames;
    CommandRefusal expected;
};

TEST(JudgeCommandStarter, TrustedRefererSettlesItAndWithoutOneEveryLiveDocumentMustBeTrusted)
{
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
    for (const StarterCase& c : cases) {
        NavigationStarter starter{kTrustedPage, c.referrer, c.frames, c.unseenFrames};
        EXPECT_EQ(JudgeCommandStarter(c.address, starter, Trusted()), c.expected) << c.name;
    }
}

TEST(JudgeCommandStarter, AnUntrustedTopPageRefusesWhateverTheRefererSays)
{
    NavigationStarter starter{"http://other.example/", kTrustedPage, {}, false};
    EXPECT_EQ(JudgeCommandStarter("http://home.example/$LOGIN_OK", starter, Trusted()), CommandRefusal::UntrustedPage);
}

TEST(FilterNavigation, CommandsAreRefusedByTheirStarterWhileOtherAddressesGoAhead)
{
    NavigationRules rules;
    rules.trustedOrigins = Trusted();
    rules.findCommand = FindPageCommand;
    const NavigationVerdict foreignFrame = verdict::Refused{CommandRefusal::ForeignFrameLive};
    NavigationStarter foreign{kTrustedPage, std::nullopt, {kTopDocument, kForeignFrame}, false};
    EXPECT_EQ(FilterNavigation("http://home.example/$EXIT_BTN_OK", foreign, rules), foreignFrame);
    EXPECT_EQ(FilterNavigation("app:link1", foreign, rules), foreignFrame);
    // No command: the navigation is none of the starter's business.
    EXPECT_EQ(FilterNavigation("http://home.example/news.html", foreign, rules), NavigationVerdict(verdict::Allow{}));
    EXPECT_EQ(FilterNavigation("data:text/html,hello", foreign, rules), NavigationVerdict(verdict::Allow{}));
    NavigationStarter alone{kTrustedPage, std::nullopt, {kTopDocument, kInnerFrame}, false};
    EXPECT_EQ(FilterNavigation("app:link1", alone, rules),
              NavigationVerdict(verdict::Command{PageCommand::Link1, AfterCommand::GoOn}));
}

TEST(FrameDocuments, DocumentsLiveFromShownUntilHidden)
{
    FrameDocuments documents;
    documents.Shown("top", kTopDocument);
    documents.Shown("ad", kForeignFrame);
    documents.Shown("ad", kForeignFrame); // back from the page cache
    EXPECT_EQ(documents.Live().size(), 2u);
    documents.Hidden("ad");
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
    documents.TopDocumentChanged();
    EXPECT_FALSE(documents.HasUnseen());
    // Frames of the new page report themselves; the old top document said goodbye itself.
    EXPECT_EQ(documents.Live(), std::vector<FrameDocument>{kTopDocument});
    documents.UnseenAllowed();
    documents.Clear();
    EXPECT_TRUE(documents.Live().empty());
    EXPECT_FALSE(documents.HasUnseen());
}

TEST(FrameDocuments, AnOverlongAddressIsDroppedAndTheDocumentJudgedByItsOriginAlone)
{
    FrameDocuments documents;
    const std::string tail(FrameDocuments::kMaxAddress, 'a');
    documents.Shown("far", {"http://home.example", "http://home.example/?" + tail});
    documents.Shown("local", {"file://", "file:///opt/t/" + tail + "/../../../tmp/page.html"});
    const std::vector<FrameDocument> live = documents.Live();
    ASSERT_EQ(live.size(), 2u);
    for (const FrameDocument& document : live)
        EXPECT_TRUE(document.address.empty());
    // The web document keeps its trusted origin; the local one can no longer show it is local.
    NavigationStarter starter{kTrustedPage, std::nullopt, {live[0]}, false};
    EXPECT_EQ(JudgeCommandStarter("app:link1", starter, Trusted()), CommandRefusal::None);
    starter.frames = {live[1]};
    EXPECT_EQ(JudgeCommandStarter("app:link1", starter, Trusted()), CommandRefusal::ForeignFrameLive);
}

TEST(FrameDocuments, APageMakingEndlessDocumentsCountsAsHoldingAnUnknownOne)
{
    FrameDocuments documents;
    for (size_t i = 0; i < FrameDocuments::kMaxDocuments; ++i)
        documents.Shown(std::to_string(i), kInnerFrame);
    EXPECT_FALSE(documents.HasUnseen());
    documents.Shown("one-more", kInnerFrame);
    EXPECT_TRUE(documents.HasUnseen());
    EXPECT_EQ(documents.Live().size(), FrameDocuments::kMaxDocuments);
    // A known document may still report again.
    documents.Shown("0", kInnerFrame);
    EXPECT_EQ(documents.Live().size(), FrameDocuments::kMaxDocuments);
}

} // namespace
} // namespace telvara
