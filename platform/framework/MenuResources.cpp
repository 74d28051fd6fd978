// The program's menu resources.
#include "platform/framework/MenuResources.h"

#include "platform/framework/MessageIds.h"
#include "platform/locale/Translation.h"

namespace telvara {
namespace {

// Builds a plain text item. Its flags are MF_STRING (0), so IsSeparator() is false for it and
// MenuItemIdAt returns its id.
MenuItemData Item(UINT id, const char* text)
{
    return MenuItemData{id, text, MF_STRING};
}

MenuItemData Separator()
{
    // A separator has id 0 and no text. MenuItemIdAt refuses its position rather than reporting
    // command 0.
    return MenuItemData{0, {}, MF_SEPARATOR};
}

} // namespace

// Unknown ids give none. Tray and more-functions texts pass through Tr at load time; frame-menu
// texts stay literal.
std::optional<MenuResource> LoadMenuResource(UINT id)
{
    switch (id) {
    case ID_TRAY_MENU:
        return MenuResource{id,
                            "",
                            {Item(ID_SHOW_MAIN_WINDOW, Tr("显示主窗口")), Separator(),
                             Item(ID_CHECK_FOR_UPDATE, Tr("检查更新")), Separator(), Item(ID_APP_EXIT, Tr("退出"))}};
    case ID_FRAME_MENU:
        // The frame menu reads the same in every language.
        return MenuResource{id,
                            "aaaa",
                            {Item(ID_MENU_ABOUT, "About"), Separator(), Item(ID_MENU_LOGIN, "login"),
                             Item(ID_MENU_UPDATE, "update"), Item(ID_MENU_POP_TIPS, "pop-tips"), Separator(),
                             Item(ID_MENU_EXIT, "exit")}};
    case ID_MORE_MENU:
        return MenuResource{id,
                            Tr("更多功能"),
                            {Item(ID_MORE_RELOGIN, Tr("重新登录")), Separator(),
                             Item(ID_MORE_CHANGE_STYLE, Tr("更换风格")), Separator(),
                             Item(ID_MORE_ABOUT, Tr("关于..."))}};
    default: return std::nullopt;
    }
}

// Separators count as positions. In the tray menu, position 2 gives ID_CHECK_FOR_UPDATE, position
// 1 (a separator) gives none, and position 5 is past the end and gives none.
std::optional<UINT> MenuItemIdAt(const MenuResource& menu, std::size_t position)
{
    if (position >= menu.items.size() || menu.items[position].IsSeparator()) {
        return std::nullopt;
    }
    return menu.items[position].id;
}

} // namespace telvara
