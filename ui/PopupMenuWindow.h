// The pop-up menu window: a flat menu drawn with cairo that takes the pointer and keyboard while open.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtk/gtk.h>

#include "platform/GObjectHolders.h"
#include "platform/access/AccessibleArea.h"
#include "ui/menu/Menu.h"
#include "ui/menu/MenuFont.h"
#include "ui/menu/MenuPalette.h"
#include "ui/menu/MenuSettings.h"
#include "platform/CairoHolders.h"

namespace telvara {

// Frame width around the items: an outer line and two inner lines.
inline constexpr int kMenuFrameWidth = 3;

// Screen readers see the window holding a menu (named as given) with one menu item or separator
// per item: the highlighted item focused and selected, each item's "click" choosing it.
class PopupMenuWindow : private AccessiblePartSource {
public:
    // Called once when the menu closes: the chosen command id, or 0 when nothing was chosen.
    using ResultCallback = std::function<void(int command)>;

    PopupMenuWindow(const Menu& menu, const MenuSettings& settings = MenuSettings::Current(),
                    const SystemColours& colours = {});
    ~PopupMenuWindow() override;
    PopupMenuWindow(const PopupMenuWindow&) = delete;
    PopupMenuWindow& operator=(const PopupMenuWindow&) = delete;

    // Shows the menu with its top-left corner at the screen point (moved to stay on the
    // monitor) and grabs the pointer and keyboard. A click outside closes it with 0. Where the
    // display places pop-ups itself (Wayland), the menu is a pop-up of parent's window, anchored
    // at the point and kept on the monitor by the compositor; the compositor's dismissal closes
    // it with 0 as well.
    void Popup(int x, int y, ResultCallback done, GtkWidget* parent = nullptr);
    void Close(int command);
    bool IsOpen() const { return m_open; }

    // The same input handling the window's events use, in window coordinates.
    bool HandleKey(guint keyval);
    void HandleMotion(int x, int y);
    void HandlePress(int x, int y);
    void HandleRelease(int x, int y);

    int SelectedIndex() const { return m_selected; }
    // An item's rectangle in window coordinates.
    Rect ItemRect(int index) const;
    // The window's size, the shadow included.
    Size WindowSize() const { return m_size; }
    GtkWidget* Widget() const { return m_widget.get(); }
    const Menu& GetMenu() const { return m_menu; }

    // Draws the frame and the items (not the shadow) into cr.
    void Paint(cairo_t* cr) const;

    // The menu's name for screen readers.
    void SetAccessibleName(const std::string& name);
    std::vector<AccessiblePart> AccessibleParts() const override;

private:
    bool ActivatePart(std::size_t index) override;
    static gboolean OnDraw(GtkWidget*, cairo_t* cr, gpointer self);
    static gboolean OnKey(GtkWidget*, GdkEventKey* event, gpointer self);
    static gboolean OnMotion(GtkWidget*, GdkEventMotion* event, gpointer self);
    static gboolean OnButton(GtkWidget*, GdkEventButton* event, gpointer self);
    static gboolean OnGrabBroken(GtkWidget*, GdkEvent*, gpointer self);
    static gboolean OnWindowState(GtkWidget*, GdkEventWindowState* event, gpointer self);

    int ItemAt(int x, int y) const;
    bool Choosable(int index) const;
    void Select(int index);
    void Activate(int index);
    void MoveSelection(int step);
    enum class ScreenUnder { Readable, Unknown };
    void PrepareBackground(ScreenUnder screen, int x, int y);
    bool AnchorToParent(int x, int y, GtkWidget* parent);
    void MoveToScreenPoint(int x, int y);

    Menu m_menu;
    MenuSettings m_settings;
    MenuPalette m_palette;
    MenuFont m_font;
    std::vector<int> m_itemTops;
    int m_itemWidth = 0;
    Size m_size;
    int m_selected = -1;
    bool m_armed = false; // a press or a move inside happened, so a release may choose
    bool m_open = false;
    int m_bitsPerPixel = 32;
    GObjectPtr<GtkWidget> m_widget;
    GtkWidget* m_area = nullptr; // the window's child, whose accessible is the menu
    std::unique_ptr<AccessibleArea> m_access;
    GdkSeat* m_grabbedSeat = nullptr;
    SurfacePtr m_background;
    ResultCallback m_done;
};

// Shows the menu at the screen point, a pop-up of parent's window where the display anchors
// pop-ups, and waits in a nested main loop until it closes. Returns the chosen command id, or 0.
// name is the menu's name for screen readers.
int RunPopupMenu(const Menu& menu, int x, int y, GtkWidget* parent = nullptr, const std::string& name = {});

} // namespace telvara
