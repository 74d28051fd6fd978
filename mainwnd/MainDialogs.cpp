// MainDialogs: each dialog by the page it hosts.
#include "mainwnd/MainDialogs.h"

namespace telvara {

PageDialog* MainDialogs::DialogFor(PageId page)
{
    switch (page) {
    case PageId::LoginPage: return &login;
    case PageId::RegistrationPage: return &registration;
    case PageId::TipsPage: return &tips;
    case PageId::StartupPage: return &startup;
    // The main page's host is the context's main page host.
    case PageId::MainPage:
    case PageId::InnerFrame: return nullptr;
    }
    return nullptr;
}

BrowserEventSink* MainDialogs::Sink(PageId page)
{
    PageDialog* dialog = DialogFor(page);
    return dialog ? dialog->Sink() : nullptr;
}

bool MainDialogs::HasWindow(PageId page)
{
    PageDialog* dialog = DialogFor(page);
    return dialog && dialog->HasWindow();
}

void MainDialogs::Cancel(PageId page)
{
    // The tips pop-up is closed rather than cancelled: it hides at once and lets its browser go.
    if (page == PageId::TipsPage)
        tips.Close();
    else if (PageDialog* dialog = DialogFor(page))
        dialog->OnCancel();
}

} // namespace telvara
