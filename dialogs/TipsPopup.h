// TipsPopup: the small notice window at the bottom-right corner of the work area.
#pragma once

#include "dialogs/PageDialog.h"

namespace telvara {

inline constexpr UINT IDD_TIPS = 679;
inline constexpr std::uint32_t kTipsBackground = 0xF3842E;

// Made by the first Open, which navigates it to a notice page; it appears once the page's title
// contains "VXMsgTip". Closing hides it at once and then lets the window and its browser go, so
// no page is held between notices.
class TipsPopup : public PageDialog {
public:
    explicit TipsPopup(BrowserContext& context, CWnd* parent = nullptr);
    ~TipsPopup() override;

    // The size of the page (tipsWidth x tipsHeight); used by the next window.
    void SetTipsSize(int width, int height);
    // Creates the window when it has none and opens url in it.
    bool Open(const std::string& url);
    // Hides the window; the window and its browser go as soon as the event that closed it is over.
    void Close();
    // Whether a closed window still waits to be let go.
    bool ReleasePending() const { return m_releaseSource != 0; }

    bool IsTipsPageReady() const { return IsReadyFor(kTipsTitleKeyword); }
    // Shows the page at its full size and the window in its corner. No script is called.
    void OnTipsPageReady();

protected:
    Rect InitialGeometry() const override;
    Rect LoadingBrowserRect() const override;
    // A notice of a few lines needs no composited layers; none are kept in the shared web process
    // for a window that comes and goes with each notice.
    bool DrawsWithoutCompositing() const override { return true; }

private:
    static gboolean OnRelease(gpointer self);
    void CancelRelease();

    CWnd* m_owner;
    guint m_releaseSource = 0;
    int m_width = 0;
    int m_height = 0;
};

} // namespace telvara
