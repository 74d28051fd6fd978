// The names of the pages the client hosts, which also name the dialogs that host them.
#pragma once

namespace telvara {

// Every page host of the client, and the main page's inner frame where the script and form bridge
// reaches into it (the document of the main page's frame "divIframe"). A dialog is named by its
// page: LoginPage is the login page dialog, RegistrationPage the registration dialog.
enum class PageId {
    MainPage,
    InnerFrame,
    LoginPage,
    RegistrationPage,
    TipsPage,
    StartupPage,
};

} // namespace telvara
