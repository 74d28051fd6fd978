// The pop-up windows the main window owns, each hosting one page; its collaborators share them.
#pragma once

#include "browser/BrowserContext.h"
#include "dialogs/DlgStockPage.h"
#include "dialogs/DlgZcglq.h"
#include "dialogs/SplashPage.h"
#include "dialogs/TipsPopup.h"
#include "mainwnd/logic/PageId.h"
#include "platform/framework/CWnd.h"

namespace telvara {

// Each dialog is named by the page it hosts (PageId); the main page and its inner frame are no
// dialog's, so they have no sink and no window here and cancel nothing.
struct MainDialogs {
    // parent is the main window, which owns these and outlives them.
    MainDialogs(BrowserContext& browsers, CWnd* parent)
        : login(browsers, parent), registration(browsers, parent), startup(browsers, parent), tips(browsers, parent)
    {
    }

    // The dialog that hosts page, or null for the main page and its inner frame.
    PageDialog* DialogFor(PageId page);
    // The sink of the dialog that hosts page (it exists as long as the dialog object), or null.
    BrowserEventSink* Sink(PageId page);
    bool HasWindow(PageId page);
    // The dialog's own cancel operation (the tips pop-up closes).
    void Cancel(PageId page);

    CDlgStockPage login;
    CDlgZcglq registration;
    CSplashPage startup;
    TipsPopup tips;
};

} // namespace telvara
