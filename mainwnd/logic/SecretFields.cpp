// The page fields that hold secrets and their trace form.
#include "mainwnd/logic/SecretFields.h"

#include <array>
#include <string>

namespace telvara {

namespace {

// The hidden fields the page command protocol reads a password from.
constexpr std::array<std::string_view, 2> kPasswordFields = {"hidUserPass", "hidThirdUPass"};

} // namespace

bool IsSecretField(std::string_view name, const FormField& field)
{
    if (field.passwordInput)
        return true;
    for (std::string_view password : kPasswordFields) {
        if (name == password)
            return true;
    }
    return false;
}

TraceText FieldTraceText(std::string_view name, const FormField& field)
{
    if (IsSecretField(name, field))
        return Secret(field.value);
    return TraceText(field.value);
}

} // namespace telvara
