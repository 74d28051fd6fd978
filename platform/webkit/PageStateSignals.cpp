// The web view's title and load progress signals.
#include <cmath>

#include "platform/webkit/ViewSignalSupport.h"

namespace telvara::view_signals {

namespace {

void OnTitle(GObject* view, GParamSpec*, gpointer data)
{
    auto state = Hold(data);
    if (!state->Alive())
        return;
    BrowserEventArgs args;
    const char* title = webkit_web_view_get_title(WEBKIT_WEB_VIEW(view));
    // A view with no title still raises TitleChange, with title left empty.
    if (title != nullptr)
        args.title = title;
    state->Raise(DispId::TitleChange, args);
}

void OnProgress(GObject* view, GParamSpec*, gpointer data)
{
    auto state = Hold(data);
    if (!state->Alive())
        return;
    BrowserEventArgs args;
    // The engine's 0.0–1.0 estimate is scaled and rounded to a percentage, so 0.426 gives 43,
    // against a fixed maximum of 100.
    args.progress = std::lround(webkit_web_view_get_estimated_load_progress(WEBKIT_WEB_VIEW(view)) * 100.0);
    args.progressMax = 100;
    state->Raise(DispId::ProgressChange, args);
}

} // namespace

void TitleTrampoline(GObject* view, GParamSpec* property, gpointer data)
{
    // The void handler returns 0 only because Guarded needs a result; the value is discarded.
    Guarded<int>(0, [&] {
        OnTitle(view, property, data);
        return 0;
    });
}

void ProgressTrampoline(GObject* view, GParamSpec* property, gpointer data)
{
    Guarded<int>(0, [&] {
        OnProgress(view, property, data);
        return 0;
    });
}

} // namespace telvara::view_signals
