// CSplashPage: the start-up window; the local start-up page over its background picture, with progress.
#pragma once

#include <memory>

#include "dialogs/PageDialog.h"
#include "dialogs/logic/StartupProgress.h"
#include "ui/picture/Picture.h"

namespace telvara {

inline constexpr UINT IDD_SPLASH = 660;
inline constexpr std::uint32_t kSplashBackground = 0xBCB8B7;
inline constexpr const char* kStartupPage = "StartApp.html";
inline constexpr const char* kStartupPicture = "Z2Urav/html/skin/default/images/startapp_bj.jpg";

class CSplashPage : public PageDialog {
public:
    // reporter shows picture failures to the user; without one they are only logged.
    explicit CSplashPage(BrowserContext& context, CWnd* parent = nullptr, PictureErrorReporter reporter = {});

    // Calls the page's SetProcessBar(text, fraction); nothing while the page has no document.
    void SetProgress(const std::string& text, const std::string& fraction);
    // A progress report of any page host: updates the page's bar (see StartupProgress).
    void OnProgressChange(long long progress, long long progressMax);

    // The main window's first page-ready event shows the start-up page's browser once. The flag
    // is cleared when the window is created and set when the browser is shown; a run that never
    // creates the window finds it set, so its first page-ready event is not lost.
    bool IsBrowserShown() const { return m_browserShown; }
    void ShowStartupBrowser();

    bool HasPicture() const { return m_picture.HasPicture(); }

protected:
    bool OnInitDialog() override;
    void PaintBackground(cairo_t* cr) override;

private:
    CPicture m_picture;
    StartupProgress m_progress;
    bool m_browserShown = true;
};

} // namespace telvara
