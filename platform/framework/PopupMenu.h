// Tracking pop-up menus: the hook the owner-drawn menu window implements, and a GtkMenu default.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/framework/CWnd.h"
#include "platform/framework/MenuResources.h"

namespace telvara {

struct PopupMenuRequest {
    std::vector<MenuItemData> items;
    std::optional<std::size_t> defaultPosition; // the item shown bold
    POINT screenPoint;                          // top-left corner of the menu
    UINT flags = 0;                             // TPM_* flags
    HWND owner;                                 // receives the command
    std::string title;                          // the menu's name for screen readers
};

// Shows a pop-up menu and waits until it closes; returns the chosen command id, 0 when the
// menu was dismissed.
class PopupMenuPresenter {
public:
    virtual ~PopupMenuPresenter() = default;
    virtual UINT Track(const PopupMenuRequest& request) = 0;
};

// Installs presenter (not owned; null restores the GtkMenu default); returns the previous one.
PopupMenuPresenter* SetPopupMenuPresenter(PopupMenuPresenter* presenter);

// Tracks the menu. With TPM_RETURNCMD returns the chosen id; otherwise posts WM_COMMAND with
// the chosen id to the owner and returns 1 when an item was chosen, 0 otherwise. Only one menu
// is tracked at a time: a request while one is open returns 0 and shows nothing.
UINT TrackPopupMenu(const PopupMenuRequest& request);

// The name screen readers are given for a menu resource's pop-up; empty for an unknown id.
std::string MenuTitleOf(UINT menuId);

// A request for the first pop-up of a menu resource.
PopupMenuRequest MenuRequestFor(const MenuResource& menu, POINT screenPoint, HWND owner, UINT flags = 0);

} // namespace telvara
