// What an assistive technology is told about one part of a drawn window a person can act on:
// its role, name, place and states. Display-free; the drawing code describes its parts this way
// and the platform's accessibility backend shows them to screen readers.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "geometry/Rect.h"

namespace telvara {

enum class AccessibleRole {
    PushButton,
    ToggleButton, // a tab: checked while it is the selected one
    Link,
    MenuItem,
    CheckMenuItem,
    Separator,
};

struct AccessiblePart {
    AccessibleRole role = AccessibleRole::PushButton;
    std::string name;
    Rect rect; // in the drawing widget's coordinates (logical pixels, as the widget is laid out)
    bool visible = true;
    bool sensitive = true;
    bool checked = false;   // a selected tab, a ticked menu item
    bool pressed = false;   // drawn pressed
    bool focused = false;   // the keyboard's place: the highlighted menu item
    bool isDefault = false; // the menu's default item
    bool operator==(const AccessiblePart&) const = default;
};

// Describes the parts of one drawn window and presses them. Activate does what a click on the
// part does and answers whether the part could be pressed.
class AccessiblePartSource {
public:
    virtual ~AccessiblePartSource() = default;
    virtual std::vector<AccessiblePart> AccessibleParts() const = 0;
    virtual bool ActivatePart(std::size_t index) = 0;
};

// Whether a part can be chosen at all (a separator or a disabled item cannot).
bool Actionable(const AccessiblePart& part);

// The menu text as it is read: the mnemonic marker "&" dropped ("&&" is a literal "&") and the
// accelerator after a tab left out.
std::string SpokenMenuText(const std::string& text);

} // namespace telvara
