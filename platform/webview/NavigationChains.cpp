// Bookkeeping of a view's navigation chains for judging server redirects.
#include "platform/webview/NavigationChains.h"

#include <algorithm>

#include <glib.h>

namespace telvara {

namespace {

bool IsWebAddress(const std::string& address)
{
    return g_ascii_strncasecmp(address.c_str(), "http://", 7) == 0 ||
           g_ascii_strncasecmp(address.c_str(), "https://", 8) == 0;
}

} // namespace

void NavigationChains::Started(const std::string& address)
{
    if (!IsWebAddress(address))
        return;
    // At kMaxChains the new chain is not kept, and m_lost makes the source incomplete until
    // TopDocumentChanged.
    if (m_chains.size() >= kMaxChains) {
        m_lost = true;
        return;
    }
    m_chains.push_back({address});
}

void NavigationChains::Redirected(const std::string& address)
{
    for (std::vector<std::string>& chain : m_chains) {
        // A full chain keeps its earlier addresses but drops this one, which also makes the source
        // incomplete.
        if (chain.size() >= kMaxChainLength) {
            m_lost = true;
            continue;
        }
        chain.push_back(address);
    }
}

void NavigationChains::RedirectRefused()
{
    // With two or more chains any could be the refused one, so all stay.
    if (m_chains.size() == 1)
        m_chains.clear();
}

void NavigationChains::Arrived(const std::string& address)
{
    // Exact match on the last address; every chain ending there goes.
    std::erase_if(m_chains, [&](const std::vector<std::string>& chain) { return chain.back() == address; });
}

void NavigationChains::TopDocumentChanged()
{
    m_chains.clear();
    m_lost = false;
}

RedirectSource NavigationChains::SourceOfRedirect() const
{
    RedirectSource source;
    // Addresses are merged in chain order without duplicates: chains [a,b] and [a,c] give a,b,c.
    source.complete = !m_chains.empty() && !m_lost;
    for (const std::vector<std::string>& chain : m_chains) {
        for (const std::string& address : chain) {
            if (std::find(source.addresses.begin(), source.addresses.end(), address) == source.addresses.end())
                source.addresses.push_back(address);
        }
    }
    return source;
}

} // namespace telvara
