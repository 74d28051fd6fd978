// Journeys on a screen of scale factor 2: a 1920 x 1080 screen that is 960 x 540 logical pixels,
// too small for the demo's 1024 x 700 main window.
#include "tests/e2e/JourneyFixture.h"

namespace telvara::testing {
namespace {

constexpr int kScale = 2;
constexpr int kScaledScreenWidth = 1920;
constexpr int kScaledScreenHeight = 1080;

class ScaledJourney : public Journey {
protected:
    ScaledJourney() { m_screenSize = "1920x1080x24"; }

    void SetUp() override
    {
        m_environment.Set("GDK_SCALE", "2");
        Journey::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(m_install.StartService());
        ASSERT_NO_FATAL_FAILURE(StartMainClient());
        ASSERT_TRUE(WaitFor(
            [&] {
                m_main = MainWindow(m_client.Pid());
                return m_main && m_main->viewable;
            },
            kReact))
            << "the main window never showed";
    }

    // The button's place on the screen in device pixels: the skin lays it out in the window's
    // logical size, and every logical pixel is kScale device pixels each way.
    std::optional<ScreenPlace> ButtonOnScreen(CaptionButton button)
    {
        const auto place =
            CaptionButtonPlace(m_install.Folder(), button, m_main->width / kScale, m_main->height / kScale);
        if (!place)
            return std::nullopt;
        return ScreenPlace{m_main->x + place->x * kScale, m_main->y + place->y * kScale, place->width * kScale,
                           place->height * kScale};
    }
    bool ClickButton(CaptionButton button)
    {
        const auto place = ButtonOnScreen(button);
        return place && ClickAt(place->CentreX(), place->CentreY());
    }
    // The caption's glyphs are light on the dark caption: a light pixel in the place shows the button there.
    bool LightPixelIn(const ScreenPlace& place)
    {
        for (const Rgb& c : m_screen->Area(place.x, place.y, place.width, place.height)) {
            if (c.Sum() > 600)
                return true;
        }
        return false;
    }

    std::optional<XWindowInfo> m_main;
};

TEST_F(ScaledJourney, MainWindowOpensFittedToTheWorkAreaWithItsCaptionButtonsOnTheScreen)
{
    // The tray host reserves no space, so the work area is the whole screen.
    EXPECT_EQ(m_main->x, 0);
    EXPECT_EQ(m_main->y, 0);
    EXPECT_EQ(m_main->width, kScaledScreenWidth) << "960 logical pixels wide";
    EXPECT_EQ(m_main->height, kScaledScreenHeight) << "540 logical pixels high";
    for (CaptionButton button :
         {CaptionButton::More, CaptionButton::Minimise, CaptionButton::Maximise, CaptionButton::Close}) {
        SCOPED_TRACE(static_cast<int>(button));
        const auto place = ButtonOnScreen(button);
        ASSERT_TRUE(place.has_value());
        EXPECT_GE(place->x, 0);
        EXPECT_LE(place->x + place->width, kScaledScreenWidth);
        EXPECT_GE(place->y, 0);
        EXPECT_TRUE(WaitFor([&] { return LightPixelIn(*place); }, kReact)) << "no button drawn at its place";
    }
}

TEST_F(ScaledJourney, MinimiseAndCloseButtonsActAtTheirScaledPlaces)
{
    IconifyRequests requests;
    ASSERT_TRUE(requests.Open());
    ASSERT_TRUE(WaitFor([&] { return LightPixelIn(*ButtonOnScreen(CaptionButton::Minimise)); }, kReact));
    ASSERT_TRUE(ClickButton(CaptionButton::Minimise));
    EXPECT_TRUE(WaitFor([&] { return requests.Seen(m_main->id); }, kReact)) << "the main window was not minimised";
    EXPECT_TRUE(ProcessAlive(m_client.Pid()));

    ASSERT_TRUE(ClickButton(CaptionButton::Close));
    std::optional<XWindowInfo> box;
    EXPECT_TRUE(WaitFor([&] { return (box = ViewableNamed(m_client.Pid(), "提示信息")).has_value(); }, kReact))
        << "the close button opened no exit box";
    if (box) {
        EXPECT_GE(box->x, 0);
        EXPECT_GE(box->y, 0);
        EXPECT_LE(box->x + box->width, kScaledScreenWidth);
        EXPECT_LE(box->y + box->height, kScaledScreenHeight);
    }
    EXPECT_TRUE(ProcessAlive(m_client.Pid()));
}

} // namespace
} // namespace telvara::testing
