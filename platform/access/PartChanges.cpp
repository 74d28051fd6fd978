// Comparing two descriptions of a drawn window's parts.
#include "platform/access/PartChanges.h"

#include <array>

namespace telvara {

// Focused and Selected both read the same flag. Sensitive is false for a separator even when its
// flag is set.
bool PartHas(const AccessiblePart& part, PartState state, bool windowShown)
{
    switch (state) {
    case PartState::Visible: return part.visible;
    case PartState::Showing: return part.visible && windowShown;
    case PartState::Sensitive: return part.sensitive && part.role != AccessibleRole::Separator;
    case PartState::Checked: return part.checked;
    case PartState::Pressed: return part.pressed;
    case PartState::Focused:
    case PartState::Selected: return part.focused;
    case PartState::Default: return part.isDefault;
    }
    return false;
}

PartChanges ComparePartLists(const std::vector<AccessiblePart>& before, bool shownBefore,
                             const std::vector<AccessiblePart>& after, bool shownAfter)
{
    PartChanges changes;
    // When the count or any role differs, indices no longer match one object each. So only rebuilt
    // is set and the lists stay empty.
    if (before.size() != after.size()) {
        changes.rebuilt = true;
        return changes;
    }
    for (std::size_t i = 0; i < before.size(); ++i) {
        if (before[i].role != after[i].role) {
            changes.rebuilt = true;
            return changes;
        }
    }
    // Focused is left out here. It is handled after the loop's other states so that losses can be
    // ordered before gains.
    constexpr std::array kStates{PartState::Visible, PartState::Showing, PartState::Sensitive, PartState::Checked,
                                 PartState::Pressed, PartState::Default, PartState::Selected};
    std::vector<PartStateChange> gains;
    for (std::size_t i = 0; i < after.size(); ++i) {
        if (before[i].name != after[i].name)
            changes.renamed.push_back(i);
        if (!(before[i].rect == after[i].rect))
            changes.moved.push_back(i);
        // Each state whose value differs adds its new value. A window going from hidden to shown
        // adds Showing true for every visible part.
        for (PartState state : kStates) {
            const bool was = PartHas(before[i], state, shownBefore);
            const bool now = PartHas(after[i], state, shownAfter);
            if (was != now)
                changes.states.push_back({i, state, now});
        }
        // Losses go straight into states, while gains wait in gains. When focus moves from part 2
        // to part 0, the gain for 0 is appended after the loss for 2, even though 0 is scanned
        // first.
        const bool wasFocused = PartHas(before[i], PartState::Focused, shownBefore);
        const bool nowFocused = PartHas(after[i], PartState::Focused, shownAfter);
        if (wasFocused && !nowFocused)
            changes.states.push_back({i, PartState::Focused, false});
        else if (!wasFocused && nowFocused)
            gains.push_back({i, PartState::Focused, true});
    }
    changes.states.insert(changes.states.end(), gains.begin(), gains.end());
    return changes;
}

} // namespace telvara
