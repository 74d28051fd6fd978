// Hot keys written as portal triggers and as readable names.
#include "platform/hotkey/ShortcutTrigger.h"

namespace telvara {
namespace {

// The keysym name of a supported key: lower-case letters, digits, F1 to F12.
std::optional<std::string> KeyName(UINT virtualKey)
{
    if (virtualKey >= 'A' && virtualKey <= 'Z')
        return std::string(1, static_cast<char>('a' + (virtualKey - 'A')));
    if (virtualKey >= '0' && virtualKey <= '9')
        return std::string(1, static_cast<char>(virtualKey));
    if (virtualKey >= VK_F1 && virtualKey <= VK_F12)
        return "F" + std::to_string(virtualKey - VK_F1 + 1);
    return std::nullopt;
}

struct ModifierNames {
    UINT flag;
    const char* trigger;
    const char* readable;
};

constexpr ModifierNames kModifiers[] = {
    {MOD_CONTROL, "CTRL", "Ctrl"},
    {MOD_ALT, "ALT", "Alt"},
    {MOD_SHIFT, "SHIFT", "Shift"},
    {MOD_WIN, "LOGO", "Super"},
};

} // namespace

std::optional<std::string> PortalTrigger(UINT modifiers, UINT virtualKey)
{
    std::optional<std::string> key = KeyName(virtualKey);
    if (!key)
        return std::nullopt;
    std::string trigger;
    for (const ModifierNames& modifier : kModifiers) {
        if ((modifiers & modifier.flag) != 0)
            trigger += std::string(modifier.trigger) + "+";
    }
    return trigger + *key;
}

std::string HotKeyName(UINT modifiers, UINT virtualKey)
{
    std::string name;
    for (const ModifierNames& modifier : kModifiers) {
        if ((modifiers & modifier.flag) != 0)
            name += std::string(modifier.readable) + "+";
    }
    std::optional<std::string> key = KeyName(virtualKey);
    if (!key)
        return name + "key " + std::to_string(virtualKey);
    // Letters are named as printed on the key.
    if (virtualKey >= 'A' && virtualKey <= 'Z')
        return name + static_cast<char>(virtualKey);
    return name + *key;
}

} // namespace telvara
