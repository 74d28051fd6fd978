// The pop-up windows the main window owns, each hosting one page; its collaborators share them.
#pragma once

#include "browser/BrowserContext.h"
#include "dialogs/DlgStockPage.h"
#include "dialogs/DlgZcglq.h"
#include "dialogs/SplashPage.h"
#include "dialogs/TipsPopup.h"
#include "platform/framework/CWnd.h"

namespace telvara {

struct MainDialogs {
    // parent is the main window, which owns these and outlives them.
    MainDialogs(BrowserContext& browsers, CWnd* parent)
        : login(browsers, parent), registration(browsers, parent), startup(browsers, parent), tips(browsers, parent)
    {
    }

    CDlgStockPage login;
    CDlgZcglq registration;
    CSplashPage startup;
    TipsPopup tips;
};

} // namespace telvara
