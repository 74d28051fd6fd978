// The events a web view host raises to its receiver, numbered like the browser control's events.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace telvara {

// Event numbers of the browser's event interface; receivers switch on them.
namespace DispId {
inline constexpr int StatusTextChange = 102;
inline constexpr int DownloadComplete = 104;
inline constexpr int CommandStateChange = 105;
inline constexpr int DownloadBegin = 106;
inline constexpr int ProgressChange = 108;
inline constexpr int PropertyChange = 112;
inline constexpr int TitleChange = 113;
inline constexpr int BeforeNavigate2 = 250;
inline constexpr int NewWindow2 = 251;
inline constexpr int NavigateComplete2 = 252;
inline constexpr int OnQuit = 253;
inline constexpr int DocumentComplete = 259;
inline constexpr int NavigateError = 271;
inline constexpr int AmbientDownloadControl = -5512;
} // namespace DispId

// The ready state a host reports: complete once no load is in progress.
inline constexpr int kReadyStateLoading = 1;
inline constexpr int kReadyStateComplete = 4;

// A document live in one of the view's frames, as it reported itself: its security origin
// ("null" when opaque) and its address.
struct FrameDocument {
    std::string origin;
    std::string address;
    bool operator==(const FrameDocument&) const = default;
};

// Arguments of one event. An event fills only the fields it carries; the receiver may set cancel
// for BeforeNavigate2, NewWindow2 and NavigateError.
struct BrowserEventArgs {
    // The address, percent-decoded so command words and Chinese text can be matched and shown.
    std::optional<std::string> url;
    // The same address as the engine gave it (percent-encoded); this is what leaves the client.
    std::string rawUrl;
    // TitleChange: the new title.
    std::optional<std::string> title;
    // ProgressChange: the two counters.
    std::optional<long> progress;
    std::optional<long> progressMax;
    // DocumentComplete and NavigateError: true when the event concerns the top-level document.
    bool topLevel = true;
    // NavigateError: the failing frame's document title, when it has a document.
    std::optional<std::string> frameTitle;
    // NavigateError: the HTTP status, or 0 for a failure below HTTP.
    int statusCode = 0;
    // BeforeNavigate2: the request's Referer header, when it carries one.
    std::optional<std::string> referrer;
    // BeforeNavigate2: the documents live in the view's frames when the navigation was asked
    // for, and whether documents are live that cannot report themselves (data:, blob:).
    std::vector<FrameDocument> frames;
    bool unseenFrames = false;
    // NavigateError: the browser's own error page for the failure ("dnserror.htm").
    std::string errorPage;
    bool cancel = false;
};

// The receiver of a host's events (the part of a page host that dispatches them).
class BrowserEvents {
public:
    virtual ~BrowserEvents() = default;
    virtual void Invoke(int dispatchId, BrowserEventArgs& args) = 0;
};

} // namespace telvara
