// TipsPopup: the small notice window at the bottom-right corner of the work area.
#pragma once

#include "dialogs/PageDialog.h"

namespace telvara {

inline constexpr UINT IDD_TIPS = 679;
inline constexpr std::uint32_t kTipsBackground = 0xF3842E;

// Created hidden; Open navigates it to a notice page, and it appears once the page's title
// contains "VXMsgTip". Closing hides it and forgets the page.
class TipsPopup : public PageDialog {
public:
    explicit TipsPopup(BrowserContext& context, CWnd* parent = nullptr);

    // The size of the page (tipsWidth x tipsHeight); used by the next window.
    void SetTipsSize(int width, int height);
    // Creates the window when it has none and opens url in it.
    bool Open(const std::string& url);
    // Hides the window and leaves the page; the window stays for the next notice.
    void Close();

    bool IsTipsPageReady() const { return IsReadyFor(kTipsTitleKeyword); }
    // Shows the page at its full size and the window in its corner. No script is called.
    void OnTipsPageReady();

protected:
    WindowGeometry InitialGeometry() const override;
    RECT LoadingBrowserRect() const override;

private:
    CWnd* m_owner;
    int m_width = 0;
    int m_height = 0;
};

} // namespace telvara
