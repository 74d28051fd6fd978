// A pop-up menu presenter that records every menu it is asked to show and answers a set choice.
#pragma once

#include <vector>

#include "platform/framework/PopupMenu.h"

namespace telvara::testing {

// Stands in for the menus on screen (SetPopupMenuPresenter): each request is kept, and choice
// (0: dismissed) is the command the menu answers.
class ChoosingPresenter : public PopupMenuPresenter {
public:
    UINT choice = 0;
    std::vector<PopupMenuRequest> requests;
    UINT Track(const PopupMenuRequest& request) override
    {
        requests.push_back(request);
        return choice;
    }
};

} // namespace telvara::testing
