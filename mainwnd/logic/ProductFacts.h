// Names the service's pages and servers share with the client; the browser host is given them.
#pragma once

namespace telvara {

// The name of the main page's inner frame (window.frames["divIframe"]), where the page protocol
// reads fields and calls scripts.
inline constexpr const char* kInnerFrameName = "divIframe";

// The host name of the service's download server; its addresses open outside the client.
inline constexpr const char* kDownloadHost = "download.telvara.localhost";

} // namespace telvara
