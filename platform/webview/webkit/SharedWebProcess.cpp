// One web process for every page the client shows.
#include "platform/webview/webkit/SharedWebProcess.h"

#include <algorithm>
#include <vector>

#include "platform/GObjectHolders.h"

namespace telvara {

namespace {

// The views a new one may relate to, oldest first. A view leaves as it is destroyed (by its host
// or by the window that held it), so every entry is a live view with a page.
std::vector<WebKitWebView*>& LiveViews()
{
    static std::vector<WebKitWebView*> views;
    return views;
}

void LeaveSharedProcess(WebKitWebView* view)
{
    std::vector<WebKitWebView*>& views = LiveViews();
    views.erase(std::remove(views.begin(), views.end(), view), views.end());
}

// Limits for each web process and for the network process, in MiB of the process's memory.
// Above the conservative fraction the engine frees caches it can rebuild; above the strict one
// it also drops back/forward pages and runs a full collection. The kill fraction is left unset
// (the engine never ends a web process for its size, which would lose the user's page).
constexpr guint kMemoryLimitMiB = 256;
constexpr double kConservativeFraction = 0.33;
constexpr double kStrictFraction = 0.5;
constexpr double kPollSeconds = 5.0;

WebKitMemoryPressureSettings* NewMemorySettings()
{
    WebKitMemoryPressureSettings* settings = webkit_memory_pressure_settings_new();
    webkit_memory_pressure_settings_set_memory_limit(settings, kMemoryLimitMiB);
    webkit_memory_pressure_settings_set_conservative_threshold(settings, kConservativeFraction);
    webkit_memory_pressure_settings_set_strict_threshold(settings, kStrictFraction);
    webkit_memory_pressure_settings_set_poll_interval(settings, kPollSeconds);
    return settings;
}

} // namespace

WebKitWebView* NewSharedProcessView(WebKitWebView* opener)
{
    std::vector<WebKitWebView*>& views = LiveViews();
    WebKitWebView* related = opener != nullptr ? opener : views.empty() ? nullptr : views.back();
    GObjectPtr<WebKitSettings> settings(webkit_settings_new());
    GObjectPtr<WebKitUserContentManager> content(webkit_user_content_manager_new());
    // Related views share the related view's web process (and its context); given on their own,
    // the settings and scripts of one page host never reach another.
    auto* view = WEBKIT_WEB_VIEW(
        related != nullptr ? g_object_new(WEBKIT_TYPE_WEB_VIEW, "settings", settings.get(), "user-content-manager",
                                          content.get(), "related-view", related, nullptr)
                           : g_object_new(WEBKIT_TYPE_WEB_VIEW, "settings", settings.get(), "user-content-manager",
                                          content.get(), "web-context", ClientWebContext(), nullptr));
    views.push_back(view);
    // A view whose window took it down has no page left to relate to, even while its host still
    // holds a reference to it.
    g_signal_connect(view, "destroy",
                     G_CALLBACK(+[](GtkWidget* widget, gpointer) { LeaveSharedProcess(WEBKIT_WEB_VIEW(widget)); }),
                     nullptr);
    return view;
}

WebKitWebContext* ClientWebContext()
{
    static WebKitWebContext* context = [] {
        // The network process reads its limits when it starts, the web processes theirs from
        // the context they are made for.
        WebKitMemoryPressureSettings* network = NewMemorySettings();
        webkit_website_data_manager_set_memory_pressure_settings(network);
        webkit_memory_pressure_settings_free(network);
        WebKitMemoryPressureSettings* web = NewMemorySettings();
        auto* made =
            WEBKIT_WEB_CONTEXT(g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "memory-pressure-settings", web, nullptr));
        webkit_memory_pressure_settings_free(web);
        // Pages come from one service and its few servers: a moderate memory cache keeps going
        // back to a page quick without holding every resource ever shown; the disk cache stays.
        webkit_web_context_set_cache_model(made, WEBKIT_CACHE_MODEL_DOCUMENT_BROWSER);
        return made;
    }();
    return context;
}

} // namespace telvara
