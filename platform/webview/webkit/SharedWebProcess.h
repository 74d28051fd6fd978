// One web process for every page the client shows.
#pragma once

#include <webkit2/webkit2.h>

namespace telvara {

// A new web view (a floating reference, as webkit_web_view_new gives) that shares the web
// process of the views made here that are still alive; the first one starts that process. Each
// view keeps settings and a user content manager of its own. A view no longer counts once it
// has been destroyed. A view for a window a page opened is related to its opener, as the engine
// needs for loading the page into it.
WebKitWebView* NewSharedProcessView(WebKitWebView* opener = nullptr);

// The web context of every view: the engine's default storage places, and memory settings for a
// client that shows one page for hours (a moderate cache, memory-pressure limits on the web and
// network processes). Made on first use, which must come before the engine starts a process.
WebKitWebContext* ClientWebContext();

} // namespace telvara
