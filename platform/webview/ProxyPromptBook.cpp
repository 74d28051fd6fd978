// The proxy password decisions.
#include "platform/webview/ProxyPromptBook.h"

namespace telvara {

// Decides in a fixed order. A prompt or lookup already under way makes the challenge wait. A retry
// drops the credential answered last. A credential still known is answered again. The setting's
// credential is used unless it was refused once. The keyring is tried once when a name is
// remembered. Otherwise the prompt opens, offering the best user name.
ProxyDecision ProxyPromptBook::OnChallenge(const ProxyKey& key, bool retry,
                                           const std::vector<ProxyCredential>& configured,
                                           const std::optional<std::string>& remembered)
{
    // operator[] makes an empty entry the first time a proxy challenges, so every later call for
    // the same host:port finds the same flags.
    Entry& entry = m_entries[key];
    if (entry.busy)
        return ProxyDecision{ProxyStep::Wait, std::nullopt, {}, false};
    const ProxyCredential* fromSetting = nullptr;
    for (const auto& credential : configured) {
        // When several configured credentials name the same host and port, the last one in the
        // list wins.
        if (credential.host == key.host && credential.port == key.port)
            fromSetting = &credential;
    }
    bool refused = false;
    if (retry && entry.known) {
        // The credential answered last did not pass: never answer with it again.
        refused = true;
        // Only a refusal of exactly the setting's user and password marks it refused; a typed or
        // keyring credential that fails leaves the setting's one usable on a later challenge.
        if (fromSetting != nullptr && entry.known->user == fromSetting->user &&
            entry.known->password.Reveal() == fromSetting->password.Reveal())
            entry.configuredRefused = true;
        // The refused user is kept so the prompt offers it again, ahead of the remembered name.
        entry.lastUser = entry.known->user;
        entry.known.reset();
    }
    if (!refused && entry.known)
        return ProxyDecision{ProxyStep::Answer, entry.known, entry.known->user, false};
    if (!refused && fromSetting != nullptr && !entry.configuredRefused) {
        entry.known = *fromSetting;
        return ProxyDecision{ProxyStep::Answer, entry.known, fromSetting->user, false};
    }
    // Example: after "ann" was refused, the prompt offers "ann" even if the remembered name is
    // "bob"; with neither, it offers an empty name.
    std::string user = !entry.lastUser.empty() ? entry.lastUser : remembered.value_or("");
    // The keyring is asked at most once per proxy, and never straight after a refusal.
    if (!refused && !entry.lookedUp && remembered && !remembered->empty()) {
        entry.lookedUp = true;
        entry.busy = true;
        return ProxyDecision{ProxyStep::LookUp, std::nullopt, *remembered, false};
    }
    entry.busy = true;
    return ProxyDecision{ProxyStep::Ask, std::nullopt, user, refused};
}

ProxyDecision ProxyPromptBook::OnLookedUp(const ProxyKey& key, const std::string& user,
                                          const std::optional<Secret>& password)
{
    Entry& entry = m_entries[key];
    if (password && !password->empty()) {
        entry.busy = false;
        entry.known = ProxyCredential{key.host, key.port, user, *password};
        return ProxyDecision{ProxyStep::Answer, entry.known, user, false};
    }
    // Without a password the lookup turns into the prompt, so the entry stays busy until OnTyped
    // or OnCancelled clears it.
    entry.busy = true;
    return ProxyDecision{ProxyStep::Ask, std::nullopt, user, false};
}

ProxyCredential ProxyPromptBook::OnTyped(const ProxyKey& key, const std::string& user, const Secret& password)
{
    Entry& entry = m_entries[key];
    entry.busy = false;
    entry.lastUser = user;
    // The typed credential becomes the one answered last, so a later retry drops it and offers
    // this user again.
    entry.known = ProxyCredential{key.host, key.port, user, password};
    return *entry.known;
}

void ProxyPromptBook::OnCancelled(const ProxyKey& key)
{
    Entry& entry = m_entries[key];
    // Only busy is cleared: known, lastUser and the refused flags stay, so the next challenge runs
    // the same decisions again.
    entry.busy = false;
}

bool ProxyPromptBook::Busy(const ProxyKey& key) const
{
    auto found = m_entries.find(key);
    // find rather than operator[], so asking about a proxy never seen adds no entry.
    return found != m_entries.end() && found->second.busy;
}

} // namespace telvara
