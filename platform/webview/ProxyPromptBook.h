// What to do when a proxy asks for a password (407): answer with what is known, wait for the
// prompt already open for that proxy, look in the keyring, or ask the user.
#pragma once

#include "platform/webview/NetworkProxy.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace telvara {

// A proxy as its challenges name it.
struct ProxyKey {
    std::string host;
    int port = 0;
    auto operator<=>(const ProxyKey&) const = default;
};

enum class ProxyStep {
    Answer, // answer with credential
    Wait,   // a prompt or a keyring lookup for this proxy is under way; answer when it ends
    LookUp, // look in the keyring for user's password, then come back with LookedUp
    Ask,    // open the prompt (refused: the last password was refused)
};

struct ProxyDecision {
    ProxyStep step = ProxyStep::Ask;
    std::optional<ProxyCredential> credential; // for Answer
    std::string user;                          // for LookUp, and the name to offer in Ask
    bool refused = false;                      // for Ask
};

// One book for the whole client: every page host that meets the same proxy shares its entry, so
// one prompt serves them all. Passwords typed or found are kept in memory until the client quits.
class ProxyPromptBook {
public:
    // A 407 from the proxy at key. retry: the engine says the credential answered last was
    // refused. configured: credentials the user's setting gives (used without asking). remembered:
    // the user name remembered for this proxy, whose password the keyring may hold.
    ProxyDecision OnChallenge(const ProxyKey& key, bool retry, const std::vector<ProxyCredential>& configured,
                              const std::optional<std::string>& remembered);
    // The keyring lookup ended: with a password, the waiting challenges are answered with it;
    // without, the prompt opens.
    ProxyDecision OnLookedUp(const ProxyKey& key, const std::string& user, const std::optional<Secret>& password);
    // The user typed a credential into the prompt: every waiting challenge is answered with it.
    ProxyCredential OnTyped(const ProxyKey& key, const std::string& user, const Secret& password);
    // The user cancelled the prompt: every waiting challenge is cancelled; the next one asks again.
    void OnCancelled(const ProxyKey& key);
    // Whether a prompt or lookup for key is under way.
    bool Busy(const ProxyKey& key) const;

private:
    struct Entry {
        std::optional<ProxyCredential> known; // the credential answered last
        bool configuredRefused = false;       // the setting's credential was refused
        bool lookedUp = false;                // the keyring was asked once already
        bool busy = false;                    // a prompt or lookup is under way
        std::string lastUser;
    };
    std::map<ProxyKey, Entry> m_entries;
};

} // namespace telvara
