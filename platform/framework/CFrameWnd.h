// CFrameWnd: the top-level frame window base.
#pragma once

#include <string>

#include "platform/framework/CWnd.h"

namespace telvara {

// A top-level window. LoadFrame creates it hidden unless the style has WS_VISIBLE; the caption
// bits of the style decide whether the window manager decorates it. WM_CREATE runs
// OnCreateClient; a derived WM_CREATE handler calls CFrameWnd::OnCreate first.
class CFrameWnd : public CWnd {
public:
    CFrameWnd() = default;
    ~CFrameWnd() override;

    virtual bool LoadFrame(const std::string& title, std::uint32_t style = WS_OVERLAPPEDWINDOW, CWnd* parent = nullptr);
    // Asks the window for WM_GETMINMAXINFO and applies its minimum tracking size.
    void ApplyMinTrackSize();

    DECLARE_MESSAGE_MAP()

protected:
    // Creates the child windows of the client area; false makes creation fail.
    virtual bool OnCreateClient() { return true; }
    LRESULT OnCreate(WPARAM wParam, LPARAM lParam);
};

} // namespace telvara
