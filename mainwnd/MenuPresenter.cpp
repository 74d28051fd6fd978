// The owner-drawn pop-up menus for every menu the framework tracks (tray, frame, more functions).
#include "mainwnd/MenuPresenter.h"

#include "ui/PopupMenuWindow.h"

namespace telvara {

// Each separator becomes a separator entry. Every other item becomes a command with its id and
// text. Only the item whose index equals request.defaultPosition gets kMenuDefault, and that index
// counts separators: defaultPosition 2 marks the third entry even if an earlier one is a
// separator.
Menu MenuFromRequest(const PopupMenuRequest& request)
{
    Menu menu;
    for (std::size_t position = 0; position < request.items.size(); ++position) {
        const MenuItemData& item = request.items[position];
        if (item.IsSeparator()) {
            menu.items.push_back(MenuSeparatorItem());
            continue;
        }
        const unsigned flags = request.defaultPosition == position ? kMenuDefault : 0u;
        menu.items.push_back(MenuCommand(static_cast<int>(item.id), item.text, flags));
    }
    return menu;
}

OwnerDrawnMenuPresenter::~OwnerDrawnMenuPresenter()
{
    // The presenter that was current before Install is put back, and only when Install ran.
    if (m_installed)
        SetPopupMenuPresenter(m_previous);
}

void OwnerDrawnMenuPresenter::Install()
{
    // A second Install returns here, so m_previous is never overwritten with this object itself.
    if (m_installed)
        return;
    m_previous = SetPopupMenuPresenter(this);
    m_installed = true;
}

UINT OwnerDrawnMenuPresenter::Track(const PopupMenuRequest& request)
{
    CWnd* owner = CWnd::FromHandle(request.owner);
    // The pop-up is parented to the widget of the owner's top-level window; an unknown owner
    // handle leaves the parent null.
    CWnd* top = owner != nullptr ? owner->GetTopLevelParent() : nullptr;
    GtkWidget* parent = top != nullptr ? top->GetWidget() : nullptr;
    const int chosen =
        RunPopupMenu(MenuFromRequest(request), request.screenPoint.x, request.screenPoint.y, parent, request.title);
    // Results of zero or less become 0.
    return chosen > 0 ? static_cast<UINT>(chosen) : 0u;
}

} // namespace telvara
