// Journeys through the main window's caption: theme cycling from the more-functions menu,
// maximise and restore, and the exit box's two answers, in the texts as written and in English.
#include "tests/e2e/JourneyFixture.h"
#include "tests/support/ScopedEnvironment.h"

namespace telvara::testing {
namespace {

enum class Hue { Red, Green, Blue, Black, Other };

std::ostream& operator<<(std::ostream& out, Hue hue)
{
    const char* names[] = {"red", "green", "blue", "black", "other"};
    return out << names[static_cast<int>(hue)];
}

// The theme a caption colour belongs to, by its dominant channel.
Hue HueOf(const Rgb& c)
{
    if (c.r > c.g + 80 && c.r > c.b + 80)
        return Hue::Red;
    if (c.g > c.r + 50 && c.g > c.b + 30)
        return Hue::Green;
    if (c.b > c.r + 80 && c.b > c.g + 30)
        return Hue::Blue;
    if (c.Sum() < 300 && std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}) < 30)
        return Hue::Black;
    return Hue::Other;
}

class WindowJourney : public ShownClientJourney {
protected:
    std::optional<Hue> CaptionHue()
    {
        const auto point = CaptionPoint(*m_main);
        auto c = point ? m_screen->Pixel(m_main->x + point->x, m_main->y + point->y) : std::nullopt;
        if (!c)
            return std::nullopt;
        return HueOf(*c);
    }
    std::optional<XWindowInfo> OpenExitBox(const std::string& title = "提示信息")
    {
        std::optional<XWindowInfo> box;
        if (!ClickCaptionButton(*m_main, CaptionButton::Close))
            return std::nullopt;
        WaitFor([&] { return (box = ViewableNamed(m_client.Pid(), title)).has_value(); }, kReact);
        return box;
    }
};

// The same window for a user who asks for English.
class EnglishWindowJourney : public WindowJourney {
protected:
    void SetUp() override
    {
        m_english.emplace();
        WindowJourney::SetUp();
    }
    void TearDown() override
    {
        WindowJourney::TearDown();
        m_english.reset();
    }

private:
    std::optional<telvara::testing::EnglishLanguage> m_english;
};

TEST_F(WindowJourney, ChangingTheStyleStepsTheCaptionThroughTheFourThemes)
{
    // The caption may be painted a moment after the page (an unpainted one reads as black).
    ASSERT_TRUE(WaitFor([&] { return CaptionHue() == Hue::Blue; }, kReact))
        << "the demo settings start blue; the caption is " << CaptionHue().value_or(Hue::Other);
    // Every run starts the cycle at red, whatever theme was stored.
    const Hue expected[] = {Hue::Red, Hue::Green, Hue::Blue, Hue::Black, Hue::Red};
    for (Hue hue : expected) {
        SCOPED_TRACE(::testing::Message() << "to " << hue);
        ASSERT_TRUE(ClickCaptionButton(*m_main, CaptionButton::More));
        auto menu = WaitPopupMenu(m_client.Pid());
        ASSERT_TRUE(menu.has_value()) << "the more-functions menu did not open";
        // "更换风格" is the middle of the menu's three items.
        ASSERT_TRUE(ChooseMenuItem(*menu, menu->CentreY()));
        // A loaded machine can take seconds to repaint the whole caption in the new theme.
        EXPECT_TRUE(WaitFor([&] { return CaptionHue() == hue; }, 15s))
            << "caption is " << CaptionHue().value_or(Hue::Other);
        ASSERT_TRUE(NoPopupMenu(m_client.Pid()));
    }
    EXPECT_TRUE(ProcessAlive(m_client.Pid()));
}

TEST_F(WindowJourney, MaximiseFillsTheScreenAndRestoreBringsBackTheCentredSize)
{
    // The maximise and restore buttons share one place near the window's right edge.
    ASSERT_TRUE(ClickCaptionButton(*m_main, CaptionButton::Maximise));
    std::optional<XWindowInfo> main;
    EXPECT_TRUE(WaitMaximised(m_client.Pid(), main))
        << "not maximised: " << (main ? main->width : 0) << "x" << (main ? main->height : 0);
    ASSERT_TRUE(main.has_value());
    // The page follows the window: its navigation band is drawn near the new right edge too.
    EXPECT_TRUE(WaitFor(
        [&] {
            auto nav = m_screen->Pixel(main->x + main->width - 300, main->y + MainPlaces::kNavY);
            return nav && IsNavigationBand(*nav);
        },
        kReact));

    ASSERT_TRUE(ClickCaptionButton(*main, CaptionButton::Restore));
    EXPECT_TRUE(WaitFor(
        [&] {
            main = MainWindow(m_client.Pid());
            return main && main->x == m_main->x && main->y == m_main->y && main->width == kMainWidth &&
                   main->height == kMainHeight;
        },
        kReact))
        << "not restored: " << (main ? main->width : 0) << "x" << (main ? main->height : 0);
}

TEST_F(WindowJourney, ExitBoxNoKeepsTheClientAndYesEndsItWithZero)
{
    auto box = OpenExitBox();
    ASSERT_TRUE(box.has_value()) << "the close button opened no exit box";
    EXPECT_TRUE(box->Inside(*m_main)) << "the exit box is not over the main window";

    ASSERT_TRUE(PressBoxButton(*box, BoxButton::Second)); // "否"
    EXPECT_TRUE(WaitFor([&] { return !ViewableNamed(m_client.Pid(), "提示信息"); }, kReact));
    EXPECT_FALSE(WaitFor([&] { return !ProcessAlive(m_client.Pid()); }, 1s)) << "\"否\" ended the client";
    EXPECT_TRUE(MainWindowViewable(m_client.Pid()));

    box = OpenExitBox();
    ASSERT_TRUE(box.has_value()) << "the exit box did not open a second time";
    ASSERT_TRUE(PressBoxButton(*box, BoxButton::First)); // "是"
    EXPECT_EQ(m_client.WaitExit(10s), std::optional<int>(0));
    EXPECT_FALSE(m_x->Named("Telvara").has_value());
}

TEST_F(EnglishWindowJourney, TheExitBoxAsksInEnglishAndItsNoKeepsTheClient)
{
    auto box = OpenExitBox("Information");
    ASSERT_TRUE(box.has_value()) << "no exit box titled \"Information\"";
    EXPECT_FALSE(ViewableNamed(m_client.Pid(), "提示信息").has_value());
    ASSERT_TRUE(PressBoxButton(*box, BoxButton::Second)); // "No"
    EXPECT_TRUE(WaitFor([&] { return !ViewableNamed(m_client.Pid(), "Information"); }, kReact));
    EXPECT_FALSE(WaitFor([&] { return !ProcessAlive(m_client.Pid()); }, 1s)) << "\"No\" ended the client";
}

} // namespace
} // namespace telvara::testing
