// An environment variable set (or unset) for the life of an object, then restored.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace telvara::testing {

// Sets name to value (unsets it for a null value) and restores the old state when it goes.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const char* value) : m_name(name)
    {
        if (const char* old = std::getenv(name))
            m_old = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnvironment()
    {
        if (m_old)
            ::setenv(m_name.c_str(), m_old->c_str(), 1);
        else
            ::unsetenv(m_name.c_str());
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    std::string m_name;
    std::optional<std::string> m_old;
};

// A user who asks for English: LANGUAGE=en in a UTF-8 locale (the C library keeps the texts as
// written in the plain C locale whatever LANGUAGE says).
struct EnglishLanguage {
    ScopedEnvironment locale{"LANG", "C.UTF-8"};
    ScopedEnvironment language{"LANGUAGE", "en"};
};

} // namespace telvara::testing
