// Every frame of a view reports its document's origin to the host from a script world of its own.
#pragma once

namespace telvara {

struct WebViewState;

// Injects the reporting script into every frame of the state's view, at document start, in a
// script world the pages cannot reach, and keeps state.frames up to date from its reports.
void ConnectFrameReports(WebViewState& state);
// Stops the reports before the state goes.
void DisconnectFrameReports(WebViewState& state);

} // namespace telvara
