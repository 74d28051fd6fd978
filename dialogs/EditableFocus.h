// Whether the page's keyboard focus is in an element that edits text.
#pragma once

namespace telvara {

class WebViewHost;

// Asks the page (following focused same-origin frames) whether its focus is in a text input,
// a textarea or editable content that can be changed. False when the page does not answer.
bool IsEditingText(WebViewHost& browser);

} // namespace telvara
