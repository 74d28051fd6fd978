// The page protocol's view of the real pages: fields and script calls through the browser host.
#include "mainwnd/AppWndPageBridge.h"

#include "browser/BrowserEventSink.h"
#include "browser/ScriptBridge.h"
#include "mainwnd/logic/ProductFacts.h"

namespace telvara {

namespace {

// The sink of the host that holds a page (the main page's for its inner frame).
BrowserEventSink* PageSink(BrowserContext& context, DialogPages& dialogs, PageId which)
{
    switch (which) {
    case PageId::LoginPage:
    case PageId::RegistrationPage: return dialogs.DialogSink(which);
    case PageId::MainPage:
    case PageId::InnerFrame: return context.mainPageSink;
    case PageId::TipsPage:
        return dialogs.DialogHasWindow(PageId::TipsPage) ? dialogs.DialogSink(PageId::TipsPage) : nullptr;
    case PageId::StartupPage: return nullptr;
    }
    return nullptr;
}

} // namespace

FormField AppWndPageBridge::ReadPageField(PageId which, const std::string& name)
{
    BrowserEventSink* sink = PageSink(m_context, m_dialogs, which);
    if (sink == nullptr)
        return {};
    std::optional<DocumentRef> frame;
    if (which == PageId::InnerFrame) {
        frame = MainPageFrameDocument(m_context, kInnerFrameName);
        if (!frame)
            return {};
    }
    return ReadFormField(*sink, name, frame ? &*frame : nullptr);
}

std::vector<FormField> AppWndPageBridge::ReadPageFields(PageId which, const std::vector<std::string>& names)
{
    BrowserEventSink* sink = PageSink(m_context, m_dialogs, which);
    if (sink == nullptr)
        return std::vector<FormField>(names.size());
    // The body itself answers nothing for a frame it cannot reach.
    const DocumentRef frame{kInnerFrameName};
    return ReadFormFields(*sink, names, which == PageId::InnerFrame ? &frame : nullptr);
}

bool AppWndPageBridge::CallScript(PageId target, const std::string& function, const std::vector<std::string>& arguments)
{
    switch (target) {
    case PageId::MainPage:
        return m_context.mainPageSink != nullptr && telvara::CallScript(*m_context.mainPageSink, function, arguments);
    case PageId::InnerFrame: {
        if (m_context.mainPageSink == nullptr)
            return false;
        const std::optional<DocumentRef> frame = MainPageFrameDocument(m_context, kInnerFrameName);
        return frame && telvara::CallScript(*m_context.mainPageSink, function, arguments, &*frame);
    }
    case PageId::LoginPage: {
        BrowserEventSink* sink = m_dialogs.DialogSink(PageId::LoginPage);
        return sink != nullptr && telvara::CallScript(*sink, function, arguments);
    }
    // The protocol calls no script of the other pages.
    case PageId::RegistrationPage:
    case PageId::TipsPage:
    case PageId::StartupPage: return false;
    }
    return false;
}

bool AppWndPageBridge::PostScript(PageId target, const std::string& function, const std::vector<std::string>& arguments)
{
    if (target != PageId::MainPage)
        return CallScript(target, function, arguments);
    return m_context.mainPageSink != nullptr && telvara::PostScript(*m_context.mainPageSink, function, arguments);
}

bool AppWndPageBridge::IsTrustedDocument(PageId page)
{
    // The start-up page is never read nor handed anything; the others as their host shows them.
    BrowserEventSink* sink =
        page == PageId::StartupPage ? m_dialogs.DialogSink(page) : PageSink(m_context, m_dialogs, page);
    return sink != nullptr && sink->HasTrustedDocument();
}

std::optional<std::string> AppWndPageBridge::MainDocumentTitle()
{
    BrowserEventSink* sink = m_context.mainPageSink;
    if (sink == nullptr || !sink->HasDocument())
        return std::nullopt;
    return sink->Browser()->Title();
}

} // namespace telvara
