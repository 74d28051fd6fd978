// The ATK side of drawn parts, as the toolkit's accessibility bridge reads it: the area's children
// with their roles, names, states and extents, the click action on its own main-loop turn, the
// events of a change, and defunct parts that answer without a crash once they or the area went.
#include "platform/access/AccessibleArea.h"

#include <gtest/gtest.h>

#include <atk/atk.h>
#include <gtk/gtk.h>

#include <string>
#include <vector>

#include "tests/support/Display.h"
#include "tests/support/MainLoop.h"

namespace telvara {
namespace {

// Hands the area a copy of parts on every call, so a test edits parts and then calls Changed to
// publish them; each activation is recorded and reported as done.
class FakeParts : public AccessiblePartSource {
public:
    std::vector<AccessiblePart> parts;
    std::vector<std::size_t> activated;
    std::vector<AccessiblePart> AccessibleParts() const override { return parts; }
    bool ActivatePart(std::size_t index) override
    {
        activated.push_back(index);
        return true;
    }
};

// The other fields keep their defaults, which the tests below see as visible, sensitive and
// unchecked.
AccessiblePart Part(AccessibleRole role, const std::string& name, Rect rect)
{
    AccessiblePart part;
    part.role = role;
    part.name = name;
    part.rect = rect;
    return part;
}

// Records the state changes the children announce, as "name:state:value".
struct StateEvents {
    std::vector<std::string> seen;
    // Matches the ATK state-change signal, which passes the state's nick and its new value; a
    // toggle turning off is recorded as its name followed by ":checked:0".
    static void OnChange(AtkObject* object, gchar* state, gboolean value, gpointer data)
    {
        static_cast<StateEvents*>(data)->seen.push_back(std::string(atk_object_get_name(object)) + ":" + state + ":" +
                                                        (value ? "1" : "0"));
    }
};

class AccessibleAreaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TELVARA_REQUIRE_DISPLAY();
        window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
        gtk_window_move(GTK_WINDOW(window), 40, 30);
        area = NewAccessibleDrawingArea();
        // 300 by 100 holds all three parts, the widest being the full-width separator at y 70.
        gtk_widget_set_size_request(area, 300, 100);
        gtk_container_add(GTK_CONTAINER(window), area);
        // One part per role: a push button, a toggle button and a nameless separator, the one the
        // tests expect to have no action.
        source.parts = {Part(AccessibleRole::PushButton, "最小化", Rect::FromSize(200, 5, 20, 16)),
                        Part(AccessibleRole::ToggleButton, "首页", Rect::FromSize(10, 40, 80, 24)),
                        Part(AccessibleRole::Separator, "", Rect::FromSize(0, 70, 300, 2))};
        // Only the toggle starts checked, so the second test can announce it turning off.
        source.parts[1].checked = true;
    }
    void TearDown() override
    {
        // A test that destroys the window itself sets it to null so it is not destroyed twice.
        if (window != nullptr)
            gtk_widget_destroy(window);
    }

    AtkObject* Child(int i)
    {
        // The call returns a new reference; held keeps it until the fixture is destroyed, after
        // TearDown, so a part can still be queried once its window is gone.
        AtkObject* child = atk_object_ref_accessible_child(gtk_widget_get_accessible(area), i);
        if (child != nullptr)
            held.push_back(child);
        return child;
    }
    static bool Has(AtkObject* object, AtkStateType state)
    {
        // The state set is a fresh reference, released before returning.
        AtkStateSet* set = atk_object_ref_state_set(object);
        const bool has = atk_state_set_contains_state(set, state);
        g_object_unref(set);
        return has;
    }
    void Show()
    {
        gtk_widget_show_all(window);
        // Waits for the window to map and the first child to report showing, since a part only
        // shows once its window does.
        ASSERT_TRUE(testing::RunUntil([&] { return gtk_widget_get_mapped(area) && Has(Child(0), ATK_STATE_SHOWING); }));
    }

