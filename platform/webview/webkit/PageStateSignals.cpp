// The web view's title and load progress signals.
#include <cmath>

#include "platform/webview/webkit/ViewSignalSupport.h"

namespace telvara::view_signals {

namespace {

void OnTitle(GObject* view, GParamSpec*, gpointer data)
{
    // The handler returns quietly once the state is no longer Alive, so a torn-down host raises no
    // title events.
    auto state = Hold(data);
    if (!state->Alive())
        return;
    // A view with no title passes an empty optional rather than an empty string, so receivers can
    // tell no title from an empty one.
    std::optional<std::string> title;
    if (const char* text = webkit_web_view_get_title(WEBKIT_WEB_VIEW(view)))
        title = text;
    state->Raise("TitleChange", [&](BrowserEvents& receiver) { receiver.OnTitleChange(title); });
}

void OnProgress(GObject* view, GParamSpec*, gpointer data)
{
    auto state = Hold(data);
    if (!state->Alive())
        return;
    // The engine's estimate runs from 0.0 to 1.0; it is scaled and rounded to a percentage, so
    // 0.456 is reported as 46 out of 100.
    const long progress = std::lround(webkit_web_view_get_estimated_load_progress(WEBKIT_WEB_VIEW(view)) * 100.0);
    state->Raise("ProgressChange", [&](BrowserEvents& receiver) { receiver.OnProgressChange(progress, 100); });
}

} // namespace

void TitleTrampoline(GObject* view, GParamSpec* property, gpointer data)
{
    Guarded("web view title handler failed", [&] { OnTitle(view, property, data); });
}

void ProgressTrampoline(GObject* view, GParamSpec* property, gpointer data)
{
    Guarded("web view progress handler failed", [&] { OnProgress(view, property, data); });
}

} // namespace telvara::view_signals
