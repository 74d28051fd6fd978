// Memory the engine keeps for pages that have gone, on WebKitGTK.
#include "platform/webview/EngineMemory.h"

#include <webkit2/webkit2.h>

#include "platform/webview/webkit/SharedWebProcess.h"

namespace telvara {

void ReleaseEngineMemoryCache()
{
    WebKitWebsiteDataManager* data = webkit_web_context_get_website_data_manager(ClientWebContext());
    // Nothing waits for the answer; a failure only leaves the cache as it was.
    webkit_website_data_manager_clear(data, WEBKIT_WEBSITE_DATA_MEMORY_CACHE, 0, nullptr, nullptr, nullptr);
}

} // namespace telvara
