// The requests of a view's navigations still in flight, each with the redirects it went through.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace telvara {

// Where a server redirect may have come from: the addresses of every chain in flight, from each
// chain's first request on. Incomplete when no chain is in flight or addresses were dropped, so
// the redirect's first request is unknown.
struct RedirectSource {
    std::vector<std::string> addresses;
    bool complete = false;
    bool operator==(const RedirectSource&) const = default;
};

// The engine says that a navigation is a server redirect, but neither which frame it is for nor
// which request it continues. So every web navigation the view lets through starts a chain, a
// redirect it lets through continues each chain in flight (any of them may be the one), and a
// chain ends when a document reports itself at its last address or the top document changes. A
// redirect is then judged by every chain it may continue: a foreign frame's request in flight
// makes every redirect suspect until it has arrived somewhere. A view that keeps more than
// kMaxChains requests in flight, or a chain longer than kMaxChainLength, leaves the source of
// later redirects unknown until the top document changes.
class NavigationChains {
public:
    static constexpr size_t kMaxChains = 256;
    static constexpr size_t kMaxChainLength = 32;

    // A navigation that is no redirect was let through. Only web (http, https) addresses start a
    // chain: no server answers another with a redirect.
    void Started(const std::string& address);
    // A redirect to address was let through.
    void Redirected(const std::string& address);
    // A redirect was refused: the chain it continued has ended, when it can only have been the
    // one chain in flight. Of several, none is let go: any may still be on its way.
    void RedirectRefused();
    // A document at address reported itself: a chain that ended there is over.
    void Arrived(const std::string& address);
    // The top document changed: every earlier request belonged to the page that went.
    void TopDocumentChanged();

    RedirectSource SourceOfRedirect() const;

private:
    std::vector<std::vector<std::string>> m_chains;
    bool m_lost = false;
};

} // namespace telvara
