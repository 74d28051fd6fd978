// A sprite button: an image sprite whose states follow the mouse and that posts its command on release.
#pragma once

#include <array>

#include "ui/window/ImageSprite.h"

namespace telvara {

class HostWindow;

class ButtonSprite : public ImageSprite {
public:
    enum LogicalState { kNormal = 0, kHover = 1, kPressed = 2 };

    // Handles one mouse message aimed at the owner window: keyFlags bit 0 is the left button,
    // (x, y) is in the owner's client coordinates. Returns whether the point is on the button,
    // edges included. The command is posted on release over the button, never on press.
    bool HandleMouse(unsigned keyFlags, int x, int y);
    // What a click (press and release over the button) does, without the pointer: a toggle
    // button switches, and the command is posted. A hidden button does nothing; false then.
    bool Click();
    bool IsPushButton() const { return m_pushButton; }

    // The image states shown for normal, hover, pressed and disabled. A negative hover, pressed
    // or disabled index means the normal one. Puts the button into the normal state.
    void SetStates(int normal, int hover, int pressed, int disabled);

    void SetOwner(HostWindow* owner) { m_owner = owner; }
    HostWindow* Owner() const { return m_owner; }
    void SetCommandId(int id) { m_commandId = id; }
    int CommandId() const { return m_commandId; }
    // A push button (the default) posts each click; a toggle button switches on and off.
    void SetPushButton(bool push) { m_pushButton = push; }
    bool IsToggled() const { return m_toggled; }
    int GetLogicalState() const { return m_logicalState; }
    int StateIndex(int logicalState) const { return m_stateIndices[logicalState]; }

protected:
    void VisibilityChanged() override;

private:
    void SwitchTo(int logicalState);

    HostWindow* m_owner = nullptr;
    int m_commandId = 0;
    bool m_pushButton = true;
    int m_logicalState = kNormal;
    std::array<int, 4> m_stateIndices{};
    bool m_pressed = false;
    bool m_toggled = false;
};

} // namespace telvara
