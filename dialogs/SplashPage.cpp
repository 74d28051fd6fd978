// CSplashPage: the start-up window.
#include "dialogs/SplashPage.h"

#include <filesystem>

#include "browser/logic/LocalPage.h"
#include "browser/ScriptBridge.h"
#include "diag/Report.h"

namespace telvara {

BEGIN_MESSAGE_MAP(CSplashPage, PageDialog)
    ON_MESSAGE(WM_DESTROY, OnDestroy)
END_MESSAGE_MAP()

CSplashPage::CSplashPage(BrowserContext& context, CWnd* parent, PictureErrorReporter reporter)
    : PageDialog(context,
                 PageDialogTraits{IDD_SPLASH, kSplashBackground, DialogSizing::OnePixelSmaller, BusyKeys::ToDialog,
                                  HostUi::Installed, true, false},
                 parent),
      m_picture(reporter ? std::move(reporter) : PictureErrorReporter([](const std::string& text) {
          Report(ReportLevel::Warning, "CPicture Error: %s\n", text.c_str());
      }))
{
    m_title = "Telvara";
}

bool CSplashPage::OnInitDialog()
{
    m_browserShown = false;
    m_ended = false;
    SetPageUrl(LocalPageAddress(Context().installFolder, kStartupPage));
    if (!PageDialog::OnInitDialog())
        return false;
    // The page is transparent so the picture shows through; it stays hidden until it has loaded
    // (or the main window's first page-ready event came first).
    Host()->Browser().SetTransparentBackground();
    ShowBrowserWindow(false);
    const std::string picture = Context().installFolder + kStartupPicture;
    std::error_code error;
    if (std::filesystem::exists(picture, error))
        m_picture.Load(picture);
    Invalidate();
    return true;
}

void CSplashPage::PaintBackground(cairo_t* cr)
{
    const DialogPlacement& placement = Placement();
    m_picture.Draw(cr,
                   Rect::FromSize(placement.offset.x, placement.offset.y, placement.size.width, placement.size.height));
}

void CSplashPage::ShowStartupBrowser()
{
    m_browserShown = true;
    if (!HasWindow())
        return;
    ShowBrowserWindow(true);
    if (Host() == nullptr)
        return;
    Host()->ShowPage();
    // The engine cannot blend a transparent page over the window's own drawing on every
    // display, so the page is given the same picture behind its content.
    if (m_picture.HasPicture())
        Host()->Browser().Evaluate("document.documentElement.style.background = "
                                   "\"url('skin/default/images/startapp_bj.jpg') 0 0 / 100% 100% no-repeat\"; 1");
}

void CSplashPage::SetProgress(const std::string& text, const std::string& fraction)
{
    BrowserEventSink* sink = Sink();
    if (m_ended || !HasWindow() || sink == nullptr || !sink->HasDocument())
        return;
    // Posted, not waited for: nobody needs the answer, and a wait would let a later report run
    // inside it and reach the page first.
    if (PostScript(*sink, "SetProcessBar", {text, fraction}))
        Report(ReportLevel::Trace, "start-up page progress: %s %s\n", text.c_str(), fraction.c_str());
}

void CSplashPage::OnProgressChange(long long progress, long long progressMax)
{
    if (const auto update = m_progress.Advance(progress, progressMax))
        SetProgress(update->text, update->fraction);
}

void CSplashPage::OnCancel()
{
    m_ended = true;
    PageDialog::OnCancel();
}

LRESULT CSplashPage::OnDestroy(WPARAM wParam, LPARAM lParam)
{
    m_picture.Clear();
    return PageDialog::OnDestroy(wParam, lParam);
}

void CSplashPage::OnTopDocumentLoaded()
{
    if (m_ended)
        return;
    if (!m_browserShown)
        ShowStartupBrowser();
    if (const auto& latest = m_progress.Latest())
        SetProgress(latest->text, latest->fraction);
}

} // namespace telvara
