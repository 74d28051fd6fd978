// FormField: a form field's value as a page holds it, and what kind of input holds it.
#pragma once

#include <string>

namespace telvara {

struct FormField {
    std::string value;
    // The page keeps the value in an <input type=password>: it is a secret wherever it goes.
    bool passwordInput = false;

    bool operator==(const FormField&) const = default;
};

} // namespace telvara
