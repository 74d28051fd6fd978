// Journeys through the frame's context menu: a real right-click on the caption band or
// Shift+F10 opens it, its entries act, and a right-click on the page opens nothing.
#include "tests/e2e/JourneyFixture.h"

namespace telvara::testing {
namespace {

// The frame menu's rows from its top: "About", a separator, "login", "update", "pop-tips", a
// separator, "exit". A row is found by its place among the rows the pointer can mark.
class FrameMenuJourney : public ShownClientJourney {
protected:
    std::optional<XWindowInfo> RightClickCaption()
    {
        if (!ClickCaption(*m_main, 3))
            return std::nullopt;
        return WaitPopupMenu(m_client.Pid());
    }

    bool Shown(Window id)
    {
        for (const XWindowInfo& w : m_x->AllWindows()) {
            if (w.id == id)
                return w.viewable;
        }
        return false;
    }

    // The centres of the menu's item rows, top to bottom: each row the pointer marks when it
    // rests on it (separators are never marked).
    std::vector<int> ItemRows(const XWindowInfo& menu)
    {
        std::vector<int> centres;
        const int x = menu.CentreX();
        int y = menu.y + 3;
        const int bottom = menu.y + menu.height - 3;
        while (y < bottom) {
            const auto plain = m_screen->Area(menu.x + 2, y, menu.width - 8, 1);
            if (Xdotool("mousemove " + Point(x, y)) != 0)
                break;
            const bool marked =
                WaitFor([&] { return m_screen->Area(menu.x + 2, y, menu.width - 8, 1) != plain; }, 300ms);
            if (marked) {
                // The marked band runs from here down to its last marked line.
                int end = y;
                while (end + 1 < bottom && m_screen->Area(menu.x + 2, end + 1, menu.width - 8, 1) != plain) {
                    ++end;
                }
                centres.push_back((y + end) / 2);
                y = end + 2;
            } else {
                y += 2;
            }
        }
        return centres;
    }
};

TEST_F(FrameMenuJourney, RightClickOnTheCaptionOpensTheFrameMenuAtThePointerAndAboutOpensItsDialog)
{
    auto menu = RightClickCaption();
    ASSERT_TRUE(menu.has_value()) << "no menu opened on a right-click on the caption band";
    // The menu opens at the pointer.
    const auto pointer = CaptionPoint(*m_main);
    ASSERT_TRUE(pointer.has_value());
    EXPECT_NEAR(menu->x, m_main->x + pointer->x, 2);
    EXPECT_NEAR(menu->y, m_main->y + pointer->y, 2);
    const std::vector<int> rows = ItemRows(*menu);
    ASSERT_EQ(rows.size(), 5u) << "About, login, update, pop-tips and exit";
    ASSERT_TRUE(ChooseMenuItem(*menu, rows[0]));
    std::optional<XWindowInfo> about;
    ASSERT_TRUE(WaitFor([&] { return (about = ViewableNamed(m_client.Pid(), "关于...")).has_value(); }, kReact))
        << "About did not open the about dialog";
    EXPECT_TRUE(WaitFor([&] { return !Shown(menu->id); }, kReact)) << "the menu stayed open after its choice";
    // While the modal dialog is up, a right-click on the caption band opens no menu.
    ASSERT_TRUE(ClickCaption(*m_main, 3));
    EXPECT_FALSE(WaitFor(
        [&] {
            for (const XWindowInfo& w : m_x->WindowsOf(m_client.Pid())) {
                if (w.viewable && w.id != about->id && !IsDialog(w) && w.height >= 40 && w.height <= 300 &&
                    w.width <= 300)
                    return true;
            }
            return false;
        },
        2s))
        << "a menu opened behind the modal about dialog";
    ASSERT_TRUE(PressAboutButton(*about, AboutButton::Cancel));
    EXPECT_TRUE(WaitFor([&] { return !ViewableNamed(m_client.Pid(), "关于..."); }, kReact));
    EXPECT_TRUE(ProcessAlive(m_client.Pid()));
}

TEST_F(FrameMenuJourney, LoginEntryOpensTheLoginWindow)
{
    auto menu = RightClickCaption();
    ASSERT_TRUE(menu.has_value()) << "no menu opened on a right-click on the caption band";
    const std::vector<int> rows = ItemRows(*menu);
    ASSERT_EQ(rows.size(), 5u);
    ASSERT_TRUE(ChooseMenuItem(*menu, rows[1]));
    EXPECT_TRUE(WaitFor([&] { return ViewableNamed(m_client.Pid(), "Telvara 登录").has_value(); }, kReact))
        << "login did not open the login window";
}

TEST_F(FrameMenuJourney, RightClickOnThePageOpensNothing)
{
    ASSERT_TRUE(ClickIn(*m_main, MainPlaces::kNavX, MainPlaces::kNavY, 3));
    ASSERT_TRUE(ClickIn(*m_main, m_main->width / 2, m_main->height / 2, 3));
    EXPECT_FALSE(WaitPopupMenu(m_client.Pid()).has_value()) << "a right-click on the page opened a menu";
    // The caption band still opens the frame menu afterwards, and a second right-click while it
    // is open opens no second one.
    auto menu = RightClickCaption();
    ASSERT_TRUE(menu.has_value());
    ASSERT_TRUE(ClickCaption(*m_main, 3, 0.25));
    std::this_thread::sleep_for(500ms);
    int menus = 0;
    for (const XWindowInfo& w : m_x->WindowsOf(m_client.Pid())) {
        if (w.viewable && !IsDialog(w) && w.height >= 40 && w.height <= 300 && w.width <= 300)
            ++menus;
    }
    EXPECT_LE(menus, 1) << "a right-click while the menu was open opened a second one";
    EXPECT_EQ(Xdotool("key Escape"), 0);
    EXPECT_TRUE(NoPopupMenu(m_client.Pid()));
    EXPECT_TRUE(ProcessAlive(m_client.Pid()));
}

TEST_F(FrameMenuJourney, ShiftF10OpensTheFrameMenu)
{
    // The key goes to the focused window of the main window.
    ASSERT_TRUE(ClickCaption(*m_main));
    ASSERT_EQ(Xdotool("windowfocus --sync " + std::to_string(m_main->id)), 0);
    ASSERT_EQ(Xdotool("key shift+F10"), 0);
    auto menu = WaitPopupMenu(m_client.Pid());
    ASSERT_TRUE(menu.has_value()) << "Shift+F10 opened no menu";
    // It opens at the focused window's top-left corner, which lies inside the main window.
    EXPECT_TRUE(menu->x >= m_main->x && menu->x < m_main->x + m_main->width && menu->y >= m_main->y &&
                menu->y < m_main->y + m_main->height)
        << "the menu opened at " << menu->x << "," << menu->y << " outside the main window";
    EXPECT_EQ(ItemRows(*menu).size(), 5u);
    EXPECT_EQ(Xdotool("key Escape"), 0);
    EXPECT_TRUE(NoPopupMenu(m_client.Pid()));
}

} // namespace
} // namespace telvara::testing
