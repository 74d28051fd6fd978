// The status-notifier tray: the menu as hosts see it, icon pixels, the choice between the item and
// the fallback icon, and the item itself on a private session bus with a watcher of the test's own.
#include <gtest/gtest.h>

#include <gio/gio.h>
#include <gtk/gtk.h>

#include <string>
#include <vector>

#include "platform/GObjectHolders.h"
#include "platform/tray/IconPixmap.h"
#include "platform/tray/StatusMenuLayout.h"
#include "platform/tray/TrayHostSwitch.h"
#include "platform/tray/dbus/StatusNotifierItem.h"
#include "tests/support/MainLoop.h"
#include "tests/support/PrivateSessionBus.h"

namespace telvara {
namespace {

using testing::RunUntil;

// Layout ids follow list positions: 1, 2 and 3, with 0 for the root. Commands 101 and 102 belong
// to the real items. '&' marks a mnemonic, and the text after '\t' is accelerator text.
const std::vector<MenuItemData> kMenu = {
    {101, "&Show main window", MF_STRING},
    {0, "", MF_SEPARATOR},
    {102, "E&xit\tAlt+F4", MF_STRING},
};

// ---- labels, layouts and pixels ----

TEST(HostMenuLabel, MnemonicsAcceleratorsAndUnderscores)
{
    // In each case '&' becomes '_', and everything from the tab onward is dropped. '&&' becomes a
    // literal '&', an existing '_' is doubled so it is not read as a mnemonic, and a lone trailing
    // '&' disappears. Multi-byte UTF-8 text passes through unchanged, and empty input stays empty.
    const struct {
        const char* text;
        const char* label;
    } cases[] = {
        {"&Open", "_Open"},
        {"E&xit\tAlt+F4", "E_xit"},
        {"Save && quit", "Save & quit"},
        {"snake_case", "snake__case"},
        {"trailing&", "trailing"},
        {"退出(&X)", "退出(_X)"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HostMenuLabel(c.text), c.label) << c.text;
    }
}

// "&s" borrows the string from `properties`, so it is copied into the std::string while the
// dictionary is still alive. A missing label gives "".
std::string LabelOf(GVariant* properties)
{
    const gchar* label = nullptr;
    return g_variant_lookup(properties, "label", "&s", &label) ? label : "";
}

TEST(StatusMenuLayout, TheRootHoldsEveryItemInOrderWithSeparatorsAndTheDefault)
{
    const StatusMenuLayout menu(kMenu, 0);
    // Layout returns an optional; id 0 (the root) exists here, so it is dereferenced directly.
    // ref_sink takes ownership whether or not the variant is floating.
    GVariantPtr layout(g_variant_ref_sink(*menu.Layout(0, -1)));
    gint32 id = -1;
    GVariant* properties = nullptr;
    GVariantIter* children = nullptr;
    // "@a{sv}" returns a new reference and "av" a new iterator; both are freed below.
    g_variant_get(layout.get(), "(i@a{sv}av)", &id, &properties, &children);
    GVariantPtr rootProperties(properties);
    EXPECT_EQ(id, 0);
    const gchar* display = nullptr;
    EXPECT_TRUE(g_variant_lookup(properties, "children-display", "&s", &display));
    EXPECT_STREQ(display, "submenu");

    std::vector<std::string> seen;
    GVariant* child = nullptr;
    // Each child is a variant holding the same (i a{sv} av) shape. Separators are told apart by a
    // "type" property, and only the entry at default index 0 carries "x-default", which adds the
    // '*'.
    while (g_variant_iter_next(children, "v", &child)) {
        gint32 childId = 0;
        GVariant* childProperties = nullptr;
        GVariantIter* grandChildren = nullptr;
        g_variant_get(child, "(i@a{sv}av)", &childId, &childProperties, &grandChildren);
        const gchar* type = nullptr;
        const bool separator = g_variant_lookup(childProperties, "type", "&s", &type);
        gboolean isDefault = FALSE;
        g_variant_lookup(childProperties, "x-default", "b", &isDefault);
        seen.push_back(std::to_string(childId) + ":" + (separator ? std::string("---") : LabelOf(childProperties)) +
                       (isDefault ? "*" : ""));
        // A flat menu: no entry has children of its own.
        EXPECT_EQ(g_variant_iter_n_children(grandChildren), 0u);
        g_variant_iter_free(grandChildren);
        g_variant_unref(childProperties);
        g_variant_unref(child);
    }
    g_variant_iter_free(children);
    // The ids are positions in kMenu, not command numbers. The labels come out converted, so
    // "&Show main window" becomes "_Show main window".
    EXPECT_EQ(seen, (std::vector<std::string>{"1:_Show main window*", "2:---", "3:E_xit"}));
}

TEST(StatusMenuLayout, DepthZeroAndUnknownIds)
{
    const StatusMenuLayout menu(kMenu, std::nullopt);
    // Depth 0 returns the root without its children.
    GVariantPtr shallow(g_variant_ref_sink(*menu.Layout(0, 0)));
    GVariantPtr children(g_variant_get_child_value(shallow.get(), 2));
    EXPECT_EQ(g_variant_n_children(children.get()), 0u);
    // Id 4 lies past the last entry and -1 is no id at all; both give no layout, and unknown ids
    // give no properties.
    EXPECT_FALSE(menu.Layout(4, -1).has_value());
    EXPECT_FALSE(menu.Layout(-1, -1).has_value());
    EXPECT_FALSE(menu.Properties(99).has_value());
}

TEST(StatusMenuLayout, OnlyRealItemsStandForCommands)
{
    const StatusMenuLayout menu(kMenu, std::nullopt);
    // CommandFor maps layout ids back to commands: 1 gives 101 and 3 gives 102. The root, the
    // separator and ids out of range give nothing.
    EXPECT_EQ(menu.CommandFor(1), std::optional<UINT>(101));
    EXPECT_EQ(menu.CommandFor(3), std::optional<UINT>(102));
    EXPECT_FALSE(menu.CommandFor(0).has_value()); // the root
    EXPECT_FALSE(menu.CommandFor(2).has_value()); // the separator
    EXPECT_FALSE(menu.CommandFor(4).has_value());
    EXPECT_FALSE(menu.CommandFor(-7).has_value());
    // Ids still lists the root and the separator, even though they carry no command.
    EXPECT_EQ(menu.Ids(), (std::vector<int>{0, 1, 2, 3}));
}

TEST(IconPixmap, RowsBecomeArgbInNetworkOrder)
{
    // Two RGBA pixels in a row padded to 12 bytes, then a second row.
    const std::uint8_t rgba[] = {1, 2, 3, 4, 5, 6, 7, 8, 0, 0, 0, 0, 9, 10, 11, 12, 13, 14, 15, 16, 0, 0, 0, 0};
    // Each RGBA pixel becomes A,R,G,B, so 1,2,3,4 becomes 4,1,2,3. The four padding bytes at the
    // end of each 12-byte row are skipped.
    EXPECT_EQ(ArgbNetworkOrder(rgba, 2, 2, 12, 4),
              (std::vector<std::uint8_t>{4, 1, 2, 3, 8, 5, 6, 7, 12, 9, 10, 11, 16, 13, 14, 15}));
    const std::uint8_t rgb[] = {1, 2, 3};
    // Three channels have no alpha, so 0xFF is put first, making the pixel opaque.
    EXPECT_EQ(ArgbNetworkOrder(rgb, 1, 1, 3, 3), (std::vector<std::uint8_t>{0xFF, 1, 2, 3}));
    // Invalid input gives an empty result: a rowstride of 4 is below 2 pixels × 4 bytes, or the
    // width is 0, or there are 2 channels, or the pixels are null.
    EXPECT_TRUE(ArgbNetworkOrder(rgba, 2, 2, 4, 4).empty()); // rowstride shorter than a row
    EXPECT_TRUE(ArgbNetworkOrder(rgba, 0, 2, 12, 4).empty());
    EXPECT_TRUE(ArgbNetworkOrder(rgba, 2, 2, 12, 2).empty());
    EXPECT_TRUE(ArgbNetworkOrder(nullptr, 1, 1, 4, 4).empty());
}

// ---- the choice between the item and the fallback icon ----

class RecordingIcon : public StatusIcon {
public:
    // `shown` follows Add and Remove. `embedded` changes only through Fire, as with a real icon
    // whose host answers later.
    bool shown = false;
    bool embedded = false;
    int adds = 0;
    std::vector<MenuItemData> menu;
    // The picture and the tip are ignored; only the fact that Add happened is recorded.
    bool Add(GdkPixbuf*, const std::string&) override
    {
        ++adds;
        shown = true;
        return true;
    }
    // Returns whether the icon was shown, and clears both flags the way hiding a real icon would.
    bool Remove() override
    {
        const bool was = shown;
        shown = embedded = false;
        return was;
    }
    bool IsEmbedded() const override { return embedded; }
    std::optional<Rect> Geometry() const override { return std::nullopt; }
    void SetMenu(const std::vector<MenuItemData>& items, std::optional<std::size_t>) override { menu = items; }
    // Only Embedded and Unembedded change `embedded`; any other event keeps it. The event is then
    // raised to whoever listens, which here is the switch.
    void Fire(StatusIconEvent event)
    {
        embedded = event == StatusIconEvent::Embedded ? true : event == StatusIconEvent::Unembedded ? false : embedded;
        Raise(event);
    }
    // Behaves like a menu click on this icon.
    void Choose(UINT command) { RaiseCommand(command); }
};

struct SwitchFixture {
    RecordingIcon* item = nullptr;
    RecordingIcon* fallback = nullptr;
    std::unique_ptr<TrayHostSwitch> tray;
    std::vector<StatusIconEvent> events;
    std::vector<UINT> commands;

