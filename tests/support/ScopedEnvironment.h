// Environment variables set (or unset) for the life of an object, then restored.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace telvara::testing {

// Sets variables (unsets them for a null value) and, when it goes, gives each back the value it
// had before the holder first changed it. Every test changes its environment through one.
class ScopedEnvironment {
public:
    ScopedEnvironment() = default;
    ScopedEnvironment(const char* name, const char* value) { Set(name, value); }
    ScopedEnvironment(const char* name, const std::string& value) { Set(name, value.c_str()); }
    ~ScopedEnvironment() { Restore(); }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

    void Set(const char* name, const char* value)
    {
        Remember(name);
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    void Set(const char* name, const std::string& value) { Set(name, value.c_str()); }
    void Unset(const char* name) { Set(name, nullptr); }
    // Leaves name as it is, to give it back as it is now whatever changes it meanwhile.
    void Keep(const char* name) { Remember(name); }

    // Gives every variable its earlier value back now (the holder can be used again after).
    void Restore()
    {
        for (auto saved = m_saved.rbegin(); saved != m_saved.rend(); ++saved) {
            if (saved->second)
                ::setenv(saved->first.c_str(), saved->second->c_str(), 1);
            else
                ::unsetenv(saved->first.c_str());
        }
        m_saved.clear();
    }

private:
    void Remember(const char* name)
    {
        for (const auto& saved : m_saved)
            if (saved.first == name)
                return;
        const char* old = std::getenv(name);
        m_saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    }

    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

// A user who asks for English: LANGUAGE=en in a UTF-8 locale (the C library keeps the texts as
// written in the plain C locale whatever LANGUAGE says).
struct EnglishLanguage {
    ScopedEnvironment locale{"LANG", "C.UTF-8"};
    ScopedEnvironment language{"LANGUAGE", "en"};
};

} // namespace telvara::testing
