// Which keys of a page dialog reach its page.
#include "dialogs/logic/DialogKeyFilter.h"

#include "platform/framework/MessageIds.h"

namespace telvara {

KeyRoute RouteDialogKey(BusyKeys busyKeys, const KeyPress& key)
{
    if (busyKeys == BusyKeys::ToDialog && key.pageBusy)
        return KeyRoute::Dialog;
    switch (key.virtualKey) {
    case VK_F5: return KeyRoute::Dialog;
    case VK_BACK:
    case VK_LEFT:
    case VK_RIGHT: return key.inEditableElement ? KeyRoute::Page : KeyRoute::Consumed;
    default: return KeyRoute::Page;
    }
}

} // namespace telvara
