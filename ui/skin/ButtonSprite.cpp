// The sprite button's mouse state machine.
#include "ui/skin/ButtonSprite.h"

#include "ui/skin/AssertionReport.h"
#include "ui/window/HostWindow.h"
#include "ui/window/Surface.h"

namespace telvara {

// A negative normal index is reported and replaced by 0, because normal is also the fallback for
// the other three. For example, SetStates(0, -1, 2, -1) stores {0, 0, 2, 0}.
void ButtonSprite::SetStates(int normal, int hover, int pressed, int disabled)
{
    if (normal < 0) {
        ReportAssertion("normal >= 0", "include\\button_sprite", 26);
        normal = 0;
    }
    m_stateIndices = {normal, hover < 0 ? normal : hover, pressed < 0 ? normal : pressed,
                      disabled < 0 ? normal : disabled};
    m_logicalState = kNormal;
    // This calls SetState directly rather than SwitchTo. SwitchTo would return early when the
    // logical state is already normal, and the normal image index may just have changed.
    SetState(m_stateIndices[kNormal]);
}

void ButtonSprite::SwitchTo(int logicalState)
{
    // Returning early means repeated mouse moves in the same state do not reset the image state.
    if (logicalState == m_logicalState)
        return;
    m_logicalState = logicalState;
    SetState(m_stateIndices[logicalState]);
}

bool ButtonSprite::HandleMouse(unsigned keyFlags, int x, int y)
{
    if (!IsVisible())
        return false;
    // When no owner was set, the owner is taken from the window of the surface the sprite was
    // added to.
    if (!m_owner && GetSurface())
        m_owner = GetSurface()->Window();

    // Both edges are inclusive: a button at X() = 10 with Width() = 20 is hit for x from 10 to 30.
    const bool hit = x >= X() && x <= X() + Width() && y >= Y() && y <= Y() + Height();
    const bool leftDown = (keyFlags & kMouseLeftButton) != 0;

    switch (m_logicalState) {
    case kNormal:
        // Entering with the left button already held does not press the button. A press only
        // starts from hover.
        if (hit && !leftDown)
            SwitchTo(kHover);
        break;
    case kHover:
        if (!hit) {
            SwitchTo(kNormal);
        } else if (leftDown) {
            SwitchTo(kPressed);
            m_pressed = true;
        }
        break;
    case kPressed:
        // A toggled-on button sits in kPressed with m_pressed false. The next press arms it here,
        // and the following release is handled by the branch below.
        if (!m_pressed) {
            if (leftDown)
                m_pressed = true;
        } else if (!leftDown) {
            if (hit) {
                // On release over the button, a push button returns to hover and a toggled-on
                // toggle turns off into hover. A toggled-off toggle stays pressed and becomes
                // toggled on. The command is posted in all three cases.
                if (m_pushButton) {
                    SwitchTo(kHover);
                } else if (m_toggled) {
                    SwitchTo(kHover);
                    m_toggled = false;
                } else {
                    m_toggled = true;
                }
                if (m_owner)
                    m_owner->PostMessage(kWmCommand, static_cast<uintptr_t>(m_commandId & 0xFFFF), 0);
            } else if (m_pushButton || !m_toggled) {
                SwitchTo(kNormal);
            }
            m_pressed = false;
        }
        break;
    default: break;
    }
    return hit;
}

bool ButtonSprite::Click()
{
    if (!IsVisible())
        return false;
    if (!m_owner && GetSurface())
        m_owner = GetSurface()->Window();
    // A push button keeps its shown state. A toggle flips and shows pressed while it is on.
    if (!m_pushButton) {
        m_toggled = !m_toggled;
        SwitchTo(m_toggled ? kPressed : kNormal);
    }
    // Clearing the armed flag stops a later release from posting the command a second time.
    m_pressed = false;
    if (m_owner)
        m_owner->PostMessage(kWmCommand, static_cast<uintptr_t>(m_commandId & 0xFFFF), 0);
    return true;
}

void ButtonSprite::VisibilityChanged()
{
    if (!IsVisible()) {
        // Clearing the press on hide means a release after the button reappears posts nothing.
        m_pressed = false;
        return;
    }
    // With no owner there is no cursor to ask for. Flags of 0 make HandleMouse treat the pointer
    // as button-up.
    if (!m_owner)
        return;
    // A button that appears under the pointer shows its hover state at once.
    if (auto cursor = m_owner->CursorPosition())
        HandleMouse(0, cursor->x, cursor->y);
}

} // namespace telvara
