// Bookkeeping of the documents a view's frames reported.
#include "platform/webview/FrameDocuments.h"

namespace telvara {

void FrameDocuments::Shown(const std::string& id, const FrameDocument& document)
{
    // A new id past kMaxDocuments is dropped and marks overflow, which HasUnseen reports; an id
    // already kept is still updated.
    if (m_documents.size() >= kMaxDocuments && !m_documents.contains(id)) {
        m_overflowed = true;
        return;
    }
    FrameDocument& kept = m_documents[id];
    // An oversized origin is kept as "null" and an oversized address as empty, so each entry holds
    // at most kMaxAddress bytes per field.
    kept.origin = document.origin.size() <= kMaxAddress ? document.origin : std::string("null");
    kept.address = document.address.size() <= kMaxAddress ? document.address : std::string();
}

void FrameDocuments::Hidden(const std::string& id)
{
    m_documents.erase(id);
}

void FrameDocuments::UnseenAllowed()
{
    m_unseen = true;
}

void FrameDocuments::TopDocumentChanged()
{
    // Only the flags reset; the kept documents stay until Hidden removes them.
    m_unseen = false;
    m_overflowed = false;
}

void FrameDocuments::Clear()
{
    m_documents.clear();
    m_unseen = false;
    m_overflowed = false;
}

std::vector<FrameDocument> FrameDocuments::Live() const
{
    std::vector<FrameDocument> live;
    live.reserve(m_documents.size());
    for (const auto& [id, document] : m_documents)
        live.push_back(document);
    return live;
}

} // namespace telvara
