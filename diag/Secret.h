// Secret: a text that must never be shown as it is (a password, a packed credential, the value
// of a password input), and its masked form.
#pragma once

#include <cstddef>
#include <string>
#include <utility>

namespace telvara {

// The masked form of a secret of length bytes: "******(8)" for eight bytes. The length is kept
// because it is what a developer needs to tell an empty or cut field from a whole one.
std::string MaskedText(size_t length);

// Holds a secret. It converts to no text by itself: the pages and stores that need it ask for it
// with Reveal, and trace lines (see TraceText) show it only masked.
class Secret {
public:
    Secret() = default;
    explicit Secret(std::string text) : m_text(std::move(text)) {}

    // The text itself, for the page or the store it is meant for; never for a log.
    const std::string& Reveal() const { return m_text; }
    // MaskedText of the text's length.
    std::string Masked() const { return MaskedText(m_text.size()); }

    size_t size() const { return m_text.size(); }
    bool empty() const { return m_text.empty(); }

private:
    std::string m_text;
};

} // namespace telvara
