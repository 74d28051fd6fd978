// How a hot key is written for the GlobalShortcuts portal and in log lines, and which backend a
// session gets.
#include <gtest/gtest.h>

#include "platform/hotkey/HotKeyBackend.h"
#include "platform/hotkey/ShortcutTrigger.h"

namespace telvara {
namespace {

// Each case checks both spellings of one combination. The portal trigger uses CTRL, SHIFT, ALT and
// LOGO with a lower-case letter. The readable name uses Ctrl, Shift, Alt and Super and keeps the
// letter upper-case. The cases show CTRL before SHIFT and ALT before LOGO.
TEST(ShortcutTrigger, KeysAreWrittenAsTheShortcutsConventionAndAsReadableNames)
{
    const struct {
        UINT modifiers;
        UINT key;
        const char* trigger;
        const char* name;
    } cases[] = {
        {MOD_ALT, 'D', "ALT+d", "Alt+D"},
        {MOD_CONTROL | MOD_SHIFT, 'Z', "CTRL+SHIFT+z", "Ctrl+Shift+Z"},
        {MOD_WIN | MOD_ALT, '7', "ALT+LOGO+7", "Alt+Super+7"},
        {MOD_CONTROL, VK_F12, "CTRL+F12", "Ctrl+F12"},
        {0, VK_F1, "F1", "F1"},
    };
    for (const auto& c : cases) {
        // The readable name goes into the failure message, so a mismatch tells which row failed.
        EXPECT_EQ(PortalTrigger(c.modifiers, c.key), std::optional<std::string>(c.trigger)) << c.name;
        EXPECT_EQ(HotKeyName(c.modifiers, c.key), c.name);
    }
}

TEST(ShortcutTrigger, KeysWithoutAKeysymNameHaveNoTrigger)
{
    // Enter, a lower-case 'a', '@', the code one past F12 and zero all yield no trigger, even with
    // a valid modifier.
    for (UINT key : {VK_RETURN, UINT('a'), UINT('@'), UINT(VK_F12 + 1), UINT(0)})
        EXPECT_FALSE(PortalTrigger(MOD_ALT, key).has_value()) << key;
    // A key with no name falls back to "key " and its decimal code, so VK_RETURN gives "Alt+key
    // 13".
    EXPECT_EQ(HotKeyName(MOD_ALT, VK_RETURN), "Alt+key 13");
}

TEST(HotKeyBackendChoice, X11GrabsThePortalServesOtherDisplaysAndTheVariableOverrides)
{
    // An empty variable leaves the display to decide. "portal" and "x11" force a backend either
    // way. An unrecognised value such as "gnome" is ignored.
    const struct {
        bool x11OrNoDisplay;
        const char* variable;
        HotKeyBackend chosen;
    } cases[] = {
        {true, "", HotKeyBackend::X11Grab},      {false, "", HotKeyBackend::Portal},
        {true, "portal", HotKeyBackend::Portal}, {false, "x11", HotKeyBackend::X11Grab},
        {true, "gnome", HotKeyBackend::X11Grab}, {false, "gnome", HotKeyBackend::Portal},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChooseHotKeyBackend(c.x11OrNoDisplay, c.variable), c.chosen) << c.x11OrNoDisplay << c.variable;
}

} // namespace
} // namespace telvara
