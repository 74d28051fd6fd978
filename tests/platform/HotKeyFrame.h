// A frame window that records every WM_HOTKEY it gets, for the hot-key backends' tests.
#pragma once

#include <utility>
#include <vector>

#include "platform/framework/CFrameWnd.h"

namespace telvara::testing {

class HotKeyFrame : public CFrameWnd {
public:
    std::vector<std::pair<WPARAM, LPARAM>> hotKeys;
    LRESULT OnHotKey(WPARAM w, LPARAM l)
    {
        hotKeys.emplace_back(w, l);
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

} // namespace telvara::testing
