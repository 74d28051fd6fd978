// Whether the page's keyboard focus is in an element that edits text.
#include "dialogs/EditableFocus.h"

#include <chrono>

#include "platform/webview/WebViewHost.h"

namespace telvara {

namespace {

// The probe follows activeElement through at most 8 nested frames; a frame whose document cannot
// be read throws and counts as not editing. Disabled or read-only elements count as not editing,
// and an input without a type attribute counts as text.
constexpr const char* kEditingProbe = R"JS((function () {
  var textTypes = ['text', 'password', 'search', 'email', 'url', 'tel', 'number', ''];
  var doc = document;
  for (var depth = 0; depth < 8 && doc; ++depth) {
    var element = doc.activeElement;
    if (!element) return false;
    var tag = element.tagName;
    if (tag === 'IFRAME' || tag === 'FRAME') {
      try { doc = element.contentDocument; } catch (e) { return false; }
      continue;
    }
    if (element.isContentEditable) return true;
    if (element.disabled || element.readOnly) return false;
    if (tag === 'TEXTAREA') return true;
    if (tag === 'INPUT') return textTypes.indexOf((element.getAttribute('type') || '').toLowerCase()) >= 0;
    return false;
  }
  return false;
})())JS";

} // namespace

bool IsEditingText(WebViewHost& browser)
{
    // Waits at most 500 ms; a timeout, a script error or any value other than the string "true"
    // gives false.
    const ScriptResult result = browser.Evaluate(kEditingProbe, std::chrono::milliseconds(500));
    return result.Ok() && result.value == "true";
}

} // namespace telvara