    // The switch owns the item, so the fixture only keeps raw pointers. When there is no fallback,
    // the factory stays empty. The factory captures `this` and sets `fallback` only when the
    // switch calls it, so the fixture must not be moved once built.
    explicit SwitchFixture(bool withFallback)
    {
        auto owned = std::make_unique<RecordingIcon>();
        item = owned.get();
        TrayHostSwitch::FallbackFactory factory;
        if (withFallback) {
            factory = [this] {
                auto made = std::make_unique<RecordingIcon>();
                fallback = made.get();
                return made;
            };
        }
        tray = std::make_unique<TrayHostSwitch>(std::move(owned), std::move(factory));
        tray->SetEventHandler([this](StatusIconEvent event) { events.push_back(event); });
        tray->SetCommandHandler([this](UINT command) { commands.push_back(command); });
        // The menu is set before any fallback exists; a fallback made later must still receive it.
        tray->SetMenu(kMenu, 0);
    }
    // Exactly one icon is visible to the user: the accepted item or the fallback.
    int Showing() const
    {
        // The item counts only when a host has also accepted it. A fallback counts as soon as it
        // is shown.
        return (item->shown && item->embedded ? 1 : 0) + (fallback != nullptr && fallback->shown ? 1 : 0);
    }
};

TEST(TrayHostSwitch, TheFallbackShowsOnlyWhileNoStatusNotifierHostTakesTheItem)
{
    SwitchFixture f(true);
    ASSERT_TRUE(f.tray->Add(nullptr, "tip"));
    // Add alone decides nothing: the fallback is only made once the item reports that no host took
    // it.
    EXPECT_EQ(f.fallback, nullptr); // nothing decided yet: the item waits for its answer

    // The loss is not passed on as an event; the fallback takes over and gets the same menu.
    f.item->Fire(StatusIconEvent::Unembedded); // no host on the bus
    ASSERT_NE(f.fallback, nullptr);
    EXPECT_TRUE(f.fallback->shown);
    EXPECT_EQ(f.fallback->menu.size(), kMenu.size());
    EXPECT_EQ(f.Showing(), 1);
    EXPECT_TRUE(f.tray->UsingFallback());

    // While it is the visible icon, the fallback's events reach the handler.
    f.fallback->Fire(StatusIconEvent::Embedded);
    EXPECT_TRUE(f.tray->IsEmbedded());
    f.fallback->Fire(StatusIconEvent::LeftDoubleClick);

    // A host accepting the item hides the fallback, and the item's Embedded is passed on.
    f.item->Fire(StatusIconEvent::Embedded); // a panel with a host started
    EXPECT_FALSE(f.fallback->shown);
    EXPECT_EQ(f.Showing(), 1);
    EXPECT_FALSE(f.tray->UsingFallback());
    EXPECT_TRUE(f.tray->IsEmbedded());

    // Losing the host again shows the fallback again. No Unembedded is reported, because the user
    // still sees an icon.
    f.item->Fire(StatusIconEvent::Unembedded); // and went away again
    EXPECT_TRUE(f.fallback->shown);
    EXPECT_EQ(f.Showing(), 1);

    // Three events pass: the fallback's Embedded, its double click, and the item's Embedded.
    // Neither of the item's losses is reported.
    EXPECT_EQ(f.events, (std::vector<StatusIconEvent>{StatusIconEvent::Embedded, StatusIconEvent::LeftDoubleClick,
                                                      StatusIconEvent::Embedded}));
    EXPECT_TRUE(f.tray->Remove());
    EXPECT_EQ(f.Showing(), 0);
    EXPECT_FALSE(f.fallback->shown);
}

// Without a factory nothing replaces the item, so its Unembedded is passed on as-is.
TEST(TrayHostSwitch, WithoutAFallbackNothingShowsAndTheLossIsReported)
{
    SwitchFixture f(false);
    ASSERT_TRUE(f.tray->Add(nullptr, "tip"));
    f.item->Fire(StatusIconEvent::Unembedded);
    EXPECT_FALSE(f.tray->UsingFallback());
    EXPECT_FALSE(f.tray->IsEmbedded());
    EXPECT_EQ(f.events, (std::vector<StatusIconEvent>{StatusIconEvent::Unembedded}));
    f.item->Fire(StatusIconEvent::Embedded);
    EXPECT_TRUE(f.tray->IsEmbedded());
}

// Once the item is back, the hidden fallback's events are dropped. The item's own events and menu
// commands still pass.
TEST(TrayHostSwitch, EventsOfTheHiddenIconAreDroppedAndMenuCommandsPass)
{
    SwitchFixture f(true);
    f.tray->Add(nullptr, "tip");
    f.item->Fire(StatusIconEvent::Unembedded);
    f.item->Fire(StatusIconEvent::Embedded);
    f.events.clear();
    f.fallback->Fire(StatusIconEvent::RightButtonUp); // hidden: not the user's icon
    EXPECT_TRUE(f.events.empty());
    f.item->Fire(StatusIconEvent::RightButtonUp);
    EXPECT_EQ(f.events, (std::vector<StatusIconEvent>{StatusIconEvent::RightButtonUp}));
    f.item->Choose(102);
    EXPECT_EQ(f.commands, (std::vector<UINT>{102}));
}

// Only an Unembedded that arrives after Add brings up the fallback.
TEST(TrayHostSwitch, AnUnembeddedItemBeforeAddShowsNothing)
{
    SwitchFixture f(true);
    f.item->Fire(StatusIconEvent::Unembedded);
    EXPECT_EQ(f.fallback, nullptr);
}

// ---- the item on a private session bus ----

// A status-notifier watcher of the test's own: records the items registered with it.
class FakeWatcher {
public:
    // The name is requested without callbacks, so nothing here waits for ownership. Tests wait for
    // the item to report Embedded instead.
    explicit FakeWatcher(GDBusConnection* connection) : m_connection(connection)
    {
        static const char xml[] = R"xml(<node><interface name="org.kde.StatusNotifierWatcher">
            <method name="RegisterStatusNotifierItem"><arg type="s" name="service" direction="in"/></method>
            <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
            <property name="ProtocolVersion" type="i" access="read"/>
            </interface></node>)xml";
        m_info = g_dbus_node_info_new_for_xml(xml, nullptr);
        // Methods and property reads are served; there is no setter, so every property is
        // read-only.
        static const GDBusInterfaceVTable table = {&FakeWatcher::OnCall, &FakeWatcher::OnProperty, nullptr, {}};
        m_object = g_dbus_connection_register_object(connection, "/StatusNotifierWatcher", m_info->interfaces[0],
                                                     &table, this, nullptr, nullptr);
        m_owner = g_bus_own_name_on_connection(connection, "org.kde.StatusNotifierWatcher", G_BUS_NAME_OWNER_FLAGS_NONE,
                                               nullptr, nullptr, nullptr, nullptr);
    }
    ~FakeWatcher()
    {
        g_bus_unown_name(m_owner);
        g_dbus_connection_unregister_object(m_connection, m_object);
        g_dbus_node_info_unref(m_info);
    }
    std::vector<std::string> registered;

private:
    // RegisterStatusNotifierItem is the only method declared, so every call is treated as one. The
    // call records the service string it was given and answers with an empty reply.
    static void OnCall(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* parameters,
                       GDBusMethodInvocation* invocation, gpointer self)
    {
        const gchar* service = nullptr;
        g_variant_get(parameters, "(&s)", &service);
        static_cast<FakeWatcher*>(self)->registered.emplace_back(service);
        g_dbus_method_invocation_return_value(invocation, nullptr);
    }
    // ProtocolVersion reads as 0, and every other property, such as
    // IsStatusNotifierHostRegistered, reads as TRUE. A host therefore always appears to be
    // present.
    static GVariant* OnProperty(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* name, GError**,
                                gpointer)
    {
        return std::string(name) == "ProtocolVersion" ? g_variant_new_int32(0) : g_variant_new_boolean(TRUE);
    }
    GDBusConnection* m_connection;
    GDBusNodeInfo* m_info;
    unsigned m_object = 0;
    unsigned m_owner = 0;
};

class StatusNotifierBus : public testing::PrivateSessionBus {
protected:
    // Calls a method of the item's bus name as a tray host would, waiting for the answer.
    GVariantPtr Call(const std::string& busName, const char* path, const char* interface, const char* method,
                     GVariant* parameters)
    {
        // The reply and the flag live on this stack frame. The async callback reaches them through
        // `pending` and sets `done` last. The error is ignored, so a failed call leaves `reply`
        // empty, which the tests read as "no answer". The floating parameters are consumed by the
        // call, and the timeout is 5000 ms.
        GVariantPtr reply;
        bool done = false;
        struct Pending {
            GVariantPtr* reply;
            bool* done;
        } pending{&reply, &done};
        g_dbus_connection_call(
            m_bus, busName.c_str(), path, interface, method, parameters, nullptr, G_DBUS_CALL_FLAGS_NONE, 5000, nullptr,
            [](GObject* source, GAsyncResult* result, gpointer data) {
                auto* p = static_cast<Pending*>(data);
                p->reply->reset(g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, nullptr));
                *p->done = true;
            },
            &pending);
        // Pumps the main loop, because the callback can only run from it.
        EXPECT_TRUE(RunUntil([&] { return done; }));
        return reply;
    }
};

