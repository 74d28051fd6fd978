// Which key presses of a page dialog reach its page.
#include "dialogs/logic/DialogKeyFilter.h"

#include "platform/framework/MessageIds.h"

#include <gtest/gtest.h>

namespace telvara {
namespace {

struct KeyCase {
    BusyKeys busyKeys;
    KeyPress key;
    KeyRoute route;
};

TEST(DialogKeyFilter, RoutesEachKey)
{
    const UINT letterA = 'A';
    const KeyCase cases[] = {
        {BusyKeys::ToPage, {VK_F5, false, false}, KeyRoute::Dialog},
        {BusyKeys::ToPage, {VK_F5, false, true}, KeyRoute::Dialog},
        {BusyKeys::ToPage, {VK_BACK, false, false}, KeyRoute::Consumed},
        {BusyKeys::ToPage, {VK_LEFT, false, false}, KeyRoute::Consumed},
        {BusyKeys::ToPage, {VK_RIGHT, false, false}, KeyRoute::Consumed},
        // Inside a text field the editing keys edit text.
        {BusyKeys::ToPage, {VK_BACK, false, true}, KeyRoute::Page},
        {BusyKeys::ToPage, {VK_LEFT, false, true}, KeyRoute::Page},
        {BusyKeys::ToPage, {VK_RIGHT, false, true}, KeyRoute::Page},
        {BusyKeys::ToPage, {letterA, false, false}, KeyRoute::Page},
        {BusyKeys::ToPage, {VK_RETURN, false, true}, KeyRoute::Page},
        {BusyKeys::ToPage, {VK_UP, false, false}, KeyRoute::Page},
        // The login and tips windows do not care whether the page is busy.
        {BusyKeys::ToPage, {letterA, true, false}, KeyRoute::Page},
        {BusyKeys::ToPage, {VK_BACK, true, false}, KeyRoute::Consumed},
        // The registration and start-up windows keep every key from a busy page.
        {BusyKeys::ToDialog, {letterA, true, true}, KeyRoute::Dialog},
        {BusyKeys::ToDialog, {VK_BACK, true, true}, KeyRoute::Dialog},
        {BusyKeys::ToDialog, {letterA, false, false}, KeyRoute::Page},
        {BusyKeys::ToDialog, {VK_BACK, false, true}, KeyRoute::Page},
        {BusyKeys::ToDialog, {VK_BACK, false, false}, KeyRoute::Consumed},
        {BusyKeys::ToDialog, {VK_F5, false, false}, KeyRoute::Dialog},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RouteDialogKey(c.busyKeys, c.key), c.route)
            << "key " << c.key.virtualKey << " busy " << c.key.pageBusy << " editable " << c.key.inEditableElement
            << " busyKeys " << static_cast<int>(c.busyKeys);
    }
}

} // namespace
} // namespace telvara