    GtkWidget* window = nullptr;
    GtkWidget* area = nullptr;
    FakeParts source;
    // Declared last, so it is destroyed first among the members; TearDown has already destroyed
    // the window by then.
    struct Held {
        ~Held()
        {
            for (AtkObject* o : objects)
                g_object_unref(o);
        }
        void push_back(AtkObject* o) { objects.push_back(o); }
        std::vector<AtkObject*> objects;
    } held;
};

TEST_F(AccessibleAreaTest, PartsAreChildrenWithRoleNameStatesExtentsAndAClick)
{
    AccessibleArea access(area, AreaRole::Panel, "标题栏");
    access.SetSource(&source);
    ASSERT_NO_FATAL_FAILURE(Show());
    AtkObject* panel = gtk_widget_get_accessible(area);
    EXPECT_EQ(atk_object_get_role(panel), ATK_ROLE_PANEL);
    EXPECT_STREQ(atk_object_get_name(panel), "标题栏");
    // Each part becomes one child, the separator included.
    ASSERT_EQ(atk_object_get_n_accessible_children(panel), 3);

    struct Expected {
        AtkRole role;
        const char* name;
        int actions;
    };
    const Expected expected[] = {
        {ATK_ROLE_PUSH_BUTTON, "最小化", 1}, {ATK_ROLE_TOGGLE_BUTTON, "首页", 1}, {ATK_ROLE_SEPARATOR, "", 0}};
    for (int i = 0; i < 3; ++i) {
        AtkObject* child = Child(i);
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(atk_object_get_role(child), expected[i].role) << i;
        EXPECT_STREQ(atk_object_get_name(child), expected[i].name) << i;
        EXPECT_EQ(atk_object_get_parent(child), panel);
        EXPECT_EQ(atk_object_get_index_in_parent(child), i);
        EXPECT_EQ(atk_action_get_n_actions(ATK_ACTION(child)), expected[i].actions) << i;
        EXPECT_TRUE(Has(child, ATK_STATE_VISIBLE));
    }
    EXPECT_TRUE(Has(Child(0), ATK_STATE_SENSITIVE));
    EXPECT_TRUE(Has(Child(0), ATK_STATE_ENABLED));
    EXPECT_FALSE(Has(Child(0), ATK_STATE_CHECKED));
    EXPECT_TRUE(Has(Child(1), ATK_STATE_CHECKED));
    // The separator is not sensitive, though built with the same defaults as the buttons.
    EXPECT_FALSE(Has(Child(2), ATK_STATE_SENSITIVE));
    EXPECT_STREQ(atk_action_get_name(ATK_ACTION(Child(0)), 0), "click");

    // The place: in the parent, in the window and on the screen, where the widget draws it.
    int x = 0, y = 0, w = 0, h = 0;
    atk_component_get_extents(ATK_COMPONENT(Child(1)), &x, &y, &w, &h, ATK_XY_PARENT);
    // Parent-relative extents are the part's rect unchanged.
    EXPECT_EQ((std::vector<int>{x, y, w, h}), (std::vector<int>{10, 40, 80, 24}));
    int originX = 0, originY = 0;
    gdk_window_get_origin(gtk_widget_get_window(area), &originX, &originY);
    atk_component_get_extents(ATK_COMPONENT(Child(1)), &x, &y, &w, &h, ATK_XY_SCREEN);
    // Screen extents add the area window's origin: with the origin at (ox, oy) the toggle is at
    // (ox + 10, oy + 40), size unchanged.
    EXPECT_EQ((std::vector<int>{x, y, w, h}), (std::vector<int>{originX + 10, originY + 40, 80, 24}));

    // The click runs on its own main-loop turn, after the reader has its answer.
    EXPECT_TRUE(atk_action_do_action(ATK_ACTION(Child(1)), 0));
    // do_action reports success at once, but the source sees nothing until a later main-loop turn.
    EXPECT_TRUE(source.activated.empty());
    ASSERT_TRUE(testing::RunUntil([&] { return !source.activated.empty(); }));
    EXPECT_EQ(source.activated, std::vector<std::size_t>{1});
    EXPECT_FALSE(atk_action_do_action(ATK_ACTION(Child(2)), 0)) << "a separator has no action";
    // Action index 1 is out of range, since a button has a single action.
    EXPECT_FALSE(atk_action_do_action(ATK_ACTION(Child(0)), 1)) << "there is one action";
}

