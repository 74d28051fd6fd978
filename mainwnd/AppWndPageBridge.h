// The page protocol's view of the real pages: fields and script calls through the browser host.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "browser/BrowserContext.h"
#include "mainwnd/logic/DialogPages.h"
#include "mainwnd/logic/PageBridge.h"

namespace telvara {

// Reads fields and calls scripts in the pages as the shared browser context knows them at the
// moment of the call. Fields are read in the login and registration dialogs' pages, the main page, its
// inner frame "divIframe" and the tips pop-up's page while it has a window (never the start-up
// page's); scripts are called in the main page, its inner frame and the login dialog's page.
class AppWndPageBridge : public PageBridge {
public:
    AppWndPageBridge(BrowserContext& context, DialogPages& dialogs) : m_context(context), m_dialogs(dialogs) {}

    FormField ReadPageField(PageId which, const std::string& name) override;
    // One call into the page for all the names.
    std::vector<FormField> ReadPageFields(PageId which, const std::vector<std::string>& names) override;
    bool CallScript(PageId target, const std::string& function, const std::vector<std::string>& arguments) override;
    // Posts to the main page without waiting; other pages are called as CallScript does.
    bool PostScript(PageId target, const std::string& function, const std::vector<std::string>& arguments) override;
    std::optional<std::string> MainDocumentTitle() override;
    bool IsTrustedDocument(PageId page) override;

private:
    BrowserContext& m_context;
    DialogPages& m_dialogs;
};

} // namespace telvara
