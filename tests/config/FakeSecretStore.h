// A keyring of the test's own behind the SecretStore interface: it holds items in memory and
// answers each call only when the test says so, as a real service answers later.
#pragma once

#include "platform/secrets/SecretStore.h"

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

namespace telvara::testing {

class FakeSecretStore final : public SecretStore {
public:
    struct Item {
        SecretKind kind;
        SecretAttributes attributes;
        std::string label;
        std::string secret;
    };

    // What the keyring holds.
    std::vector<Item> items;
    // While set, every call answered fails so.
    std::optional<SecretStoreFailure> failure;
    // The calls made, as "Store user=demo part=password" (never the secret).
    std::vector<std::string> calls;

    bool IsAvailable() const override { return !failure; }
    void Store(SecretKind kind, const SecretAttributes& attributes, const std::string& label, const Secret& secret,
               std::function<void(std::optional<SecretStoreFailure>)> done) override
    {
        calls.push_back("Store" + Shown(attributes));
        m_pending.push_back([this, kind, attributes, label, text = secret.Reveal(), done = std::move(done)] {
            if (failure)
                return done(failure);
            std::erase_if(items, [&](const Item& item) { return item.kind == kind && item.attributes == attributes; });
            items.push_back(Item{kind, attributes, label, text});
            done(std::nullopt);
        });
    }
    void Lookup(SecretKind kind, const SecretAttributes& attributes, std::function<void(SecretLookup)> done) override
    {
        calls.push_back("Lookup" + Shown(attributes));
        m_pending.push_back([this, kind, attributes, done = std::move(done)] {
            if (failure)
                return done(SecretLookup{std::nullopt, failure});
            for (const Item& item : items) {
                if (Matches(item, kind, attributes))
                    return done(SecretLookup{Secret(item.secret), std::nullopt});
            }
            done(SecretLookup{});
        });
    }
    void Clear(SecretKind kind, const SecretAttributes& attributes,
               std::function<void(std::optional<SecretStoreFailure>)> done) override
    {
        calls.push_back("Clear" + Shown(attributes));
        m_pending.push_back([this, kind, attributes, done = std::move(done)] {
            if (failure)
                return done(failure);
            std::erase_if(items, [&](const Item& item) { return Matches(item, kind, attributes); });
            done(std::nullopt);
        });
    }

    size_t Pending() const { return m_pending.size(); }
    // Answers the oldest call; false when none waits.
    bool AnswerOne()
    {
        if (m_pending.empty())
            return false;
        auto answer = std::move(m_pending.front());
        m_pending.pop_front();
        answer();
        return true;
    }
    // Answers calls, and those their answers make, until none waits.
    void AnswerAll()
    {
        for (int guard = 0; guard < 1000 && AnswerOne(); ++guard) {
        }
    }
    // The secret of the item with these attributes among its own.
    std::optional<std::string> Find(SecretKind kind, const SecretAttributes& attributes) const
    {
        for (const Item& item : items) {
            if (Matches(item, kind, attributes))
                return item.secret;
        }
        return std::nullopt;
    }

private:
    static bool Matches(const Item& item, SecretKind kind, const SecretAttributes& attributes)
    {
        if (item.kind != kind)
            return false;
        return std::all_of(attributes.begin(), attributes.end(), [&](const auto& wanted) {
            return std::find(item.attributes.begin(), item.attributes.end(), wanted) != item.attributes.end();
        });
    }
    static std::string Shown(const SecretAttributes& attributes)
    {
        std::string text;
        for (const auto& [name, value] : attributes)
            text += " " + name + "=" + value;
        return text;
    }

    std::deque<std::function<void()>> m_pending;
};

} // namespace telvara::testing
