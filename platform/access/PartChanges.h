// What changed between two descriptions of a drawn window's parts, as the events a screen reader
// follows: a new set of parts, or per part its name, place and states.
#pragma once

#include <vector>

#include "platform/access/AccessiblePart.h"

namespace telvara {

enum class PartState { Visible, Showing, Sensitive, Checked, Pressed, Focused, Selected, Default };

struct PartStateChange {
    std::size_t index = 0;
    PartState state = PartState::Visible;
    bool now = false;
    bool operator==(const PartStateChange&) const = default;
};

struct PartChanges {
    // The parts differ in number or role: the old objects go (defunct) and new ones come.
    bool rebuilt = false;
    std::vector<std::size_t> renamed;
    std::vector<std::size_t> moved;
    // Focus losses come before the focus gain, so a reader ends on the part that has it.
    std::vector<PartStateChange> states;
    bool Empty() const { return !rebuilt && renamed.empty() && moved.empty() && states.empty(); }
};

// The states a part has: showing needs the window to be shown as well as the part visible.
bool PartHas(const AccessiblePart& part, PartState state, bool windowShown);

PartChanges ComparePartLists(const std::vector<AccessiblePart>& before, bool shownBefore,
                             const std::vector<AccessiblePart>& after, bool shownAfter);

} // namespace telvara
