// The page protocol's view of the real pages: fields and script calls through the browser host.
#include "mainwnd/AppWndPageBridge.h"

#include "browser/BrowserEventSink.h"
#include "browser/PageWindows.h"
#include "browser/ScriptBridge.h"

namespace telvara {

FormField AppWndPageBridge::ReadPageField(PageId which, const std::string& name)
{
    return telvara::ReadPageField(m_context, which, name);
}

std::vector<FormField> AppWndPageBridge::ReadPageFields(PageId which, const std::vector<std::string>& names)
{
    return telvara::ReadPageFields(m_context, which, names);
}

bool AppWndPageBridge::CallScript(PageId target, const std::string& function, const std::vector<std::string>& arguments)
{
    switch (target) {
    case PageId::MainPage:
        return m_context.mainPageHost != nullptr && telvara::CallScript(*m_context.mainPageHost, function, arguments);
    case PageId::InnerFrame: {
        if (m_context.mainPageHost == nullptr)
            return false;
        const std::optional<DocumentRef> frame = InnerFrameDocument(m_context);
        return frame && telvara::CallScript(*m_context.mainPageHost, function, arguments, &*frame);
    }
    case PageId::LoginPage: {
        BrowserEventSink* sink = m_context.windows ? m_context.windows->DialogSink(PageId::LoginPage) : nullptr;
        return sink != nullptr && telvara::CallScript(*sink, function, arguments);
    }
    // The protocol calls no script of the other pages.
    case PageId::RegisterPage:
    case PageId::TipsPage:
    case PageId::StartupPage: return false;
    }
    return false;
}

bool AppWndPageBridge::PostScript(PageId target, const std::string& function, const std::vector<std::string>& arguments)
{
    if (target != PageId::MainPage)
        return CallScript(target, function, arguments);
    return m_context.mainPageHost != nullptr && telvara::PostScript(*m_context.mainPageHost, function, arguments);
}

std::optional<std::string> AppWndPageBridge::MainDocumentTitle()
{
    BrowserEventSink* sink = m_context.mainPageHost;
    if (sink == nullptr || !sink->HasDocument())
        return std::nullopt;
    return sink->Browser()->Title();
}

} // namespace telvara
