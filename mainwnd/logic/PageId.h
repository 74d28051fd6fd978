// The names of the pages the client hosts.
#pragma once

namespace telvara {

// Every page host of the client, and the main page's inner frame where the script and form bridge
// reaches into it (the document of the main page's frame "divIframe").
enum class PageId {
    MainPage,
    InnerFrame,
    LoginPage,
    RegisterPage,
    TipsPage,
    StartupPage,
};

} // namespace telvara