TEST_F(StatusNotifierBus, RegistersWithTheWatcherAnswersTheHostAndRegistersAgainWithANewWatcher)
{
    auto watcher = std::make_unique<FakeWatcher>(m_bus);
    StatusNotifierItem item;
    std::vector<StatusIconEvent> events;
    std::vector<UINT> commands;
    item.SetEventHandler([&](StatusIconEvent event) { events.push_back(event); });
    item.SetCommandHandler([&](UINT command) { commands.push_back(command); });
    item.SetMenu(kMenu, 0);

    // gdk_pixbuf_fill takes 0xRRGGBBAA, so every pixel is R=0x11, G=0x22, B=0x33, A=0x44. The host
    // must later see 0x44,0x11,0x22,0x33.
    GObjectPtr<GdkPixbuf> icon(gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, 16, 16));
    gdk_pixbuf_fill(icon.get(), 0x11223344);
    ASSERT_TRUE(item.Add(icon.get(), "Telvara tip"));
    // Embedding shows up only after the watcher has handled the registration and the main loop has
    // run.
    ASSERT_TRUE(RunUntil([&] { return item.IsEmbedded(); }));
    // The item registers under its own bus name.
    EXPECT_EQ(watcher->registered, (std::vector<std::string>{item.BusName()}));
    EXPECT_EQ(events, (std::vector<StatusIconEvent>{StatusIconEvent::Embedded}));

    // What a host reads: the tooltip, the picture and where the menu is.
    GVariantPtr tooltip = Call(item.BusName(), "/StatusNotifierItem", "org.freedesktop.DBus.Properties", "Get",
                               g_variant_new("(ss)", "org.kde.StatusNotifierItem", "ToolTip"));
    ASSERT_TRUE(tooltip);
    // Properties.Get answers "(v)". The ToolTip value is a tuple whose third member (index 2) is
    // the title text.
    GVariantPtr tooltipValue(g_variant_get_child_value(tooltip.get(), 0));
    GVariantPtr tooltipTuple(g_variant_get_variant(tooltipValue.get()));
    GVariantPtr tooltipText(g_variant_get_child_value(tooltipTuple.get(), 2));
    EXPECT_STREQ(g_variant_get_string(tooltipText.get(), nullptr), "Telvara tip");

    GVariantPtr pixmap = Call(item.BusName(), "/StatusNotifierItem", "org.freedesktop.DBus.Properties", "Get",
                              g_variant_new("(ss)", "org.kde.StatusNotifierItem", "IconPixmap"));
    ASSERT_TRUE(pixmap);
    GVariantPtr pixmapValue(g_variant_get_child_value(pixmap.get(), 0));
    GVariantPtr pixmaps(g_variant_get_variant(pixmapValue.get()));
    ASSERT_EQ(g_variant_n_children(pixmaps.get()), 1u);
    gint32 width = 0;
    gint32 height = 0;
    GVariant* bytes = nullptr;
    // IconPixmap is an array of (width, height, bytes); this item offers a single size.
    g_variant_get_child(pixmaps.get(), 0, "(ii@ay)", &width, &height, &bytes);
    GVariantPtr heldBytes(bytes);
    EXPECT_EQ(width, 16);
    EXPECT_EQ(height, 16);
    gsize length = 0;
    const auto* argb = static_cast<const std::uint8_t*>(g_variant_get_fixed_array(bytes, &length, 1));
    // 16 × 16 pixels × 4 bytes = 1024.
    ASSERT_EQ(length, 16u * 16u * 4u);
    EXPECT_EQ((std::vector<std::uint8_t>(argb, argb + 4)), (std::vector<std::uint8_t>{0x44, 0x11, 0x22, 0x33}));

    GVariantPtr menuPath = Call(item.BusName(), "/StatusNotifierItem", "org.freedesktop.DBus.Properties", "Get",
                                g_variant_new("(ss)", "org.kde.StatusNotifierItem", "Menu"));
    ASSERT_TRUE(menuPath);
    GVariantPtr menuValue(g_variant_get_child_value(menuPath.get(), 0));
    GVariantPtr menuObject(g_variant_get_variant(menuValue.get()));
    // The Menu property is the object path where the dbusmenu interface is served.
    const std::string menu = g_variant_get_string(menuObject.get(), nullptr);

    // The host's menu: its layout holds the entries, and a click reaches the command handler.
    GVariantPtr layout = Call(item.BusName(), menu.c_str(), "com.canonical.dbusmenu", "GetLayout",
                              g_variant_new("(ii@as)", 0, -1, g_variant_new_strv(nullptr, 0)));
    ASSERT_TRUE(layout);
    // GetLayout answers "(u(ia{sv}av))": member 1 is the root, and member 2 of the root holds its
    // children.
    GVariantPtr tree(g_variant_get_child_value(layout.get(), 1));
    GVariantPtr children(g_variant_get_child_value(tree.get(), 2));
    EXPECT_EQ(g_variant_n_children(children.get()), kMenu.size());
    // Id 3 is the Exit entry, so a click on it must produce command 102. A "hovered" event on id 1
    // is answered but produces no command, so the list below holds 102 alone.
    GVariantPtr clicked = Call(item.BusName(), menu.c_str(), "com.canonical.dbusmenu", "Event",
                               g_variant_new("(isvu)", 3, "clicked", g_variant_new_int32(0), 0u));
    EXPECT_TRUE(clicked);
    GVariantPtr hovered = Call(item.BusName(), menu.c_str(), "com.canonical.dbusmenu", "Event",
                               g_variant_new("(isvu)", 1, "hovered", g_variant_new_int32(0), 0u));
    EXPECT_TRUE(hovered);
    EXPECT_EQ(commands, (std::vector<UINT>{102}));

    // Activate and ContextMenu are the double click and the right button of the icon.
    events.clear();
    // Both calls must get an answer, and each must turn into the matching icon event.
    EXPECT_TRUE(Call(item.BusName(), "/StatusNotifierItem", "org.kde.StatusNotifierItem", "Activate",
                     g_variant_new("(ii)", 10, 10)));
    EXPECT_TRUE(Call(item.BusName(), "/StatusNotifierItem", "org.kde.StatusNotifierItem", "ContextMenu",
                     g_variant_new("(ii)", 10, 10)));
    EXPECT_EQ(events, (std::vector<StatusIconEvent>{StatusIconEvent::LeftDoubleClick, StatusIconEvent::RightButtonUp}));

    // The panel restarts: the item is lost, then registered with the new watcher.
    events.clear();
    // Dropping the watcher releases its name. The item must notice the loss, report Unembedded,
    // and register again once a new watcher owns the name.
    watcher.reset();
    ASSERT_TRUE(RunUntil([&] { return !item.IsEmbedded(); }));
    watcher = std::make_unique<FakeWatcher>(m_bus);
    ASSERT_TRUE(RunUntil([&] { return item.IsEmbedded(); }));
    EXPECT_EQ(watcher->registered, (std::vector<std::string>{item.BusName()}));
    EXPECT_EQ(events, (std::vector<StatusIconEvent>{StatusIconEvent::Unembedded, StatusIconEvent::Embedded}));

    // Taken away: the bus name goes, so hosts drop the item.
    EXPECT_TRUE(item.Remove());
    EXPECT_FALSE(item.IsEmbedded());
    // After Remove the bus name is gone, so the call fails and Call returns an empty reply.
    EXPECT_FALSE(Call(item.BusName(), "/StatusNotifierItem", "org.kde.StatusNotifierItem", "Activate",
                      g_variant_new("(ii)", 1, 1)));
}

TEST_F(StatusNotifierBus, WithoutAWatcherTheItemSaysNoHostTookIt)
{
    StatusNotifierItem item;
    std::vector<StatusIconEvent> events;
    item.SetEventHandler([&](StatusIconEvent event) { events.push_back(event); });
    // With no watcher on the bus, the item reports Unembedded after Add instead of staying silent.
    ASSERT_TRUE(item.Add(nullptr, "tip"));
    ASSERT_TRUE(RunUntil([&] { return !events.empty(); }));
    EXPECT_EQ(events.front(), StatusIconEvent::Unembedded);
    EXPECT_FALSE(item.IsEmbedded());
}

TEST_F(StatusNotifierBus, AnItemDestroyedWhileItsBusIsStillComingLeavesNothingBehind)
{
    {
        StatusNotifierItem item;
        // Any event raised after the item is destroyed fails the test.
        item.SetEventHandler([](StatusIconEvent) { FAIL() << "no event after the item is gone"; });
        item.Add(nullptr, "tip");
    }
    // Gives the bus set-up that was still in progress time to finish, so a late callback into the
    // destroyed item would show up here.
    testing::RunFor(std::chrono::milliseconds(300));
}

} // namespace
} // namespace telvara
