// A window shell for a display a test chooses (one where the compositor places windows, with or
// without a layer shell), installed while it lives; it records what it is asked to do.
#pragma once

#include <vector>

#include "platform/shell/WindowShell.h"

namespace telvara::testing {

class FakeWindowShell : public WindowShell {
public:
    explicit FakeWindowShell(bool clientPlacesWindows, bool offersLayerShell = false)
        : m_clientPlacesWindows(clientPlacesWindows), m_offersLayerShell(offersLayerShell),
          m_previous(SetWindowShell(this))
    {
    }
    ~FakeWindowShell() override { SetWindowShell(m_previous); }
    FakeWindowShell(const FakeWindowShell&) = delete;
    FakeWindowShell& operator=(const FakeWindowShell&) = delete;

    bool ClientPlacesWindows() const override { return m_clientPlacesWindows; }
    bool OffersLayerShell() const override { return m_offersLayerShell; }
    bool AnchorPopup(GtkWindow* popup, GtkWindow* parent, const PopupPlacement& placement) override
    {
        anchored.push_back({popup, parent, placement});
        return !m_clientPlacesWindows;
    }
    bool PinToCorner(GtkWindow* window, const CornerPin& pin) override
    {
        pinned.push_back({window, pin});
        return m_offersLayerShell;
    }

    struct Anchored {
        GtkWindow* popup;
        GtkWindow* parent;
        PopupPlacement placement;
    };
    struct Pinned {
        GtkWindow* window;
        CornerPin pin;
    };
    std::vector<Anchored> anchored;
    std::vector<Pinned> pinned;

private:
    bool m_clientPlacesWindows;
    bool m_offersLayerShell;
    WindowShell* m_previous;
};

} // namespace telvara::testing
