// How many windows pages may have open at once through window.open or a link to a new window.
#pragma once

namespace telvara {

// Every such window runs its own web content process, so a page that asks for hundreds would
// take the machine's memory with it. Requests beyond this many open windows are refused; a
// window that closes makes room for the next.
inline constexpr int kMaxPopupWindows = 8;

} // namespace telvara
