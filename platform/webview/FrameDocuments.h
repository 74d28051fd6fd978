// The documents live in a view's frames, as their frames reported them.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "platform/webview/BrowserEvents.h"

namespace telvara {

// Each document reports itself when it starts and when it is hidden for good or for the page
// cache (and again when it comes back from it), under an id of its own. Documents of data: and
// blob: addresses cannot report; a navigation the client lets through to one marks one as live
// until the top document changes. A page that makes more documents than kMaxDocuments is taken
// to hold an unknown one. An address longer than kMaxAddress is not kept, so a page cannot
// fill the memory through its frames' addresses; such a document is judged by its origin alone.
class FrameDocuments {
public:
    static constexpr size_t kMaxDocuments = 4096;
    static constexpr size_t kMaxAddress = 8192;

    void Shown(const std::string& id, const FrameDocument& document);
    void Hidden(const std::string& id);
    void UnseenAllowed();
    // The top document changed: nothing of the previous page is live any more but what reports
    // itself again.
    void TopDocumentChanged();
    // The web process ended: no document of it is live.
    void Clear();

    std::vector<FrameDocument> Live() const;
    bool HasUnseen() const { return m_unseen || m_overflowed; }

private:
    std::map<std::string, FrameDocument> m_documents;
    bool m_unseen = false;
    bool m_overflowed = false;
};

} // namespace telvara
