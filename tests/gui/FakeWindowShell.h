// A window shell for a display a test chooses (X11, where the client places windows, or Wayland,
// where the compositor does), installed while it lives; it records the pop-ups it anchors.
#pragma once

#include <vector>

#include "platform/shell/WindowShell.h"

namespace telvara::testing {

class FakeWindowShell : public WindowShell {
public:
    explicit FakeWindowShell(bool clientPlacesWindows)
        : m_clientPlacesWindows(clientPlacesWindows), m_previous(SetWindowShell(this))
    {
    }
    ~FakeWindowShell() override { SetWindowShell(m_previous); }
    FakeWindowShell(const FakeWindowShell&) = delete;
    FakeWindowShell& operator=(const FakeWindowShell&) = delete;

    bool ClientPlacesWindows() const override { return m_clientPlacesWindows; }
    bool AnchorPopup(GtkWindow* popup, GtkWindow* parent, const PopupPlacement& placement) override
    {
        anchored.push_back({popup, parent, placement});
        return !m_clientPlacesWindows;
    }

    struct Anchored {
        GtkWindow* popup;
        GtkWindow* parent;
        PopupPlacement placement;
    };
    std::vector<Anchored> anchored;

private:
    bool m_clientPlacesWindows;
    WindowShell* m_previous;
};

} // namespace telvara::testing
