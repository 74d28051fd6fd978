// Binds the "telvara" domain and looks texts up with the C library's gettext.
#include "platform/locale/Translation.h"

#include <libintl.h>
#include <cstdarg>
#include <cstdio>
#include <locale.h>
#include <sys/stat.h>

#include "platform/files/ExecutablePath.h"

#ifndef TELVARA_LOCALEDIR
#define TELVARA_LOCALEDIR "/usr/share/locale"
#endif

namespace telvara {
namespace {

bool IsFolder(const std::string& path)
{
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

} // namespace

void StartTranslation()
{
    const std::string besideProgram = ExecutableFolder() + "locale";
    StartTranslation(IsFolder(besideProgram) ? besideProgram : std::string(TELVARA_LOCALEDIR));
}

void StartTranslation(const std::string& folder)
{
    // Only the language of messages and the character set: numbers and dates written into
    // stored files keep the C locale's form.
    ::setlocale(LC_CTYPE, "");
    ::setlocale(LC_MESSAGES, "");
    ::bindtextdomain(kTextDomain, folder.c_str());
    ::bind_textdomain_codeset(kTextDomain, "UTF-8");
}

const char* Tr(const char* text)
{
    return ::dgettext(kTextDomain, text);
}

std::string TrFormat(const char* format, ...)
{
    const char* translated = Tr(format);
    std::va_list values;
    va_start(values, format);
    std::va_list again;
    va_copy(again, values);
    const int length = std::vsnprintf(nullptr, 0, translated, values);
    va_end(values);
    std::string text;
    if (length > 0) {
        text.resize(static_cast<size_t>(length) + 1);
        std::vsnprintf(text.data(), text.size(), translated, again);
        text.resize(static_cast<size_t>(length));
    }
    va_end(again);
    return text;
}

} // namespace telvara
