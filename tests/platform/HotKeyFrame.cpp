// The recording frame's message map.
#include "tests/platform/HotKeyFrame.h"

namespace telvara::testing {

BEGIN_MESSAGE_MAP(HotKeyFrame, CFrameWnd)
    ON_MESSAGE(WM_HOTKEY, OnHotKey)
END_MESSAGE_MAP()

} // namespace telvara::testing
