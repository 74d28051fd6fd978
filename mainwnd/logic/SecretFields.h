// Which page fields hold secrets, and how a field's value may appear in a trace line.
#pragma once

#include <string_view>

#include "browser/FormField.h"
#include "diag/TraceText.h"

namespace telvara {

// A field is a secret when the protocol uses it for a password (hidUserPass, hidThirdUPass),
// whatever input the page keeps it in, or when the page keeps it in a password input.
bool IsSecretField(std::string_view name, const FormField& field);

// The field's value for a trace line: masked when it is a secret, as it is otherwise.
TraceText FieldTraceText(std::string_view name, const FormField& field);

} // namespace telvara
