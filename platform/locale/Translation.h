// The native texts in the user's language: the message catalogue of the "telvara" domain.
#pragma once

#include <string>

namespace telvara {

// The catalogue domain; its files are named telvara.mo.
inline constexpr const char* kTextDomain = "telvara";

// Reads the user's language from the environment (LC_ALL, LC_MESSAGES, LANG and LANGUAGE) and
// binds the domain to the catalogues: those beside the program in "locale/" when that folder
// exists (a build tree or a demo installation), else the system's locale folder. Texts stay as
// written when no catalogue matches, or when the machine lacks the user's locale.
void StartTranslation();

// The same with the catalogues taken from folder.
void StartTranslation(const std::string& folder);

// The text in the user's language; the text itself where the catalogue has no translation.
const char* Tr(const char* text);

// Tr of a printf format, filled with values ("%1$s" names the first value where a language puts
// them in another order).
std::string TrFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Marks a text for the catalogue where it is stored (a table, a constant) and translated with Tr
// where it is shown.
constexpr const char* TrNoop(const char* text)
{
    return text;
}

} // namespace telvara
