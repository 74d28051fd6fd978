// The owner-drawn pop-up menus for every menu the framework tracks (tray, frame, more functions).
#pragma once

#include "platform/framework/PopupMenu.h"
#include "ui/menu/Menu.h"

namespace telvara {

// The menu data of a tracking request: separators stay separators and the default position,
// when there is one, is drawn bold.
Menu MenuFromRequest(const PopupMenuRequest& request);

// Shows requests with the owner-drawn pop-up window. Install() makes it the framework's
// presenter for as long as the object lives.
class OwnerDrawnMenuPresenter : public PopupMenuPresenter {
public:
    OwnerDrawnMenuPresenter() = default;
    ~OwnerDrawnMenuPresenter() override;
    OwnerDrawnMenuPresenter(const OwnerDrawnMenuPresenter&) = delete;
    OwnerDrawnMenuPresenter& operator=(const OwnerDrawnMenuPresenter&) = delete;

    void Install();
    UINT Track(const PopupMenuRequest& request) override;

private:
    bool m_installed = false;
    PopupMenuPresenter* m_previous = nullptr;
};

} // namespace telvara
