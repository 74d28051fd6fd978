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
    // A progress report of any page host: updates the page's bar (see StartupProgress), or keeps
    // it for the page until the page has loaded.
    void OnProgressChange(long long progress, long long progressMax);

    // The start-up page's browser is shown once: when its own page has loaded, or by the main
    // window's first page-ready event if another page was quicker. The flag is cleared when the
    // window is created and set when the browser is shown; a run that never creates the window
    // finds it set.
    bool IsBrowserShown() const { return m_browserShown; }
    void ShowStartupBrowser();

    bool HasPicture() const { return m_picture.HasPicture(); }

    // Ends the start-up page; from then on its page is given no more progress, although its
    // window stays until the modal run has returned.
    void OnCancel() override;

    DECLARE_MESSAGE_MAP()

protected:
    bool OnInitDialog() override;
    void PaintBackground(cairo_t* cr) override;
    // Shows the page and gives it the latest progress, which may have been reported (by a quicker
    // page) while it had no document to show it in.
    void OnTopDocumentLoaded() override;
    // A picture and a progress bar need no composited layers: none are made for them in the web
    // process the main page shares, so none are left there when the start-up page has closed.
    bool DrawsWithoutCompositing() const override { return true; }
    // The picture is only drawn while the window is up: its pixels (about 0.7 MiB) go with it and
    // are read again if the window is made again.
    LRESULT OnDestroy(WPARAM, LPARAM);

private:
    CPicture m_picture;
    StartupProgress m_progress;
    bool m_browserShown = true;
    bool m_ended = false;
};

} // namespace telvara