TEST_F(AccessibleAreaTest, AChangeIsAnnouncedAndANewSetOfPartsLeavesTheOldDefunct)
{
    AccessibleArea access(area, AreaRole::Menu, "更多功能");
    access.SetSource(&source);
    ASSERT_NO_FATAL_FAILURE(Show());
    EXPECT_EQ(atk_object_get_role(gtk_widget_get_accessible(area)), ATK_ROLE_MENU);
    StateEvents events;
    for (int i = 0; i < 2; ++i)
        g_signal_connect(Child(i), "state-change", G_CALLBACK(StateEvents::OnChange), &events);

    source.parts[0].focused = true;
    source.parts[1].checked = false;
    access.Changed();
    // One Changed announces the first part's selected and the toggle's unchecked before the first
    // part's focus, the order ComparePartLists gives.
    EXPECT_EQ(events.seen, (std::vector<std::string>{"最小化:selected:1", "首页:checked:0", "最小化:focused:1"}));
    EXPECT_TRUE(Has(Child(0), ATK_STATE_FOCUSED));

    // Hidden parts stop showing; a hidden part cannot be pressed.
    events.seen.clear();
    source.parts[0].visible = false;
    access.Changed();
    // A hidden part announces visible before showing, both turning off.
    EXPECT_EQ(events.seen, (std::vector<std::string>{"最小化:visible:0", "最小化:showing:0"}));
    EXPECT_FALSE(atk_action_do_action(ATK_ACTION(Child(0)), 0));

    AtkObject* old = Child(0);
    source.parts.pop_back();
    // Dropping the separator changes the count, so the children are rebuilt instead of updated.
    access.Changed();
    EXPECT_TRUE(Has(old, ATK_STATE_DEFUNCT));
    // A defunct child has no index and no working action, and the area answers with a new object
    // at index 0.
    EXPECT_EQ(atk_object_get_index_in_parent(old), -1);
    EXPECT_FALSE(atk_action_do_action(ATK_ACTION(old), 0));
    EXPECT_EQ(atk_object_get_n_accessible_children(gtk_widget_get_accessible(area)), 2);
    EXPECT_NE(Child(0), old);
}

TEST_F(AccessibleAreaTest, PartsOutlivingTheirAreaAreDefunctAndAnswerWithoutACrash)
{
    AtkObject* part = nullptr;
    {
        AccessibleArea access(area, AreaRole::Panel, "标题栏");
        access.SetSource(&source);
        ASSERT_NO_FATAL_FAILURE(Show());
        part = Child(0);
        // A click asked for just before the area goes does nothing when its turn comes.
        EXPECT_TRUE(atk_action_do_action(ATK_ACTION(part), 0));
    }
    // The area went with a click pending; after the window goes, only held's reference keeps the
    // part alive.
    gtk_widget_destroy(window);
    window = nullptr;
    // 50 ms gives the pending click its turn, which must find the area gone and do nothing.
    testing::RunFor(std::chrono::milliseconds(50));
    EXPECT_TRUE(source.activated.empty());
    EXPECT_TRUE(Has(part, ATK_STATE_DEFUNCT));
    int x = -1, y = -1, w = -1, h = -1;
    atk_component_get_extents(ATK_COMPONENT(part), &x, &y, &w, &h, ATK_XY_SCREEN);
    // A defunct part reports zero extents and no action.
    EXPECT_EQ((std::vector<int>{x, y, w, h}), (std::vector<int>{0, 0, 0, 0}));
    EXPECT_EQ(atk_action_get_n_actions(ATK_ACTION(part)), 0);
    EXPECT_FALSE(atk_action_do_action(ATK_ACTION(part), 0));
}

} // namespace
} // namespace telvara
