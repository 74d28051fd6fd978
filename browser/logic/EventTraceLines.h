// The fixed trace lines of the browser events: the debug log has always carried them so, and the
// people reading a session's log, and the tests, match them byte for byte.
#pragma once

namespace telvara {

// A navigation about to start, followed by its decoded address.
inline constexpr char kBeforeNavigateTrace[] = "BeforeNavigate2: ";
// An event that came without its argument (a navigation without address, progress without figures).
inline constexpr char kNoArgumentTrace[] = "NULL";
// A page's new window let through.
inline constexpr char kNewWindowTrace[] = "NewWindow2";
// A load started: the log has always named it after the download of the page.
inline constexpr char kLoadStartedTrace[] = "DownloadBegin";
// A load committed, followed by its decoded address.
inline constexpr char kNavigateCompleteTrace[] = "NavigateComplete2: ";
// Every completed document, before anything is decided about it.
inline constexpr char kDocumentCompleteTrace[] = "======OnDocumentComplete...................";
// A completed document of the client's own local pages.
inline constexpr char kLocalPageCompleteTrace[] = "======装载本地错页...................";
// A completed document of the engine's own error address, which the client replaces.
inline constexpr char kEngineErrorPageTrace[] = "======出错aaaaaaaaaaaaaa: ";
// A navigation the filter turned into the client's error page.
inline constexpr char kFilterErrorPageTrace[] = "===========>>>>>>>>===============出错aaaaaaaaaaaaaa: ";
// A title change, followed by the title, or by kNoArgumentTrace when the page has none.
inline constexpr char kTitleChangeTrace[] = "TitleChange: ";
// Load progress, as kProgressTrace progress kProgressMaxTrace maximum.
inline constexpr char kProgressTrace[] = "ProgressChange: Progress = ";
inline constexpr char kProgressMaxTrace[] = ", ProgressMax = ";
// A failed top-level load; the failing frame's title follows on a line of its own after
// kFrameTitleTrace.
inline constexpr char kNavigateErrorTrace[] = "==========================NavigateError: ";
inline constexpr char kFrameTitleTrace[] = "======";

// The notice on standard error that a page command was refused, followed by the command's
// address: administrators reading a session's log and the hostile-page journeys look for it.
inline constexpr char kRefusedCommandNotice[] = "refused the command";

} // namespace telvara
