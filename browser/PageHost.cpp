// Opening a page host's page and painting its waiting box.
#include "browser/PageHost.h"

#include "browser/DrawTextBox.h"
#include "platform/framework/MessageBox.h"
#include "platform/locale/Translation.h"

namespace telvara {

namespace {

constexpr uint32_t kWaitingBoxFill = 0xF9CDA8;
constexpr uint32_t kWaitingTextColour = 0xE78C10;
constexpr Rect kWaitingBox{60, 100, 320, 200};
constexpr Rect kWaitingTextBox{60, 140, 320, 200};
constexpr const char* kWaitingText = TrNoop("请稍候...");
constexpr const char* kWaitingFont = "SimSun, WenQuanYi Zen Hei, Sans 12px";

// Colours are written 0x00BBGGRR, as the window colours are given.
void SetColour(cairo_t* cr, uint32_t colour)
{
    // The low byte is red: 0x0000FF gives red 1.0, green 0 and blue 0.
    cairo_set_source_rgb(cr, (colour & 0xFF) / 255.0, ((colour >> 8) & 0xFF) / 255.0, ((colour >> 16) & 0xFF) / 255.0);
}

void ShowAdviseFailure()
{
    MessageBox(nullptr, "Failed to Advise", "Event Sink", MB_OK);
}

} // namespace

bool OpenPage(WebViewHost& browser, const std::string& firstUrl, BrowserEvents* sink, const std::string& secondUrl)
{
    if (!browser.HasView())
        return false;
    // The first navigation always happens, to "about:blank" when there is no first URL; the second
    // follows at once with secondUrl as given.
    browser.Navigate(firstUrl.empty() ? "about:blank" : firstUrl);
    browser.Navigate(secondUrl);
    // A missing sink only brings the message box; the page still opens and OpenPage still returns
    // true.
    if (sink == nullptr)
        ShowAdviseFailure();
    else
        browser.SetEventReceiver(sink);
    return true;
}

PageHost::PageHost(BrowserContext& context) : m_sink(context)
{
    // The sink learns its browser in the body, once both members have been constructed.
    m_sink.SetBrowser(&m_browser);
}

PageHost::~PageHost()
{
    // The browser stops sending events to the sink before the sink lets its document go.
    m_browser.SetEventReceiver(nullptr);
    m_sink.ReleaseDocument();
}

bool PageHost::Create(HostUi hostUi)
{
    // Page-ready is cleared on every Create, and the waiting box is installed even when opening
    // failed.
    m_pageReady = false;
    const bool opened = OpenPage(m_browser, "", &m_sink, m_pageUrl);
    if (opened && hostUi == HostUi::Installed)
        m_browser.InstallUiPolicy();
    m_browser.SetOverlayPainter([this](cairo_t* cr, int width, int height) { PaintWaitingBox(cr, width, height); });
    m_browser.ShowOverlay(true);
    return opened;
}

void PageHost::ShowPage()
{
    m_browser.ShowOverlay(false);
    m_pageReady = true;
}

void PageHost::PaintWaitingBox(cairo_t* cr, int width, int height) const
{
    SetColour(cr, m_background);
    cairo_rectangle(cr, 0, 0, width, height);
    cairo_fill(cr);

    cairo_set_line_width(cr, 1.0);
    // Half-pixel offsets put the one-pixel outline on whole pixels, one pixel inside the box;
    // fill_preserve keeps the path so the same rectangle is then stroked black.
    cairo_rectangle(cr, kWaitingBox.left + 0.5, kWaitingBox.top + 0.5, kWaitingBox.Width() - 1,
                    kWaitingBox.Height() - 1);
    SetColour(cr, kWaitingBoxFill);
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_stroke(cr);

    SetColour(cr, kWaitingTextColour);
    DrawTextBox(cr, Tr(kWaitingText), kWaitingTextBox, TextAlign::Centre, TextAlign::Centre, kWaitingFont);
}

} // namespace telvara
